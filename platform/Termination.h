// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace vcl
{

/** Turns SIGTERM, SIGINT and SIGHUP (a terminal's Ctrl+C, a logout, `kill`) and the desktop session's
 *  end into one call of `onRequest`, made from the event loop, never from the signal handler.
 *  Repeated requests do no harm. */
void InstallTerminationHandler(std::function<void()> onRequest);

/** Puts the default actions back (for tests). */
void RemoveTerminationHandler();

/** Whether the desktop session is ending or a signal asked the program to end: nobody is left to
 *  answer a message box. */
bool SessionEnding();
/** Records that the session is ending (the session manager's request and a signal do this; tests too).
 *  RemoveTerminationHandler forgets it. */
void NoteSessionEnding();

} // namespace vcl
