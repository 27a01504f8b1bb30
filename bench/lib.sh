# SPDX-License-Identifier: MIT
# What the benchmark scripts share: a private X server and window manager to run under. Each
# started process's pid goes into the caller's `pids` array, which its cleanup kills.

# A private Xvfb on a display it picks itself; DISPLAY names it once it answers. $1: a folder for
# the display number.
bench_start_xvfb() {
    local folder=$1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$folder/display")"
}

# bench_start_xvfb with openbox on it, returning once openbox manages the screen.
bench_start_desktop() {
    bench_start_xvfb "$1"
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
}
