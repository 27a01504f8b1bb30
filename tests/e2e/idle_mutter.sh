#!/usr/bin/env bash
# The GNOME idle source asks over a private session bus without waiting: the first reading has no
# answer yet, the next ones give what the monitor answered; with no monitor on the bus the source
# turns unavailable and reads none.
set -euo pipefail
probe=${1:?usage: idle_mutter.sh /path/to/idle_probe}
export QT_QPA_PLATFORM=offscreen
# A runtime folder of its own: without one Qt makes /tmp/runtime-$USER and leaves it there.
XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tovra-idle.XXXXXX")
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mapfile -t served < <(dbus-run-session -- "$probe" --mutter 4242)
echo "with a monitor: ${served[*]}"
[ "${served[*]}" = "none 4242 available" ] || fail "with a monitor: ${served[*]}"

mapfile -t missing < <(dbus-run-session -- "$probe" --mutter)
echo "without a monitor: ${missing[*]}"
[ "${missing[*]}" = "none none unavailable" ] || fail "without a monitor: ${missing[*]}"

# No session bus at all.
mapfile -t nobus < <(env -u DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$probe" --mutter)
echo "without a bus: ${nobus[*]}"
[ "${nobus[*]}" = "none none unavailable" ] || fail "without a bus: ${nobus[*]}"
echo PASS
