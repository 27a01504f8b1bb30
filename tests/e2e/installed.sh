#!/usr/bin/env bash
# Installs into a temporary prefix and starts the installed program the way the menu does: the
# desktop entry's Exec in its working folder. A first run then finds the shipped picture: no
# warning box, and the alarm window that Test opens is larger than its 250 × 150 minimum.
source "$(dirname "$0")/lib.sh"
BUILD_DIR=${2:?usage: installed.sh tovra-alarm build-dir}

prefix="$E2E_TMP/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 || { cat "$E2E_TMP/install.log"; e2e_fail "install failed"; }
entry="$prefix/share/applications/tovra-alarm.desktop"
for f in "$prefix/bin/tovra-alarm" "$entry" "$prefix/share/tovra-alarm/Alarm.bmp" \
         "$prefix/share/icons/hicolor/scalable/apps/tovra-alarm.svg" "$prefix/share/icons/hicolor/48x48/apps/tovra-alarm.png"; do
    [ -e "$f" ] || e2e_fail "not installed: $f"
done
desktop-file-validate "$entry" || e2e_fail "the desktop entry does not validate"

exec_line=$(sed -n 's/^Exec=//p' "$entry")
path_line=$(sed -n 's/^Path=//p' "$entry")
[ "$exec_line" = "$prefix/bin/tovra-alarm" ] || e2e_fail "Exec=$exec_line"
[ "$path_line" = "$prefix/share/tovra-alarm" ] || e2e_fail "Path=$path_line"

e2e_start_desktop
E2E_BIN=$exec_line E2E_CWD=$path_line e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
if xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1; then
    e2e_fail "a warning box appeared: the shipped picture was not found"
fi

xdotool mousemove --window "$clock" 14 42 click 1
settings=$(e2e_wait_window "Tovra Alarm Settings" 10) || e2e_fail "no settings dialog"
xdotool mousemove --window "$settings" 60 24 click 1
sleep 0.2
xdotool mousemove --window "$settings" 376 264 click 1
alarm=$(e2e_wait_window "Tovra Alarm" 5) || e2e_fail "Test did not open the alarm window"
eval "$(xdotool getwindowgeometry --shell "$alarm")"
e2e_log "alarm window ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -gt 250 ] && [ "$HEIGHT" -gt 150 ] || e2e_fail "the alarm window is ${WIDTH}x${HEIGHT}: no picture"
e2e_close_window "Tovra Alarm"
sleep 0.5
e2e_close_window "Tovra Alarm Settings"
sleep 0.3
e2e_close_window Tovra
e2e_wait_exit 0
e2e_log ok
