#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Idle cost of the holds: tovra-alarm with every hold on beside every hold off, under a private Xvfb
# with openbox, a private D-Bus bus (as session and system bus) and a private PulseAudio server, so
# that each hold source has something to follow. No hold stands during the run and no alarm falls due.
# Prints the wakeups (context switches of all threads) per second and the CPU time of all threads
# over IDLE seconds, each the median of RUNS runs taken in turns.
#   bench/holds-wakeups.sh path/to/tovra-alarm
set -euo pipefail
APP=$(readlink -f "$1")
IDLE=${IDLE:-30}
SETTLE=${SETTLE:-5}
RUNS=${RUNS:-3}
DATA=$(readlink -f "$(dirname "$0")/../data")
TMP=$(mktemp -d)
export XDG_CONFIG_HOME="$TMP/config" HOME="$TMP/home" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$HOME" "$TMP/pulse"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$TMP"; }
trap cleanup EXIT

source "$(dirname "$0")/lib.sh"
bench_start_desktop "$TMP"
dbus-daemon --session --nofork --print-address=4 4>"$TMP/bus" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$TMP/bus" ] && break; sleep 0.05; done
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$TMP/bus")
export DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
HOME="$TMP/pulse" XDG_RUNTIME_DIR="$TMP/pulse" pulseaudio --daemonize=no -n --log-level=error --exit-idle-time=-1 \
    --use-pid-file=no --disable-shm=yes --load="module-null-source source_name=mic" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$TMP/pulse/native" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$TMP/pulse/native" ] && break; sleep 0.05; done
export PULSE_SERVER="unix:$TMP/pulse/native"

# One alarm, on the day after tomorrow only, and the holds on ($1 = 1) or off.
write_ini() {
    local day
    day=$(LC_ALL=C date -d '+2 days' +%A)
    {
        printf '[Settings]\nApplicationCaption=3\nWindowCaption=2\n'
        printf 'HoldFullScreen=%s\nHoldLocked=%s\nHoldDoNotDisturb=%s\nHoldCalls=%s\n' "$1" "$1" "$1" "$1"
        printf 'AlarmCount=1\nAlarm1On=1\n[Alarm.1]\nStartHour=8\nStartMinute=0\nEndHour=17\nEndMinute=0\n'
        printf 'Repeating=1\nInterval=15\nMessage=Stretch\nPicture=Alarm.bmp\nOn%s=1\n' "$day"
    } >"$XDG_CONFIG_HOME/TovraAlarm.INI"
}

threads_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
threads_sw() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'
}

measure() { # $1 holds on (1) or off (0); prints "wakeups/s cpu-ms"
    write_ini "$1"
    (cd "$DATA" && exec "$APP") >"$TMP/app.log" 2>&1 &
    local pid=$!
    pids+=($pid)
    sleep "$SETTLE"
    local s0 c0 s1 c1
    s0=$(threads_sw "$pid")
    c0=$(threads_ns "$pid")
    sleep "$IDLE"
    s1=$(threads_sw "$pid")
    c1=$(threads_ns "$pid")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v s="$((s1 - s0))" -v c="$((c1 - c0))" -v t="$IDLE" 'BEGIN { printf "%.2f %.1f\n", s / t, c / 1e6 }'
}

on=() off=()
for r in $(seq 1 "$RUNS"); do
    if [ $((r % 2)) -eq 1 ]; then
        on+=("$(measure 1)")
        off+=("$(measure 0)")
    else
        off+=("$(measure 0)")
        on+=("$(measure 1)")
    fi
done
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $0 } END { print a[int((NR + 1) / 2)] }'; }
on_w=$(median "$(printf '%s\n' "${on[@]}" | cut -d' ' -f1)")
off_w=$(median "$(printf '%s\n' "${off[@]}" | cut -d' ' -f1)")
on_c=$(median "$(printf '%s\n' "${on[@]}" | cut -d' ' -f2)")
off_c=$(median "$(printf '%s\n' "${off[@]}" | cut -d' ' -f2)")
echo "holds over $IDLE s idle, median of $RUNS:"
echo "  every hold on:  $on_w wakeups/s, $on_c ms CPU"
echo "  every hold off: $off_w wakeups/s, $off_c ms CPU"
awk -v a="$on_w" -v b="$off_w" 'BEGIN { printf "  wakeups on/off: %.2f (goal: at most 1.10)\n", (b > 0 ? a / b : 1) }'
