#!/usr/bin/env bash
# The X11 idle source reads the X server's idle time: it grows while nothing happens and drops
# when the mouse moves. Run with the idle probe in place of the program.
source "$(dirname "$0")/lib.sh"
e2e_start_desktop

probe() { "$E2E_BIN"; }

xdotool mousemove 10 10
sleep 1.5
before=$(probe)
e2e_log "idle before moving the mouse: $before"
[[ "$before" =~ ^[0-9]+$ ]] || e2e_fail "no idle time read: $before"
[ "$before" -ge 1000 ] || e2e_fail "idle $before ms after 1.5 s without input"

xdotool mousemove 200 300
after=$(probe)
e2e_log "idle after moving the mouse: $after"
[[ "$after" =~ ^[0-9]+$ ]] || e2e_fail "no idle time read: $after"
[ "$after" -lt "$before" ] || e2e_fail "idle did not drop: $before then $after"
[ "$after" -lt 1000 ] || e2e_fail "idle $after ms right after the mouse moved"

# Without an X server to ask (offscreen), the source says it cannot tell.
offscreen=$(QT_QPA_PLATFORM=offscreen "$E2E_BIN")
[ "$offscreen" = none ] || e2e_fail "offscreen read $offscreen"
e2e_log "PASS"
