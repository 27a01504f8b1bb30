#!/usr/bin/env bash
# The program itself in a GNOME Wayland session on XWayland, natural breaks on: GNOME's idle
# monitor (a stand-in) says when the user is away, whatever the X server's own idle count says. An
# alarm due while away does not fire; back, the schedule starts afresh from then.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/alarm_lib.sh"
e2e_start_desktop
source "$(dirname "$0")/gnome_lib.sh"

TASKBAR_MODE=3 write_alarm_ini
sed -i 's/^\[Settings\]$/[Settings]\nNaturalBreaks=1\nNaturalBreakMinutes=1/' "$(e2e_ini)"
xdotool mousemove 10 10
# Input to the X server all along: by its count the user never leaves.
(while sleep 0.5; do xdotool mousemove_relative 1 0; done) &
E2E_PIDS+=($!)
e2e_start_app XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME WAYLAND_DISPLAY=wayland-tovra-none
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"
gnome_wait "AddIdleWatch 60000"

# Away by GNOME's word, a second before the alarm falls due: it does not fire.
gnome idle
sleep 6
! e2e_wait_window "Tovra Alarm" 1 >/dev/null || e2e_fail "the alarm fired while the user was away"
entry=$(taskbar_entry) || e2e_fail "no taskbar entry"

# Back: the break is taken, and the next alarm is a whole interval away.
gnome_wait AddUserActiveWatch
gnome active
sleep 1.5
text=$(window_text "$entry" _NET_WM_NAME)
[[ "$text" == 14:5* || "$text" == 15:00 ]] || e2e_fail "after the break the taskbar reads \"$text\", not a new interval"
! e2e_wait_window "Tovra Alarm" 1 >/dev/null || e2e_fail "the passed-over alarm fired on return"
e2e_close_window Tovra
e2e_wait_exit 0
e2e_log ok
