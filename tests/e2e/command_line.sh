#!/usr/bin/env bash
# The command line: --help and --version answer without a display and without the preferences file,
# a wrong option is refused with status 2, and --config keeps the preferences in another file.
source "$(dirname "$0")/lib.sh"

# No display of any kind.
bare=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

expect_status() { # expected status, output file stem, arguments...
    local want=$1 stem=$2 status=0; shift 2
    (cd "$E2E_TMP" && timeout 10 "${bare[@]}" "$E2E_BIN" "$@") >"$E2E_TMP/$stem.out" 2>"$E2E_TMP/$stem.err" || status=$?
    [ "$status" -eq "$want" ] || { cat "$E2E_TMP/$stem.out" "$E2E_TMP/$stem.err" >&2; e2e_fail "'$*' ended with status $status, wanted $want"; }
}

for option in --help -h; do
    expect_status 0 help "$option"
    for text in "Usage: tovra-alarm" "--help" "--version" "--config <FILE>"; do
        grep -qF -- "$text" "$E2E_TMP/help.out" || e2e_fail "'$option' does not mention $text"
    done
    [ ! -s "$E2E_TMP/help.err" ] || e2e_fail "'$option' wrote to stderr: $(cat "$E2E_TMP/help.err")"
done
for option in --version -v; do
    expect_status 0 version "$option"
    grep -qE '^tovra-alarm [0-9]+\.[0-9]+' "$E2E_TMP/version.out" || e2e_fail "'$option' printed: $(cat "$E2E_TMP/version.out")"
done
# Even --config with --help touches no file.
expect_status 0 help --config "$E2E_TMP/given.ini" --help

for wrong in "--bogus" "-x" "--config" "stray-argument"; do
    expect_status 2 wrong $wrong
    [ ! -s "$E2E_TMP/wrong.out" ] || e2e_fail "'$wrong' wrote to stdout"
    grep -q "tovra-alarm: " "$E2E_TMP/wrong.err" || e2e_fail "'$wrong' gave no message: $(cat "$E2E_TMP/wrong.err")"
    grep -qF -- "--help" "$E2E_TMP/wrong.err" || e2e_fail "'$wrong' does not point to --help"
done
grep -q "bogus" <(cd "$E2E_TMP" && "${bare[@]}" "$E2E_BIN" --bogus 2>&1 || true) || e2e_fail "the message does not name the wrong option"

# A start without a display says so in one line and ends, instead of the platform's abort; the
# platforms that need one are asked for by name, alone or in a list.
for platform in "" xcb "wayland;xcb" wayland-egl; do
    expect_status 1 nodisplay ${platform:+-platform "$platform"}
    [ ! -s "$E2E_TMP/nodisplay.out" ] || e2e_fail "a start without a display wrote to stdout"
    [ "$(wc -l <"$E2E_TMP/nodisplay.err")" -eq 1 ] && grep -q '^tovra-alarm: no display' "$E2E_TMP/nodisplay.err" ||
        e2e_fail "a start without a display (platform '$platform') said: $(cat "$E2E_TMP/nodisplay.err")"
done

[ -z "$(find "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" -mindepth 1)" ] || e2e_fail "a run that only printed left files: $(find "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" -mindepth 1)"
[ ! -e "$E2E_TMP/given.ini" ] || e2e_fail "--help created the --config file"

# A platform that needs no display starts as before: it is still running when the time is up.
status=0
(cd "$E2E_TMP" && XDG_CONFIG_HOME="$E2E_TMP/offscreen" timeout 3 "${bare[@]}" QT_QPA_PLATFORM=offscreen "$E2E_BIN") \
    >"$E2E_TMP/offscreen.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$E2E_TMP/offscreen.log" >&2; e2e_fail "the offscreen platform ended with status $status"; }

# --config, relative to the current folder: the file is read (its caption modes and an unknown
# section) and written there, and the usual file is left alone.
e2e_start_desktop
work="$E2E_TMP/work"
mkdir -p "$work/prefs"
cp "$E2E_SRC/data/Alarm.bmp" "$work/"
printf '[Settings]\nApplicationCaption=1\nWindowCaption=0\n\n[Mine]\nkept=yes\n' >"$work/prefs/mine.ini"
E2E_APP_ARGS=(--config prefs/mine.ini)
E2E_CWD=$work e2e_start_app
clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window with --config"
# Its own clock window: the program that holds the usual file is not asked.
[ "$(xdotool getwindowpid "$clock")" = "$E2E_APP_PID" ] || e2e_fail "the clock window is not the program's own"
e2e_close_window Tovra
e2e_wait_exit 0
ini="$work/prefs/mine.ini"
grep -qx 'ApplicationCaption=1' "$ini" && grep -qx 'WindowCaption=0' "$ini" ||
    { cat "$ini" >&2; e2e_fail "the --config file was not read: its caption modes are lost"; }
grep -qx 'kept=yes' "$ini" || e2e_fail "the --config file lost its own section"
grep -qx '\[Clock\]' "$ini" || e2e_fail "the clock window was not stored into the --config file"
[ ! -e "$(e2e_ini)" ] || e2e_fail "the usual preferences file was written as well"
e2e_log "ok"
