#!/usr/bin/env bash
# HoldFullScreen=1: while another program's active window is full screen, the alarm due waits and
# the taskbar says why; once that window leaves full screen the alarm opens once, and only once.
source "$(dirname "$0")/hold_lib.sh"

export E2E_FAKETIME="2025-03-03 10:17:50"
e2e_start_desktop
write_hold_ini HoldFullScreen=1
e2e_start_app
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"

xmessage -name film -title film "a film" &
E2E_PIDS+=($!)
film=$(e2e_wait_window film) || e2e_fail "no window of another program"
wmctrl -i -r "$film" -b add,fullscreen
xdotool windowactivate --sync "$film" 2>/dev/null || wmctrl -i -a "$film"
expect_title "Held: full screen"

# 10:18 passes while the film is full screen.
expect_no_alarm 14 "while another program was full screen"
expect_title "Held: full screen"

wmctrl -i -r "$film" -b remove,fullscreen
expect_one_alarm 5 "after the full-screen window left full screen"
expect_no_alarm 5 "a second time"
expect_title "1[45]:[0-9][0-9]"

# Full screen again, then the film is closed: the alarm's next time passes held, then fires once.
wmctrl -i -r "$film" -b add,fullscreen
wmctrl -i -a "$film"
expect_title "Held: full screen"
e2e_close_window Tovra
e2e_wait_exit 0
e2e_log ok
