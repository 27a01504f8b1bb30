#!/usr/bin/env bash
# The preferences are stored soon after each change, not only at exit: a kill -9 right after moving
# the clock window, unticking an alarm or closing the settings dialog loses nothing, and the file it
# leaves is whole. A preferences file that cannot be read is reported in a box at start, and the
# program then runs on without ever writing over it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/prefs_lib.sh"

e2e_start_desktop

# Waits until KEY in SECTION of the file holds VALUE (or, with "!VALUE", anything else).
wait_for_value() {
    local section=$1 key=$2 want=$3 got i
    for i in $(seq 1 50); do
        got=$(ini_get "$(e2e_ini)" "$section" "$key" 2>/dev/null || true)
        if [[ $want == !* ]]; then
            [ -n "$got" ] && [ "$got" != "${want:1}" ] && return 0
        else
            [ "$got" = "$want" ] && return 0
        fi
        sleep 0.1
    done
    e2e_fail "[$section] $key is \"$got\", wanted \"$want\" soon after the change"
}

kill_hard() {
    kill -KILL "$E2E_APP_PID"
    wait "$E2E_APP_PID" 2>/dev/null || true
    E2E_APP_PID=
}

open_settings() {
    xdotool mousemove --window "$1" 14 42 click 1
    e2e_wait_window "Tovra Alarm Settings" 10 || e2e_fail "Setup did not open the settings dialog"
}

e2e_log "the clock window moved"
rm -f "$(e2e_ini)"
e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
# Past the window manager's own placing of the new window.
sleep 2
[ ! -e "$(e2e_ini)" ] || e2e_fail "the file was written before any change"
xdotool windowmove "$clock" 200 300
wait_for_value Clock Left '!400'
left=$(ini_get "$(e2e_ini)" Clock Left)
top=$(ini_get "$(e2e_ini)" Clock Top)
kill_hard
ini_expect_defaults
ini_expect Clock Left "$left"
ini_expect Clock Top "$top"

e2e_log "an alarm unticked while the dialog stays open"
e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
dialog=$(open_settings "$clock")
e2e_select_first_alarm "$dialog"
xdotool key space
wait_for_value Settings Alarm1On 0
kill_hard
ini_expect Settings Alarm1On 0
ini_expect Settings AlarmCount 1
ini_expect Alarm.1 Message "Time to stretch"
ini_expect Clock Left "$left"

e2e_log "the settings dialog closed"
e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
open_settings "$clock" >/dev/null
sleep 0.3
e2e_close_window "Tovra Alarm Settings"
# Shown, the dialog was centred: its place is no longer the designed one.
wait_for_value Settings Left '!348'
kill_hard
ini_expect Settings Alarm1On 0
[ "$(ini_get "$(e2e_ini)" Settings Top)" != 213 ] || e2e_fail "the dialog's place was not stored"
run_and_close
ini_expect Settings Alarm1On 0

e2e_log "a file that cannot be read"
rm -f "$(e2e_ini)"
mkdir -p "$(e2e_ini)/inside"
e2e_start_app
box=$(e2e_wait_window "Tovra Alarm" 10) || e2e_fail "no box about the unreadable file"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key --clearmodifiers Return
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window after the box"
sleep 2
xdotool windowmove "$clock" 250 250
dialog=$(open_settings "$clock")
e2e_select_first_alarm "$dialog"
xdotool key space
sleep 1
e2e_close_window "Tovra Alarm Settings"
sleep 1
[ -z "$(xdotool search --onlyvisible --name '^Tovra Alarm$' 2>/dev/null || true)" ] ||
    e2e_fail "a second box about the unreadable file"
e2e_close_window Tovra
# No box at exit either: it ends by itself.
e2e_wait_exit 0 10
[ -d "$(e2e_ini)/inside" ] || e2e_fail "the unreadable file was written over"
leftovers=$(find "$XDG_CONFIG_HOME" -mindepth 1 -maxdepth 1 ! -name TovraAlarm.INI)
[ -z "$leftovers" ] || e2e_fail "left beside the file: $leftovers"
e2e_log ok
