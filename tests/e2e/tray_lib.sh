#!/usr/bin/env bash
# The tray host of the tray scenarios: trayer, a panel with a system tray (XEmbed), at the top right.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Starts trayer and waits until its panel is on the screen. A trayer started while openbox is still
# settling now and then leaves its panel unmapped for good: that one is replaced by a new one.
e2e_start_tray() {
    local attempt i w
    for attempt in 1 2 3 4; do
        trayer --edge top --align right --widthtype pixel --width 160 --heighttype pixel --height 24 \
            --transparent true --alpha 0 --tint 0xdcdad5 --SetDockType true >"$E2E_TMP/trayer.log" 2>&1 &
        E2E_PIDS+=($!)
        for i in $(seq 1 30); do
            for w in $(xdotool search --onlyvisible --class trayer 2>/dev/null); do
                E2E_TRAY=$w
                return 0
            done
            sleep 0.1
        done
        e2e_log "trayer's panel did not show, starting another"
        kill "${E2E_PIDS[-1]}" 2>/dev/null || true
        wait "${E2E_PIDS[-1]}" 2>/dev/null || true
    done
    cat "$E2E_TMP/trayer.log" >&2
    e2e_fail "trayer did not start"
}

# Prints the id and the centre (x y, on the screen) of the program's icon docked in the tray.
e2e_tray_icon() {
    local timeout=${1:-10} i line
    [ -n "${E2E_TRAY:-}" ] || return 1
    for i in $(seq 1 $((timeout * 10))); do
        line=$(xwininfo -tree -id "$E2E_TRAY" 2>/dev/null | grep '("tovra-alarm"' | head -n1 || true)
        if [ -n "$line" ]; then
            # 0x600006 "Tovra Alarm": ("tovra-alarm" "Tovra Alarm")  22x22+0+0  +1257+1
            awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, g, /[x+]/); split($(i + 1), p, "+");
                   print $1, p[2] + int(g[1] / 2), p[3] + int(g[2] / 2); exit } }' <<<"$line"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Waits until the program shows a pop-up menu (a window of ours the window manager does not
# manage, other than the docked icon $1); prints its id.
e2e_wait_popup() {
    local icon=$1 i w
    for i in $(seq 1 50); do
        for w in $(xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null); do
            [ $((w)) -eq $((icon)) ] && continue
            xwininfo -id "$w" 2>/dev/null | grep -q "Override Redirect State: yes" && { echo "$w"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

e2e_clock_shown() { xdotool search --onlyvisible --name '^Tovra$' >/dev/null 2>&1; }

# Waits until the clock window is shown ($1 = 1) or gone ($1 = 0).
e2e_wait_clock() {
    local want=$1 i
    for i in $(seq 1 50); do
        if e2e_clock_shown; then [ "$want" = 1 ] && return 0; else [ "$want" = 0 ] && return 0; fi
        sleep 0.1
    done
    return 1
}

# A left click on the icon at ($x, $y), apart from the last one by more than a double-click's time.
e2e_last_click=0
tray_click() {
    local now
    now=$(date +%s%3N)
    [ $((now - e2e_last_click)) -ge 700 ] || sleep 0.7
    xdotool mousemove "$x" "$y" click 1
    e2e_last_click=$(date +%s%3N)
}
