#!/usr/bin/env bash
# A stand-in for GNOME's idle monitor and session manager on a private session bus, for the
# scenarios of a GNOME Wayland session with the program on XWayland. Source it after lib.sh and
# e2e_start_desktop; it logs to $gnome_log and takes commands through `gnome`.
gnome_log="$E2E_TMP/gnome.log"

dbus-daemon --session --nofork --print-address=1 >"$E2E_TMP/bus" 2>"$E2E_TMP/bus.err" &
E2E_PIDS+=($!)
for i in $(seq 1 50); do [ -s "$E2E_TMP/bus" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || e2e_fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS
# No logind to ask here; a missing system bus stands for no inhibitor.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$E2E_TMP/no-system-bus

mkfifo "$E2E_TMP/commands"
/usr/bin/python3 "$E2E_SRC/tests/e2e/stand_in_gnome.py" <"$E2E_TMP/commands" >"$gnome_log" 2>&1 &
E2E_PIDS+=($!)
exec 3>"$E2E_TMP/commands"
gnome_wait() { # $1 text, $2 how many times
    local i
    for i in $(seq 1 100); do
        [ "$(grep -c -- "$1" "$gnome_log" || true)" -ge "${2:-1}" ] && return 0
        sleep 0.1
    done
    e2e_fail "the stand-in never logged '$1'; its log: $(cat "$gnome_log")"
}
gnome() { # $1 command, $2 how many times it has been given
    echo "$1" >&3
    gnome_wait "done $1" "${2:-1}"
}
gnome_wait ready
