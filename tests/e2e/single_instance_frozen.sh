#!/usr/bin/env bash
# A first program that is frozen (stopped) holds its lock but cannot answer: a second start says
# so on stderr and in a box, with the frozen program's process id, and ends with status 1. Once the
# first runs again, a start is sent to it as usual.
source "$(dirname "$0")/lib.sh"

e2e_start_desktop
e2e_start_app
e2e_wait_window Tovra 20 >/dev/null || e2e_fail "no clock window"
first=$E2E_APP_PID
kill -STOP "$first"
e2e_log "first program $first stopped"

(cd "$E2E_CWD" && exec "$E2E_BIN") >"$E2E_TMP/second.log" 2>&1 &
second=$!
E2E_PIDS+=($second)
box=
for _ in $(seq 1 200); do
    box=$(xdotool search --all --onlyvisible --pid "$second" --name '^Tovra Alarm$' 2>/dev/null | head -n1 || true)
    [ -n "$box" ] && break
    kill -0 "$second" 2>/dev/null || break
    sleep 0.1
done
[ -n "$box" ] || { cat "$E2E_TMP/second.log" >&2; kill -CONT "$first"; e2e_fail "the second start showed no box"; }
grep -q "is already running with .*TovraAlarm.INI (process $first), but does not answer" "$E2E_TMP/second.log" ||
    { cat "$E2E_TMP/second.log" >&2; kill -CONT "$first"; e2e_fail "stderr does not name the program that does not answer"; }
wmctrl -i -c "$box"
status=0
for _ in $(seq 1 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
wait "$second" || status=$?
[ "$status" -eq 1 ] || { kill -CONT "$first"; e2e_fail "the second start ended with status $status, wanted 1"; }

kill -CONT "$first"
status=0
(cd "$E2E_CWD" && timeout 20 "$E2E_BIN") >"$E2E_TMP/third.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$E2E_TMP/third.log" >&2; e2e_fail "a start after the first came back ended with status $status"; }
kill -0 "$first" 2>/dev/null || e2e_fail "the first program ended"
e2e_close_window Tovra
e2e_wait_exit 0
e2e_log "ok"
