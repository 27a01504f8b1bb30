#!/usr/bin/env bash
# A GNOME Wayland session with the program on XWayland: DISPLAY is set, and the X server's idle
# count grows while the user works in Wayland windows. The presence comes from GNOME's idle monitor
# (a stand-in on a private session bus), an idle inhibitor there holds "away" back, and when the
# monitor leaves the bus the X server's count takes over.
source "$(dirname "$0")/lib.sh"
e2e_start_desktop
log="$E2E_TMP/probe.log"

source "$(dirname "$0")/gnome_lib.sh"

presence_wait() { # $1 line number, $2 its start
    local line
    line=$(e2e_wait_line "$log" "$@")
    e2e_log "$line"
}
no_more_than() { [ "$(wc -l <"$log")" -eq "$1" ] || e2e_fail "unexpected event: $(cat "$log")"; }

xdotool mousemove 10 10
XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=ubuntu:GNOME WAYLAND_DISPLAY=wayland-tovra-none \
    "$E2E_BIN" session 1000 60 >"$log" 2>"$E2E_TMP/probe.err" &
E2E_PIDS+=($!)
presence_wait 1 "source GNOME's idle monitor"
gnome_wait "AddIdleWatch 1000"

# The X server has seen no input for well over the away time; GNOME says the user works.
sleep 2
no_more_than 1

gnome idle
presence_wait 2 "away"
gnome_wait AddUserActiveWatch
gnome active
presence_wait 3 "back"

# A film holds an idle inhibitor: GNOME's idle watch fires, and it is no break until the
# inhibitor goes.
gnome "inhibit 1"
gnome idle 2
sleep 1.5
no_more_than 3
gnome "inhibit 0"
presence_wait 4 "away"
gnome_wait AddUserActiveWatch 2
gnome active 2
presence_wait 5 "back"

# GNOME's monitor leaves the bus: the compositor offers no Wayland socket here, so the X server's
# count takes over, already past the away time, and the mouse brings the user back.
gnome drop-monitor
presence_wait 6 "away"
grep -q "^away .* the X server's idle time$" "$log" || e2e_fail "not the X source after GNOME's: $(cat "$log")"
xdotool mousemove 300 300
presence_wait 7 "back"
e2e_log PASS
