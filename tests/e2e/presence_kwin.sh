#!/usr/bin/env bash
# ext-idle-notify-v1 from a real compositor: KWin's headless (virtual) back-end offers it. Debian 12's
# sway 1.7, wayfire and weston 10 do not. Nothing here can make input reach KWin, so this shows
# "idled" at the watched time and no event before it; "resumed" is shown against the stand-in server
# of the unit tests.
set -euo pipefail
probe=${1:?usage: presence_kwin.sh /path/to/presence_probe}
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v kwin_wayland >/dev/null || { echo "kwin_wayland is not installed: skipped"; exit 77; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tovra-kwin.XXXXXX")
pids=()
# KWin and its bus run in a process group of their own: dbus-run-session leaves its child running
# when it is told to end, and a KWin left behind keeps a core busy.
cleanup() {
    local p
    for p in "${pids[@]}"; do kill -TERM -- "-$p" 2>/dev/null || true; done
    sleep 0.5
    for p in "${pids[@]}"; do kill -KILL -- "-$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/config HOME=$tmp/home
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

# A sandbox that refuses the binary's file capability refuses to run it: a copy has none. It keeps the
# name, by which KWin picks its own Qt platform plugin.
kwin=$(command -v kwin_wayland)
if ! "$kwin" --version >/dev/null 2>&1; then
    mkdir -p "$tmp/bin"
    cp "$kwin" "$tmp/bin/kwin_wayland"
    kwin=$tmp/bin/kwin_wayland
fi
setsid dbus-run-session -- "$kwin" --virtual --no-lockscreen --socket tovra-kwin >"$tmp/kwin.log" 2>&1 &
pids+=($!)
for i in $(seq 1 100); do [ -S "$XDG_RUNTIME_DIR/tovra-kwin" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/tovra-kwin" ] || { cat "$tmp/kwin.log" >&2; fail "KWin did not start"; }
sleep 1

WAYLAND_DISPLAY=tovra-kwin "$probe" wayland 1500 4 >"$tmp/probe.log"
cat "$tmp/probe.log"
mapfile -t lines <"$tmp/probe.log"
[ "${lines[0]}" = "source the compositor's idle notification" ] || fail "not the compositor's: ${lines[*]}"
[ "${#lines[@]}" -eq 2 ] || fail "wanted one away: ${lines[*]}"
read -r what ms _ <<<"${lines[1]}"
[ "$what" = away ] || fail "no away: ${lines[1]}"
[ "$ms" -ge 1400 ] && [ "$ms" -lt 3000 ] || fail "away at $ms ms, watched 1500"
echo PASS
