#!/usr/bin/env bash
# The tray icon under a tray host: it docks; a left click hides the clock window and shows it again,
# also after the clock window's own Minimize; its menu opens Settings and About, and Exit ends the
# program with the preferences stored.
source "$(dirname "$0")/tray_lib.sh"

e2e_start_desktop
e2e_start_tray
e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
read -r icon x y < <(e2e_tray_icon) || e2e_fail "the icon did not dock in the tray"
e2e_log "icon $icon docked at $x,$y"
xprop -id "$icon" _XEMBED_INFO | grep -q "_XEMBED_INFO" || e2e_fail "the docked icon is not an XEmbed client"

tray_click
e2e_wait_clock 0 || e2e_fail "a left click on the icon left the clock window on the screen"
kill -0 "$E2E_APP_PID" || e2e_fail "the program ended on a click on the icon"
tray_click
e2e_wait_clock 1 || e2e_fail "a second left click did not bring the clock window back"

# The clock window's own Minimize (its pop-up menu's second item); the icon is the way back.
xdotool mousemove --window "$clock" 40 20 click 3
sleep 0.5
xdotool key m
e2e_wait_clock 0 || e2e_fail "Minimize left the clock window on the screen"
tray_click
e2e_wait_clock 1 || e2e_fail "the icon did not bring the program back from Minimize"

# The menu: About, then Settings, then Exit.
open_menu() {
    sleep 0.7
    xdotool mousemove "$x" "$y" click 3
    e2e_wait_popup "$icon" || e2e_fail "a right click on the icon opened no menu"
}
open_menu >/dev/null
xdotool key a
e2e_wait_window FR_AboutBox 10 >/dev/null || e2e_fail "the menu's About opened no about box"
e2e_close_window FR_AboutBox
sleep 0.3
open_menu >/dev/null
xdotool key s
e2e_wait_window "Tovra Alarm Settings" 10 >/dev/null || e2e_fail "the menu's Settings opened no settings dialog"
# While a modal window is open Qt gives the docked icon no input, as to every other window of ours.
e2e_close_window "Tovra Alarm Settings"
sleep 0.3
open_menu >/dev/null
xdotool key x
e2e_wait_exit 0
[ -s "$(e2e_ini)" ] || e2e_fail "Exit from the tray stored no preferences"
e2e_log ok
