// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

/** The compositor's idle notification (ext-idle-notify-v1) on a Wayland connection of its own, in a
 *  module of its own that the program opens when it first watches on Wayland: libwayland-client is
 *  then loaded there only, not at every start on X11. A C interface, so that the module needs
 *  nothing of the program. */
extern "C" {

#define TOVRA_WAYLAND_IDLE_API __attribute__((visibility("default")))

struct TovraWaylandIdle;

/** Called with `idle` 1 when the user has been idle the watched time, 0 when they come back. */
typedef void (*TovraWaylandIdleEvent)(void* data, int idle);

/** Connects to the compositor `display` (null or empty: the session's) and finds its seat and its
 *  idle notifier; null when there is no compositor or it offers no idle notification. */
TOVRA_WAYLAND_IDLE_API TovraWaylandIdle* tovra_wayland_idle_connect(const char* display);
TOVRA_WAYLAND_IDLE_API void tovra_wayland_idle_disconnect(TovraWaylandIdle* idle);
/** The connection's file descriptor, readable when the compositor has sent something. */
TOVRA_WAYLAND_IDLE_API int tovra_wayland_idle_fd(TovraWaylandIdle* idle);
/** Asks to be told through `event` when the user has been idle `timeoutMs`, and when they come back
 *  after; -1 when the connection is lost, else 0. */
TOVRA_WAYLAND_IDLE_API int tovra_wayland_idle_watch(TovraWaylandIdle* idle, std::uint32_t timeoutMs,
                                                    TovraWaylandIdleEvent event, void* data);
/** Ends the watch; -1 when the connection is lost, else 0. */
TOVRA_WAYLAND_IDLE_API int tovra_wayland_idle_unwatch(TovraWaylandIdle* idle);
/** Reads what the compositor sent and calls the watch's `event` for it; -1 when the connection is
 *  lost, else 0. */
TOVRA_WAYLAND_IDLE_API int tovra_wayland_idle_dispatch(TovraWaylandIdle* idle);
}
