#!/usr/bin/env bash
# Pause from the clock window's menu: the taskbar entry reads "Paused until ...", the alarm that
# falls due meanwhile does not open, and the pause is in the preferences file after exit.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/alarm_lib.sh"

# Time enough to open the menu before the alarm's 10:18.
export E2E_FAKETIME="2025-03-03 10:17:48"

e2e_start_desktop
TASKBAR_MODE=3 write_alarm_ini
e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
sleep 1.5

# The menu's last item is "Pause reminders"; its first choice is 30 minutes.
xdotool mousemove --window "$clock" 40 20 click 3
sleep 0.5
xdotool key --delay 150 Up Right Return
sleep 1.5

entry=$(taskbar_entry) || e2e_fail "no taskbar entry"
for name in _NET_WM_NAME WM_NAME; do
    text=$(window_text "$entry" $name)
    [[ $text =~ ^"Paused until 10:4"[78]"am"$ ]] || e2e_fail "$name of the taskbar entry is \"$text\" after Pause"
done

# 10:18 passes: no alarm window.
sleep 10
if xdotool search --onlyvisible --name '^Tovra Alarm$' >/dev/null 2>&1; then
    e2e_fail "an alarm opened while paused"
fi
text=$(window_text "$entry" _NET_WM_NAME)
[[ $text == "Paused until 10:4"* ]] || e2e_fail "the taskbar entry is \"$text\" later in the pause"

e2e_close_window Tovra
e2e_wait_exit 0
grep -Eq '^PausedUntil=2025-03-03 10:4[78]:[0-9]{2}[+-][0-9]{2}:[0-9]{2}$' "$(e2e_ini)" || e2e_fail "the pause is not stored: $(cat "$(e2e_ini)")"
e2e_log ok
