#!/usr/bin/env bash
# Every window of the program carries the program's icon, not the window manager's default: the
# clock window, the taskbar entry, the settings dialog, the alarm window and the about box each
# set _NET_WM_ICON, and it is the picture of data/icons/tovra-alarm.png.
source "$(dirname "$0")/lib.sh"

# The icon as _NET_WM_ICON holds it: width, height, then one ARGB word per pixel.
png="$E2E_SRC/data/icons/tovra-alarm.png"
read -r icon_w icon_h < <(identify -format '%w %h\n' "$png")
mapfile -t bytes < <(convert "$png" -depth 8 RGBA:- | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d')
png_r=(); png_g=(); png_b=(); png_a=()
for ((i = 0; i < ${#bytes[@]}; i += 4)); do
    png_r+=("${bytes[i]}"); png_g+=("${bytes[i + 1]}"); png_b+=("${bytes[i + 2]}"); png_a+=("${bytes[i + 3]}")
done
[ ${#png_a[@]} -eq $((icon_w * icon_h)) ] || e2e_fail "could not read $png"

# Checks window $1 (named $2 in messages): an icon of the PNG's size, whose pixels are the PNG's.
check_icon() {
    local id=$1 name=$2 words
    words=$(xprop -id "$id" -notype -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON 2>/dev/null |
        sed -n 's/^_NET_WM_ICON = //p' | tr -d ' ')
    [ -n "$words" ] || e2e_fail "the $name has no icon of its own"
    IFS=, read -r -a values <<<"$words"
    # Qt may give several sizes; find the one of the PNG's size.
    local i=0 found=
    while [ $i -lt ${#values[@]} ]; do
        local w=${values[$i]} h=${values[$((i + 1))]}
        if [ "$w" -eq "$icon_w" ] && [ "$h" -eq "$icon_h" ]; then found=$((i + 2)); break; fi
        i=$((i + 2 + w * h))
    done
    [ -n "$found" ] || e2e_fail "the $name's icon has no ${icon_w}x${icon_h} picture"
    # Every pixel against the PNG's. Fully transparent ones may carry any colour: only alpha counts.
    local n=$((icon_w * icon_h)) p c d got want bad=0
    for ((p = 0; p < n; p++)); do
        got=$(( values[found + p] & 0xFFFFFFFF ))
        want=$(( (png_a[p] << 24) | (png_r[p] << 16) | (png_g[p] << 8) | png_b[p] ))
        if [ "${png_a[p]}" -eq 0 ]; then want=0; got=$(( got & 0xFF000000 )); fi
        # One step per channel for rounding through premultiplied colours.
        for c in 24 16 8 0; do
            d=$(( ((want >> c) & 255) - ((got >> c) & 255) ))
            [ ${d#-} -le 1 ] || bad=$((bad + 1))
        done
    done
    [ $bad -eq 0 ] || e2e_fail "the $name's icon is not the program's: $bad channels differ"
    e2e_log "$name: icon ${icon_w}x${icon_h} of the program"
}

e2e_start_desktop
e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
check_icon "$clock" "clock window"
sleep 2.5 # the taskbar entry is made once the clock window has painted
entries=0
for w in $(xdotool search --pid "$E2E_APP_PID" 2>/dev/null); do
    [ $((w)) -eq $((clock)) ] && continue
    xprop -id "$w" WM_STATE 2>/dev/null | grep -q "window state" || continue
    xprop -id "$w" _NET_WM_STATE 2>/dev/null | grep -q SKIP_TASKBAR && continue
    check_icon "$w" "taskbar entry"
    entries=$((entries + 1))
done
[ $entries -eq 1 ] || e2e_fail "expected one taskbar entry, found $entries"

xdotool mousemove --window "$clock" 14 42 click 1
settings=$(e2e_wait_window "Tovra Alarm Settings" 10) || e2e_fail "Setup did not open the settings dialog"
check_icon "$settings" "settings dialog"
e2e_select_first_alarm "$settings"
e2e_press_test
alarm=$(e2e_wait_window "Tovra Alarm" 5) || e2e_fail "Test did not open the alarm window"
check_icon "$alarm" "alarm window"
e2e_close_window "Tovra Alarm"
sleep 0.5
e2e_close_window "Tovra Alarm Settings"
sleep 0.3

xdotool mousemove --window "$clock" 74 42 click 1
about=$(e2e_wait_window FR_AboutBox 10) || e2e_fail "About did not open the about box"
check_icon "$about" "about box"
e2e_close_window FR_AboutBox
sleep 0.3
e2e_close_window Tovra
e2e_wait_exit 0
e2e_log ok
