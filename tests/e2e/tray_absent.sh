#!/usr/bin/env bash
# Without a tray host the program works as it does without a tray: the clock window and one taskbar
# entry, and no window of ours beyond them. A tray started later docks the icon, and its menu opens.
source "$(dirname "$0")/tray_lib.sh"

e2e_start_desktop
e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
sleep 1.5
mapped=()
for w in $(xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null); do mapped+=("$w"); done
# The clock window and the taskbar entry (mapped, but iconic).
[ ${#mapped[@]} -le 2 ] || e2e_fail "${#mapped[@]} windows of ours are mapped without a tray: ${mapped[*]}"
grep -qi "tray" "$E2E_TMP/app.log" && { cat "$E2E_TMP/app.log" >&2; e2e_fail "the program complained about the tray"; }

# Minimize and back through the taskbar entry, as before.
xdotool mousemove --window "$clock" 40 20 click 3
sleep 0.5
xdotool key m
e2e_wait_clock 0 || e2e_fail "Minimize left the clock window on the screen"
for w in $(xdotool search --pid "$E2E_APP_PID" 2>/dev/null); do
    xprop -id "$w" WM_STATE 2>/dev/null | grep -q "window state" || continue
    xprop -id "$w" _NET_WM_STATE 2>/dev/null | grep -q SKIP_TASKBAR && continue
    entry=$w
done
[ -n "${entry:-}" ] || e2e_fail "no taskbar entry"
wmctrl -i -a "$entry"
e2e_wait_clock 1 || e2e_fail "the taskbar entry did not bring the clock window back"

# A panel that starts after the program (at login, say) still gets the icon.
e2e_start_tray
read -r icon x y < <(e2e_tray_icon 10) || e2e_fail "the icon did not dock in a tray started later"
tray_click
e2e_wait_clock 0 || e2e_fail "a click on the late icon did nothing"
tray_click
e2e_wait_clock 1 || e2e_fail "a second click on the late icon did nothing"
# Its menu opens at the first right click, though there was no tray to show it as the program started.
sleep 0.7
xdotool mousemove "$x" "$y" click 3
e2e_wait_popup "$icon" >/dev/null || e2e_fail "a right click on the late icon opened no menu"
xdotool key a
e2e_wait_window FR_AboutBox 10 >/dev/null || e2e_fail "the late icon's menu has no About"
e2e_close_window FR_AboutBox
sleep 0.3

e2e_close_window Tovra
e2e_wait_exit 0
e2e_log ok
