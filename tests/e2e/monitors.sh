#!/usr/bin/env bash
# Two monitors side by side: a clock window left on the second one comes back there, one whose place
# is on no monitor (also above or left of both) moves onto the primary one, the keep-on-screen check
# counts the window's frame, and the alarm window is centred on the monitor that shows the clock window.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/alarm_lib.sh"

E2E_SCREEN=2304x1024x24 e2e_start_desktop
split_monitors

# Starts the program with the clock window stored at $1,$2; sets clock and its outer geometry.
start_with_clock_at() {
    CLOCK_LEFT=$1 CLOCK_TOP=$2 write_alarm_ini
    e2e_start_app
    clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
    wait_framed "$clock"
    sleep 0.3
    read -r left top width height < <(outer_geometry "$clock")
    client_height=$(xwininfo -id "$clock" | sed -n 's/^ *Height: *//p')
    e2e_log "clock stored at $1,$2 shows at $left,$top (${width}x${height})"
}

quit() {
    e2e_close_window Tovra
    e2e_wait_exit 0
}

# On the second monitor: it comes back where it was, and the alarm is centred on that monitor.
start_with_clock_at 1500 300
[ "$left" -eq 1500 ] && [ "$top" -eq 300 ] || e2e_fail "the clock window left on the second monitor moved to $left,$top"
alarm=$(e2e_wait_window "Tovra Alarm" 15) || e2e_fail "the alarm did not fire"
wait_framed "$alarm"
sleep 0.3
read -r aleft atop awidth aheight < <(outer_geometry "$alarm")
e2e_log "alarm window at $aleft,$atop (${awidth}x${aheight})"
[ "$aleft" -eq $((1280 + (1024 - awidth) / 2)) ] && [ "$atop" -eq $(((768 - aheight) / 2)) ] ||
    e2e_fail "the alarm window at $aleft,$atop is not centred on the second monitor"
e2e_close_window "Tovra Alarm"
sleep 0.5
quit

# Below the second monitor, which is on no monitor: onto the primary one, by its right edge.
start_with_clock_at 1500 900
[ "$left" -eq $((1280 - width - 20)) ] && [ "$top" -eq 900 ] ||
    e2e_fail "the clock window stored on no monitor shows at $left,$top"
quit

# Above and left of both monitors, as on no monitor: onto the primary one, at its top left corner.
start_with_clock_at -500 -400
[ "$left" -eq 0 ] && [ "$top" -eq 0 ] || e2e_fail "the clock window stored above and left of the screen shows at $left,$top"
quit

# On the primary monitor with only its frame below the bottom: moved up by its outer height.
start_with_clock_at 100 $((1024 - client_height))
[ "$left" -eq 100 ] && [ "$top" -eq $((1024 - height - 40)) ] ||
    e2e_fail "the clock window whose frame reached below the screen shows at $left,$top"
quit
e2e_log ok
