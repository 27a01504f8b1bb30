#!/usr/bin/env bash
# Keys typed for another program do not dismiss an alarm unseen: with "Agressive" the alarm window
# takes the focus back every second, and what the user types in the first second after, or holds
# down from before, is ignored. A Return pressed once the window has been in front a moment is OK.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/alarm_lib.sh"

active_window() { printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')"; }
alarm_open() { xdotool search --onlyvisible --name '^Tovra Alarm$' >/dev/null 2>&1; }

# Hands the focus to the other program, then waits until the alarm window takes it back.
switch_away_until_taken_back() {
    xdotool windowactivate --sync "$other" 2>/dev/null || true
    local i
    for i in $(seq 1 150); do
        [ "$(active_window)" -eq $((alarm)) ] && return 0
        sleep 0.02
    done
    e2e_fail "the alarm window did not take the focus back"
}

e2e_start_desktop
ALARM_AGRESSIVE=1 write_alarm_ini
e2e_start_app
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"
# Another program's window, where the user is typing; made once the window manager is well settled.
xmessage -title OtherProgram "another program" &
E2E_PIDS+=($!)
other=$(e2e_wait_window OtherProgram 10) || e2e_fail "no other window"
alarm=$(e2e_wait_window "Tovra Alarm" 15) || e2e_fail "the alarm did not fire"
sleep 1.5 # OK is enabled

# Typing Return, as into a text, just as the alarm window takes the focus back: three times over.
for round in 1 2 3; do
    switch_away_until_taken_back
    for _ in 1 2 3 4; do
        xdotool key Return
        sleep 0.15
    done
    alarm_open || e2e_fail "round $round: a Return typed for another program closed the alarm"
done

# Return held down from before the alarm window took the focus back, let go after it had it a while.
xdotool windowactivate --sync "$other" 2>/dev/null || true
xdotool keydown Return
for _ in $(seq 1 150); do [ "$(active_window)" -eq $((alarm)) ] && break; sleep 0.02; done
sleep 1.5
xdotool keyup Return
sleep 0.3
alarm_open || e2e_fail "a Return held down from before closed the alarm"

# Once in front for a moment, a Return is the user's answer.
switch_away_until_taken_back
sleep 1.3
xdotool key Return
for _ in $(seq 30); do alarm_open || break; sleep 0.1; done
alarm_open && e2e_fail "Return did not close the alarm after it had been in front a moment"

e2e_close_window Tovra
e2e_wait_exit 0
e2e_log ok
