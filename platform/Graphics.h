// SPDX-License-Identifier: MIT
#pragma once

#include "Classes.h"

#include <QFont>
#include <QString>

#include <cstdint>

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

} // namespace vcl
