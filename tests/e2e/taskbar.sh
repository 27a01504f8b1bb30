#!/usr/bin/env bash
# The taskbar entry: "Minimize" leaves only the entry; activating the entry (as a taskbar click does)
# brings the clock window back, also after its title has changed; closing the entry ends the program
# like the clock window's close box.
source "$(dirname "$0")/lib.sh"

e2e_start_desktop
e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
entry=$(taskbar_entry) || e2e_fail "no taskbar entry"

# The pop-up menu's second item is "&Minimize".
xdotool mousemove --window "$clock" 40 20 click 3
sleep 0.5
xdotool key m
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Tovra$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^Tovra$' >/dev/null 2>&1 && e2e_fail "Minimize left the clock window on the screen"
kill -0 "$E2E_APP_PID" || e2e_fail "the program ended on Minimize"

# The entry's title is rewritten every second while it waits in the taskbar; the program must still
# notice the window manager restoring it after those writes.
first=$(xprop -id "$entry" _NET_WM_NAME)
for _ in $(seq 30); do [ "$(xprop -id "$entry" _NET_WM_NAME)" != "$first" ] && break; sleep 0.1; done
[ "$(xprop -id "$entry" _NET_WM_NAME)" != "$first" ] || e2e_fail "the taskbar entry's title stayed $first"

wmctrl -i -a "$entry"
e2e_wait_window Tovra 10 >/dev/null || e2e_fail "activating the taskbar entry did not bring the clock window back"
sleep 0.5
xprop -id "$entry" WM_STATE | grep -q "Iconic" || e2e_fail "the taskbar entry did not go back to the taskbar"

wmctrl -i -c "$entry"
e2e_wait_exit 0
[ -s "$(e2e_ini)" ] || e2e_fail "closing through the taskbar entry stored no preferences"
e2e_log ok
