#!/usr/bin/env bash
# What a screen reader gets over AT-SPI from the real program on a private session bus with its own
# accessibility bus: every focusable control of the clock window, the settings dialog, the alarm
# window and the about box has a name, the spin boxes say their unit; the alarm window comes up as
# an alert whose name carries its message and the time; and the clock's countdown, redrawn every
# second, tells of a change at most once a minute (its clock runs ten times as fast here).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/alarm_lib.sh"

[ -x /usr/libexec/at-spi-bus-launcher ] || { e2e_log "SKIP: at-spi2-core is not installed"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { e2e_log "SKIP: python3-pyatspi is not installed"; exit 77; }

PROBE="/usr/bin/python3 $E2E_SRC/tests/e2e/atspi_probe.py"
APP="Tovra Alarm"

e2e_start_desktop

dbus-daemon --session --nofork --print-address=1 >"$E2E_TMP/bus" 2>"$E2E_TMP/bus.err" &
E2E_PIDS+=($!)
for _ in $(seq 1 50); do [ -s "$E2E_TMP/bus" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || e2e_fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS=unix:path=$E2E_TMP/no-system-bus
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/a11y-bus.log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 1 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
done
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 ||
    e2e_fail "the accessibility bus did not start: $(cat "$E2E_TMP/a11y-bus.log")"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Both captions show the time remaining, which the window redraws every second; the alarm is due at
# 10:33, well after the stretch counted.
TASKBAR_MODE=3 write_alarm_ini
sed -i 's/^WindowCaption=2$/WindowCaption=3/' "$(e2e_ini)"
SPEED=10
E2E_FAKETIME="2025-03-03 10:20:05 x$SPEED" e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"

$PROBE listen "$APP" >"$E2E_TMP/events.log" 2>"$E2E_TMP/listen.err" &
E2E_PIDS+=($!)
for _ in $(seq 1 200); do grep -q '^ready' "$E2E_TMP/events.log" && break; sleep 0.1; done
grep -q '^ready' "$E2E_TMP/events.log" || e2e_fail "the listener did not start: $(cat "$E2E_TMP/listen.err")"

# Once the program has shown its first countdown, the changes of names, values and texts told over a
# stretch of its clock: one a minute at most.
changes_told() { grep -E $'\tobject:(property-change:accessible-(name|value)|text-changed)' "$1" || true; }
for _ in $(seq 1 200); do grep -qE $'\tlabel\t[0-9]+ minutes' "$E2E_TMP/events.log" && break; sleep 0.1; done
$PROBE tree "$APP" >"$E2E_TMP/tree.txt" || e2e_fail "the tree could not be read"
grep -qE $'\tlabel\t[^\t]*\t[0-9]+ minutes' "$E2E_TMP/tree.txt" ||
    { cat "$E2E_TMP/tree.txt" >&2; e2e_fail "the clock's countdown is not read in minutes"; }
first=$(($(wc -l <"$E2E_TMP/events.log") + 1))
start=$(date +%s.%N)
sleep 18
stop=$(date +%s.%N)
tail -n +"$first" "$E2E_TMP/events.log" >"$E2E_TMP/stretch.log"
changes=$(changes_told "$E2E_TMP/stretch.log" | wc -l)
minutes=$(awk -v a="$start" -v b="$stop" -v s="$SPEED" 'BEGIN { printf "%d", (b - a) * s / 60 }')
e2e_log "$changes changes told in $minutes minutes of the program's clock"
changes_told "$E2E_TMP/stretch.log" >&2
[ "$changes" -le $((minutes + 1)) ] || e2e_fail "$changes changes told in $minutes minutes: more than one a minute"
# The countdown's name does follow it, in whole minutes.
grep -qE $'\tobject:property-change:accessible-name\tlabel\t[0-9]+ minutes' "$E2E_TMP/stretch.log" ||
    e2e_fail "the countdown's name did not follow its minutes"

$PROBE check "$APP" Tovra >"$E2E_TMP/tree-clock.txt" 2>&1 || { cat "$E2E_TMP/tree-clock.txt" >&2; e2e_fail "the clock window"; }
grep -qE $'\tlabel\t[^\t]*\t[0-9]+ minutes' "$E2E_TMP/tree-clock.txt" ||
    { cat "$E2E_TMP/tree-clock.txt" >&2; e2e_fail "the clock's text is not read in minutes"; }

# The settings dialog, both pages (the editor's controls are in the tree while its page is hidden).
xdotool mousemove --window "$clock" 14 42 click 1
settings=$(e2e_wait_window "Tovra Alarm Settings" 10) || e2e_fail "Setup did not open the settings dialog"
$PROBE check "$APP" "Tovra Alarm Settings" >"$E2E_TMP/tree-settings.txt" 2>&1 ||
    { cat "$E2E_TMP/tree-settings.txt" >&2; e2e_fail "the settings dialog"; }
grep -q 'spin boxes 4, with a unit 2$' "$E2E_TMP/tree-settings.txt" ||
    { cat "$E2E_TMP/tree-settings.txt" >&2; e2e_fail "not two time editors and two spin boxes with their units"; }
grep -qE $'\tlist item\t[^\t]*checked[^\t]*\t[^\t]+\tTick to turn this alarm on' "$E2E_TMP/tree-settings.txt" ||
    { cat "$E2E_TMP/tree-settings.txt" >&2; e2e_fail "the list's items do not say what their tick does"; }

# Test: the alarm window comes up as an alert that says its message and the time.
e2e_select_first_alarm "$settings"
e2e_press_test
for _ in $(seq 1 150); do
    grep -qE $'\twindow:activate\talert\tAlarm at [0-9]+:[0-9]{2}:[0-9]{2}: Time to stretch\t' "$E2E_TMP/events.log" && break
    sleep 0.1
done
grep -qE $'\twindow:activate\talert\tAlarm at [0-9]+:[0-9]{2}:[0-9]{2}: Time to stretch\t' "$E2E_TMP/events.log" ||
    { cat "$E2E_TMP/events.log" >&2; e2e_fail "the alarm window was not announced as an alert with its message"; }
grep -E $'\twindow:activate\talert' "$E2E_TMP/events.log" | grep -q 'It is now' ||
    e2e_fail "the alert's description does not give the time"
alarm=$(e2e_wait_window "Tovra Alarm" 10) || e2e_fail "no alarm window"
$PROBE check "$APP" "$(grep -E $'\twindow:activate\talert' "$E2E_TMP/events.log" | tail -n1 | cut -f4)" \
    >"$E2E_TMP/tree-alarm.txt" 2>&1 || { cat "$E2E_TMP/tree-alarm.txt" >&2; e2e_fail "the alarm window"; }
e2e_close_window "Tovra Alarm"
for _ in $(seq 30); do xdotool search --onlyvisible --name '^Tovra Alarm$' >/dev/null 2>&1 || break; sleep 0.1; done
e2e_close_window "Tovra Alarm Settings"
for _ in $(seq 30); do xdotool search --onlyvisible --name '^Tovra Alarm Settings$' >/dev/null 2>&1 || break; sleep 0.1; done

# The about box.
xdotool mousemove --window "$clock" 74 42 click 1
e2e_wait_window FR_AboutBox 10 >/dev/null || e2e_fail "About did not open the about box"
$PROBE check "$APP" FR_AboutBox >"$E2E_TMP/tree-about.txt" 2>&1 || { cat "$E2E_TMP/tree-about.txt" >&2; e2e_fail "the about box"; }
e2e_close_window FR_AboutBox

e2e_close_window Tovra
e2e_wait_exit 0
e2e_log "PASS"
