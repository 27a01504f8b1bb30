#!/usr/bin/env bash
# HoldLocked=1 and HoldDoNotDisturb=1 against stand-ins on a private session bus: the screen saver's
# lock, then the notification server's do-not-disturb, overlapping. The alarm due waits through both
# and opens once when the last has ended.
source "$(dirname "$0")/hold_lib.sh"

export E2E_FAKETIME="2025-03-03 10:17:50"
e2e_start_desktop
start_stand_in
write_hold_ini HoldLocked=1 HoldDoNotDisturb=1
e2e_start_app
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"
sleep 1

stand_in "lock 1"
expect_title "Held: screen locked"
stand_in "dnd 1"
expect_title "Held: screen locked, do not disturb"
expect_no_alarm 12 "while locked"
stand_in "lock 0"
expect_title "Held: do not disturb"
expect_no_alarm 3 "while do not disturb was on"
stand_in "dnd 0"
expect_one_alarm 5 "after both holds ended"
expect_no_alarm 5 "a second time"
e2e_close_window Tovra
e2e_wait_exit 0
e2e_log ok
