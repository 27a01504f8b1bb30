#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program cost of tovra-alarm beside a bare Qt program that updates one label once a second,
# measured in the same run under a private Xvfb with openbox:
#   start-up: time from exec to the window being viewable, and to the program's first drawing in it
#             (median of RUNS runs, the two programs taking turns)
#   memory:   resident set size 10 s after start
#   idle CPU: user+system CPU time used over IDLE seconds after that
# Usage: bench/whole-program.sh path/to/tovra-alarm path/to/bare-qt-clock [path/to/window-shown]
set -euo pipefail
APP=$(readlink -f "$1")
BARE=$(readlink -f "$2")
SHOWN=$(readlink -f "${3:-$(dirname "$BARE")/window-shown}")
RUNS=${RUNS:-21}
IDLE=${IDLE:-60}
TMP=$(mktemp -d)
export XDG_CONFIG_HOME="$TMP/config" HOME="$TMP/home" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$HOME"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$TMP"; }
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$TMP/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$TMP/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$TMP/display")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done

# "mapped drawn": milliseconds from exec to the window titled $2 being viewable, and to its first drawing.
startup_ms() {
    local bin=$1 title=$2
    rm -rf "${XDG_CONFIG_HOME:?}"/*
    (cd "$(dirname "$APP")/../data" 2>/dev/null || cd "$TMP"; "$SHOWN" "$title" "$bin" 2>/dev/null)
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }

# Taking turns, so a change in the machine's load between runs falls on both programs alike.
: >"$TMP/app.times"; : >"$TMP/bare.times"
for _ in $(seq "$RUNS"); do
    startup_ms "$APP" Tovra >>"$TMP/app.times"
    startup_ms "$BARE" BareClock >>"$TMP/bare.times"
done
app_mapped=$(cut -d' ' -f1 "$TMP/app.times" | median); app_drawn=$(cut -d' ' -f2 "$TMP/app.times" | median)
bare_mapped=$(cut -d' ' -f1 "$TMP/bare.times" | median); bare_drawn=$(cut -d' ' -f2 "$TMP/bare.times" | median)

rm -rf "$XDG_CONFIG_HOME"/*
(cd "$TMP" && exec "$APP") >/dev/null 2>&1 & app_pid=$!; pids+=($app_pid)
"$BARE" >/dev/null 2>&1 & bare_pid=$!; pids+=($bare_pid)
sleep 10
app_rss=$(rss_kb $app_pid); bare_rss=$(rss_kb $bare_pid)
app_c0=$(cpu_ticks $app_pid); bare_c0=$(cpu_ticks $bare_pid)
sleep "$IDLE"
app_cpu=$(( ( $(cpu_ticks $app_pid) - app_c0 ) * 1000 / $(getconf CLK_TCK) ))
bare_cpu=$(( ( $(cpu_ticks $bare_pid) - bare_c0 ) * 1000 / $(getconf CLK_TCK) ))

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "n/a"; else printf "%.2f", a / b }'; }
printf '%-22s %12s %12s %8s\n' "measure" "tovra-alarm" "bare Qt" "ratio"
printf '%-22s %12s %12s %8s\n' "mapped (ms, median)" "$app_mapped" "$bare_mapped" "$(ratio "$app_mapped" "$bare_mapped")"
printf '%-22s %12s %12s %8s\n' "drawn (ms, median)" "$app_drawn" "$bare_drawn" "$(ratio "$app_drawn" "$bare_drawn")"
printf '%-22s %12s %12s %8s\n' "RSS after 10 s (KiB)" "$app_rss" "$bare_rss" "$(ratio "$app_rss" "$bare_rss")"
printf '%-22s %12s %12s %8s\n' "CPU over ${IDLE} s (ms)" "$app_cpu" "$bare_cpu" "$(ratio "$app_cpu" "$bare_cpu")"
