#!/usr/bin/env bash
# HoldCalls=1 with a private PulseAudio server: while parecord records from the microphone the alarm
# due waits and the taskbar says so; when the recording ends the alarm opens once, and only once.
source "$(dirname "$0")/hold_lib.sh"

export E2E_FAKETIME="2025-03-03 10:17:50"
e2e_start_desktop
start_pulse
write_hold_ini HoldCalls=1
e2e_start_app
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"

parecord --device=mic /dev/null &
call=$!
E2E_PIDS+=($call)
expect_title "Held: in a call"
expect_no_alarm 14 "during the call"
expect_title "Held: in a call"

kill "$call"
expect_one_alarm 5 "after the call ended"
expect_no_alarm 5 "a second time"
expect_title "1[45]:[0-9][0-9]"
e2e_close_window Tovra
e2e_wait_exit 0
e2e_log ok
