#!/usr/bin/env bash
# The file becomes unusable while the program runs (made read-only, or a folder put in its place):
# the next store says so once, in a box (its text, the full path and the reason, is checked by the
# gui tests); the change is kept, and written by itself, without another change, as soon as the
# file can take it again.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/prefs_lib.sh"

e2e_start_desktop
ini=$(e2e_ini)

for spoil in read-only folder; do
    e2e_log "the file made unusable: $spoil"
    rm -rf "$ini" "$ini.saved"
    e2e_start_app
    clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
    sleep 2 # past the window manager's placing
    xdotool windowmove "$clock" 150 150
    for _ in $(seq 50); do [ -s "$ini" ] && break; sleep 0.1; done
    [ -s "$ini" ] || e2e_fail "the first change was not stored"
    if [ "$spoil" = read-only ]; then
        chmod 0444 "$ini"
    else
        mv "$ini" "$ini.saved"
        mkdir "$ini"
    fi
    xdotool windowmove "$clock" 260 310
    box=$(e2e_wait_window "Tovra Alarm" 10) || e2e_fail "no box for the failed store"
    e2e_log "box $box shown"
    # A second change while the file is still unusable shows no other box.
    xdotool windowactivate --sync "$box" key Return 2>/dev/null || wmctrl -i -c "$box"
    for _ in $(seq 50); do xdotool search --onlyvisible --name '^Tovra Alarm$' >/dev/null 2>&1 || break; sleep 0.1; done
    xdotool windowmove "$clock" 270 320
    sleep 1.5
    xdotool search --onlyvisible --name '^Tovra Alarm$' >/dev/null 2>&1 && e2e_fail "a second box for the same problem"
    # Mended: the kept changes arrive without another change.
    if [ "$spoil" = read-only ]; then
        chmod 0644 "$ini"
    else
        rmdir "$ini"
        mv "$ini.saved" "$ini"
    fi
    left=
    for _ in $(seq 60); do
        left=$(ini_get "$ini" Clock Left 2>/dev/null || true)
        [ -n "$left" ] && [ "$left" != 150 ] && [ "$left" -ge 260 ] && break
        sleep 0.1
    done
    [ -n "$left" ] && [ "$left" -ge 260 ] || e2e_fail "the kept change did not reach the file ($spoil): Left=$left"
    e2e_close_window Tovra
    e2e_wait_exit 0
done
e2e_log "ok"
