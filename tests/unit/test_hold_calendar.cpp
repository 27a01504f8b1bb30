// SPDX-License-Identifier: MIT
// The calendar hold against iCalendar files in a temporary folder, under the platform's fake clock.
#include "platform/DateTime.h"
#include "services/HoldSources.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

using namespace vcl;

namespace
{
// Pumps the event loop until the predicate holds or the deadline passes. Signals and timers of the
// code under test are delivered only while this loop runs. The predicate is asked before the first
// pass and once more at the end, so a condition met during the last pass still counts. A predicate
// that is never true turns the call into a plain pause of ms milliseconds.
template<class F> bool waitFor(F done, int ms = 3000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// iCalendar ends its lines with CR LF, so each LF of the literal is widened; the text passed in
// must hold bare LFs only. An existing file is truncated and rewritten in place. A failed ASSERT
// leaves only this helper, not the calling test.
void write(const QString& path, const char* text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(text).replace("\n", "\r\n"));
}

// A weekly meeting on Mondays 10:00 to 11:00 Berlin time (9:00 UTC in winter, 8:00 in summer), the
// 10th of March left out, the 17th moved to 14:00, one more on Wednesday the 5th; beside it a
// transparent all-afternoon reminder and a cancelled meeting.
const char* const kWork = R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//test//EN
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
UID:weekly@test
SUMMARY:Weekly sync
DTSTART;TZID=Europe/Berlin:20250303T100000
DTEND;TZID=Europe/Berlin:20250303T110000
RRULE:FREQ=WEEKLY;BYDAY=MO
EXDATE;TZID=Europe/Berlin:20250310T100000
RDATE;TZID=Europe/Berlin:20250305T100000
END:VEVENT
BEGIN:VEVENT
UID:weekly@test
RECURRENCE-ID;TZID=Europe/Berlin:20250317T100000
SUMMARY:Weekly sync, moved
DTSTART;TZID=Europe/Berlin:20250317T140000
DTEND;TZID=Europe/Berlin:20250317T150000
END:VEVENT
BEGIN:VEVENT
UID:reminder@test
SUMMARY:Think about lunch
TRANSP:TRANSPARENT
DTSTART:20250303T120000Z
DTEND:20250303T170000Z
END:VEVENT
BEGIN:VEVENT
UID:cancelled@test
SUMMARY:Called off
STATUS:CANCELLED
DTSTART:20250304T090000Z
DTEND:20250304T100000Z
END:VEVENT
END:VCALENDAR
)";

class CalendarHold : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedTz = qgetenv("TZ");
        // With UTC as the local zone, local time cannot pass for Berlin time: 10:00 in the file
        // becomes 9:00 here only if the TZID is honoured. tzset makes the C library take up the
        // new value.
        qputenv("TZ", "UTC");
        ::tzset();
    }
    void TearDown() override
    {
        qputenv("TZ", m_savedTz);
        ::tzset();
    }
    // A TDateTime counts days, with the time of day as the fraction, so date and time are simply
    // added. The year is fixed at 2025 to match the dates in kWork.
    static TDateTime utc(int month, int day, int hour, int minute)
    {
        return EncodeDate(2025, month, day) + EncodeTime(hour, minute, 0, 0);
    }

    QTemporaryDir m_dir;
    QByteArray m_savedTz;
    ScopedClock m_clock{utc(3, 3, 8, 0)};
};
} // namespace

TEST_F(CalendarHold, BusyDuringEachInstanceOfAWeeklyRuleWithItsExceptionsInItsTimeZone)
{
    const QString file = m_dir.filePath(QStringLiteral("work.ics"));
    write(file, kWork);
    std::unique_ptr<HoldSource> calendar = MakeCalendarHoldSource();
    calendar->watch(true, {file});
    struct Case
    {
        TDateTime at;
        bool busy;
        const char* why;
    };
    // The rows run forward in time on one source. The end of a meeting is exclusive: 9:59 is busy,
    // 10:00 is not. Berlin changes to summer time on 30 March 2025, so the 24th still has its
    // meeting at 9:00 UTC, while on the 31st it covers 8:00 to 9:00 UTC.
    const Case cases[] = {
        {utc(3, 3, 8, 59), false, "before the first, 10:00 Berlin"},
        {utc(3, 3, 9, 0), true, "the first instance, DTSTART in Berlin time"},
        {utc(3, 3, 9, 59), true, "its last minute"},
        {utc(3, 3, 10, 0), false, "its end"},
        {utc(3, 3, 13, 0), false, "a transparent event is not busy"},
        {utc(3, 4, 9, 30), false, "a cancelled event is not busy"},
        {utc(3, 5, 9, 30), true, "the RDATE"},
        {utc(3, 10, 9, 30), false, "the EXDATE"},
        {utc(3, 17, 9, 30), false, "the instance a RECURRENCE-ID moved away"},
        {utc(3, 17, 13, 30), true, "where it moved to"},
        {utc(3, 24, 9, 30), true, "an instance past the first days worked out"},
        {utc(3, 31, 8, 30), true, "summer time in Berlin: 10:00 is 8:00 UTC"},
        {utc(3, 31, 9, 30), false, "and 11:00 is 9:00 UTC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_clock.passTo(c.at);
        EXPECT_EQ(calendar->reason(), c.busy ? QStringLiteral("in a meeting") : QString());
    }
    calendar->watch(false);
    m_clock.passTo(utc(4, 7, 9, 30));
    EXPECT_EQ(calendar->reason(), QString()) << "stopped, it holds nothing";
}

TEST_F(CalendarHold, AFolderIsReadAgainWhenAFileChangesAndABrokenFileIsNamedWithItsLine)
{
    const QString folder = m_dir.filePath(QStringLiteral("dav"));
    // The subfolder exists before the watch begins, while the source is given only its parent, so
    // the file written later is found one level further down.
    QDir().mkpath(folder + QStringLiteral("/personal"));
    std::unique_ptr<HoldSource> calendar = MakeCalendarHoldSource();
    int changes = 0;
    calendar->onChanged = [&changes] { ++changes; };
    calendar->watch(true, {folder});
    // 9:30 UTC lies inside the first meeting, 9:00 to 10:00, and the clock stays there. From here
    // on the reason depends on the file's content alone.
    m_clock.passTo(utc(3, 3, 9, 30));
    EXPECT_EQ(calendar->reason(), QString());

    // A new file in a calendar's folder, as vdirsyncer writes one.
    write(folder + QStringLiteral("/personal/weekly.ics"), kWork);
    EXPECT_TRUE(waitFor([&] { return !calendar->reason().isEmpty(); })) << "the new file was not read";
    EXPECT_EQ(changes, 1);

    // Damaged: the message names the file and its line, and the hold goes.
    QString message;
    const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    static QString* captured = nullptr;
    captured = &message;
    // A message handler is a plain function pointer, so the lambda can capture nothing and reaches
    // the local string through the static pointer.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { *captured += text + u'\n'; });
    write(folder + QStringLiteral("/personal/weekly.ics"), "BEGIN:VCALENDAR\nVERSION:2.0\nthis is no line\nEND:VCALENDAR\n");
    EXPECT_TRUE(waitFor([&] { return calendar->reason().isEmpty(); }));
    // Pumps on for a while after the hold has gone, so that a repeated reading of the same damaged
    // file would show up as a second message in the count below.
    waitFor([] { return false; }, 600);
    // The handler must go before the string it writes to leaves scope.
    qInstallMessageHandler(previous);
    EXPECT_EQ(message.count(QStringLiteral("weekly.ics:3: not a property line")), 1) << qPrintable(message);
    // One change when the hold came with the good file, one when it went with the damaged one.
    EXPECT_EQ(changes, 2);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
