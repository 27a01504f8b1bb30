#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program cost of tovra-alarm, in one run under a private Xvfb with openbox:
#
# 1. Beside a bare Qt program that updates one label once a second:
#    start-up: time from exec to the window being viewable (mapped), and to the program's first
#              drawing in it (drawn); median of RUNS runs (and the quartiles of drawn), the programs
#              taking turns in a new order each round
#    memory:   resident set size SETTLE s after start
#    idle CPU: CPU time of all threads over IDLE seconds after that (from /proc/PID/task/*/schedstat,
#              in nanoseconds)
#    wakeups:  context switches of all threads per second over the same seconds
# 2. The same figures of tovra-alarm alone with a preferences file of N alarms, for each N in SIZES,
#    and what one alarm adds: (figure at N - figure at 1 alarm) / (N - 1). The exit store is the time
#    from SIGTERM to the process's end, which stores the whole list.
#    SIZES= (empty) leaves this part out.
#
# 3. Natural breaks on (5 minutes) beside off, the two idle over the same seconds: idle CPU and
#    wakeups, where the presence source follows the desktop's events instead of asking. NATURAL=
#    (empty) leaves this part out.
#
# 4. With BEFORE=path/to/an/older/tovra-alarm: start-up and memory of that build too, taking turns
#    with the others, so that a change can be shown to cost nothing.
#
# Usage: [BEFORE=old/tovra-alarm] bench/whole-program.sh path/to/tovra-alarm path/to/bare-qt-clock [path/to/window-shown]
set -euo pipefail
APP=$(readlink -f "$1")
BARE=$(readlink -f "$2")
SHOWN=$(readlink -f "${3:-$(dirname "$BARE")/window-shown}")
BEFORE=${BEFORE:+$(readlink -f "$BEFORE")}
RUNS=${RUNS:-21}
IDLE=${IDLE:-60}
SETTLE=${SETTLE:-10}
SIZES=${SIZES-10 100 1000 10000}
SCALE_RUNS=${SCALE_RUNS:-5}
SCALE_IDLE=${SCALE_IDLE:-20}
DATA=$(readlink -f "$(dirname "$0")/../data")
TMP=$(mktemp -d)
export XDG_CONFIG_HOME="$TMP/config" HOME="$TMP/home" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$HOME"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$TMP"; }
trap cleanup EXIT

source "$(dirname "$0")/lib.sh"
bench_start_desktop "$TMP"

INI="$XDG_CONFIG_HOME/TovraAlarm.INI"

# A preferences file of $1 enabled repeating alarms with distinct texts, all showing the default
# picture, on the day after tomorrow only: they are scanned every second, and none fires (an alarm
# window would be counted as idle cost).
write_alarms() {
    local day
    day=$(LC_ALL=C date -d '+2 days' +%A)
    awk -v n="$1" -v day="$day" 'BEGIN {
        printf "[Settings]\r\nApplicationCaption=3\r\nWindowCaption=2\r\nAlarmInFront=1\r\nAlarmAGressive=1\r\nAlarmCount=%d\r\n", n
        for (i = 1; i <= n; i++) printf "Alarm%dOn=1\r\n", i
        for (i = 1; i <= n; i++) {
            h = 6 + i % 12; m = (i * 7) % 60
            printf "\r\n[Alarm.%d]\r\nStartHour=%d\r\nStartMinute=%d\r\nEndHour=%d\r\nEndMinute=%d\r\nRepeating=1\r\n", i, h, m, h + 4, m
            printf "Interval=%d\r\nMessage=Alarm number %d\r\nDismiss=120\r\nPicture=Alarm.bmp\r\nAutoDismiss=0\r\n", 5 + i % 55, i
            split("Monday Tuesday Wednesday Thursday Friday Saturday Sunday", days, " ")
            for (d = 1; d <= 7; d++) printf "On%s=%d\r\n", days[d], days[d] == day
        }
    }' >"$INI"
}

# "mapped drawn exited": milliseconds from exec to the window titled $2 being viewable, to its first
# drawing, and from SIGTERM to the end. $3, when given, is the number of alarms in a fresh file.
startup_ms() {
    local bin=$1 title=$2 alarms=${3:-}
    rm -rf "${XDG_CONFIG_HOME:?}"/*
    [ -z "$alarms" ] || write_alarms "$alarms"
    # A run whose window was not seen drawn is left out of the figures, and said.
    (cd "$DATA"; "$SHOWN" "$title" "$bin" 2>/dev/null) || echo "no drawing seen of $bin: run left out" >&2
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# "first quartile-third quartile" of a column of numbers.
quartiles() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+3)/4)] "-" a[int((3*NR+1)/4)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "n/a"; else printf "%.2f", a / b }'; }

cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {printf "%.0f\n", s}'; }
switches() { cat /proc/"$1"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {printf "%.0f\n", s}'; }
rss_kb() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }

# Starts the programs given as "binary" words, lets them settle, then prints for each, one line:
# "rss_kib cpu_us_per_s switches_per_s" over $1 seconds.
idle_figures() {
    local seconds=$1; shift
    local started=() c0=() s0=() i=0
    for bin in "$@"; do
        # Each with its own copy of the preferences: builds that guard against a second instance
        # on the same file would otherwise end at once.
        i=$((i + 1))
        rm -rf "$TMP/config.$i"; cp -r "$XDG_CONFIG_HOME" "$TMP/config.$i"
        (cd "$DATA" && XDG_CONFIG_HOME="$TMP/config.$i" exec "$bin") >/dev/null 2>&1 &
        started+=($!); pids+=($!)
    done
    sleep "$SETTLE"
    local rss=()
    for p in "${started[@]}"; do rss+=("$(rss_kb "$p")"); c0+=("$(cpu_ns "$p")"); s0+=("$(switches "$p")"); done
    sleep "$seconds"
    for i in "${!started[@]}"; do
        local p=${started[$i]}
        local c1 s1
        c1=$(cpu_ns "$p"); s1=$(switches "$p")
        awk -v r="${rss[$i]}" -v c=$((c1 - c0[i])) -v s=$((s1 - s0[i])) -v t="$seconds" \
            'BEGIN { printf "%d %.1f %.2f\n", r, c / 1000 / t, s / t }'
        kill -TERM "$p"; wait "$p" 2>/dev/null || true
    done
}

# ---- 1. beside the bare Qt clock ---------------------------------------------------------------
# Taking turns, so a change in the machine's load between runs falls on all programs alike, in a new
# order each round, so that none always follows the same program.
: >"$TMP/app.times"; : >"$TMP/bare.times"; : >"$TMP/before.times"
turns="app bare${BEFORE:+ before}"
for _ in $(seq "$RUNS"); do
    for turn in $(printf '%s\n' $turns | shuf); do
        case $turn in
        app) startup_ms "$APP" Tovra >>"$TMP/app.times" ;;
        bare) startup_ms "$BARE" BareClock >>"$TMP/bare.times" ;;
        before) startup_ms "$BEFORE" Tovra >>"$TMP/before.times" ;;
        esac
    done
done
app_mapped=$(cut -d' ' -f1 "$TMP/app.times" | median); app_drawn=$(cut -d' ' -f2 "$TMP/app.times" | median)
bare_mapped=$(cut -d' ' -f1 "$TMP/bare.times" | median); bare_drawn=$(cut -d' ' -f2 "$TMP/bare.times" | median)

# One alarm that cannot fire while it is measured (the default alarm fires every 15 minutes).
rm -rf "${XDG_CONFIG_HOME:?}"/*
write_alarms 1
idle_figures "$IDLE" "$APP" "$BARE" ${BEFORE:+"$BEFORE"} >"$TMP/idle"
read -r app_rss app_cpu app_sw < <(sed -n 1p "$TMP/idle")
read -r bare_rss bare_cpu bare_sw < <(sed -n 2p "$TMP/idle")

echo "Beside the bare Qt clock (start-up: median of $RUNS runs each; idle: ${IDLE} s after ${SETTLE} s)"
printf '%-28s %12s %12s %8s %8s\n' "measure" "tovra-alarm" "bare Qt" "ratio" "goal"
printf '%-28s %12s %12s %8s %8s\n' "mapped (ms)" "$app_mapped" "$bare_mapped" "$(ratio "$app_mapped" "$bare_mapped")" ""
printf '%-28s %12s %12s %8s %8s\n' "drawn (ms)" "$app_drawn" "$bare_drawn" "$(ratio "$app_drawn" "$bare_drawn")" "<= 1.1"
printf '%-28s %12s %12s\n' "  drawn, quartiles (ms)" "$(cut -d' ' -f2 "$TMP/app.times" | quartiles)" \
    "$(cut -d' ' -f2 "$TMP/bare.times" | quartiles)"
printf '%-28s %12s %12s %8s %8s\n' "RSS (KiB)" "$app_rss" "$bare_rss" "$(ratio "$app_rss" "$bare_rss")" "<= 1.1"
printf '%-28s %12s %12s %8s %8s\n' "idle CPU (µs/s)" "$app_cpu" "$bare_cpu" "$(ratio "$app_cpu" "$bare_cpu")" ""
printf '%-28s %12s %12s %8s %8s\n' "wakeups (switches/s)" "$app_sw" "$bare_sw" "$(ratio "$app_sw" "$bare_sw")" "<= 1.3"

if [ -n "$BEFORE" ]; then
    before_mapped=$(cut -d' ' -f1 "$TMP/before.times" | median); before_drawn=$(cut -d' ' -f2 "$TMP/before.times" | median)
    read -r before_rss before_cpu before_sw < <(sed -n 3p "$TMP/idle")
    echo
    echo "Beside the build before ($BEFORE), measured in the same turns"
    printf '%-28s %12s %12s %8s\n' "measure" "tovra-alarm" "before" "ratio"
    printf '%-28s %12s %12s %8s\n' "mapped (ms)" "$app_mapped" "$before_mapped" "$(ratio "$app_mapped" "$before_mapped")"
    printf '%-28s %12s %12s %8s\n' "drawn (ms)" "$app_drawn" "$before_drawn" "$(ratio "$app_drawn" "$before_drawn")"
    printf '%-28s %12s %12s\n' "  drawn, quartiles (ms)" "$(cut -d' ' -f2 "$TMP/app.times" | quartiles)" \
        "$(cut -d' ' -f2 "$TMP/before.times" | quartiles)"
    printf '%-28s %12s %12s %8s\n' "RSS (KiB)" "$app_rss" "$before_rss" "$(ratio "$app_rss" "$before_rss")"
    printf '%-28s %12s %12s %8s\n' "idle CPU (µs/s)" "$app_cpu" "$before_cpu" "$(ratio "$app_cpu" "$before_cpu")"
    printf '%-28s %12s %12s %8s\n' "wakeups (switches/s)" "$app_sw" "$before_sw" "$(ratio "$app_sw" "$before_sw")"
fi

# ---- 3. natural breaks on beside off -----------------------------------------------------------
if [ -n "${NATURAL-1}" ]; then
    rm -rf "${XDG_CONFIG_HOME:?}"/*
    write_alarms 1
    for mode in off on; do
        mkdir -p "$TMP/natural-$mode"
        sed "s/^\[Settings\]\r$/[Settings]\r\nNaturalBreaks=$([ $mode = on ] && echo 1 || echo 0)\r\nNaturalBreakMinutes=5\r/" \
            "$INI" >"$TMP/natural-$mode/TovraAlarm.INI"
        printf '#!/bin/sh\nXDG_CONFIG_HOME=%s exec %s\n' "$TMP/natural-$mode" "$APP" >"$TMP/natural-$mode.sh"
        chmod +x "$TMP/natural-$mode.sh"
    done
    grep -q '^NaturalBreaks=1' "$TMP/natural-on/TovraAlarm.INI" || { echo "natural breaks not set" >&2; exit 1; }
    idle_figures "$IDLE" "$TMP/natural-off.sh" "$TMP/natural-on.sh" >"$TMP/natural"
    read -r _ off_cpu off_sw < <(sed -n 1p "$TMP/natural")
    read -r _ on_cpu on_sw < <(sed -n 2p "$TMP/natural")
    echo
    echo "Natural breaks on beside off (idle: ${IDLE} s after ${SETTLE} s, the two at once)"
    printf '%-28s %12s %12s %8s %8s\n' "measure" "on" "off" "ratio" "goal"
    printf '%-28s %12s %12s %8s %8s\n' "idle CPU (µs/s)" "$on_cpu" "$off_cpu" "$(ratio "$on_cpu" "$off_cpu")" "<= 1.05"
    printf '%-28s %12s %12s %8s %8s\n' "wakeups (switches/s)" "$on_sw" "$off_sw" "$(ratio "$on_sw" "$off_sw")" "<= 1.05"
fi

# ---- 2. by the number of alarms ----------------------------------------------------------------
[ -n "$SIZES" ] || exit 0
echo
echo "By the number of alarms (start-up and exit: median of $SCALE_RUNS runs; idle: ${SCALE_IDLE} s after ${SETTLE} s)"
printf '%-7s %10s %10s %10s %12s %10s   %-s\n' "alarms" "drawn ms" "exit ms" "RSS KiB" "CPU µs/s" "switch/s" \
    "per alarm: start-up ms (goal <= 0.05), exit ms, memory KiB (<= 2), idle CPU µs/s (<= 0.3)"
base=
for n in 1 $SIZES; do
    : >"$TMP/scale.times"
    for _ in $(seq "$SCALE_RUNS"); do startup_ms "$APP" Tovra "$n" >>"$TMP/scale.times"; done
    drawn=$(cut -d' ' -f2 "$TMP/scale.times" | median); exited=$(cut -d' ' -f3 "$TMP/scale.times" | median)
    rm -rf "${XDG_CONFIG_HOME:?}"/*
    write_alarms "$n"
    read -r rss cpu sw < <(idle_figures "$SCALE_IDLE" "$APP")
    if [ -z "$base" ]; then
        base="$drawn $exited $rss $cpu"
        per="(the base of the per-alarm figures)"
    else
        per=$(awk -v n="$n" -v b="$base" -v d="$drawn" -v e="$exited" -v r="$rss" -v c="$cpu" 'BEGIN {
            split(b, z, " "); k = n - 1
            printf "%.4f, %.4f, %.2f, %.3f", (d - z[1]) / k, (e - z[2]) / k, (r - z[3]) / k, (c - z[4]) / k }')
    fi
    printf '%-7s %10s %10s %10s %12s %10s   %-s\n' "$n" "$drawn" "$exited" "$rss" "$cpu" "$sw" "$per"
done
