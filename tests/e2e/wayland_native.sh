#!/usr/bin/env bash
# Natively on Wayland (no X server at all) the program runs idle, as on X11: it does not spin, it
# stays up until it is told to end, and it stores no position it made up, since a Wayland client
# never learns where its windows are: the clock window's position stays as it was read.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
source "$(dirname "$0")/prefs_lib.sh"

unset DISPLAY
e2e_start_weston

# One run of about five seconds, ended by SIGTERM; prints the CPU time it used meanwhile, in ms.
run_on_wayland() {
    e2e_start_app WAYLAND_DISPLAY="$E2E_WAYLAND" QT_QPA_PLATFORM=wayland "$@"
    sleep 1
    kill -0 "$E2E_APP_PID" 2>/dev/null || { cat "$E2E_TMP/app.log" >&2; e2e_fail "the program ended at start"; }
    local before after
    before=$(e2e_cpu_ms)
    sleep 5
    kill -0 "$E2E_APP_PID" 2>/dev/null || { cat "$E2E_TMP/app.log" >&2; e2e_fail "the program ended by itself"; }
    after=$(e2e_cpu_ms)
    kill -TERM "$E2E_APP_PID"
    e2e_wait_exit 0
    echo $((after - before))
}

# A first run: the clock window stands where it was placed, at the designed 400,400.
used=$(run_on_wayland)
e2e_log "first run: ${used} ms of CPU in 5 s"
[ "$used" -lt 500 ] || e2e_fail "the program used ${used} ms of CPU in 5 s: it spins"
[ -s "$(e2e_ini)" ] || e2e_fail "no preferences stored"
for key in Left Top; do
    if got=$(ini_get "$(e2e_ini)" Clock "$key"); then
        [ "$got" = 400 ] || e2e_fail "[Clock] $key is \"$got\", wanted the designed 400 (or none)"
    fi
done

# A stored position comes back unchanged.
cat >"$(e2e_ini)" <<'INI'
[Clock]
Left=200
Top=150
INI
used=$(run_on_wayland)
e2e_log "second run: ${used} ms of CPU in 5 s"
[ "$used" -lt 500 ] || e2e_fail "the program used ${used} ms of CPU in 5 s: it spins"
ini_expect Clock Left 200
ini_expect Clock Top 150

# And so does a run whose alarm window opens three seconds in, keeps taking the focus back ("Agressive")
# and is still open at the end.
cat >"$(e2e_ini)" <<'INI'
[Settings]
AlarmAgressive=1
AlarmInFront=1
AlarmCount=1
Alarm1On=1
[Alarm.1]
StartHour=10
StartMinute=18
Repeating=0
Message=Time to stretch
Picture=Alarm.bmp
OnMonday=1
[Clock]
Left=200
Top=150
INI
E2E_FAKETIME='2025-03-03 10:17:57'
used=$(run_on_wayland WAYLAND_DEBUG=1)
e2e_log "run with the alarm open: ${used} ms of CPU in 5 s"
grep -q 'xdg_toplevel@[0-9]*\.set_title("Tovra Alarm")' "$E2E_TMP/app.log" \
    || { grep -o 'set_title([^)]*)' "$E2E_TMP/app.log" >&2; e2e_fail "the alarm window did not open"; }
[ "$used" -lt 500 ] || e2e_fail "the program used ${used} ms of CPU in 5 s with its alarm open: it spins"
ini_expect Clock Left 200
ini_expect Clock Top 150
e2e_log ok
