#!/usr/bin/env bash
# Wakeups and CPU of a presence source left idle: the probe watches for an away time longer than the
# run (so no event comes) and, beside it, a probe with watching off. Counts the voluntary context
# switches and the CPU ticks of each over SECONDS, under a private Xvfb for the X source.
#   bench/presence-wakeups.sh /path/to/presence_probe [SECONDS] [BACKEND]
set -euo pipefail
probe=${1:?usage: presence-wakeups.sh /path/to/presence_probe [SECONDS] [BACKEND]}
seconds=${2:-30}
backend=${3:-xsync}
tmp=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT

if [ "$backend" = xsync ] && [ -z "${DISPLAY:-}" ]; then
    source "$(dirname "$0")/lib.sh"
    bench_start_xvfb "$tmp"
fi

measure() { # $1 away ms; prints "switches ticks"
    "$probe" "$backend" "$1" $((seconds + 5)) >"$tmp/out" &
    local pid=$!
    pids+=($pid)
    sleep 1 # start-up is not counted
    local s0 t0 s1 t1
    s0=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status")
    t0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    sleep "$seconds"
    s1=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status")
    t1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    kill "$pid"
    echo "$((s1 - s0)) $((t1 - t0))"
}

read -r on_sw on_ticks < <(measure 3600000)
read -r off_sw off_ticks < <(measure 0)
echo "presence source '$backend' over $seconds s idle:"
echo "  watching on:  $on_sw wakeups, $on_ticks CPU ticks"
echo "  watching off: $off_sw wakeups, $off_ticks CPU ticks"
awk -v a="$on_sw" -v b="$off_sw" 'BEGIN { printf "  wakeups on/off: %s\n", (b > 0 ? sprintf("%.2f", a / b) : (a == 0 ? "1.00 (none either way)" : "inf")) }'
