// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QtGlobal>

#include <optional>

class QWidget;

namespace vcl
{

/** The desktop's window manager, spoken to over X11 (EWMH). Without X11 (the offscreen platform,
 *  Wayland) the calls do nothing for other programs' windows and fall back to Qt for ours. */
namespace desktop
{

/** True when the program runs on an X11 display. */
bool HasX11();

/** False where the window system tells a program neither where its windows are nor whether they
 *  are minimised (Wayland): a window's position is then only the one the program asked for, and
 *  the program keeps no taskbar entry of its own. */
bool ReportsWindowPlacement();
/** Replaces the answer of ReportsWindowPlacement() until reset with std::nullopt (for tests). */
void OverrideReportsWindowPlacement(std::optional<bool> reports);

/** The system's foreground window (_NET_ACTIVE_WINDOW), possibly another program's; 0 if unknown. */
quintptr GetForegroundWindow();

/** Asks the window manager to make `window` the foreground window. */
void SetForegroundWindow(quintptr window);

/** Makes one of our windows the foreground window. */
void SetForegroundWidget(QWidget* widget);

/** Keeps a mapped top-level out of the taskbar (_NET_WM_STATE_SKIP_TASKBAR). */
void SetSkipTaskbar(QWidget* widget, bool skip);

/** The frame the window manager puts around the top-level `widget`, known before the window is
 *  first mapped: asked of the window manager (_NET_REQUEST_FRAME_EXTENTS), which needs the native
 *  window to exist, so this makes it. Empty when the window manager cannot tell. */
std::optional<QMargins> RequestFrameExtents(QWidget* widget);

/** Stands in for the window manager's answer to RequestFrameExtents for its scope: where tests run
 *  there is no window manager. Scopes nest. */
class ScopedFrameExtents
{
public:
    explicit ScopedFrameExtents(std::optional<QMargins> extents);
    ~ScopedFrameExtents();
    ScopedFrameExtents(const ScopedFrameExtents&) = delete;
    ScopedFrameExtents& operator=(const ScopedFrameExtents&) = delete;

private:
    ScopedFrameExtents* m_previous;
    std::optional<QMargins> m_extents;
    friend std::optional<QMargins> RequestFrameExtents(QWidget* widget);
};

/** Writes the native title of the created top-level `widget` when it is empty. Qt puts the program's
 *  name in place of an empty title; a window that is to show no text needs it written itself. */
void ClearEmptyTitle(QWidget* widget);

/** For its scope, the window system tells this program nothing of the changes it makes to the
 *  properties of the created top-level `widget`'s window (X11), and sends them at its end in one
 *  batch. A title that changes every second would otherwise come back as property events each
 *  second, each waking the program. Other programs' changes to the window wait until the scope
 *  ends (the server is held meanwhile), so none of theirs goes unseen. */
class QuietPropertyChanges
{
public:
    explicit QuietPropertyChanges(QWidget* widget);
    ~QuietPropertyChanges();
    QuietPropertyChanges(const QuietPropertyChanges&) = delete;
    QuietPropertyChanges& operator=(const QuietPropertyChanges&) = delete;

private:
    void* m_connection = nullptr;
    quint32 m_window = 0;
    quint32 m_eventMask = 0;
};

} // namespace desktop
} // namespace vcl
