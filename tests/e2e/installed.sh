#!/usr/bin/env bash
# Installs into a temporary prefix and starts the installed program the way the menu does: the
# desktop entry's Exec in its working folder. A first run then finds the shipped picture: no
# warning box, and the alarm window that Test opens is larger than its 250 × 150 minimum. The
# manual page and the software centres' metainfo are installed beside it, read as their tools
# read them, and name the version being built; the Wayland idle module lies where the installed
# program looks for it; the uninstall leaves nothing.
source "$(dirname "$0")/lib.sh"
BUILD_DIR=${2:?usage: installed.sh tovra-alarm build-dir version}
VERSION=${3:?usage: installed.sh tovra-alarm build-dir version module-dir-from-bin}
MODULE_DIR=${4:?usage: installed.sh tovra-alarm build-dir version module-dir-from-bin}

prefix="$E2E_TMP/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 || { cat "$E2E_TMP/install.log"; e2e_fail "install failed"; }
entry="$prefix/share/applications/tovra-alarm.desktop"
for f in "$prefix/bin/tovra-alarm" "$entry" "$prefix/share/tovra-alarm/Alarm.bmp" \
         "$prefix/share/icons/hicolor/scalable/apps/tovra-alarm.svg" "$prefix/share/icons/hicolor/48x48/apps/tovra-alarm.png" \
         "$prefix/share/man/man1/tovra-alarm.1.gz" "$prefix/share/metainfo/org.example.tovra_alarm.metainfo.xml" \
         "$prefix/share/doc/tovra-alarm/copyright" "$prefix/share/doc/tovra-alarm/changelog.gz" \
         "$prefix/bin/$MODULE_DIR/tovra-alarm-wayland-idle.so"; do
    [ -e "$f" ] || e2e_fail "not installed: $f"
done
desktop-file-validate "$entry" || e2e_fail "the desktop entry does not validate"

# The manual page: renders without a warning, and its header names this version.
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/tovra-alarm.1.gz" 2>"$E2E_TMP/man.err") ||
    e2e_fail "man could not render the manual page"
[ ! -s "$E2E_TMP/man.err" ] || { cat "$E2E_TMP/man.err" >&2; e2e_fail "the manual page gives warnings"; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS"; do
    grep -q "^$section\$" <<<"$page" || e2e_fail "the manual page has no $section section"
done
grep -q "Tovra Alarm $VERSION" <<<"$page" || e2e_fail "the manual page does not name version $VERSION"

# The metainfo: valid, launches the installed desktop entry, and its newest release is this one.
metainfo="$prefix/share/metainfo/org.example.tovra_alarm.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$E2E_TMP/appstream.log" 2>&1 ||
    { cat "$E2E_TMP/appstream.log" >&2; e2e_fail "the metainfo does not validate"; }
grep -q '<launchable type="desktop-id">tovra-alarm.desktop</launchable>' "$metainfo" ||
    e2e_fail "the metainfo does not name the installed desktop entry"
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
[ "$release" = "$VERSION" ] || e2e_fail "the metainfo's newest release is $release, not $VERSION"
# The package's changelog: its newest entry is this version.
entry_version=$(zcat "$prefix/share/doc/tovra-alarm/changelog.gz" | head -n1 | sed -n 's/^tovra-alarm (\([^)]*\)).*/\1/p')
[ "$entry_version" = "$VERSION" ] || e2e_fail "the changelog's newest entry is \"$entry_version\", not $VERSION"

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
e2e_select_first_alarm "$settings"
e2e_press_test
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

cmake --build "$BUILD_DIR" --target uninstall >"$E2E_TMP/uninstall.log" 2>&1 || { cat "$E2E_TMP/uninstall.log"; e2e_fail "uninstall failed"; }
[ ! -e "$prefix" ] || e2e_fail "left behind by the uninstall: $(cd "$prefix" && find . -mindepth 1 | tr '\n' ' ')"
e2e_log ok
