#!/usr/bin/env bash
# The once-a-second tick stays on the wall-clock second after the clock steps: the program's clock is
# moved by half a second while it runs (as a resume from suspend or NTP would), and the countdown in
# the taskbar title changes just after each whole second again, one second at a time.
source "$(dirname "$0")/lib.sh"

lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 2>/dev/null | head -n1 || true)
[ -n "$lib" ] || e2e_fail "libfaketime not found"

# The program's clock is ours plus the offset in this file, read afresh at every clock reading; it
# starts at a Monday 10:03, so the default alarm (every 15 minutes from 8:00) is next due at 10:18.
offset_file="$E2E_TMP/faketime"
start=$(date -d '2025-03-03 10:03:00' +%s)
now() { echo "${EPOCHREALTIME/,/.}"; } # whatever the locale's decimal point
offset=$(awk -v s="$start" -v n="$(now)" 'BEGIN { printf "%+.6f", s - n }')
echo "$offset" >"$offset_file"

e2e_start_desktop
e2e_start_app LD_PRELOAD="$lib" FAKETIME_TIMESTAMP_FILE="$offset_file" FAKETIME_NO_CACHE=1 \
    FAKETIME_DONT_FAKE_MONOTONIC=1
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"

entry=
for _ in $(seq 50); do
    for w in $(xdotool search --pid "$E2E_APP_PID" 2>/dev/null); do
        xprop -id "$w" WM_STATE 2>/dev/null | grep -q "window state" || continue
        xprop -id "$w" _NET_WM_STATE 2>/dev/null | grep -q SKIP_TASKBAR && continue
        entry=$w
    done
    [ -n "$entry" ] && break
    sleep 0.1
done
[ -n "$entry" ] || e2e_fail "no taskbar entry"

# Every change of the taskbar title, with the moment it was seen on our clock.
changes="$E2E_TMP/changes"
stdbuf -oL xprop -spy -id "$entry" _NET_WM_NAME | while IFS= read -r line; do
    printf '%s %s\n' "$(now)" "${line#*= }"
done >"$changes" &
E2E_PIDS+=($!)

sleep 4
step_at=$(now)
stepped=$(awk -v o="$offset" 'BEGIN { printf "%+.6f", o + 0.5 }')
echo "$stepped" >"$offset_file"
e2e_log "clock stepped by 0.5 s"
sleep 7
kill -0 "$E2E_APP_PID" || e2e_fail "the program ended"
cat "$changes" >&2

# For each change seen: how far into its second of the program's clock it came, and the countdown
# it shows. Before the step, and from two seconds after it, each change comes in the first part of
# its second; each one shows the second after the one before.
awk -v o0="$offset" -v o1="$stepped" -v at="$step_at" '
    function secs(text,  p) { gsub(/"/, "", text); split(text, p, ":"); return p[1] * 60 + p[2] }
    {
        t = $1; text = $2
        # The first line is the title as it stood when the watch began; only countdowns are ticks.
        if (NR == 1 || text !~ /^"[0-9]+:[0-9][0-9]"$/) next
        settled = (t < at - 0.1) || (t > at + 2)
        if (!settled) { prev = secs(text); next }
        fake = t + (t < at ? o0 : o1)
        phase = fake - int(fake)
        n++
        if (phase > 0.3) { printf "change %s came %.3f s into its second\n", text, phase; bad = 1 }
        if (prev != "" && prev - secs(text) != 1) { printf "%s follows %d s\n", text, prev; bad = 1 }
        prev = secs(text)
    }
    END {
        if (n < 8) { printf "only %d changes seen\n", n; bad = 1 }
        exit bad
    }' "$changes" >&2 || e2e_fail "the ticks are off the second after the clock stepped"

e2e_close_window Tovra
e2e_wait_exit 0
e2e_log ok
