#!/usr/bin/env bash
# "Sound with alarms" where there is neither a sound card nor a sound server: the alarm window opens
# as it does without the sound, and nothing about the sound that cannot play reaches the terminal.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/alarm_lib.sh"

e2e_start_desktop
[ ! -e /dev/snd ] || e2e_log "this machine has a sound card: the check of quiet failure proves less"
write_alarm_ini
sed -i 's/^\[Settings\]$/[Settings]\nAlarmSound=1/' "$(e2e_ini)"
e2e_start_app env -u PULSE_SERVER PULSE_RUNTIME_PATH="$E2E_TMP/no-pulse"
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"
alarm=$(e2e_wait_window "Tovra Alarm" 15) || e2e_fail "the alarm did not fire with its sound on"
sleep 1.5 # the sound's own thread has tried the sound by now
e2e_close_window "Tovra Alarm"
sleep 0.5
e2e_close_window Tovra
e2e_wait_exit 0
grep -qx 'AlarmSound=1' "$(e2e_ini)" || e2e_fail "the sound option was not kept"
if grep -q . "$E2E_TMP/app.log"; then
    cat "$E2E_TMP/app.log" >&2
    e2e_fail "the program printed while it played its sound"
fi
e2e_log ok
