#!/usr/bin/env bash
# Helpers of the scenarios that fire an alarm: a preferences file whose one alarm falls due a few
# seconds after the start, and ways to read windows from the outside. Source it after lib.sh.

# The program's clock starts 4 s before the alarm is due.
export E2E_FAKETIME=${E2E_FAKETIME:-2025-03-03 10:17:56}

# Writes the preferences file: one alarm due at 10:18 on Mondays. Variables that change it:
# ALARM_MESSAGE, ALARM_PICTURE (empty for none), ALARM_AGRESSIVE (0/1), TASKBAR_MODE, and
# CLOCK_LEFT/CLOCK_TOP for the clock window's stored place.
write_alarm_ini() {
    {
        printf '[Settings]\nApplicationCaption=%s\nWindowCaption=2\nAlarmInFront=1\nAlarmAgressive=%s\n' \
            "${TASKBAR_MODE:-3}" "${ALARM_AGRESSIVE:-0}"
        printf 'AlarmCount=1\nAlarm1On=1\n'
        printf '[Alarm.1]\nStartHour=10\nStartMinute=18\nEndHour=17\nEndMinute=0\nRepeating=1\nInterval=15\n'
        printf 'Message=%s\nPicture=%s\nAutoDismiss=0\nOnMonday=1\n' \
            "${ALARM_MESSAGE:-Time to stretch}" "${ALARM_PICTURE-Alarm.bmp}"
        if [ -n "${CLOCK_LEFT:-}" ]; then
            printf '[Clock]\nLeft=%s\nTop=%s\n' "$CLOCK_LEFT" "$CLOCK_TOP"
        fi
    } >"$(e2e_ini)"
}

# The value of a text property as the window manager reads it: _NET_WM_NAME or WM_NAME, unquoted.
window_text() {
    local line
    line=$(xprop -id "$1" "$2")
    case $line in
        *"not found."*|*"no such atom"*) return 1 ;;
    esac
    sed 's/^[^=]*= *//; s/^"\(.*\)"$/\1/' <<<"$line"
}

# The outer frame of window $1 as "left top width height", from its client area and the frame
# extents the window manager set.
outer_geometry() {
    local info x y w h l r t b
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Splits the screen (start the desktop with E2E_SCREEN=2304x1024x24) into two monitors side by side:
# the primary one, 1280 x 1024, at the left and a smaller one, 1024 x 768, at its right. Run once
# the window manager is up: Xvfb forgets the monitors when its last client leaves.
split_monitors() {
    xrandr --setmonitor primary 1280/339x1024/271+0+0 screen >/dev/null || e2e_fail "xrandr could not set the monitors"
    xrandr --setmonitor second 1024/271x768/203+1280+0 none >/dev/null || e2e_fail "xrandr could not set the monitors"
    [ "$(xrandr --listmonitors | head -n1)" = "Monitors: 2" ] || e2e_fail "not two monitors: $(xrandr --listmonitors)"
}

# Waits until the window manager has framed window $1 (it has set _NET_FRAME_EXTENTS).
wait_framed() {
    local i
    for i in $(seq 1 50); do
        xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= ' && return 0
        sleep 0.1
    done
    e2e_fail "window $1 was not framed"
}
