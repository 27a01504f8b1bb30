#!/usr/bin/env bash
# Another local user who reaches the program's socket (its folder and the socket opened to them by
# mistake) is not heard: the connection closes without an answer, the pause they ask for does not
# happen, and the program still answers its own user. Needs root, to make the second user.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/alarm_lib.sh"

e2e_other_user tovra-e2e-ctl
other=$E2E_OTHER

e2e_start_desktop
write_alarm_ini
e2e_start_app
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"
socket=
for _ in $(seq 50); do socket=$(ls "$XDG_RUNTIME_DIR"/tovra-alarm-*.socket 2>/dev/null | head -n1 || true); [ -n "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || e2e_fail "no socket in $XDG_RUNTIME_DIR"

# The way to the socket opened to everybody, as a careless setup might.
chmod 711 "$E2E_TMP" "$XDG_RUNTIME_DIR"
chmod 666 "$socket"
heard=$(runuser -u "$other" -- python3 - "$socket" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.settimeout(3)
s.connect(sys.argv[1])
# The program may close the connection before the request is even written: that too is no answer.
try:
    s.sendall(b"tovra-alarm/1 pause 30\n")
    data = s.recv(100)
except (BrokenPipeError, ConnectionResetError):
    data = b""
print("answer:" + data.decode(errors="replace"))
PY
) || e2e_fail "the other user could not reach the socket at all: the case is not made"
e2e_log "the other user heard \"$heard\""
[ "$heard" = "answer:" ] || e2e_fail "the other user was answered: $heard"

status=$(cd "$E2E_CWD" && timeout 20 "$E2E_BIN" --status) || e2e_fail "the program did not answer its own user"
e2e_log "its own user: $status"
[[ $status =~ ^Next\ alarm ]] || e2e_fail "the other user's pause happened: $status"
e2e_close_window Tovra
e2e_wait_exit 0
e2e_log ok
