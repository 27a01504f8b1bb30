#!/usr/bin/env bash
# One program per preferences file: a second start with the same file brings the running program's
# clock window to the front and ends; a start with another file runs beside it; a lock left by a
# killed program does not block the next start.
source "$(dirname "$0")/lib.sh"

e2e_start_desktop

# Starts the program in the background with the given arguments; prints its pid.
start() {
    local log=$1; shift
    (cd "$E2E_CWD" && exec "$E2E_BIN" "$@") >"$E2E_TMP/$log.log" 2>&1 &
    E2E_PIDS+=($!)
    echo $!
}

# The visible clock window of the program with pid $1.
clock_of() {
    local pid=$1 i id
    for i in $(seq 1 200); do
        id=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Tovra$' 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

active() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //'; }
above() { # whether window $1 is stacked above window $2
    local a=-1 b=-1 i=0 w
    for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do
        [ $((w)) -eq $(($1)) ] && a=$i
        [ $((w)) -eq $(($2)) ] && b=$i
        i=$((i + 1))
    done
    [ "$a" -gt "$b" ]
}

first=$(start first)
clock=$(clock_of "$first") || e2e_fail "the first program showed no clock window"
e2e_log "first program $first, clock window $clock"

# Another file: a separate program with its own clock window, which is now in front.
other_ini="$E2E_TMP/other.ini"
second=$(start second --config "$other_ini")
other_clock=$(clock_of "$second") || { cat "$E2E_TMP/second.log" >&2; e2e_fail "a start with another --config did not run beside the first"; }
e2e_log "program with another file $second, clock window $other_clock"

# And a third program's window on top of both, in the foreground.
xmessage -title OtherProgram "another program" &
E2E_PIDS+=($!)
other=$(e2e_wait_window OtherProgram 10) || e2e_fail "no other window"
xdotool windowactivate --sync "$other" 2>/dev/null || true
sleep 0.3
[ $(($(active))) -eq $((other)) ] || e2e_fail "the other program's window did not take the foreground"

# A second start with the first's file ends at once, and the first's clock window comes forward.
t0=$(date +%s%3N)
status=0
(cd "$E2E_CWD" && timeout 20 "$E2E_BIN") >"$E2E_TMP/again.log" 2>&1 || status=$?
elapsed=$(( $(date +%s%3N) - t0 ))
[ "$status" -eq 0 ] || { cat "$E2E_TMP/again.log" >&2; e2e_fail "the second start ended with status $status"; }
e2e_log "the second start ended after ${elapsed} ms"
for _ in $(seq 50); do [ $(($(active))) -eq $((clock)) ] && break; sleep 0.1; done
[ $(($(active))) -eq $((clock)) ] || e2e_fail "the foreground is $(active), not the first program's clock window $clock"
above "$clock" "$other" || e2e_fail "the first program's clock window is not above the other program's window"
above "$clock" "$other_clock" || e2e_fail "the first program's clock window is not above the other file's clock window"
kill -0 "$first" 2>/dev/null || e2e_fail "the first program ended"
kill -0 "$second" 2>/dev/null || e2e_fail "the program with another file ended"

# A killed program leaves its lock behind; the next start with its file runs all the same.
kill -9 "$first"
wait "$first" 2>/dev/null || true
ls "$XDG_RUNTIME_DIR"/tovra-alarm-*.lock >/dev/null 2>&1 || e2e_fail "no lock files in the runtime folder"
[ "$(ls "$XDG_RUNTIME_DIR"/tovra-alarm-*.lock | wc -l)" -eq 2 ] || e2e_fail "not one lock per preferences file"
E2E_CWD=$E2E_CWD e2e_start_app
restarted=$(clock_of "$E2E_APP_PID") || { cat "$E2E_TMP/app.log" >&2; e2e_fail "a start after the kill did not run"; }
e2e_log "after the kill: program $E2E_APP_PID, clock window $restarted"
sleep 1
kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the start after the kill ended"

start_again() {
    local status=0
    (cd "$E2E_CWD" && timeout 20 "$E2E_BIN") >"$E2E_TMP/again.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { cat "$E2E_TMP/again.log" >&2; e2e_fail "a second start ($1) ended with status $status"; }
}

# Minimised (only the taskbar entry left): a second start brings the clock window back.
xdotool mousemove --window "$restarted" 40 20 click 3
sleep 0.5
xdotool key m
for _ in $(seq 50); do xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name '^Tovra$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name '^Tovra$' >/dev/null 2>&1 && e2e_fail "Minimize left the clock window on the screen"
start_again "while minimised"
clock_of "$E2E_APP_PID" >/dev/null || e2e_fail "a second start did not bring back the minimised clock window"
for _ in $(seq 50); do [ $(($(active))) -eq $((restarted)) ] && break; sleep 0.1; done
[ $(($(active))) -eq $((restarted)) ] || e2e_fail "the restored clock window is not in the foreground"

# With the settings dialog open: the clock window comes forward and the dialog stays above it.
xdotool mousemove --window "$restarted" 14 42 click 1
settings=$(e2e_wait_window "Tovra Alarm Settings" 10) || e2e_fail "Setup did not open the settings dialog"
xdotool windowactivate --sync "$other" 2>/dev/null || true
sleep 0.3
start_again "with the settings dialog open"
for _ in $(seq 50); do [ $(($(active))) -eq $((settings)) ] && break; sleep 0.1; done
[ $(($(active))) -eq $((settings)) ] || e2e_fail "the foreground is $(active), not the open settings dialog $settings"
above "$restarted" "$other" || e2e_fail "the clock window is not above the other program's window"
above "$settings" "$restarted" || e2e_fail "the settings dialog is not above the clock window"
e2e_close_window "Tovra Alarm Settings"
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Tovra Alarm Settings$' >/dev/null 2>&1 || break; sleep 0.1; done

wmctrl -i -c "$restarted"
e2e_wait_exit 0
wmctrl -i -c "$other_clock"
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && e2e_fail "the program with another file did not end"
[ -s "$other_ini" ] || e2e_fail "the program with another file did not store into it"
[ "$(ls "$XDG_RUNTIME_DIR"/tovra-alarm-*.lock 2>/dev/null | wc -l)" -eq 0 ] || e2e_fail "locks remain after a clean exit"
e2e_log "ok"
