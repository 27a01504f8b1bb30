#!/usr/bin/env bash
# Shared steps of the hold scenarios: an alarm at 10:18 with one hold on, and counts of alarm windows.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/alarm_lib.sh"

# The alarm file of alarm_lib.sh with the [Settings] keys given as arguments ("HoldCalls=1").
write_hold_ini() {
    TASKBAR_MODE=3 write_alarm_ini
    local key
    for key in "$@"; do
        sed -i "/^AlarmCount=/i $key" "$(e2e_ini)"
    done
}

# How many alarm windows are up now.
alarm_windows() {
    xdotool search --onlyvisible --name '^Tovra Alarm$' 2>/dev/null | wc -l
}

# Fails if an alarm window comes up within $1 seconds.
expect_no_alarm() {
    local i
    for i in $(seq 1 $(($1 * 5))); do
        [ "$(alarm_windows)" -eq 0 ] || e2e_fail "an alarm window opened: $2"
        sleep 0.2
    done
}

# Waits up to $1 seconds for exactly one alarm window, then closes it; fails on none or on two.
expect_one_alarm() {
    local i
    for i in $(seq 1 $(($1 * 5))); do
        if [ "$(alarm_windows)" -ge 1 ]; then
            sleep 0.5
            [ "$(alarm_windows)" -eq 1 ] || e2e_fail "$(alarm_windows) alarm windows"
            e2e_close_window "Tovra Alarm"
            return 0
        fi
        sleep 0.2
    done
    e2e_fail "no alarm window within $1 s: $2"
}

# The taskbar entry's _NET_WM_NAME must match the pattern $1.
expect_title() {
    local entry text i
    for i in $(seq 1 20); do
        entry=$(taskbar_entry) && text=$(window_text "$entry" _NET_WM_NAME) && [[ $text == $1 ]] && return 0
        sleep 0.25
    done
    e2e_fail "the taskbar entry reads \"$text\", not \"$1\""
}

# A private PulseAudio server with a null source "mic" on a socket in the scenario's folder; the
# program and parecord started after this use it.
start_pulse() {
    local dir="$E2E_TMP/pulse" i
    mkdir -p "$dir"
    HOME="$dir" XDG_RUNTIME_DIR="$dir" pulseaudio --daemonize=no -n --log-level=error --exit-idle-time=-1 \
        --use-pid-file=no --disable-shm=yes --load="module-null-sink sink_name=speakers" \
        --load="module-null-source source_name=mic" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/native" >"$E2E_TMP/pulse.log" 2>&1 &
    E2E_PIDS+=($!)
    for i in $(seq 1 50); do [ -S "$dir/native" ] && break; sleep 0.1; done
    [ -S "$dir/native" ] || e2e_fail "PulseAudio did not start: $(cat "$E2E_TMP/pulse.log")"
    export PULSE_SERVER="unix:$dir/native"
}

# A private session bus (the system bus left out) with tests/e2e/stand_in_holds.py on it; `stand_in
# CMD` gives it a command and waits until it has been carried out.
start_stand_in() {
    local i
    dbus-daemon --session --nofork --print-address=1 >"$E2E_TMP/bus" 2>"$E2E_TMP/bus.err" &
    E2E_PIDS+=($!)
    for i in $(seq 1 50); do [ -s "$E2E_TMP/bus" ] && break; sleep 0.1; done
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
    [ -n "$DBUS_SESSION_BUS_ADDRESS" ] || e2e_fail "no session bus"
    export DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS=unix:path=$E2E_TMP/no-system-bus
    mkfifo "$E2E_TMP/commands"
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/stand_in_holds.py" <"$E2E_TMP/commands" >"$E2E_TMP/stand_in.log" 2>&1 &
    E2E_PIDS+=($!)
    exec 3>"$E2E_TMP/commands"
    STAND_IN_COUNT=0
    for i in $(seq 1 100); do grep -q ready "$E2E_TMP/stand_in.log" && return 0; sleep 0.1; done
    e2e_fail "the stand-in did not start: $(cat "$E2E_TMP/stand_in.log")"
}
stand_in() {
    local i
    echo "$1" >&3
    for i in $(seq 1 100); do
        grep -qx "done $1" "$E2E_TMP/stand_in.log" && { : >"$E2E_TMP/stand_in.log"; return 0; }
        sleep 0.1
    done
    e2e_fail "the stand-in did not carry out '$1': $(cat "$E2E_TMP/stand_in.log")"
}
