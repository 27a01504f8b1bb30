#!/usr/bin/env bash
# With both an X server and a Wayland compositor there, the program runs on X11, where it can place
# its windows, keep the alarm on top and bring itself to the front, unless the user has chosen the
# platform with QT_QPA_PLATFORM.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

e2e_start_desktop
e2e_start_weston

unset QT_QPA_PLATFORM
e2e_start_app WAYLAND_DISPLAY="$E2E_WAYLAND" XDG_SESSION_TYPE=wayland
e2e_wait_window Tovra 20 >/dev/null || { cat "$E2E_TMP/app.log" >&2; e2e_fail "the clock window did not appear on the X server"; }
e2e_close_window Tovra
e2e_wait_exit 0

# The user's own choice stands: told to use Wayland, the program shows nothing on the X server.
e2e_start_app QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$E2E_WAYLAND" XDG_SESSION_TYPE=wayland
sleep 3
kill -0 "$E2E_APP_PID" 2>/dev/null || { cat "$E2E_TMP/app.log" >&2; e2e_fail "the program ended on Wayland"; }
if xdotool search --pid "$E2E_APP_PID" >/dev/null 2>&1; then
    e2e_fail "with QT_QPA_PLATFORM=wayland the program still made windows on the X server"
fi
kill -TERM "$E2E_APP_PID"
e2e_wait_exit 0

# An X server that has gone away (DISPLAY left over in a Wayland session) leaves Wayland to run on.
e2e_start_app DISPLAY=:9999 WAYLAND_DISPLAY="$E2E_WAYLAND" XDG_SESSION_TYPE=wayland
sleep 3
kill -0 "$E2E_APP_PID" 2>/dev/null || { cat "$E2E_TMP/app.log" >&2; e2e_fail "without a working X server the program did not run on Wayland"; }
kill -TERM "$E2E_APP_PID"
e2e_wait_exit 0
e2e_log ok
