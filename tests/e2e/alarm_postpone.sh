#!/usr/bin/env bash
# Postpone in the alarm window on a real desktop, at scale 1 and 2: a click opens the choice under
# it with 5 minutes chosen, Down and Enter take 10 minutes, the window closes and the taskbar's
# time left counts down to the alarm's return. With E2E_SHOTS=folder the window with its choice
# open is kept there as alarm-postpone.png (alarm-postpone@2x.png at scale 2).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/alarm_lib.sh"
source "$(dirname "$0")/tray_lib.sh"

shots=${E2E_SHOTS:-$E2E_TMP/shots}
mkdir -p "$shots"
e2e_start_desktop

for scale in 1 2; do
    suffix=
    [ "$scale" = 1 ] || suffix="@${scale}x"
    TASKBAR_MODE=3 ALARM_MESSAGE="Time to stretch" write_alarm_ini
    e2e_start_app QT_SCALE_FACTOR=$scale
    e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window at scale $scale"
    alarm=$(e2e_wait_window "Tovra Alarm" 15) || e2e_fail "the alarm did not fire at scale $scale"
    sleep 1.5 # Postpone is out of reach for the first second

    # Postpone: left of OK, whose holder is the right column's width, in the bottom strip.
    eval "$(xdotool getwindowgeometry --shell "$alarm")"
    x=$((WIDTH - (174 - 42 + 75 / 2) * scale))
    y=$((HEIGHT - (37 - 6 - 25 / 2) * scale))
    xdotool mousemove --window "$alarm" "$x" "$y" click 1
    menu=$(e2e_wait_popup "$alarm") || e2e_fail "Postpone opened no choice at scale $scale"
    sleep 0.5

    # The window and the choice under it, as the screen shows them.
    import -window root "$E2E_TMP/root.png"
    read -r ax ay aw ah < <(outer_geometry "$alarm")
    read -r mx my mw mh < <(xwininfo -id "$menu" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}')
    right=$(( ax + aw > mx + mw ? ax + aw : mx + mw ))
    bottom=$(( ay + ah > my + mh ? ay + ah : my + mh ))
    convert "$E2E_TMP/root.png" -crop "$((right - ax + 8))x$((bottom - ay + 8))+$((ax - 4))+$((ay - 4))" +repage \
        "$shots/alarm-postpone$suffix.png"
    [ -s "$shots/alarm-postpone$suffix.png" ] || e2e_fail "no picture at scale $scale"

    xdotool key --delay 100 Down Return
    for i in $(seq 1 30); do
        xdotool search --onlyvisible --name '^Tovra Alarm$' >/dev/null 2>&1 || break
        sleep 0.1
    done
    xdotool search --onlyvisible --name '^Tovra Alarm$' >/dev/null 2>&1 && e2e_fail "the choice left the alarm window open"
    sleep 1.2
    entry=$(taskbar_entry) || e2e_fail "no taskbar entry"
    text=$(window_text "$entry" _NET_WM_NAME)
    e2e_log "scale $scale: after Postpone the taskbar reads $text"
    [[ $text =~ ^(9:5[0-9]|10:00)$ ]] || e2e_fail "after a 10-minute postponement the time left reads \"$text\""
    e2e_close_window Tovra
    e2e_wait_exit 0
    grep -q '^PausedUntil' "$(e2e_ini)" && e2e_fail "a postponement is no pause"
done
e2e_log ok
