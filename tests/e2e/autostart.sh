#!/usr/bin/env bash
# "Start at login" from the clock window's menu, in a run started with --config in a folder whose
# name needs quoting: the autostart entry starts the program, as a session's autostart does, with
# the same preferences file and in the same folder, where its relative picture paths are found.
source "$(dirname "$0")/lib.sh"

e2e_start_desktop
work="$E2E_TMP/my work"
mkdir -p "$work/prefs"
cp "$E2E_SRC/data/Alarm.bmp" "$work/" # the default alarm's picture, by its relative name
printf '[Settings]\nWindowCaption=0\n' >"$work/prefs/mine.ini"
E2E_APP_ARGS=(--config prefs/mine.ini)
E2E_CWD=$work e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
sleep 1

# Counted from the end of the menu: Pause reminders, Sound with alarms, Natural breaks, Start at login.
xdotool mousemove --window "$clock" 40 20 click 3
sleep 0.5
xdotool key --delay 150 Up Up Up Up Return
entry="$XDG_CONFIG_HOME/autostart/tovra-alarm.desktop"
for i in $(seq 1 30); do [ -s "$entry" ] && break; sleep 0.1; done
[ -s "$entry" ] || e2e_fail "Start at login wrote no entry"
e2e_log "entry: $(grep -E '^(Exec|Path)=' "$entry" | tr '\n' ' ')"
grep -qxF "Path=$work" "$entry" || e2e_fail "the entry does not start the program in $work: $(cat "$entry")"
e2e_close_window Tovra
e2e_wait_exit 0

# The session's autostart: the entry launched by GLib's reading of the desktop entry rules.
gio launch "$entry" >"$E2E_TMP/launched.log" 2>&1 || e2e_fail "gio could not launch the entry: $(cat "$E2E_TMP/launched.log")"
clock=$(e2e_wait_window Tovra) || e2e_fail "the program started at login shows no clock window"
pid=$(xdotool getwindowpid "$clock")
E2E_APP_PID=$pid
[ "$(readlink "/proc/$pid/cwd")" = "$work" ] || e2e_fail "started in $(readlink "/proc/$pid/cwd"), not in $work"
args=$(tr '\0' '\n' <"/proc/$pid/cmdline" | tail -n +2)
[ "$args" = "$(printf -- '--config\n%s' "$work/prefs/mine.ini")" ] || e2e_fail "started with the arguments: $args"
e2e_close_window Tovra
for i in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$pid" 2>/dev/null || e2e_fail "the program started at login did not end"
E2E_APP_PID=
grep -qx '\[Clock\]' "$work/prefs/mine.ini" || e2e_fail "the program started at login did not keep its preferences in mine.ini"
[ ! -e "$(e2e_ini)" ] || e2e_fail "the program started at login wrote the usual preferences file"
e2e_log ok
