#!/usr/bin/env bash
# The windows on a real desktop: Setup opens the settings dialog; Test fires the default alarm
# over it within two seconds; closing the alarm gives the foreground back to the program that had
# it; the program's only taskbar entry carries the taskbar mode's text.
source "$(dirname "$0")/lib.sh"

e2e_start_desktop
e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
sleep 2.5 # the first tick finds no current alarm yet; the second shows it

# The one window of ours that the taskbar lists: titled with the time left (mode 3 on a first run).
pid=$E2E_APP_PID
entries=()
for w in $(xdotool search --pid "$pid" 2>/dev/null); do
    xprop -id "$w" WM_STATE 2>/dev/null | grep -q "window state" || continue
    xprop -id "$w" _NET_WM_STATE 2>/dev/null | grep -q SKIP_TASKBAR && continue
    entries+=("$w")
done
[ ${#entries[@]} -eq 1 ] || e2e_fail "expected one taskbar entry, found ${#entries[@]}"
title=$(xdotool getwindowname "${entries[0]}")
[[ "$title" =~ ^[0-9]+:[0-9]{2}(:[0-9]{2})?$ ]] || e2e_fail "taskbar entry titled \"$title\", wanted the time left"
e2e_log "taskbar entry \"$title\""

# Over a few seconds the time left counts down one second per tick: none shown twice, none skipped.
to_seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }' <<<"$1"; }
previous=$(to_seconds "$title")
changes=0
for _ in $(seq 40); do
    sleep 0.1
    now=$(to_seconds "$(xdotool getwindowname "${entries[0]}")")
    [ "$now" = "$previous" ] && continue
    [ $((previous - now)) -eq 1 ] || e2e_fail "the time left went from $previous s to $now s"
    previous=$now
    changes=$((changes + 1))
done
[ "$changes" -ge 3 ] || e2e_fail "the time left changed only $changes times in 4 s"

# Setup: the first of the clock window's three buttons.
xdotool mousemove --window "$clock" 14 42 click 1
settings=$(e2e_wait_window "Tovra Alarm Settings" 10) || e2e_fail "Setup did not open the settings dialog"

# Another program's window, to be in the foreground when the alarm fires.
xmessage -title OtherProgram "another program" &
E2E_PIDS+=($!)
other=$(e2e_wait_window OtherProgram 10) || e2e_fail "no other window"

# Select the default alarm, press Test, then hand the foreground to the other program.
e2e_select_first_alarm "$settings"
e2e_press_test
t0=$(date +%s%3N)
xdotool windowactivate --sync "$other" 2>/dev/null || true
alarm=$(e2e_wait_window "Tovra Alarm" 5) || e2e_fail "Test did not open the alarm window"
elapsed=$(( $(date +%s%3N) - t0 ))
[ "$elapsed" -le 2000 ] || e2e_fail "the alarm window took ${elapsed} ms"
e2e_log "alarm window after ${elapsed} ms"

xprop -id "$alarm" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || e2e_fail "the alarm window does not stay on top"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
pos_alarm=-1; pos_settings=-1; i=0
for w in $stacking; do
    [ $((w)) -eq $((alarm)) ] && pos_alarm=$i
    [ $((w)) -eq $((settings)) ] && pos_settings=$i
    i=$((i + 1))
done
[ "$pos_alarm" -gt "$pos_settings" ] || e2e_fail "the alarm window is not above the settings dialog"
entry_title=$(xdotool getwindowname "${entries[0]}")
[[ "$entry_title" == "ALARM! "* ]] || e2e_fail "taskbar entry titled \"$entry_title\" during the alarm"

# OK is disabled for the first second; close it through the window manager instead.
e2e_close_window "Tovra Alarm"
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Tovra Alarm$' >/dev/null 2>&1 || break; sleep 0.1; done
sleep 0.5
active=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')
[ $((active)) -eq $((other)) ] || e2e_fail "the foreground went to $active, not back to the other program ($other)"

e2e_close_window "Tovra Alarm Settings"
sleep 0.3
e2e_close_window Tovra
e2e_wait_exit 0
e2e_log ok
