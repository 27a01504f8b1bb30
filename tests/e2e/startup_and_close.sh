#!/usr/bin/env bash
# The clock window appears, and closing it through the window manager ends the program cleanly.
source "$(dirname "$0")/lib.sh"

e2e_start_desktop
e2e_start_app
id=$(e2e_wait_window Tovra) || e2e_fail "the clock window \"Tovra\" did not appear"
e2e_log "clock window $id"
e2e_close_window Tovra
e2e_wait_exit 0
e2e_log "ok"
