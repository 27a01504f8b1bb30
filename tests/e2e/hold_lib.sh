#!/usr/bin/env bash
# Shared steps of the hold scenarios: an alarm at 10:18 with one hold on, and counts of alarm windows.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/alarm_lib.sh"

# The alarm file of alarm_lib.sh with the [Settings] keys given as arguments ("HoldCalls=1").
write_hold_ini() {
    TASKBAR_MODE=3 write_alarm_ini
    local key
    for key in "$@"; do
        sed -i "/^AlarmCount=/i $key" "$(e2e_ini)"
    done
}

# How many alarm windows are up now.
alarm_windows() {
    xdotool search --onlyvisible --name '^Tovra Alarm$' 2>/dev/null | wc -l
}

# Fails if an alarm window comes up within $1 seconds.
expect_no_alarm() {
    local i
    for i in $(seq 1 $(($1 * 5))); do
        [ "$(alarm_windows)" -eq 0 ] || e2e_fail "an alarm window opened: $2"
        sleep 0.2
    done
}

# Waits up to $1 seconds for exactly one alarm window, then closes it; fails on none or on two.
expect_one_alarm() {
    local i
    for i in $(seq 1 $(($1 * 5))); do
        if [ "$(alarm_windows)" -ge 1 ]; then
            sleep 0.5
            [ "$(alarm_windows)" -eq 1 ] || e2e_fail "$(alarm_windows) alarm windows"
            e2e_close_window "Tovra Alarm"
            return 0
        fi
        sleep 0.2
    done
    e2e_fail "no alarm window within $1 s: $2"
}

# The taskbar entry's _NET_WM_NAME must match the pattern $1.
expect_title() {
    local entry text i
    for i in $(seq 1 20); do
        entry=$(taskbar_entry) && text=$(window_text "$entry" _NET_WM_NAME) && [[ $text == $1 ]] && return 0
        sleep 0.25
    done
    e2e_fail "the taskbar entry reads \"$text\", not \"$1\""
}
