// SPDX-License-Identifier: MIT
#pragma once

#include "Classes.h"

#include <QFont>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vcl
{

enum TFontStyle : std::uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
/** A set of TFontStyle bits. */
using TFontStyles = std::uint8_t;

/** A font as the windows describe it: a face name kept as written (fontconfig picks the face),
 *  the character height in pixels and the size in points derived through the screen's resolution. */
class TFont : public TPersistent
{
    VCL_DECLARE_CLASS()

public:
    TFont();

    QString Name() const { return m_name; }
    void SetName(const QString& name);
    /** Character height in pixels. */
    int Height() const { return m_height; }
    void SetHeight(int pixels);
    /** Size in points: round(Height * 72 / PixelsPerInch). */
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles style);

    void Assign(const TFont& other);
    /** The Qt font; the Windows faces the windows name come out as an installed metric-compatible
     *  free face, so texts fit the places designed for them. */
    QFont ToQFont() const;

    /** Fired after every change, so the window can apply the font. */
    TNotifyEvent OnChange;

private:
    void changed();

    QString m_name = QStringLiteral("MS Sans Serif");
    int m_height = 11;
    TFontStyles m_style = 0;
};

/** Pixels per inch of the primary screen (96 without one). */
int ScreenPixelsPerInch();

/** Loads the fonts' configuration and list on a thread of its own while the program starts. Reading
 *  the configuration files and listing the installed fonts are most of what the first measured text
 *  costs; this way the platform's start (the display connection) and the first window's run beside
 *  them. Made before the platform starts: it reads the configuration at once, and the font list
 *  once PlatformStarted() says that Qt can give it. The environment must not change until Wait():
 *  the configuration reads it. */
class FontPreload
{
public:
    FontPreload();
    /** Waits, so that no return or error leaves the thread running. */
    ~FontPreload();
    FontPreload(const FontPreload&) = delete;
    FontPreload& operator=(const FontPreload&) = delete;

    /** True from the thread's start until it has been waited for. */
    bool Started() const { return m_thread.joinable(); }
    /** The platform is up: the thread goes on to the font list. */
    void PlatformStarted();
    /** Returns once the thread has ended; one not yet told of the platform stops after the
     *  configuration. Before the platform ends, since the font list belongs to it. */
    void Wait();

private:
    enum class Next : std::uint8_t { Undecided, FontList, Stop };
    void tell(Next next);

    std::mutex m_mutex;
    std::condition_variable m_told;
    Next m_next = Next::Undecided;
    std::thread m_thread;
};

} // namespace vcl
