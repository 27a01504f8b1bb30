#!/usr/bin/env bash
# Helpers of the preferences scenarios: reading TovraAlarm.INI from the outside and one whole run.
# Source it after lib.sh.

# The moment every run starts at: a Monday at 10:03, so the default alarm (every 15 minutes from
# 8:00) is next due at 10:18 and never fires while a scenario runs.
export E2E_FAKETIME=${E2E_FAKETIME:-2025-03-03 10:03:00}

# The value of KEY in SECTION of FILE as it stands there (names compared case-blind, the first of
# duplicates, as the program reads them); status 1 when absent.
ini_get() {
    LC_ALL=C awk -v s="$2" -v k="$3" '
        BEGIN { s = tolower(s); k = tolower(k); found = 0 }
        { sub(/\r$/, "") }
        /^[ \t]*\[/ {
            line = $0; sub(/^[ \t]*\[/, "", line); i = index(line, "]")
            if (i > 0) { name = substr(line, 1, i - 1); gsub(/^[ \t]+|[ \t]+$/, "", name); ins = (tolower(name) == s); next }
        }
        ins && !/^[ \t]*;/ {
            i = index($0, "=")
            if (i > 0) {
                key = substr($0, 1, i - 1); gsub(/^[ \t]+|[ \t]+$/, "", key)
                if (tolower(key) == k) { print substr($0, i + 1); found = 1; exit }
            }
        }
        END { exit !found }' "$1"
}

# Fails unless KEY in SECTION of the preferences file holds exactly VALUE.
ini_expect() {
    local section=$1 key=$2 want=$3 got
    got=$(ini_get "$(e2e_ini)" "$section" "$key") || e2e_fail "[$section] $key is missing"
    [ "$got" = "$want" ] || e2e_fail "[$section] $key is \"$got\", wanted \"$want\""
}

# The file's section and key lines, in order, without blank lines and line ends.
ini_lines() {
    LC_ALL=C sed -e 's/\r$//' -e '/^[[:space:]]*$/d' "$1"
}

# Every key a run writes, with the value a run without a file writes; "~" marks a value that depends
# on the screen (position, font size at its resolution), which must then be a whole number.
DEFAULT_FILE_LINES=(
    "[Settings]" "Left=348" "Top=213" "Font.Name=MS Sans Serif" "Font.Size=~" "Font.Bold=0" "Font.Italic=0"
    "Font.Underline=0" "Font.StrikeOut=0" "ApplicationCaption=3" "WindowCaption=2" "AlarmInFront=1"
    "AlarmAGressive=1" "AlarmCount=1" "Alarm1On=1"
    "[Alarm.1]" "StartHour=8" "StartMinute=0" "EndHour=17" "EndMinute=0" "Repeating=1" "Interval=15"
    "Message=Time to stretch" "Dismiss=0" "Picture=Alarm.bmp" "AutoDismiss=0" "OnMonday=1" "OnTuesday=1"
    "OnWednesday=1" "OnThursday=1" "OnFriday=1" "OnSaturday=0" "OnSunday=0"
    "[Clock]" "Left=~" "Top=~" "Font.Name=Arial" "Font.Size=~" "Font.Bold=0" "Font.Italic=0" "Font.Underline=0"
    "Font.StrikeOut=0"
)

# Fails unless every key of DEFAULT_FILE_LINES is in the file with its value, wherever it stands;
# the dialog's position is taken as screen-dependent too when $1 is "shown".
ini_expect_defaults() {
    local section= entry key want got
    for entry in "${DEFAULT_FILE_LINES[@]}"; do
        if [[ $entry == \[*\] ]]; then section=${entry:1:-1}; continue; fi
        key=${entry%%=*}
        want=${entry#*=}
        if [ "${1:-}" = shown ] && [ "$section" = Settings ] && { [ "$key" = Left ] || [ "$key" = Top ]; }; then
            want="~"
        fi
        got=$(ini_get "$(e2e_ini)" "$section" "$key") || e2e_fail "[$section] $key is missing"
        if [ "$want" = "~" ]; then
            [[ $got =~ ^-?[0-9]+$ ]] || e2e_fail "[$section] $key is \"$got\", wanted a whole number"
        else
            [ "$got" = "$want" ] || e2e_fail "[$section] $key is \"$got\", wanted \"$want\""
        fi
    done
}

# One run that changes nothing: start, wait for the clock window, close it through the window manager.
run_and_close() {
    e2e_start_app
    e2e_wait_window Tovra >/dev/null || e2e_fail "the clock window did not appear"
    sleep 0.3
    e2e_close_window Tovra
    e2e_wait_exit 0
}
