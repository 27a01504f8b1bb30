#!/usr/bin/env bash
# A file edited by hand (section and key names in other letter case, hexadecimal numbers, "true",
# a quoted message, a comment, an unknown section) starts, and is rewritten at exit with the values
# as they were read, the names as the user spelled them and the unknown section kept.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/prefs_lib.sh"

e2e_start_desktop
cat >"$(e2e_ini)" <<'INI'
; edited by hand
[settings]
applicationcaption=0x1
WINDOWCAPTION=$0
alarminfront=true
AlarmAgressive=0
alarmcount=2
alarm1on=1
Alarm2On=5

[alarm.1]
starthour=0x8
StartMinute=$1E
endhour=0X10
Repeating=1
Interval=abc
Message = "Stretch, then 100% of a "break" "
Picture=Alarm.bmp
onsaturday=1

[My Notes]
Remember=to drink water

[ALARM.2]
StartHour=9
EndHour=12
Interval=0x1E
Message='Look away'
Picture=Alarm.bmp

[clock]
left=200
TOP=$96
INI
cp "$(e2e_ini)" "$E2E_TMP/edited.ini"
run_and_close

ini_expect settings ApplicationCaption 1
ini_expect settings WindowCaption 0
ini_expect settings AlarmInFront 1          # "true" is no number: the default
ini_expect settings AlarmAgressive 0
ini_expect settings AlarmCount 2
ini_expect settings Alarm1On 1
ini_expect settings Alarm2On 1              # any non-zero number is true
ini_expect alarm.1 StartHour 8
ini_expect alarm.1 StartMinute 30
ini_expect alarm.1 EndHour 16
ini_expect alarm.1 Interval 15              # abc: the default
# Read without the blanks around it and its enclosing quotes; written in one more pair of quotes,
# since its own last character is a blank that a read would drop.
ini_expect alarm.1 Message '"Stretch, then 100% of a "break" "'
ini_expect alarm.1 OnSaturday 1
ini_expect alarm.1 OnSunday 0
ini_expect alarm.1 Dismiss 120              # absent: the default of a stored alarm
ini_expect alarm.2 StartHour 9
ini_expect alarm.2 Interval 30
ini_expect alarm.2 Message 'Look away'
ini_expect clock Left 200
ini_expect clock Top 150
ini_expect "My Notes" Remember "to drink water"

ini=$(e2e_ini)
# Names keep the user's spelling; no second section or key of another letter case was added.
for line in '; edited by hand' '[settings]' '[alarm.1]' '[My Notes]' '[ALARM.2]' '[clock]' \
    'applicationcaption=1' 'WINDOWCAPTION=0' 'AlarmAgressive=0' 'alarmcount=2' 'starthour=8' 'TOP=150'; do
    grep -qxF -- "$line" "$ini" || { cat "$ini" >&2; e2e_fail "the line \"$line\" is gone"; }
done
for name in settings alarm.1 alarm.2 clock; do
    [ "$(grep -ci "^\[$name\]$" "$ini")" -eq 1 ] || { cat "$ini" >&2; e2e_fail "section [$name] is there more than once"; }
done
for key in AlarmAGressive alarminfront StartHour Message Left; do
    [ "$(grep -ci "^$key *=" "$ini")" -le 2 ] || { cat "$ini" >&2; e2e_fail "key $key was added again"; }
done
[ "$(grep -ci '^alarmagressive=' "$ini")" -eq 1 ] || e2e_fail "the Agressive option is stored twice"
# The unknown section stays where it was, between the two alarms.
order=$(grep '^\[' "$ini" | tr '\n' ' ')
[ "$order" = "[settings] [alarm.1] [My Notes] [ALARM.2] [clock] " ] || e2e_fail "sections now stand as: $order"

# What was written reads back the same: a second run leaves the file unchanged.
cp "$ini" "$E2E_TMP/rewritten.ini"
run_and_close
cmp -s "$ini" "$E2E_TMP/rewritten.ini" || { diff "$E2E_TMP/rewritten.ini" "$ini" >&2 || true; e2e_fail "the second run changed the file"; }
e2e_log ok
