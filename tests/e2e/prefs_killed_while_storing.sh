#!/usr/bin/env bash
# A kill at each write, fsync and rename of the preferences store, at exit and at a change, leaves
# the file as it was before or as it is after the store, whole, and the next start works. strace attaches to the running
# program just before it is closed and sends it SIGKILL at the chosen call (-e inject=...:signal=KILL).
source "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || e2e_fail "strace is not installed"

e2e_start_desktop
ini=$(e2e_ini)
old="$E2E_TMP/old.ini"
new="$E2E_TMP/new.ini"
# A hand-edited file that the exit store changes: it lacks keys the program writes, and has a
# section of its own that the store keeps.
grep -v 'StrikeOut' "$E2E_SRC/tests/fuzz/seeds/inifile/first-run.ini" >"$old"
printf '\n[Mine]\nkept=yes\n' >>"$old"

# The clock window of the program just started (not one that a killed program left for a moment).
own_clock() {
    local i id
    for i in $(seq 1 200); do
        id=$(xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name '^Tovra$' 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        kill -0 "$E2E_APP_PID" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# Closes the window $1 through the window manager; it may need a moment to list a new window.
close_clock() {
    local i
    for i in $(seq 1 50); do
        wmctrl -i -c "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    e2e_fail "wmctrl could not close the clock window $1"
}

# Starts the program on a fresh copy of $1 (or without a file when $1 is empty), waits for its
# clock window, attaches strace with the remaining arguments, then does $ACTION: "close" closes the
# clock window (the exit store); "move" moves it (the store at a change), records the file that
# store wrote in $moved when RECORD is set, and closes the window if no kill ended the program.
# Waits until the program has ended. The trace is in $E2E_TMP/trace.
ACTION=close
RECORD=
moved="$E2E_TMP/moved.ini"
run_traced() {
    local start=$1; shift
    rm -f "$ini" "$XDG_CONFIG_HOME"/.TovraAlarm.INI.tmp-*
    [ -z "$start" ] || cp "$start" "$ini"
    e2e_start_app
    local clock
    clock=$(own_clock) || e2e_fail "no clock window"
    # A move right after the window manager placed the window is not the user's and stores nothing.
    [ "$ACTION" != move ] || sleep 1.7
    strace -o "$E2E_TMP/trace" -y -p "$E2E_APP_PID" -e trace=write,fsync,rename "$@" 2>"$E2E_TMP/strace.log" &
    local tracer=$! i
    for i in $(seq 1 100); do
        [ "$(awk '/^TracerPid/ { print $2 }' "/proc/$E2E_APP_PID/status" 2>/dev/null)" = "$tracer" ] && break
        sleep 0.05
    done
    if [ "$ACTION" = move ]; then
        xdotool windowmove "$clock" 520 330
        for i in $(seq 1 60); do
            kill -0 "$E2E_APP_PID" 2>/dev/null || break
            if [ -n "$RECORD" ] && [ -e "$ini" ] && ! cmp -s "$ini" "${start:-/dev/null}"; then
                sleep 0.2; cp "$ini" "$moved"; break
            fi
            sleep 0.05
        done
        kill -0 "$E2E_APP_PID" 2>/dev/null && close_clock "$clock"
    else
        close_clock "$clock"
    fi
    for i in $(seq 1 200); do kill -0 "$E2E_APP_PID" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$E2E_APP_PID" 2>/dev/null && e2e_fail "the program did not end"
    wait "$E2E_APP_PID" 2>/dev/null || true
    E2E_APP_PID=
    wait "$tracer" 2>/dev/null || true
}

# The store's calls of kind $1 (write, fsync, rename) in the trace: their 1-based positions among
# all traced calls of that kind. The store's calls are those on a file or folder in the config folder.
store_calls() { grep "^$1(" "${2:-$E2E_TMP/trace}" | grep -nF "$XDG_CONFIG_HOME" | cut -d: -f1; }
killed() { grep -q 'killed by SIGKILL' "$E2E_TMP/trace"; }

# The file must be the one before the store ($1, or none) or the one after, byte for byte.
check_whole() {
    local before=$1 what=$2
    if [ -z "$before" ] && [ ! -e "$ini" ]; then echo absent; return 0; fi
    [ -e "$ini" ] || e2e_fail "$what: the file is gone"
    if [ -n "$before" ] && cmp -s "$ini" "$before"; then echo old; return 0; fi
    cmp -s "$ini" "$new" && { echo new; return 0; }
    [ "$ACTION" = move ] && cmp -s "$ini" "$moved" && { echo moved; return 0; }
    diff "$new" "$ini" >&2 || true
    e2e_fail "$what: the file is neither the old nor the new one"
}

# The next start reads what is there and stores the new file at exit.
check_next_start() {
    local what=$1
    e2e_start_app
    local clock
    clock=$(own_clock) || { cat "$E2E_TMP/app.log" >&2; e2e_fail "$what: the next start showed no clock window"; }
    close_clock "$clock"
    e2e_wait_exit 0
    cmp -s "$ini" "$new" && return 0
    [ "$ACTION" = move ] && cmp -s "$ini" "$moved" && return 0
    diff "$new" "$ini" >&2 || true
    e2e_fail "$what: the next start did not store the new file"
}


# Kills the program at the store's call $4 of kind $3 (write, fsync or rename), starting from the
# file $1 (none when empty), first at position $5 of the dry run's trace. Other calls of the same
# kind before it (the event loop's wake-ups write too) can differ from run to run, so the position
# is found again from each run's trace until the kill hits the store's own call. Sets $result to
# "old" or "new", the file found after the kill.
kill_at_store_call() {
    local start=$1 label=$2 call=$3 k=$4 n=$5 attempt last seen
    for attempt in 1 2 3 4 5 6 7 8; do
        run_traced "$start" -e inject=$call:signal=KILL:when="$n"
        result=$(check_whole "$start" "$label, kill at $call $k")
        mapfile -t seen < <(store_calls $call)
        last=$(grep "^$call(" "$E2E_TMP/trace" | tail -n1)
        if killed && [[ "$last" == *"$XDG_CONFIG_HOME"* ]] && [ "${#seen[@]}" -eq "$k" ]; then
            return 0
        fi
        if [ "${#seen[@]}" -ge "$k" ]; then n=${seen[$((k - 1))]}; else n=$((n + 1)); fi
    done
    e2e_fail "$label: no kill hit the store's $call $k"
}

for start in "$old" ""; do
    label=$([ -n "$start" ] && echo "with a file" || echo "without a file")

    # The run without a kill: what the store writes, and where.
    run_traced "$start"
    killed && e2e_fail "$label: killed without an injection"
    cp "$ini" "$new"
    [ -z "$start" ] || cp "$new" "$E2E_TMP/new-with-file.ini"
    cp "$E2E_TMP/trace" "$E2E_TMP/dry-trace"
    [ -z "$start" ] || grep -qx 'kept=yes' "$new" || e2e_fail "$label: the store lost the file's own section"
    declare -A count
    for call in write fsync rename; do count[$call]=$(store_calls $call | wc -l); done
    [ "${count[write]}" -ge 1 ] && [ "${count[rename]}" -ge 1 ] || e2e_fail "$label: no store seen in the trace"
    e2e_log "$label: the store makes ${count[write]} write(s), ${count[fsync]} fsync(s), ${count[rename]} rename(s)"

    # Each call of the store.
    for call in write fsync rename; do
        mapfile -t positions < <(store_calls $call "$E2E_TMP/dry-trace")
        for k in $(seq 1 "${count[$call]}"); do
            kill_at_store_call "$start" "$label" "$call" "$k" "${positions[$((k - 1))]}"
            e2e_log "$label: killed at the store's $call $k: the file is the $result one"
            if [ "$call" = rename ] && [ -n "$start" ] && [ "$result" != old ]; then
                e2e_fail "$label: a kill before the rename left the new file"
            fi
            check_next_start "$label, after the kill at $call $k"
        done
    done

    # A few of the program's other writes during the exit, spread over them: the file is untouched
    # or stored, and the next start works.
    total=$(grep -c '^write(' "$E2E_TMP/dry-trace" || true)
    mapfile -t own < <(store_calls write "$E2E_TMP/dry-trace")
    for n in $(printf '%s\n' 1 $((total / 3)) $((2 * total / 3)) "$total" | awk '$1 > 0' | sort -un); do
        [[ " ${own[*]} " == *" $n "* ]] && continue
        run_traced "$start" -e inject=write:signal=KILL:when="$n"
        result=$(check_whole "$start" "$label, kill at write $n of $total")
        e2e_log "$label: killed at write $n of the exit's $total: the file is the $result one"
        check_next_start "$label, after the kill at write $n"
    done
done
# The store at a change, made by moving the clock window, on the hand-edited file: the kill hits
# each of its calls, which come before those of the exit store.
ACTION=move
new="$E2E_TMP/new-with-file.ini"
RECORD=1 run_traced "$old"
[ -s "$moved" ] && ! cmp -s "$moved" "$old" || e2e_fail "moving the clock window stored nothing"
cp "$E2E_TMP/trace" "$E2E_TMP/dry-trace"
for call in write fsync rename; do
    mapfile -t positions < <(store_calls $call "$E2E_TMP/dry-trace")
    # The store at the change comes first in the trace and makes as many calls of each kind as the
    # exit store did.
    [ "${#positions[@]}" -ge "${count[$call]}" ] || e2e_fail "at a change: fewer calls of $call than a store makes"
    for k in $(seq 1 "${count[$call]}"); do
        kill_at_store_call "$old" "at a change" "$call" "$k" "${positions[$((k - 1))]}"
        e2e_log "at a change: killed at the store's $call $k: the file is the $result one"
        check_next_start "at a change, after the kill at $call $k"
    done
done
e2e_log "ok"
