#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the program the normal way: the windows close, the preferences
# are stored, and it ends with status 0 — also while the settings dialog is open over the clock.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/prefs_lib.sh"

e2e_start_desktop

for sig in TERM INT HUP; do
    for with_dialog in no yes; do
        e2e_log "SIG$sig, settings dialog open: $with_dialog"
        rm -f "$(e2e_ini)"
        e2e_start_app
        clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
        if [ "$with_dialog" = yes ]; then
            # Setup: the first of the clock window's three buttons.
            xdotool mousemove --window "$clock" 14 42 click 1
            e2e_wait_window "Tovra Alarm Settings" 10 >/dev/null || e2e_fail "Setup did not open the settings dialog"
        fi
        sleep 0.3
        [ ! -e "$(e2e_ini)" ] || e2e_fail "the file was written before the end"
        kill -s "$sig" "$E2E_APP_PID"
        e2e_wait_exit 0 10
        [ -f "$(e2e_ini)" ] || e2e_fail "SIG$sig ended the program without storing the preferences"
        if [ "$with_dialog" = yes ]; then
            ini_expect_defaults shown
            # Stored after the dialog was shown: its centred place, not the designed one.
            [ "$(ini_get "$(e2e_ini)" Settings Left),$(ini_get "$(e2e_ini)" Settings Top)" != "348,213" ] ||
                e2e_fail "the settings dialog's place is the designed one: stored before it was shown?"
        else
            ini_expect_defaults
        fi
    done
done
e2e_log ok
