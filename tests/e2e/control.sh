#!/usr/bin/env bash
# The command line drives the running program over its single-instance socket: --status in words
# and as JSON, --status --follow pushing each change, --postpone closing the alarm window that is
# up, --pause, --resume, --postpone of the next alarm, --reset; a bad argument ends with 2, and a
# command for a file that no program runs with ends with 1.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/alarm_lib.sh"

e2e_start_desktop
ALARM_MESSAGE="Time to stretch" write_alarm_ini

# Runs the command line with the given arguments; its output in $out, its status in $rc.
cli() {
    rc=0
    out=$(cd "$E2E_CWD" && timeout 20 "$E2E_BIN" "$@" 2>"$E2E_TMP/cli.err") || rc=$?
    e2e_log "tovra-alarm $* -> $rc: $out $(cat "$E2E_TMP/cli.err")"
}
expect() { # status, pattern of the output
    [ "$rc" -eq "$1" ] || e2e_fail "status $rc, wanted $1"
    [[ $out =~ $2 ]] || e2e_fail "the output \"$out\" is not $2"
}
json_field() { python3 -c 'import json,sys; v=json.loads(sys.argv[1])[sys.argv[2]]; print("null" if v is None else v)' "$out" "$1"; }

cli --status
expect 1 '^$'
grep -q "not running with $(e2e_ini)" "$E2E_TMP/cli.err" || e2e_fail "no word that nothing runs: $(cat "$E2E_TMP/cli.err")"

e2e_start_app
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"

cli --status
expect 0 '^Next alarm 10:18am, in 0:0[0-9]$'
cli --status --json
expect 0 '^\{.*\}$'
[[ $(json_field next_alarm) =~ ^2025-03-03T10:18:00[+-][0-9]{2}:[0-9]{2}$ ]] || e2e_fail "next_alarm: $(json_field next_alarm)"
[ "$(json_field message)" = "Time to stretch" ] || e2e_fail "message: $(json_field message)"
[ "$(json_field alarm_up)" = False ] || e2e_fail "alarm_up: $(json_field alarm_up)"
[ "$(json_field held)" = null ] && [ "$(json_field paused_until)" = null ] || e2e_fail "held or paused_until not null"
[[ $(json_field seconds_left) =~ ^[0-9]$ ]] || e2e_fail "seconds_left: $(json_field seconds_left)"

# A follower from now on.
(cd "$E2E_CWD" && exec "$E2E_BIN" --status --follow) >"$E2E_TMP/follow.log" 2>"$E2E_TMP/follow.err" &
follower=$!
E2E_PIDS+=($follower)

alarm=$(e2e_wait_window "Tovra Alarm" 15) || e2e_fail "the alarm did not fire"
sleep 0.5
cli --status
expect 0 '^Alarm up: Time to stretch$'
cli --postpone 10
expect 0 'Postponed by 10'
for _ in $(seq 30); do xdotool search --onlyvisible --name '^Tovra Alarm$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^Tovra Alarm$' >/dev/null 2>&1 && e2e_fail "--postpone left the alarm window open"
sleep 0.5
cli --status
expect 0 '^Next alarm 10:28am, in (9:5[0-9]|10:00)$'

cli --pause 30m
expect 0 '^Paused until 10:48am$'
cli --status
expect 0 '^Paused until 10:48am$'
cli --resume
expect 0 '^Next alarm 10:33am, in 1[45]:[0-9]{2}$'
cli --pause tomorrow
expect 0 '^Paused until tomorrow$'
cli --resume
expect 0 '^Next alarm 10:33am'
cli --postpone 5
expect 0 '^Next alarm 10:2[34]am, in [45]:[0-9]{2}$'
cli --reset
expect 0 '^Next alarm 10:33am'

# Bad arguments: 2, and nothing sent.
for bad in "--pause 0m" "--pause 3x" "--pause 25h" "--postpone 0" "--postpone ten" "--json" "--status --resume"; do
    # shellcheck disable=SC2086
    cli $bad
    expect 2 '^$'
done
cli --status
expect 0 '^Next alarm 10:33am'

# Another file: no program runs with it.
cli --config "$E2E_TMP/other.ini" --status
expect 1 '^$'

# The follower saw each change as one JSON object a line: the alarm up, the pause, the resume.
sleep 0.5
python3 - "$E2E_TMP/follow.log" <<'PY' || e2e_fail "the follower's lines: $(cat "$E2E_TMP/follow.log")"
import json, sys
objects = [json.loads(line) for line in open(sys.argv[1])]
keys = {"next_alarm", "seconds_left", "paused_until", "held", "alarm_up", "message"}
assert all(set(o) == keys for o in objects), "keys"
assert objects[0]["alarm_up"] is False and objects[0]["next_alarm"].startswith("2025-03-03T10:18:00"), "first"
assert any(o["alarm_up"] for o in objects), "no alarm up"
assert any(o["paused_until"] and o["next_alarm"] is None for o in objects), "no pause"
assert objects[-1]["paused_until"] is None and objects[-1]["next_alarm"].startswith("2025-03-03T10:33:"), "last"
for a, b in zip(objects, objects[1:]):
    assert {k: v for k, v in a.items() if k != "seconds_left"} != {k: v for k, v in b.items() if k != "seconds_left"}, "repeat"
PY
e2e_log "the follower printed $(wc -l <"$E2E_TMP/follow.log") objects"

e2e_close_window Tovra
e2e_wait_exit 0
# The follower ends with the program.
for _ in $(seq 50); do kill -0 "$follower" 2>/dev/null || break; sleep 0.1; done
kill -0 "$follower" 2>/dev/null && e2e_fail "the follower did not end with the program"
cli --status
expect 1 '^$'

# What happened is in the history, which needs no running program.
cli --history --csv
expect 0 '^time,event,alarm,detail'
for row in ',fired,Time to stretch,$' ',postponed,Time to stretch,10$' ',paused,,30$' ',resumed,,early$' \
    ',paused,,tomorrow$' ',postponed,Time to stretch,5$'; do
    grep -q "^2025-03-03T10:[0-9:]*[+-][0-9:]*$row" <<<"$out" || e2e_fail "no row ...$row in the history"
done
[ ! -s "$E2E_TMP/cli.err" ] || e2e_fail "notes on the history: $(cat "$E2E_TMP/cli.err")"
e2e_log ok
