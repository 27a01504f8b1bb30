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

/** Writes `title` as the native title of the created top-level `widget` (X11) in one batch of
 *  requests, and the window system tells this program nothing of its own change: a title that
 *  changes every second would otherwise come back as property events each second, each waking the
 *  program. The window's property events are off only inside a server grab of those few requests,
 *  so no change another program makes to the window goes unheard. Qt's own record of the title is
 *  left as it was. False where this cannot be done (no X11, no native window yet, a title that
 *  WM_NAME's Latin-1 cannot hold): the caller then sets the title through Qt. */
bool WriteTitleQuietly(QWidget* widget, const QString& title);

} // namespace desktop
} // namespace vcl
