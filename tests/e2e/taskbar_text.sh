#!/usr/bin/env bash
# The taskbar entry's text: with no taskbar mode chosen its title is empty, also in _NET_WM_NAME;
# while an alarm is open the time left reads 0:00, not the day that is left modulo a day.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/alarm_lib.sh"

e2e_start_desktop

# No mode: an empty title, not the program's name.
TASKBAR_MODE=-1 write_alarm_ini
e2e_start_app
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"
sleep 1.5
entry=$(taskbar_entry) || e2e_fail "no taskbar entry"
for name in _NET_WM_NAME WM_NAME; do
    text=$(window_text "$entry" $name) || e2e_fail "the taskbar entry has no $name"
    [ -z "$text" ] || e2e_fail "with no taskbar mode the entry's $name is \"$text\""
done
e2e_close_window Tovra
e2e_wait_exit 0

# Time left: the alarm falls due and its window opens.
TASKBAR_MODE=3 write_alarm_ini
e2e_start_app
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"
e2e_wait_window "Tovra Alarm" 15 >/dev/null || e2e_fail "the alarm did not fire"
entry=$(taskbar_entry) || e2e_fail "no taskbar entry"
for name in _NET_WM_NAME WM_NAME; do
    text=$(window_text "$entry" $name)
    [ "$text" = "ALARM! 0:00" ] || e2e_fail "$name of the taskbar entry is \"$text\" while the alarm is open"
done
e2e_close_window "Tovra Alarm"
sleep 0.5
e2e_close_window Tovra
e2e_wait_exit 0
e2e_log ok
