#!/usr/bin/env bash
# The X source: an alarm at the away time, then input brings the user back, and the next stretch
# without input is away again; no event in between.
source "$(dirname "$0")/lib.sh"
e2e_start_desktop
log="$E2E_TMP/probe.log"

# Waits for line number $1 of the probe's output to start with $2; prints the line.
presence_wait() { e2e_wait_line "$log" "$@"; }
ms() { echo "$1" | cut -d' ' -f2; }

xdotool mousemove 10 10
"$E2E_BIN" xsync 1500 20 >"$log" &
E2E_PIDS+=($!)
presence_wait 1 "source the X server's idle time" >/dev/null
away=$(presence_wait 2 away)
e2e_log "$away"
[ "$(ms "$away")" -ge 1300 ] || e2e_fail "away too early: $away"

sleep 0.5
xdotool mousemove 300 300
back=$(presence_wait 3 back)
e2e_log "$back"
# Input again while present: no event.
sleep 0.5
xdotool mousemove 400 400
again=$(presence_wait 4 away)
e2e_log "$again"
[ $(( $(ms "$again") - $(ms "$back") )) -ge 1700 ] || e2e_fail "away again too early after the last input: $back, $again"
[ "$(wc -l <"$log")" -eq 4 ] || e2e_fail "extra events: $(cat "$log")"

# A user already idle past the time when watching begins is away at once.
sleep 1.6
"$E2E_BIN" xsync 1000 2 >"$log.2"
grep -q '^away' "$log.2" || e2e_fail "not away when already idle: $(cat "$log.2")"
head -n2 "$log.2" | tail -n1 | awk '{ exit !($2 < 500) }' || e2e_fail "late: $(cat "$log.2")"
e2e_log PASS
