#!/usr/bin/env bash
# SIGTERM while the settings dialog's editor holds an alarm typed but not saved: nobody is there to
# be asked, so the program saves the edit without a box, ends with status 0, and the file holds it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/prefs_lib.sh"

keys() { xdotool key --delay 60 "$@"; }
tabs() { local i; for i in $(seq "$1"); do keys Tab; done; }

e2e_start_desktop
e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
xdotool mousemove --window "$clock" 14 42 click 1
settings=$(e2e_wait_window "Tovra Alarm Settings" 10) || e2e_fail "Setup did not open the settings dialog"
xdotool windowactivate --sync "$settings" 2>/dev/null || true
sleep 0.3

# From the list: Tab to Add, press it; the editor opens at the start time; past Repeating and the
# seven days is the message. No Save.
keys Tab space
sleep 0.3
keys ctrl+a
xdotool type --delay 60 "10:15 am"
tabs 9
xdotool type --delay 60 "Typed, not saved"
sleep 0.3
xdotool search --onlyvisible --name '^Tovra Alarm Settings$' >/dev/null || e2e_fail "the dialog closed while typing"

kill -s TERM "$E2E_APP_PID"
e2e_wait_exit 0 10

ini_expect Settings AlarmCount 2
found=0
for n in 1 2; do
    message=$(ini_get "$(e2e_ini)" "Alarm.$n" Message) || e2e_fail "[Alarm.$n] has no message"
    at="$(ini_get "$(e2e_ini)" "Alarm.$n" StartHour):$(ini_get "$(e2e_ini)" "Alarm.$n" StartMinute)"
    e2e_log "Alarm.$n: \"$message\" at $at"
    case $message in
    "Typed, not saved") [ "$at" = 10:15 ] || e2e_fail "\"10:15 am\" was stored as $at"; found=1 ;;
    "Time to stretch") ;;
    *) e2e_fail "an alarm nobody typed was stored: \"$message\" at $at" ;;
    esac
    ini_expect Settings "Alarm${n}On" 1
done
[ "$found" -eq 1 ] || { cat "$(e2e_ini)" >&2; e2e_fail "the edit open at SIGTERM was not stored"; }
e2e_log ok
