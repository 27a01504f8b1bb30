#!/usr/bin/env bash
# `make uninstall` removes what the install put in place, and only that: into a new prefix it
# leaves nothing behind, not even empty folders; into one that was there it keeps the folders
# that were there and the files that are not ours; twice into the same place, or staged through
# DESTDIR, or with a package built in between, it still leaves nothing.
source "$(dirname "$0")/lib.sh"
BUILD_DIR=${2:?usage: uninstall.sh tovra-alarm build-dir}

install_into() { # prefix [env...]
    local prefix=$1; shift
    env "$@" cmake --install "$BUILD_DIR" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
        { cat "$E2E_TMP/install.log"; e2e_fail "install into $prefix failed"; }
    [ -x "$(env "$@" sh -c 'echo "${DESTDIR:-}"')$prefix/bin/tovra-alarm" ] || e2e_fail "install into $prefix put no program there"
}
uninstall() {
    cmake --build "$BUILD_DIR" --target uninstall >"$E2E_TMP/uninstall.log" 2>&1 ||
        { cat "$E2E_TMP/uninstall.log"; e2e_fail "uninstall failed"; }
}
# What is left under $1, one path a line, relative and sorted.
left_under() { (cd "$1" && find . -mindepth 1 | sort); }

# A prefix that did not exist: gone again, whole.
prefix="$E2E_TMP/new/usr"
install_into "$prefix"
uninstall
[ ! -e "$E2E_TMP/new" ] || e2e_fail "left behind in a new prefix: $(cd "$E2E_TMP" && find new | tr '\n' ' ')"
e2e_log "new prefix: nothing left"

# Installed twice: the second install finds the folders there; the first one made them.
install_into "$prefix"
install_into "$prefix"
uninstall
[ ! -e "$E2E_TMP/new" ] || e2e_fail "left behind after two installs: $(cd "$E2E_TMP" && find new | tr '\n' ' ')"
e2e_log "installed twice: nothing left"

# A prefix with folders of its own, one empty and one with another program's entry, and a file
# the user put in a folder of ours after the install.
prefix="$E2E_TMP/existing"
mkdir -p "$prefix/bin" "$prefix/share/applications"
echo "[Desktop Entry]" >"$prefix/share/applications/other.desktop"
before=$(left_under "$prefix")
install_into "$prefix"
echo "mine" >"$prefix/share/tovra-alarm/MyPicture.bmp"
uninstall
expected=$(printf '%s\n' "$before" ./share/tovra-alarm ./share/tovra-alarm/MyPicture.bmp | sort)
got=$(left_under "$prefix")
[ "$got" = "$expected" ] || e2e_fail "after uninstall, wanted:
$expected
found:
$got"
e2e_log "existing prefix: its own folders and files kept, ours removed"

# Staged through DESTDIR, as a packager does.
install_into /usr DESTDIR="$E2E_TMP/stage"
uninstall
[ ! -e "$E2E_TMP/stage" ] || e2e_fail "left behind in the staging folder: $(cd "$E2E_TMP" && find stage | tr '\n' ' ')"
e2e_log "DESTDIR: nothing left"

# A package built after the install: cpack installs into its staging tree, and the uninstall
# still removes this install, not the paths the package would have in /usr.
prefix="$E2E_TMP/before-package"
install_into "$prefix"
cpack -G DEB -B "$E2E_TMP/cpack" --config "$BUILD_DIR/CPackConfig.cmake" >"$E2E_TMP/cpack.log" 2>&1 ||
    { cat "$E2E_TMP/cpack.log"; e2e_fail "cpack failed"; }
uninstall
[ ! -e "$prefix" ] || e2e_fail "a package built in between made the uninstall miss: $(cd "$E2E_TMP" && find before-package | tr '\n' ' ')"
e2e_log "package built in between: nothing left"

# Nothing installed: a clear message, no harm.
if cmake --build "$BUILD_DIR" --target uninstall >"$E2E_TMP/uninstall.log" 2>&1; then
    e2e_fail "uninstall without an install succeeded"
fi
grep -q "Nothing to uninstall" "$E2E_TMP/uninstall.log" || { cat "$E2E_TMP/uninstall.log"; e2e_fail "no clear message"; }
e2e_log ok
