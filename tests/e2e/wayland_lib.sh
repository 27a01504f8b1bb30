#!/usr/bin/env bash
# Helpers of the Wayland scenarios: a headless weston compositor. Source it after lib.sh.

# Starts weston without any output device on a socket of its own, in XDG_RUNTIME_DIR; exports
# E2E_WAYLAND, the name a client puts in WAYLAND_DISPLAY.
e2e_start_weston() {
    E2E_WAYLAND=tovra-e2e-$$
    weston --backend=headless-backend.so --socket="$E2E_WAYLAND" --width=1280 --height=1024 --idle-time=0 \
        >"$E2E_TMP/weston.log" 2>&1 &
    E2E_PIDS+=($!)
    local i
    for i in $(seq 1 100); do
        [ -S "$XDG_RUNTIME_DIR/$E2E_WAYLAND" ] && return 0
        sleep 0.1
    done
    cat "$E2E_TMP/weston.log" >&2
    e2e_fail "weston did not start"
}

# The CPU time the program has used so far, user and system, in milliseconds.
e2e_cpu_ms() {
    local stat ticks
    stat=$(cat "/proc/$E2E_APP_PID/stat") || e2e_fail "the program is gone"
    stat=${stat##*) }
    ticks=$(getconf CLK_TCK)
    awk -v s="$stat" -v hz="$ticks" 'BEGIN { split(s, f, " "); printf "%d", (f[12] + f[13]) * 1000 / hz }'
}
