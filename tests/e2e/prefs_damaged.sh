#!/usr/bin/env bash
# A damaged or binary preferences file: the program starts with the defaults, and at exit the file
# holds every key with a valid value, which the next run reads back unchanged.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/prefs_lib.sh"

e2e_start_desktop

damage_binary() {
    # Every byte value, NUL and line ends, brackets and equals signs included.
    local i
    for i in $(seq 1 16); do
        printf "$(printf '\\%03o' $(seq 0 255))"
    done >"$(e2e_ini)"
}
damage_cut_short() {
    printf '[Settings]\nApplicationCaption=\nWindowCaption=7x\nAlarmInFront=tr\nAlarmCount=\n[Alarm.1\nStartHour=9' >"$(e2e_ini)"
}
damage_empty() {
    : >"$(e2e_ini)"
}
damage_one_long_line() {
    head -c 2000000 /dev/zero | tr '\0' '=' >"$(e2e_ini)"
}
damage_utf16() {
    # Saved by an editor as UTF-16: no line reads as a section of ours.
    printf '\xff\xfe[\0S\0e\0t\0t\0i\0n\0g\0s\0]\0\r\0\n\0A\0l\0a\0r\0m\0C\0o\0u\0n\0t\0=\x003\0\r\0\n\0' >"$(e2e_ini)"
}

for damage in binary cut_short empty one_long_line utf16; do
    e2e_log "damaged file: $damage"
    rm -f "$(e2e_ini)"
    "damage_$damage"
    run_and_close
    ini_expect_defaults
    # The default alarm of the first run, not an alarm made from the damage.
    ini_expect Settings AlarmCount 1
    ini_expect Alarm.1 Message "Time to stretch"
    cp "$(e2e_ini)" "$E2E_TMP/repaired.ini"
    run_and_close
    cmp -s "$(e2e_ini)" "$E2E_TMP/repaired.ini" || { diff "$E2E_TMP/repaired.ini" "$(e2e_ini)" >&2 || true; e2e_fail "the file written after \"$damage\" does not read back as written"; }
done
e2e_log ok
