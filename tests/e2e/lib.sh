#!/usr/bin/env bash
# Shared helpers of the end-to-end scenarios: a private X server with a window manager, a fresh
# config folder, and ways to wait for windows. Source it, then call e2e_start_desktop.
set -euo pipefail
# Sourced once: the other libraries source it too, and a second time would make a second
# temporary folder and a trap that cleans up only that one.
[ -z "${E2E_LIB_SOURCED:-}" ] || return 0
E2E_LIB_SOURCED=1

E2E_BIN=${1:?usage: scenario.sh /path/to/tovra-alarm}
E2E_BIN=$(readlink -f "$E2E_BIN")
E2E_SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# The program starts in the data folder, as its menu entry does, so the default alarm finds its picture.
E2E_CWD=${E2E_CWD:-$E2E_SRC/data}
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tovra-e2e.XXXXXX")
export XDG_CONFIG_HOME="$E2E_TMP/config"
export HOME="$E2E_TMP/home"
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
# The program speaks English here: the scenarios find its windows by their titles.
export LANGUAGE=en
unset WAYLAND_DISPLAY SESSION_MANAGER
E2E_PIDS=()
E2E_APP_PID=
E2E_APP_ARGS=()
# The programs started, some under libfaketime: it keeps a semaphore and a shared-memory segment named after
# the process and removes them at exit, so a program killed hard leaves them in /dev/shm.
E2E_FAKED_PIDS=()

# Waits up to 10 s for line $2 of file $1, which must start with $3; prints it.
e2e_wait_line() {
    local i line
    for i in $(seq 1 100); do
        line=$(sed -n "${2}p" "$1")
        if [ -n "$line" ]; then
            [[ "$line" == "$3"* ]] || e2e_fail "line $2: '$line', wanted '$3'; all: $(cat "$1")"
            echo "$line"
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "no '$3' at line $2; all: $(cat "$1")"
}

e2e_log() { printf '[e2e %s] %s\n' "$(date +%T)" "$*" >&2; }
e2e_fail() { e2e_log "FAIL: $*"; exit 1; }

e2e_cleanup() {
    local pid
    if [ -n "${E2E_APP_PID:-}" ]; then kill "$E2E_APP_PID" 2>/dev/null || true; fi
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    for pid in "${E2E_FAKED_PIDS[@]}"; do
        kill -0 "$pid" 2>/dev/null || rm -f "/dev/shm/faketime_shm_$pid" "/dev/shm/sem.faketime_sem_$pid"
    done
    if [ -n "${E2E_MADE_USER:-}" ]; then userdel "$E2E_OTHER" 2>/dev/null || true; fi
    if [ -z "${E2E_KEEP:-}" ]; then chmod -R u+w "$E2E_TMP" 2>/dev/null || true; rm -rf "$E2E_TMP"; fi
}
trap e2e_cleanup EXIT

# A second local user, E2E_OTHER, named $1, for the scenarios about other users; the scenario is
# skipped (status 77) where making one needs root that the run does not have. A user made here is
# removed at the end. Each scenario takes a name of its own: scenarios run side by side, and one
# must not remove the user another still uses.
E2E_OTHER=
E2E_MADE_USER=
e2e_other_user() {
    if [ "$(id -u)" -ne 0 ]; then
        e2e_log "SKIP: making a second local user needs root; run this scenario as root"
        exit 77
    fi
    E2E_OTHER=${1:?e2e_other_user needs a user name}
    if ! id "$E2E_OTHER" >/dev/null 2>&1; then
        useradd --system --no-create-home --shell /usr/sbin/nologin "$E2E_OTHER" || e2e_fail "useradd failed"
        E2E_MADE_USER=1
    fi
}

# One try of e2e_start_desktop; false when openbox does not come up on the server started.
e2e_start_desktop_once() {
    local attempt i n xvfb=
    # A display of its own, picked at random well above those that desktops and other servers take
    # (a nested Xwayland may hold a low one without a lock file); a server that cannot have it ends,
    # and another number is tried.
    for attempt in $(seq 1 10); do
        n=$((RANDOM % 500 + 100))
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 "${E2E_SCREEN:-1280x1024x24}" -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
        xvfb=$!
        E2E_PIDS+=($xvfb)
        for i in $(seq 1 50); do
            kill -0 "$xvfb" 2>/dev/null || break
            # Answered, and by this server: one that lost the display to another ends at once.
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                sleep 0.2
                kill -0 "$xvfb" 2>/dev/null && break 2
                break
            fi
            sleep 0.1
        done
        kill "$xvfb" 2>/dev/null || true
        xvfb=
    done
    [ -n "$xvfb" ] || e2e_fail "Xvfb did not start"
    E2E_XVFB_PID=$xvfb
    export DISPLAY=":$n"
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_OPENBOX_PID=$!
    E2E_PIDS+=($!)
    # Up to 20 s: on a busy two-core machine openbox has been seen to take more than 10.
    for i in $(seq 1 200); do
        wmctrl -m >/dev/null 2>&1 && return 0
        # Ended at once: the server it was given is gone.
        kill -0 "$E2E_OPENBOX_PID" 2>/dev/null || break
        sleep 0.1
    done
    cat "$E2E_TMP/openbox.log" >&2 || true
    return 1
}

# Starts Xvfb on a free display and openbox on it; E2E_SCREEN gives another screen size. A server
# can be lost to another one that took the same display at the same moment: then the whole desktop
# is started again on another number.
e2e_start_desktop() {
    local try
    for try in 1 2 3; do
        e2e_start_desktop_once && return 0
        kill "$E2E_OPENBOX_PID" "$E2E_XVFB_PID" 2>/dev/null || true
        e2e_log "openbox did not start on $DISPLAY; another display"
    done
    e2e_fail "openbox did not start"
}

# Starts the program (extra arguments go to the environment through env), output to app.log.
# The program's own arguments are those in the array E2E_APP_ARGS.
# With E2E_FAKETIME='2025-03-03 10:03:00' its clock starts at that moment and runs on from there.
e2e_start_app() {
    local fake=() lib
    if [ -n "${E2E_FAKETIME:-}" ]; then
        lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 2>/dev/null | head -n1 || true)
        [ -n "$lib" ] || e2e_fail "libfaketime not found"
        # Preloaded rather than run through faketime(1), so that E2E_APP_PID is the program itself.
        fake=(LD_PRELOAD="$lib" FAKETIME="@$E2E_FAKETIME" FAKETIME_DONT_FAKE_MONOTONIC=1)
    fi
    (cd "$E2E_CWD" && exec env "${fake[@]}" "$@" "$E2E_BIN" "${E2E_APP_ARGS[@]}") >"$E2E_TMP/app.log" 2>&1 &
    E2E_APP_PID=$!
    E2E_FAKED_PIDS+=("$E2E_APP_PID") # with E2E_FAKETIME or a preload of the caller's
}

# Waits until a window titled exactly $1 is mapped; prints its id.
e2e_wait_window() {
    local title=$1 timeout=${2:-20} i id
    for i in $(seq 1 $((timeout * 10))); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        if [ -n "${E2E_APP_PID:-}" ] && ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
            cat "$E2E_TMP/app.log" >&2 || true
            e2e_fail "the program ended while waiting for \"$title\""
        fi
        sleep 0.1
    done
    return 1
}

# Waits for the program to end; its exit status must be $1 (default 0).
e2e_wait_exit() {
    local expected=${1:-0} timeout=${2:-20} i status
    for i in $(seq 1 $((timeout * 10))); do
        if ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
            status=0
            wait "$E2E_APP_PID" || status=$?
            E2E_APP_PID=
            [ "$status" -eq "$expected" ] || { cat "$E2E_TMP/app.log" >&2; e2e_fail "exit status $status, wanted $expected"; }
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "the program did not end within ${timeout}s"
}

# Closes the window titled $1 through the window manager, as its close box would.
e2e_close_window() {
    wmctrl -F -c "$1" || e2e_fail "wmctrl could not close \"$1\""
}

e2e_ini() { echo "$XDG_CONFIG_HOME/TovraAlarm.INI"; }

# In the settings dialog (window $1), from the keyboard, so that it holds whatever room the fonts
# give the controls: selects the first alarm of the list, which has the focus when the dialog opens.
e2e_select_first_alarm() {
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    xdotool key --delay 50 Home
    sleep 0.2
}

# Then presses Test: Tab passes Add, Edit and Remove to it.
e2e_press_test() {
    xdotool key --delay 50 Tab Tab Tab Tab space
}

# The program's one window that the taskbar lists.
taskbar_entry() {
    local w
    for w in $(xdotool search --pid "$E2E_APP_PID" 2>/dev/null); do
        xprop -id "$w" WM_STATE 2>/dev/null | grep -q "window state" || continue
        xprop -id "$w" _NET_WM_STATE 2>/dev/null | grep -q SKIP_TASKBAR && continue
        echo "$w"
        return 0
    done
    return 1
}
