// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

class QWidget;

namespace vcl
{

/** The desktop's window manager, spoken to over X11 (EWMH). Without X11 (the offscreen platform,
 *  Wayland) the calls do nothing for other programs' windows and fall back to Qt for ours. */
namespace desktop
{

/** True when the program runs on an X11 display. */
bool HasX11();

/** The system's foreground window (_NET_ACTIVE_WINDOW), possibly another program's; 0 if unknown. */
quintptr GetForegroundWindow();

/** Asks the window manager to make `window` the foreground window. */
void SetForegroundWindow(quintptr window);

/** Makes one of our windows the foreground window. */
void SetForegroundWidget(QWidget* widget);

/** Keeps a mapped top-level out of the taskbar (_NET_WM_STATE_SKIP_TASKBAR). */
void SetSkipTaskbar(QWidget* widget, bool skip);

} // namespace desktop
} // namespace vcl
