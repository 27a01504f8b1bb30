#!/usr/bin/env bash
# The alarm window on a real desktop: its size is the outer size and it is centred exactly from its
# first show; it is as tall as its message needs, up to the screen's height; Escape closes it as its
# close box does. The settings dialog is centred exactly on its first show too, and the about box
# opens with the focus on OK.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/alarm_lib.sh"

e2e_start_desktop

# Starts the program and waits for the alarm of the file written before to fire; sets $alarm to
# its window once that is framed.
fire() {
    e2e_start_app "$@"
    e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"
    alarm=$(e2e_wait_window "Tovra Alarm" 15) || e2e_fail "the alarm did not fire"
    wait_framed "$alarm"
    sleep 0.3
}

quit() {
    e2e_close_window Tovra
    e2e_wait_exit 0
}

# A short message and no picture: 250 outside, only as tall as the message needs, centred.
ALARM_PICTURE= ALARM_MESSAGE="Time to stretch" write_alarm_ini
fire
read -r left top width height < <(outer_geometry "$alarm")
e2e_log "short message: ${width}x${height}+${left}+${top}"
[ "$width" -eq 250 ] || e2e_fail "the alarm window is $width wide outside, wanted 250"
[ "$height" -gt 150 ] && [ "$height" -lt 200 ] || e2e_fail "the alarm window is $height high outside"
[ "$left" -eq $(((1280 - width) / 2)) ] && [ "$top" -eq $(((1024 - height) / 2)) ] ||
    e2e_fail "the alarm window at $left,$top is not centred"

# Escape closes it, once it has been in front a moment.
sleep 1.2
active=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')
[ $((active)) -eq $((alarm)) ] || e2e_fail "the alarm window is not the active window"
xdotool key Escape
for _ in $(seq 30); do xdotool search --onlyvisible --name '^Tovra Alarm$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^Tovra Alarm$' >/dev/null 2>&1 && e2e_fail "Escape did not close the alarm window"
kill -0 "$E2E_APP_PID" || e2e_fail "the program ended with the alarm window"

# The settings dialog's first show: centred by its outer size.
clock=$(e2e_wait_window Tovra)
xdotool mousemove --window "$clock" 14 42 click 1
settings=$(e2e_wait_window "Tovra Alarm Settings" 10) || e2e_fail "Setup did not open the settings dialog"
wait_framed "$settings"
sleep 0.3
read -r left top width height < <(outer_geometry "$settings")
e2e_log "settings dialog: ${width}x${height}+${left}+${top}"
[ "$left" -eq $(((1280 - width) / 2)) ] && [ "$top" -eq $(((1024 - height) / 2)) ] ||
    e2e_fail "the settings dialog at $left,$top is not centred"
e2e_close_window "Tovra Alarm Settings"
sleep 0.5

# The about box: Return on OK, which has the focus, closes it; so does Escape.
for key in Return Escape; do
    xdotool mousemove --window "$clock" 74 42 click 1
    about=$(e2e_wait_window FR_AboutBox 10) || e2e_fail "no about box"
    sleep 0.5
    xdotool key $key
    for _ in $(seq 30); do xdotool search --onlyvisible --name '^FR_AboutBox$' >/dev/null 2>&1 || break; sleep 0.1; done
    xdotool search --onlyvisible --name '^FR_AboutBox$' >/dev/null 2>&1 && e2e_fail "$key did not close the about box"
done
quit

# A long message beside the picture: the window grows past the picture's height for it.
ALARM_MESSAGE="Stand up, roll your shoulders, look at something far away for twenty seconds and then walk to the window and back before you sit down again." write_alarm_ini
fire
read -r left top width height < <(outer_geometry "$alarm")
e2e_log "long message: ${width}x${height}+${left}+${top}"
import -frame -window "$alarm" "$E2E_TMP/alarm-long.png" 2>/dev/null || true
# The picture is 200 x 150: by the picture alone the window would be 390 x 222.
[ "$width" -eq 390 ] || e2e_fail "the alarm window is $width wide outside, wanted 390"
[ "$height" -gt 222 ] || e2e_fail "the alarm window is only $height high for a long message"
[ "$left" -eq $(((1280 - width) / 2)) ] && [ "$top" -eq $(((1024 - height) / 2)) ] ||
    e2e_fail "the alarm window at $left,$top is not centred"
e2e_close_window "Tovra Alarm"
sleep 0.3
quit

# More message than the screen holds, at twice the scale: the window takes the screen's height.
ALARM_MESSAGE=$(for i in $(seq 60); do printf 'Please take a proper break now, number %d. ' "$i"; done) write_alarm_ini
fire QT_SCALE_FACTOR=2
read -r left top width height < <(outer_geometry "$alarm")
e2e_log "too long a message at scale 2: ${width}x${height}+${left}+${top}"
import -frame -window "$alarm" "$E2E_TMP/alarm-too-long@2x.png" 2>/dev/null || true
# The 21-pixel frame is 10.5 pixels of the scaled program: a device pixel may be lost to rounding.
[ "$height" -ge 1023 ] && [ "$height" -le 1024 ] && [ "$top" -eq 0 ] ||
    e2e_fail "the alarm window is $height high at $top, wanted the screen's 1024"
e2e_close_window "Tovra Alarm"
sleep 0.3
quit
e2e_log ok
