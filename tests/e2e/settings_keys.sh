#!/usr/bin/env bash
# The settings dialog from the keyboard alone, as a user types it on a real desktop: Escape closes
# it as its close box does; Tab walks the editor in screen order; the time editor takes times
# typed on the 12-hour clock. Two alarms entered so are in the file the exit writes.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/prefs_lib.sh"

keys() { xdotool key --delay 60 "$@"; }
tabs() { local i; for i in $(seq "$1"); do keys Tab; done; }

open_settings() {
    xdotool mousemove --window "$clock" 14 42 click 1
    settings=$(e2e_wait_window "Tovra Alarm Settings" 10) || e2e_fail "Setup did not open the settings dialog"
    xdotool windowactivate --sync "$settings" 2>/dev/null || true
    sleep 0.3
}

wait_settings_closed() {
    local i
    for i in $(seq 50); do
        xdotool search --onlyvisible --name '^Tovra Alarm Settings$' >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# From the list: Tab to Add, press it; the editor opens at the start time. After the time, Tab
# passes Repeating and the seven days to the message, then Auto Dismiss, its seconds, the
# picture path and Choose to Save.
add_alarm() {
    local time=$1 message=$2
    keys Tab space
    sleep 0.3
    keys ctrl+a
    xdotool type --delay 60 "$time"
    tabs 9
    xdotool type --delay 60 "$message"
    tabs 5
    keys space
    sleep 0.3
}

e2e_start_desktop
e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"

open_settings
keys Escape
wait_settings_closed || e2e_fail "Escape did not close the settings dialog"
kill -0 "$E2E_APP_PID" || e2e_fail "Escape ended the program"
xdotool search --onlyvisible --name '^Tovra$' >/dev/null || e2e_fail "the clock window went with the dialog"

open_settings
add_alarm "11:30 pm" "Typed late"
add_alarm "9:05am" "Typed early"
# Add, then Escape in the editor: the new alarm goes with the dialog.
keys Tab space
sleep 0.3
keys Escape
wait_settings_closed || e2e_fail "Escape did not close the dialog from its editor"

e2e_close_window Tovra
e2e_wait_exit 0

ini_expect Settings AlarmCount 3
found=0
for n in 1 2 3; do
    message=$(ini_get "$(e2e_ini)" "Alarm.$n" Message) || e2e_fail "[Alarm.$n] has no message"
    at="$(ini_get "$(e2e_ini)" "Alarm.$n" StartHour):$(ini_get "$(e2e_ini)" "Alarm.$n" StartMinute)"
    e2e_log "Alarm.$n: \"$message\" at $at, enabled $(ini_get "$(e2e_ini)" Settings "Alarm${n}On")"
    case $message in
    "Typed late") [ "$at" = 23:30 ] || e2e_fail "\"11:30 pm\" was stored as $at"; found=$((found + 1)) ;;
    "Typed early") [ "$at" = 9:5 ] || e2e_fail "\"9:05am\" was stored as $at"; found=$((found + 1)) ;;
    "Time to stretch") ;;
    *) e2e_fail "an alarm nobody saved was stored: \"$message\" at $at" ;;
    esac
    ini_expect Settings "Alarm${n}On" 1
done
[ "$found" -eq 2 ] || { cat "$(e2e_ini)" >&2; e2e_fail "the typed alarms were not both stored"; }
e2e_log ok
