#!/usr/bin/env bash
# The settings dialog with Debian's fonts at scale factors 1, 1.5 and 2: it opens whole on the
# screen, no smaller than designed, and shows both pages. With E2E_SHOTS=folder the pictures of
# both pages are kept there, to be looked at (the gui tests check that every caption fits).
source "$(dirname "$0")/lib.sh"

shots=${E2E_SHOTS:-$E2E_TMP/shots}
mkdir -p "$shots"
e2e_start_desktop
eval "$(xdotool getdisplaygeometry --shell | sed 's/^/SCREEN_/')"

for scale in 1 1.5 2; do
    rm -f "$(e2e_ini)"
    e2e_start_app QT_SCALE_FACTOR=$scale
    clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window at scale $scale"
    sleep 0.5
    # Setup: the first of the clock window's buttons, where the scale puts it.
    xdotool mousemove --window "$clock" "$(awk -v s="$scale" 'BEGIN { print int(14 * s) }')" \
        "$(awk -v s="$scale" 'BEGIN { print int(42 * s) }')" click 1
    settings=$(e2e_wait_window "Tovra Alarm Settings" 10) || e2e_fail "Setup did not open the settings dialog at scale $scale"
    xdotool windowactivate --sync "$settings" 2>/dev/null || true
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$settings")"
    e2e_log "scale $scale: settings dialog ${WIDTH}x${HEIGHT} at $X,$Y"
    awk -v w="$WIDTH" -v h="$HEIGHT" -v s="$scale" 'BEGIN { exit !(w >= int(427 * s) && h >= int(389 * s)) }' ||
        e2e_fail "scale $scale: ${WIDTH}x${HEIGHT} is smaller than designed"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$SCREEN_WIDTH" ] && [ $((Y + HEIGHT)) -le "$SCREEN_HEIGHT" ] ||
        e2e_fail "scale $scale: the dialog does not fit on the ${SCREEN_WIDTH}x${SCREEN_HEIGHT} screen"
    import -window "$settings" "$shots/settings-alarms-$scale.png"
    # The editor: Tab from the list to Add, and press it.
    xdotool key --delay 60 Tab space
    sleep 0.5
    import -window "$settings" "$shots/settings-detail-$scale.png"
    for page in alarms detail; do
        [ -s "$shots/settings-$page-$scale.png" ] || e2e_fail "no picture of the $page page at scale $scale"
    done
    xdotool key Escape
    sleep 0.3
    e2e_close_window Tovra
    e2e_wait_exit 0
done
e2e_log "pictures in $shots"
e2e_log ok
