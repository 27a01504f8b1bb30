#!/usr/bin/env bash
# HoldCalendar=PATH: during a busy event of a local calendar the alarm due waits, the taskbar says
# why, and the alarm opens once when the event ends; a transparent event around it holds nothing.
source "$(dirname "$0")/hold_lib.sh"

# Berlin time, as the calendar's events are: 10:17:50 there is 9:17:50 UTC.
export E2E_FAKETIME="2025-03-03 10:17:50"
e2e_start_desktop

# A weekly meeting since the Monday before, 10:00 to 10:18:12 Berlin time, so this Monday's ends 12 s
# after the alarm's 10:18; beside it a transparent "free" reminder over the whole morning.
calendar="$E2E_TMP/work.ics"
sed 's/$/\r/' >"$calendar" <<'ICS'
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//e2e//EN
BEGIN:VTIMEZONE
TZID:Europe/Berlin
BEGIN:STANDARD
DTSTART:19701025T030000
RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU
TZOFFSETFROM:+0200
TZOFFSETTO:+0100
END:STANDARD
BEGIN:DAYLIGHT
DTSTART:19700329T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU
TZOFFSETFROM:+0100
TZOFFSETTO:+0200
END:DAYLIGHT
END:VTIMEZONE
BEGIN:VEVENT
UID:standup@e2e
SUMMARY:Stand-up
DTSTART;TZID=Europe/Berlin:20250224T100000
DTEND;TZID=Europe/Berlin:20250224T101812
RRULE:FREQ=WEEKLY;BYDAY=MO
END:VEVENT
BEGIN:VEVENT
UID:focus@e2e
SUMMARY:Focus time
TRANSP:TRANSPARENT
DTSTART;TZID=Europe/Berlin:20250303T090000
DTEND;TZID=Europe/Berlin:20250303T120000
END:VEVENT
END:VCALENDAR
ICS

write_hold_ini "HoldCalendar=$calendar"
e2e_start_app TZ=Europe/Berlin
e2e_wait_window Tovra >/dev/null || e2e_fail "no clock window"
expect_title "Held: in a meeting"

# 10:18 passes during the stand-up.
expect_no_alarm 15 "during the meeting"
expect_title "Held: in a meeting"

# The stand-up ends at 10:18:12 while the transparent event goes on: the alarm opens once.
expect_one_alarm 10 "after the meeting ended"
expect_no_alarm 5 "a second time"
expect_title "1[45]:[0-9][0-9]"
grep -q "calendar" "$E2E_TMP/app.log" && e2e_fail "a message about the calendar: $(cat "$E2E_TMP/app.log")"
e2e_close_window Tovra
e2e_wait_exit 0
e2e_log ok
