#!/usr/bin/env bash
# Another local user can neither block the program nor make it create a file where they choose.
# With XDG_RUNTIME_DIR unset, that user has made the runtime folder's stand-in under the user's name
# in the shared temporary folder, and put a link and a locked file where the lock would go. The
# program passes their folder over, keeps its lock and socket in a 0700 folder of its own, and
# starts at once. Needs root, to make the second user.
source "$(dirname "$0")/lib.sh"

e2e_other_user tovra-e2e-lock
other=$E2E_OTHER
shared=$(mktemp -d /tmp/tovra-e2e-shared.XXXXXX)
chmod 1777 "$shared"
holders=()
cleanup_other() {
    local pid
    for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$shared"
    e2e_cleanup
}
trap cleanup_other EXIT
as_other() { runuser -u "$other" -- "$@"; }

e2e_start_desktop

user=$(id -un)
# The lock's old names: a hash of the preferences file's path.
prefs="$(readlink -f "$XDG_CONFIG_HOME")/TovraAlarm.INI"
hash=$(printf '%s' "$prefs" | sha256sum | cut -c1-16)
theirs="$shared/runtime-$user"
victim="$shared/victim"
as_other mkdir -m 777 "$theirs"
for folder in "$shared" "$theirs"; do
    as_other ln -s "$victim" "$folder/tovra-alarm-$hash.lock"
    as_other ln -s "$victim.socket" "$folder/tovra-alarm-$hash.socket"
done

# Starts the program as this user with the shared temporary folder and no runtime folder; fails
# unless its clock window shows within 4 s (a blocked start waits 5 s, then gives up).
start_checked() {
    local t0 elapsed
    t0=$(date +%s%3N)
    e2e_start_app -u XDG_RUNTIME_DIR TMPDIR="$shared"
    e2e_wait_window Tovra 10 >/dev/null || e2e_fail "no clock window ($1)"
    elapsed=$(( $(date +%s%3N) - t0 ))
    e2e_log "clock window after ${elapsed} ms ($1)"
    [ "$elapsed" -lt 4000 ] || e2e_fail "the start waited ${elapsed} ms ($1)"
    [ ! -e "$victim" ] && [ ! -L "$victim" ] || e2e_fail "a file was made at the other user's chosen path ($1)"
    [ -z "$(find "$shared" -mindepth 1 -user "$user" -print -quit)" ] ||
        e2e_fail "the program made something in the shared folder: $(find "$shared" -mindepth 1 -user "$user")"
    local own="$HOME/.cache/tovra-alarm"
    [ -f "$own/tovra-alarm-$hash.lock" ] || e2e_fail "no lock in the user's own folder $own ($1)"
    [ "$(stat -c '%U %a' "$own")" = "$user 700" ] || e2e_fail "$own is $(stat -c '%U %a' "$own"), not $user 700"
    [ -S "$own/tovra-alarm-$hash.socket" ] || e2e_fail "no socket in $own ($1)"
    # A second start finds the first through that folder.
    local status=0
    (cd "$E2E_CWD" && env -u XDG_RUNTIME_DIR TMPDIR="$shared" timeout 20 "$E2E_BIN") >"$E2E_TMP/again.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { cat "$E2E_TMP/again.log" >&2; e2e_fail "a second start ended with status $status ($1)"; }
    e2e_close_window Tovra
    e2e_wait_exit 0
}

start_checked "links planted"

# Now a locked file of theirs at each old name.
for folder in "$shared" "$theirs"; do
    as_other rm -f "$folder/tovra-alarm-$hash.lock"
    as_other touch "$folder/tovra-alarm-$hash.lock"
    # The lock's descriptor passes to sleep, whose pid is the one written.
    as_other bash -c 'exec 9<>"$1" && flock 9 && echo $$ >"$2" && exec sleep 60' _ \
        "$folder/tovra-alarm-$hash.lock" "$shared/holder.pid" &
    E2E_PIDS+=($!)
    for _ in $(seq 50); do [ -s "$shared/holder.pid" ] && break; sleep 0.1; done
    [ -s "$shared/holder.pid" ] || e2e_fail "the other user could not lock $folder"
    holders+=("$(cat "$shared/holder.pid")")
    rm -f "$shared/holder.pid"
done
start_checked "locked files planted"
e2e_log "ok"
