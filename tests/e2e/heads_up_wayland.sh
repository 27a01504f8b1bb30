#!/usr/bin/env bash
# HeadsUpSeconds on native Wayland: the heads-up is a notification of a stand-in notification server
# on a private session bus, with a "Postpone 5 minutes" action that postpones the coming alarm; the
# notification is closed as the heads-up ends.
source "$(dirname "$0")/hold_lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

export E2E_FAKETIME="2025-03-03 10:17:40"
unset DISPLAY
e2e_start_weston
export STAND_IN_NOTICES="$E2E_TMP/notices"
: >"$STAND_IN_NOTICES"
start_stand_in
write_hold_ini HeadsUpSeconds=30
e2e_start_app WAYLAND_DISPLAY="$E2E_WAYLAND" QT_QPA_PLATFORM=wayland
history="$HOME/.local/state/tovra-alarm/history"

# Waits up to $1 seconds for a line of the notices that matches $2.
expect_notice() {
    local i
    for i in $(seq 1 $(($1 * 10))); do
        grep -qE "$2" "$STAND_IN_NOTICES" && return 0
        kill -0 "$E2E_APP_PID" 2>/dev/null || { cat "$E2E_TMP/app.log" >&2; e2e_fail "the program ended"; }
        sleep 0.1
    done
    e2e_fail "no notice \"$2\" in: $(cat "$STAND_IN_NOTICES")"
}

# 20 s before the alarm at 10:18: one notification, kept while the heads-up lasts.
expect_notice 10 '^notify 1 Tovra Alarm\|Alarm at 10:18am: Time to stretch\|postpone-5,Postpone 5 minutes$'
sleep 2
[ "$(wc -l <"$STAND_IN_NOTICES")" -eq 1 ] || e2e_fail "more than one notice: $(cat "$STAND_IN_NOTICES")"

stand_in "action postpone-5"
expect_notice 5 '^close 1$'
# 10:18 passes: the alarm was postponed by 5 minutes, so it does not open.
sleep 12
grep -q "fired" "$history" 2>/dev/null && e2e_fail "the alarm fired though postponed: $(cat "$history")"
grep -q "postponed.*5" "$history" || e2e_fail "no postponement of 5 minutes in the history: $(cat "$history" 2>&1)"
[ "$(wc -l <"$STAND_IN_NOTICES")" -eq 2 ] || e2e_fail "notices after the postponement: $(cat "$STAND_IN_NOTICES")"

kill -TERM "$E2E_APP_PID"
e2e_wait_exit 0
e2e_log ok
