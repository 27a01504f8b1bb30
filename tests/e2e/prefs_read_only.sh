#!/usr/bin/env bash
# A preferences file that cannot be written (its folder 0555, or the file itself 0444): the store at a
# change (the settings dialog closed) shows the error box, titled with the program's name; at exit the
# store's box stays until it is answered; then the program ends with status 0 and the old file is
# unchanged. The store honours the mode bits itself, so this holds for root too.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/prefs_lib.sh"

e2e_start_desktop

# Waits for the next box titled "Tovra Alarm" and answers it with Return; fails when none comes.
answer_error_box() {
    local box
    box=$(e2e_wait_window "Tovra Alarm" 10) || e2e_fail "no error box appeared"
    xdotool windowactivate --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers Return
    for _ in $(seq 50); do
        xdotool getwindowname "$box" >/dev/null 2>&1 || return 0
        xprop -id "$box" WM_STATE 2>/dev/null | grep -q Normal || return 0
        sleep 0.1
    done
    e2e_fail "the error box did not close on Return"
}

for what in folder file; do
    e2e_log "read-only $what"
    chmod 0700 "$XDG_CONFIG_HOME"
    rm -f "$(e2e_ini)"
    run_and_close
    cp -p "$(e2e_ini)" "$E2E_TMP/before.ini"
    if [ "$what" = folder ]; then chmod 0555 "$XDG_CONFIG_HOME"; else chmod 0444 "$(e2e_ini)"; fi

    e2e_start_app
    clock=$(e2e_wait_window Tovra) || e2e_fail "no clock window"
    # Showing the dialog moves it to the centre, so this run has a new place to store.
    xdotool mousemove --window "$clock" 14 42 click 1
    e2e_wait_window "Tovra Alarm Settings" 10 >/dev/null || e2e_fail "Setup did not open the settings dialog"
    sleep 0.3
    e2e_close_window "Tovra Alarm Settings"
    # Closing the dialog is a change: its store is refused and says so.
    answer_error_box
    e2e_close_window Tovra
    # The exit store's box waits for its answer, with the program still running.
    box=$(e2e_wait_window "Tovra Alarm" 10) || e2e_fail "no error box at exit"
    sleep 2
    xprop -id "$box" WM_STATE 2>/dev/null | grep -q Normal || e2e_fail "the error box at exit did not stay"
    kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended before the box at exit was answered"
    answer_error_box
    e2e_wait_exit 0 10
    cmp -s "$(e2e_ini)" "$E2E_TMP/before.ini" || e2e_fail "the old file was changed"
    leftovers=$(find "$XDG_CONFIG_HOME" -mindepth 1 ! -name TovraAlarm.INI)
    [ -z "$leftovers" ] || e2e_fail "left beside the file: $leftovers"
    chmod 0700 "$XDG_CONFIG_HOME"
    chmod 0600 "$(e2e_ini)"
done
e2e_log ok
