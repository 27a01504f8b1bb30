#!/usr/bin/env bash
# Two programs with different preferences files, both at their first run (so both would open at the
# designed place): the second opens beside the first, not on top of it, and on the screen.
source "$(dirname "$0")/lib.sh"

e2e_start_desktop

start() {
    local log=$1; shift
    (cd "$E2E_CWD" && exec "$E2E_BIN" "$@") >"$E2E_TMP/$log.log" 2>&1 &
    E2E_PIDS+=($!)
    echo $!
}

clock_of() {
    local pid=$1 i id
    for i in $(seq 1 200); do
        id=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Tovra$' 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# The outer frame of window $1: x y w h.
frame_of() {
    local x y w h l r t b
    eval "$(xdotool getwindowgeometry --shell "$1")"
    x=$X y=$Y w=$WIDTH h=$HEIGHT
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

first=$(start first --config "$E2E_TMP/a.ini")
a=$(clock_of "$first") || e2e_fail "the first program showed no clock window"
sleep 0.5
second=$(start second --config "$E2E_TMP/b.ini")
b=$(clock_of "$second") || { cat "$E2E_TMP/second.log" >&2; e2e_fail "the second program showed no clock window"; }
sleep 0.5
read -r ax ay aw ah < <(frame_of "$a")
read -r bx by bw bh < <(frame_of "$b")
e2e_log "first frame $ax,$ay ${aw}x$ah; second frame $bx,$by ${bw}x$bh"
# Beside: the frames do not overlap.
if [ "$bx" -lt $((ax + aw)) ] && [ $((bx + bw)) -gt "$ax" ] && [ "$by" -lt $((ay + ah)) ] && [ $((by + bh)) -gt "$ay" ]; then
    e2e_fail "the second clock window overlaps the first"
fi
read -r sw sh < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
[ "$bx" -ge 0 ] && [ "$by" -ge 0 ] && [ $((bx + bw)) -le "$sw" ] && [ $((by + bh)) -le "$sh" ] \
    || e2e_fail "the second clock window is not wholly on the screen"

# Each ends the normal way and stores where it stood; the second, started again beside the first,
# comes back to its own place.
wmctrl -i -c "$b"
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && e2e_fail "the second program did not end"
again=$(start again --config "$E2E_TMP/b.ini")
c=$(clock_of "$again") || e2e_fail "the second program did not start again"
sleep 0.5
read -r cx cy _ _ < <(frame_of "$c")
e2e_log "started again at $cx,$cy"
[ "$cx" -eq "$bx" ] && [ "$cy" -eq "$by" ] || e2e_fail "started again at $cx,$cy, not at $bx,$by"
wmctrl -i -c "$c"
wmctrl -i -c "$a"
for _ in $(seq 100); do kill -0 "$first" 2>/dev/null || kill -0 "$again" 2>/dev/null || break; sleep 0.1; done
[ "$(ls "$XDG_RUNTIME_DIR"/tovra-alarm-*.place 2>/dev/null | wc -l)" -eq 0 ] || e2e_fail "places remain after a clean exit"
e2e_log "ok"
