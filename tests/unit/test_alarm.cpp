// SPDX-License-Identifier: MIT
#include "alarm/TAlarmSettings_Unit.h"

#include "platform/Bitmap.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace
{

// One bit per day, bit 0 for Sunday up to bit 6 for Saturday, so 0x7F sets all seven.
constexpr TDaySet AllDays = 0x7F;
constexpr TDaySet NoDay = 0;
// Bit 1, because Sunday takes bit 0. MondayToFriday is 0x3E, so MondayToFriday & ~Monday leaves
// 0x3C, Tuesday to Friday.
constexpr TDaySet Monday = 1 << 1;

// A TDateTime counts days in floating point, so one moment reached by two different sums can
// differ in its last bits. Rounding to whole milliseconds makes such values compare equal: 10:15
// is 0.427083... of a day, which becomes 36,900,000.
std::int64_t msOf(TDateTime value)
{
    return std::llround(value * MSecsPerDay);
}

/** A moment in March 2025; 3 March is a Monday. */
TDateTime march(int day, int hour, int min, int sec = 0, int msec = 0)
{
    // The date is a whole number of days and the time a fraction of one, so their sum is the
    // moment.
    return EncodeDate(2025, 3, day) + EncodeTime(hour, min, sec, msec);
}

// Readable form of a moment for failure messages, where the raw day count would tell the reader
// little.
QString stamp(TDateTime value)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDate(value, y, mo, d);
    DecodeTime(value, h, mi, s, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
}

// Compares to the millisecond and prints both sides as dates on failure. The message evaluates
// both arguments again, so they should have no side effects.
#define EXPECT_SAME_MOMENT(actual, expected)                                                                           \
    EXPECT_EQ(msOf(actual), msOf(expected)) << qPrintable(stamp(actual)) << " instead of " << qPrintable(stamp(expected))

// A schedule written as plain numbers. It stays an aggregate without constructors so that the
// constants and table rows below can be filled with braces.
struct AlarmConfig
{
    // When false the alarm goes off once a day at the start time, and the rows here leave end and
    // interval at zero.
    bool repeating;
    int startH, startM;
    int endH, endM;
    // In minutes. applyTo stores it as it stands, so the 0 of a once-a-day alarm does not pass
    // through the clamping that SetInterval does.
    int interval;
    TDaySet days;

    // Leaves FNextTime alone: a test either sets it itself or calls Reset or Recalculate once its
    // clock is in place.
    void applyTo(TAlarmSetting& alarm) const
    {
        // Direct assignment: the setters would recalculate under whatever clock is current.
        alarm.FRepeating = repeating;
        // Without a date part the value is a time of day between 0 and 1; 8:00 is one third.
        alarm.FStartTime = EncodeTime(startH, startM, 0, 0);
        alarm.FEndTime = EncodeTime(endH, endM, 0, 0);
        alarm.FInterval = interval;
        alarm.FDays = days;
    }
};

const AlarmConfig AlarmA{true, 8, 0, 17, 0, 15, MondayToFriday};
// With no day selected, a search for the next selected day can never succeed. The table expects it
// to end seven days on: 3 March 10:00 gives 10 March 10:15.
const AlarmConfig AlarmANoDay{true, 8, 0, 17, 0, 15, NoDay};
const AlarmConfig AlarmB{false, 8, 0, 0, 0, 0, MondayToFriday};
const AlarmConfig AlarmBNoDay{false, 8, 0, 0, 0, 0, NoDay};
// An end earlier than the start means a window over midnight, here the eight hours from 22:00 to
// 6:00.
const AlarmConfig AlarmC60{true, 22, 0, 6, 0, 60, AllDays};
// The interval of ten hours is longer than the eight-hour window. From 23:00 it leads to 9:00 the
// next day, and the table expects that time to stand although it lies after 6:00.
const AlarmConfig AlarmC600{true, 22, 0, 6, 0, 600, AllDays};
// The window is a single moment, so a candidate either falls on or before 8:00 and becomes 8:00
// today, or falls later and becomes 8:00 tomorrow.
const AlarmConfig StartIsEnd{true, 8, 0, 8, 0, 15, AllDays};
// From 23:30 the two-hour interval gives 1:30 on the next day. By time of day alone that is inside
// 0:00 to 23:00, but the expected answer is the next day's start, 0:00.
const AlarmConfig UntilElevenPm{true, 0, 0, 23, 0, 120, AllDays};
// From Friday 20:00, ten hours lead to Saturday 6:00. That is before the start and on a day not
// selected, so the result must be both moved to 8:00 and carried on to Monday.
const AlarmConfig LateWindowWeekdays{true, 8, 0, 23, 59, 600, MondayToFriday};

// ---------------------------------------------------------------------------------------------
// The schedule

struct March
{
    // Kept as integers so that table rows stay short and Unused can be constexpr; value() does the
    // conversion while the test runs.
    int day, hour, min, sec, msec;
    TDateTime value() const { return march(day, hour, min, sec, msec); }
};

// Reset computes afresh from the current time. Recalculate first lets a repeating alarm keep a
// pending occurrence that is no more than one interval ahead.
enum class Call { Reset, Recalculate };

// One row of the schedule table: run `call` at `now` on a record set up from `alarm`, and expect
// FNextTime to be `after`.
struct ScheduleCase
{
    const char* what;
    // Points at one of the constants above, which live as long as the program; googletest keeps
    // the rows until the tests run.
    const AlarmConfig* alarm;
    Call call;
    March now;
    March before; // FNextTime before a Recalculate; unused by Reset
    March after;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ScheduleCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ScheduleCase& c, std::ostream* os)
{
    *os << c.what;
}

class Schedule : public ::testing::TestWithParam<ScheduleCase>
{
};

// Every row runs on a new record, so no row sees what an earlier one left in FNextTime.
TEST_P(Schedule, NextOccurrenceIsPlacedInTheWindowAndOnASelectedDay)
{
    const ScheduleCase& c = GetParam();
    TAlarmSetting alarm;
    c.alarm->applyTo(alarm);
    // The clock has to stand at the row's moment before Reset or Recalculate runs, since both work
    // from the current time.
    ScopedClock clock(c.now.value());
    if (c.call == Call::Reset) {
        alarm.Reset();
    } else {
        // Set after applyTo and before the call, because this is the value Recalculate judges as
        // pending, passed or too far ahead.
        alarm.FNextTime = c.before.value();
        alarm.Recalculate();
    }
    EXPECT_SAME_MOMENT(alarm.FNextTime, c.after.value());
}

// Fills the `before` column where the old FNextTime plays no part in the result.
constexpr March Unused{3, 0, 0, 0, 0};

// The candidate is now plus the interval, with seconds kept: 10:07:30 gives 10:22:30. From 16:50
// it would be 17:05, past the end, so the next day's start is taken; on Friday that is Saturday
// 8:00, carried on to Monday. Saturday 10:00 gives 10:15, inside the window, so just the day
// moves. Tests are named by row index, as the descriptions hold characters a test name may not; a
// row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamplesAndBounds, Schedule,
    ::testing::Values(
        // Alarm A: 8:00 to 17:00 every 15 minutes, Monday to Friday
        ScheduleCase{"A before the start: today's start", &AlarmA, Call::Reset, {3, 6, 0, 0, 0}, Unused, {3, 8, 0, 0, 0}},
        ScheduleCase{"A candidate in the window", &AlarmA, Call::Reset, {3, 7, 50, 0, 0}, Unused, {3, 8, 5, 0, 0}},
        ScheduleCase{"A seconds kept", &AlarmA, Call::Reset, {3, 10, 7, 30, 0}, Unused, {3, 10, 22, 30, 0}},
        ScheduleCase{"A after the end: tomorrow's start", &AlarmA, Call::Reset, {3, 16, 50, 0, 0}, Unused,
                     {4, 8, 0, 0, 0}},
        ScheduleCase{"A Friday evening: Monday", &AlarmA, Call::Reset, {7, 16, 50, 0, 0}, Unused, {10, 8, 0, 0, 0}},
        ScheduleCase{"A Saturday: Monday at the same time", &AlarmA, Call::Reset, {8, 10, 0, 0, 0}, Unused,
                     {10, 10, 15, 0, 0}},
        ScheduleCase{"A Sunday night past midnight", &AlarmA, Call::Reset, {9, 23, 50, 0, 0}, Unused, {10, 8, 0, 0, 0}},
        ScheduleCase{"A pending stays", &AlarmA, Call::Recalculate, {3, 10, 10, 0, 0}, {3, 10, 22, 30, 0},
                     {3, 10, 22, 30, 0}},
        ScheduleCase{"A more than one interval ahead", &AlarmA, Call::Recalculate, {3, 10, 0, 0, 0}, {4, 8, 0, 0, 0},
                     {3, 10, 15, 0, 0}},
        ScheduleCase{"A passed: afresh from now", &AlarmA, Call::Recalculate, {3, 10, 22, 31, 0}, {3, 10, 22, 30, 0},
                     {3, 10, 37, 31, 0}},
        // The pending test's bounds are both inclusive
        ScheduleCase{"A pending at the exact moment", &AlarmA, Call::Recalculate, {3, 10, 22, 30, 0},
                     {3, 10, 22, 30, 0}, {3, 10, 22, 30, 0}},
        ScheduleCase{"A pending exactly one interval ahead, even past the end", &AlarmA, Call::Recalculate,
                     {3, 16, 55, 0, 0}, {3, 17, 10, 0, 0}, {3, 17, 10, 0, 0}},
        ScheduleCase{"A one interval and 1 ms ahead: afresh", &AlarmA, Call::Recalculate, {3, 10, 7, 29, 999},
                     {3, 10, 22, 30, 0}, {3, 10, 22, 29, 999}},
        // The end time belongs to the window
        ScheduleCase{"A candidate at the end stays", &AlarmA, Call::Reset, {3, 16, 45, 0, 0}, Unused,
                     {3, 17, 0, 0, 0}},
        ScheduleCase{"A candidate 1 ms after the end", &AlarmA, Call::Reset, {3, 16, 45, 0, 1}, Unused,
                     {4, 8, 0, 0, 0}},
        ScheduleCase{"A reset at the stroke of midnight", &AlarmA, Call::Reset, {3, 0, 0, 0, 0}, Unused,
                     {3, 8, 0, 0, 0}},
        ScheduleCase{"A without days: seven days on", &AlarmANoDay, Call::Reset, {3, 10, 0, 0, 0}, Unused,
                     {10, 10, 15, 0, 0}},
        // Alarm B: once a day at 8:00, Monday to Friday
        ScheduleCase{"B before the start", &AlarmB, Call::Reset, {3, 7, 0, 0, 0}, Unused, {3, 8, 0, 0, 0}},
        ScheduleCase{"B after the start", &AlarmB, Call::Recalculate, {3, 8, 0, 1, 0}, Unused,
                     {4, 8, 0, 0, 0}},
        ScheduleCase{"B Friday: Monday", &AlarmB, Call::Reset, {7, 9, 0, 0, 0}, Unused, {10, 8, 0, 0, 0}},
        ScheduleCase{"B Saturday morning: Monday", &AlarmB, Call::Recalculate, {8, 7, 0, 0, 0}, {8, 8, 0, 0, 0},
                     {10, 8, 0, 0, 0}},
        ScheduleCase{"B at its exact time: today", &AlarmB, Call::Recalculate, {3, 8, 0, 0, 0}, {3, 8, 0, 0, 0},
                     {3, 8, 0, 0, 0}},
        ScheduleCase{"B 1 ms after its time: tomorrow", &AlarmB, Call::Recalculate, {3, 8, 0, 0, 1}, {3, 8, 0, 0, 0},
                     {4, 8, 0, 0, 0}},
        ScheduleCase{"B has no pending test", &AlarmB, Call::Recalculate, {3, 7, 0, 0, 0}, {3, 7, 30, 0, 0},
                     {3, 8, 0, 0, 0}},
        ScheduleCase{"B without days: seven days on", &AlarmBNoDay, Call::Reset, {3, 7, 0, 0, 0}, Unused,
                     {10, 8, 0, 0, 0}},
        // Alarm C: 22:00 to 6:00, over midnight, every day
        ScheduleCase{"C between end and start", &AlarmC60, Call::Reset, {3, 10, 0, 0, 0}, Unused, {3, 22, 0, 0, 0}},
        ScheduleCase{"C before the end", &AlarmC60, Call::Reset, {3, 4, 0, 0, 0}, Unused, {3, 5, 0, 0, 0}},
        ScheduleCase{"C just past the end", &AlarmC60, Call::Reset, {3, 5, 30, 0, 0}, Unused, {3, 22, 0, 0, 0}},
        ScheduleCase{"C past midnight, compared with the start", &AlarmC60, Call::Reset, {3, 23, 30, 0, 0}, Unused,
                     {4, 0, 30, 0, 0}},
        ScheduleCase{"C 600 minutes, beyond next morning's end", &AlarmC600, Call::Reset, {3, 23, 0, 0, 0}, Unused,
                     {4, 9, 0, 0, 0}},
        ScheduleCase{"C candidate at the end stays", &AlarmC60, Call::Reset, {3, 5, 0, 0, 0}, Unused, {3, 6, 0, 0, 0}},
        ScheduleCase{"C candidate 1 ms after the end", &AlarmC60, Call::Reset, {3, 5, 0, 0, 1}, Unused,
                     {3, 22, 0, 0, 0}},
        ScheduleCase{"C candidate at the start stays", &AlarmC60, Call::Reset, {3, 21, 0, 0, 0}, Unused,
                     {3, 22, 0, 0, 0}},
        // Start equal to end: at most once a day
        ScheduleCase{"8:00 to 8:00, candidate earlier", &StartIsEnd, Call::Reset, {3, 6, 0, 0, 0}, Unused,
                     {3, 8, 0, 0, 0}},
        ScheduleCase{"8:00 to 8:00, candidate exactly 8:00", &StartIsEnd, Call::Reset, {3, 7, 45, 0, 0}, Unused,
                     {3, 8, 0, 0, 0}},
        ScheduleCase{"8:00 to 8:00, candidate later", &StartIsEnd, Call::Reset, {3, 7, 50, 0, 0}, Unused,
                     {4, 8, 0, 0, 0}},
        // A candidate past midnight in a window within one day
        ScheduleCase{"window to 23:00, candidate 1:30 next day", &UntilElevenPm, Call::Reset, {3, 23, 30, 0, 0}, Unused,
                     {4, 0, 0, 0, 0}},
        ScheduleCase{"window to 23:59, Friday candidate 6:00 Saturday", &LateWindowWeekdays, Call::Reset,
                     {7, 20, 0, 0, 0}, Unused, {10, 8, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return "case" + std::to_string(info.index); });

// An alarm is due strictly after its moment, not at it. The one-millisecond step pins the limit
// from both sides, which guards against floating-point noise tipping the comparison.
TEST(AlarmDue, FalseAtTheExactMomentAndTrueOneMillisecondLater)
{
    struct Case
    {
        const char* what;
        // A function rather than a value, because Reset and Now would otherwise read the clock
        // while the table is being built, before the test's clock exists.
        std::function<TDateTime()> next; // run under the clock set to `at`
        TDateTime at;                    // the moment FNextTime should stand for
    };
    // The three rows reach their moment by different arithmetic. Reset adds 15 minutes to
    // 10:07:30.001 and gives 10:22:30.001; half a second added to the same start gives
    // 10:07:30.501; the midnight row is encoded directly, one millisecond before the date changes.
    const Case cases[] = {
        {"computed by Reset",
         [] {
             TAlarmSetting a;
             AlarmA.applyTo(a);
             a.Reset();
             return a.FNextTime;
         },
         march(3, 10, 22, 30, 1)},
        {"just before midnight", [] { return march(3, 23, 59, 59, 999); }, march(3, 23, 59, 59, 999)},
        {"half a second from now", [] { return Now() + 500.0 / MSecsPerDay; }, march(3, 10, 7, 30, 501)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAlarmSetting alarm;
        // In place before c.next() runs, since two of the rows work from the current time.
        ScopedClock clock(march(3, 10, 7, 30, 1));
        alarm.FNextTime = c.next();
        // Jumps to the very moment the alarm stands for, where it must not be due yet.
        clock.set(c.at);
        EXPECT_FALSE(alarm.IsDue());
        clock.advanceMs(1);
        EXPECT_TRUE(alarm.IsDue());
    }
}

// A setter that recalculates must not push the alarm away each time it is called. At 10:10 the
// pending 10:22:30 is 12.5 minutes ahead, less than the interval of 15, so it stays; a fresh
// computation would give 10:25.
TEST(AlarmSetters, RepeatedSettersKeepAnOccurrenceWithinOneInterval)
{
    struct Case
    {
        const char* what;
        std::function<void(TAlarmSetting&)> change;
    };
    // Removing Monday while the pending occurrence falls on a Monday shows that the pending test
    // comes before the day selection.
    const Case cases[] = {
        {"removing today's day", [](TAlarmSetting& a) { a.SetDays(MondayToFriday & ~Monday); }},
        {"the same interval three times",
         [](TAlarmSetting& a) {
             for (int i = 0; i < 3; ++i)
                 a.SetInterval(15);
         }},
        {"every schedule setter twice",
         [](TAlarmSetting& a) {
             for (int i = 0; i < 2; ++i) {
                 a.SetStartTime(EncodeTime(8, 0, 0, 0));
                 a.SetEndTime(EncodeTime(17, 0, 0, 0));
                 a.SetInterval(15);
                 a.SetDays(MondayToFriday);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAlarmSetting alarm;
        AlarmA.applyTo(alarm);
        ScopedClock clock(march(3, 10, 7, 30));
        alarm.Reset();
        // Moving on by 2.5 minutes makes a kept occurrence and a recomputed one differ; at an
        // unchanged clock both would be 10:22:30.
        clock.set(march(3, 10, 10));
        c.change(alarm);
        EXPECT_SAME_MOMENT(alarm.FNextTime, march(3, 10, 22, 30));
    }
}

// The counterpart of the test above: a pending occurrence outlives the removal of its day, but the
// one after it obeys the new selection.
TEST(AlarmSetters, ARemovedDayCountsOnceTheOccurrenceHasPassed)
{
    TAlarmSetting alarm;
    AlarmA.applyTo(alarm);
    ScopedClock clock(march(3, 10, 7, 30));
    alarm.Reset();
    // Still at 10:07:30, so 10:22:30 is exactly one interval ahead and counts as pending.
    alarm.SetDays(MondayToFriday & ~Monday);
    // Now 10:22:30 has passed. The fresh candidate is Monday 10:45, and as Monday is no longer
    // selected it moves to Tuesday at the same time.
    clock.set(march(3, 10, 30));
    alarm.Recalculate();
    EXPECT_SAME_MOMENT(alarm.FNextTime, march(4, 10, 45));
}

// Passing the value already held shows that the schedule setters recalculate even when nothing
// changes.
TEST(AlarmSetters, ScheduleSettersAlwaysRecalculateOthersNever)
{
    struct Case
    {
        const char* what;
        std::function<void(TAlarmSetting&)> set;
        bool recalculates;
    };
    // Each setter is given the value the record already holds.
    const Case cases[] = {
        {"SetStartTime", [](TAlarmSetting& a) { a.SetStartTime(a.FStartTime); }, true},
        {"SetEndTime", [](TAlarmSetting& a) { a.SetEndTime(a.FEndTime); }, true},
        {"SetInterval", [](TAlarmSetting& a) { a.SetInterval(a.FInterval); }, true},
        {"SetDays", [](TAlarmSetting& a) { a.SetDays(a.FDays); }, true},
        {"SetAutoDismiss", [](TAlarmSetting& a) { a.SetAutoDismiss(true); }, false},
        {"SetPictureFile", [](TAlarmSetting& a) { a.SetPictureFile(QString()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAlarmSetting alarm;
        AlarmA.applyTo(alarm);
        // An hour in the past, so a recalculation shows: it gives 10:15, while a setter that
        // leaves the schedule alone leaves 9:00.
        alarm.FNextTime = march(3, 9, 0);
        ScopedClock clock(march(3, 10, 0));
        // Catches message boxes, so the check at the end can show that none of the setters warned,
        // SetPictureFile with an empty path included.
        ScopedMessageCapture boxes;
        c.set(alarm);
        EXPECT_SAME_MOMENT(alarm.FNextTime, c.recalculates ? march(3, 10, 15) : march(3, 9, 0));
        EXPECT_TRUE(boxes.messages().isEmpty());
    }
}

// Intervals are held to 1 to 600 minutes, and the next occurrence has to follow the stored value,
// not the given one: 601 is stored as 600 and gives 20:00.
TEST(AlarmSetters, IntervalIsClampedAndScheduled)
{
    struct Case
    {
        int given;
        int stored;
    };
    const Case cases[] = {{0, 1}, {-5, 1}, {INT_MIN, 1}, {1, 1}, {15, 15}, {600, 600}, {601, 600}, {INT_MAX, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        TAlarmSetting alarm; // FInterval still 0
        alarm.FRepeating = true;
        // The window runs from 0:00 to 23:59 on every day, so neither the longest interval, ending
        // at 20:00, nor the day selection shifts the result.
        alarm.FStartTime = 0;
        alarm.FEndTime = EncodeTime(23, 59, 0, 0);
        alarm.FDays = AllDays;
        ScopedClock clock(march(3, 10, 0));
        alarm.SetInterval(c.given);
        EXPECT_EQ(alarm.FInterval, c.stored);
        // FNextTime was still 0, far in the past, so the schedule is computed afresh. Dividing
        // minutes by 1440 turns them into days.
        EXPECT_SAME_MOMENT(alarm.FNextTime, march(3, 10, 0) + c.stored / 1440.0);
    }
}

// FNextTime staying 0 shows that no schedule was computed on the way.
TEST(AlarmSetters, AutoDismissOnlyStores)
{
    TAlarmSetting alarm;
    alarm.SetAutoDismiss(true);
    EXPECT_TRUE(alarm.FAutoDismiss);
    alarm.SetAutoDismiss(false);
    EXPECT_FALSE(alarm.FAutoDismiss);
    EXPECT_EQ(alarm.FNextTime, 0.0);
}

// ---------------------------------------------------------------------------------------------
// A new record and its summary text

TEST(AlarmRecord, StartsWithTheDefaultsAndNoSchedule)
{
    // With a real moment on the clock, a constructor that computed a schedule would leave
    // something other than 0 in FNextTime.
    ScopedClock clock(march(3, 10, 0));
    TAlarmSetting alarm;
    EXPECT_EQ(alarm.FStartTime, 0.0);
    EXPECT_EQ(alarm.FEndTime, 0.0);
    EXPECT_EQ(alarm.FInterval, 0);
    EXPECT_EQ(alarm.FNextTime, 0.0);
    EXPECT_TRUE(alarm.FMessage.isEmpty());
    EXPECT_EQ(alarm.FDismissSeconds, 0);
    // Fatal on failure, because the next line goes through the pointer.
    ASSERT_NE(alarm.FPicture, nullptr);
    EXPECT_TRUE(alarm.FPicture->Empty());
    EXPECT_TRUE(alarm.FPictureFile.isEmpty());
    EXPECT_FALSE(alarm.FAutoDismiss);
    EXPECT_FALSE(alarm.FRepeating);
    // 0x3E has bits 1 to 5 set, Monday to Friday; written as a number so that a change to the
    // MondayToFriday constant is noticed too.
    EXPECT_EQ(alarm.FDays, 0x3E);
    // The index into DayNames is the bit number in the day set, so the two ends fix the order of
    // the week.
    EXPECT_EQ(DayNames[0], QStringLiteral("Sunday"));
    EXPECT_EQ(DayNames[6], QStringLiteral("Saturday"));
}

// Fixes the separators, the long time format and the month names, so the expected texts do not
// depend on the machine's locale. FormatSettings is shared by the whole program and is put back
// after each test.
class Describe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The copy has to be taken before the first change below, or TearDown would restore
        // altered settings.
        m_saved = FormatSettings;
        FormatSettings.TimeSeparator = u':';
        FormatSettings.DateSeparator = u'/';
        FormatSettings.LongTimeFormat = QStringLiteral("h:nn:ss");
        FormatSettings.ShortMonthNames = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                          QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                          QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                          QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    }
    void TearDown() override { FormatSettings = m_saved; }

private:
    TFormatSettings m_saved;
};

// A new record does not repeat and its FNextTime is 0, which is midnight on day zero of the
// TDateTime count, 30 December 1899.
TEST_F(Describe, ANewRecordReadsAsTheFirstDayOfTheCalendar)
{
    EXPECT_EQ(TAlarmSetting().Describe(), QStringLiteral("At 12:00am on 30 Dec 1899"));
}

// The form of the day list depends on how many days are set: none reads <never>, one or two give
// full names, three or four short names, five or more initials. So 0x2A, bits 1, 3 and 5, reads
// Mon, Wed, Fri. In 0x86 bit 7 stands for no day and is ignored, leaving Monday, Tuesday.
TEST_F(Describe, SummaryTextFollowsTheDayListRules)
{
    struct Case
    {
        AlarmConfig config;
        // Inserted as it is: the row with quotes and percent signs expects them unchanged, so the
        // text must not be taken as a format string. The once-a-day summary leaves the message
        // out.
        const char* message;
        // Matters to the rows that do not repeat, whose summary names the moment; the repeating
        // ones describe the window instead and leave it 0.
        TDateTime next;
        const char* expected;
    };
    const Case cases[] = {
        {{true, 8, 0, 17, 0, 15, MondayToFriday}, "Time to stretch", 0,
         R"(From 8:00am to 5:00pm on MTWTF, "Time to stretch" every 15 minutes)"},
        {{true, 9, 30, 12, 0, 45, 0x2A}, "Alarm", 0, R"(From 9:30am to 12:00pm on Mon, Wed, Fri, "Alarm" every 45 minutes)"},
        {{true, 13, 0, 13, 0, 1, NoDay}, "Time to stretch", 0,
         R"(From 1:00pm to 1:00pm on <never>, "Time to stretch" every 1 minutes)"},
        {{true, 0, 5, 12, 30, 600, Monday}, "", 0, R"(From 12:05am to 12:30pm on Monday, "" every 600 minutes)"},
        {{true, 8, 0, 9, 0, 5, 0x41}, "x", 0, R"(From 8:00am to 9:00am on Sunday, Saturday, "x" every 5 minutes)"},
        {{true, 8, 0, 9, 0, 5, 0x3C}, "x", 0, R"(From 8:00am to 9:00am on Tue, Wed, Thu, Fri, "x" every 5 minutes)"},
        {{true, 8, 0, 9, 0, 5, 0x7E}, "x", 0, R"(From 8:00am to 9:00am on MTWTFS, "x" every 5 minutes)"},
        {{true, 8, 0, 9, 0, 5, AllDays}, "x", 0, R"(From 8:00am to 9:00am on SMTWTFS, "x" every 5 minutes)"},
        {{true, 8, 0, 9, 0, 5, 0x86}, "x", 0, R"(From 8:00am to 9:00am on Monday, Tuesday, "x" every 5 minutes)"},
        {{true, 8, 0, 9, 0, 5, Monday}, R"(50% "done" %s %d)", 0,
         R"(From 8:00am to 9:00am on Monday, "50% "done" %s %d" every 5 minutes)"},
        {{false, 8, 0, 0, 0, 0, NoDay}, "ignored", march(3, 8, 0), "At 8:00am on 03 Mar 2025"},
        {{false, 8, 0, 0, 0, 0, MondayToFriday}, "", march(7, 13, 7), "At 1:07pm on 07 Mar 2025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TAlarmSetting alarm;
        c.config.applyTo(alarm);
        alarm.FMessage = QString::fromUtf8(c.message);
        alarm.FNextTime = c.next;
        EXPECT_EQ(alarm.Describe(), QString::fromUtf8(c.expected));
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures

QByteArray le16(quint16 v)
{
    // The array gets its full length first, because qToLittleEndian writes straight into its
    // memory. Fixing the byte order gives the same file bytes on any host.
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// PNG stores its numbers with the high byte first, unlike the bitmap headers, which use the
// little-endian helpers above.
QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

/** The CRC that ends every PNG chunk. */
quint32 pngCrc(const QByteArray& bytes)
{
    // The PNG checksum starts with all bits set and is inverted at the end; both are part of its
    // definition.
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended, which would flip the
        // upper 24 bits as well.
        crc ^= quint8(byte);
        // Works from the lowest bit up. 0 - (crc & 1) is all ones when the bit about to be shifted
        // out is set and zero otherwise, so the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

/** `png` with the size in its header replaced, the header's CRC made right again. */
QByteArray withPngSize(QByteArray png, quint32 width, quint32 height)
{
    // Signature (8), then the header chunk: length (4), "IHDR", width, height, 5 more bytes, CRC.
    png.replace(16, 8, be32(width) + be32(height));
    // The checksum covers the chunk type and its 13 data bytes, 17 in all from offset 12, and
    // follows them at 29. It is taken after the size was replaced; with a stale one, a decoder
    // could refuse the file for its checksum and the size would never be tested.
    png.replace(29, 4, be32(pngCrc(png.mid(12, 17))));
    return png;
}

/** A 3 x 2 GIF: red, with a green top-left pixel. Qt reads GIF but cannot write it. */
const QByteArray SmallGif("GIF89a\x03\x00\x02\x00\xf0\x00\x00\xff\x00\x00\x00\xff\x00\x21\xf9\x04\x00\x00\x00"
                          "\x00\x00\x2c\x00\x00\x00\x00\x03\x00\x02\x00\x00\x02\x03\x0c\x7e\x05\x00\x3b",
                          44);

/** A BITMAPFILEHEADER and BITMAPINFOHEADER for 24-bit colour, followed by `pixels`. */
QByteArray infoBitmap(qint32 width, qint32 height, const QByteArray& pixels, quint16 bits = 24, quint32 compression = 0)
{
    // The file header takes 14 bytes and the info header 40, hence the pixel offset of 54. Width
    // and height are written unchecked, and a negative height keeps its bit pattern: -2 becomes
    // 0xFFFFFFFE. `pixels` goes in as given, so row padding is up to the caller, and too few bytes
    // make a file that promises more than it holds.
    return QByteArray("BM") + le32(54 + pixels.size()) + le32(0) + le32(54) + le32(40) + le32(quint32(width)) +
           le32(quint32(height)) + le16(1) + le16(bits) + le32(compression) + le32(pixels.size()) + le32(2835) +
           le32(2835) + le32(0) + le32(0) + pixels;
}

// Gives each test its own temporary folder, removed afterwards, and captures message boxes from
// before SetUp until the fixture is destroyed.
class Pictures : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Replaces a file of the same name. The QFile closes as the function returns, so the bytes are
    // on disk when the caller uses the path.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        // Not an ASSERT, as those can be used just in functions that return void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // The format is chosen by the argument, not by the file name, which lets a test store one
    // format under another's extension.
    QString writeImage(const QString& name, const QImage& image, const char* format = "BMP") const
    {
        EXPECT_TRUE(image.save(path(name), format)) << format;
        return path(name);
    }

    // Encodes through a scratch file that the next call overwrites; the bytes returned are a copy
    // and stay valid.
    QByteArray bytesOf(const QImage& image, const char* format) const
    {
        QFile file(writeImage(QStringLiteral("scratch"), image, format));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Blue with a red top-left pixel, so that flipped rows or swapped colour channels show at (0,
    // 0). In formats other than RGB32 the marker is left out and the corner is blue.
    static QImage sample(int width, int height, QImage::Format format = QImage::Format_RGB32)
    {
        // A new QImage has undefined pixels until it is filled.
        QImage image(width, height, format);
        image.fill(Qt::blue);
        if (format == QImage::Format_RGB32)
            image.setPixel(0, 0, qRgb(255, 0, 0));
        return image;
    }

    QByteArray validBytes(int width, int height) const
    {
        QFile file(writeImage(QStringLiteral("scratch.bmp"), sample(width, height)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir m_dir;
    ScopedMessageCapture m_boxes;
};

// Covers header and pixel layouts beyond the plain 24-bit one. The byte literals carry an explicit
// length because they contain zero bytes, at which a plain string would end.
TEST_F(Pictures, ValidBitmapsLoadWithTheirSize)
{
    // 2 x 2, 32-bit, stored top-down (negative height): blue, white / red, black.
    const QByteArray topDown = QByteArray("\xff\x00\x00\x00\xff\xff\xff\x00\x00\x00\xff\x00\x00\x00\x00\x00", 16);
    // The 12-byte header of old bitmaps: 2 x 1, 24-bit, rows padded to 4 bytes.
    const QByteArray core = QByteArray("BM") + le32(34) + le32(0) + le32(26) + le32(12) + le16(2) + le16(1) + le16(1) +
                            le16(24) + QByteArray("\x00\x00\xff\x00\xff\x00\x00\x00", 8);
    struct Case
    {
        const char* what;
        QString file;
        int width, height;
        QRgb topLeft;
    };
    // The corner tells the row order apart: the top-down file starts with blue, and reading it
    // bottom-up would put red there. The old header is 12 bytes, so its pixels start at 14 + 12 =
    // 26, and two pixels of 3 bytes are padded from 6 to 8.
    const Case cases[] = {
        {"written by Qt, 32-bit", writeImage(QStringLiteral("rgb.bmp"), sample(7, 5)), 7, 5, qRgb(255, 0, 0)},
        {"written by Qt, indexed",
         writeImage(QStringLiteral("mono.bmp"), sample(9, 3).convertToFormat(QImage::Format_Indexed8)), 9, 3,
         qRgb(255, 0, 0)},
        {"top-down rows", write(QStringLiteral("topdown.bmp"), infoBitmap(2, -2, topDown, 32)), 2, 2, qRgb(0, 0, 255)},
        {"old header", write(QStringLiteral("core.bmp"), core), 2, 1, qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAlarmSetting alarm;
        alarm.SetPictureFile(c.file);
        EXPECT_TRUE(m_boxes.messages().isEmpty());
        EXPECT_EQ(alarm.FPictureFile, c.file);
        ASSERT_FALSE(alarm.FPicture->Empty());
        EXPECT_EQ(alarm.FPicture->Width(), c.width);
        EXPECT_EQ(alarm.FPicture->Height(), c.height);
        // The top byte is masked off, since a bitmap without transparency may come back with any
        // value there.
        EXPECT_EQ(alarm.FPicture->Image().pixel(0, 0) & 0xFFFFFF, c.topLeft & 0xFFFFFF);
        m_boxes.clear();
    }
}

// The commonest bitmap (24-bit, uncompressed, plain header) is read without Qt's decoder: it must
// give the very image Qt's decoder gives, whatever the row padding, order, gap or resolution.
TEST_F(Pictures, PlainBitmapsGiveTheImageQtsDecoderGives)
{
    // Makes pixel rows as a bitmap stores them. Every byte is filled with a varied value, so a
    // wrong offset, stride or channel order cannot go unnoticed.
    const auto rows = [](int width, int height) {
        // Rounds the row up to a multiple of 4 bytes: width 5 needs 15 and gets 16, width 2 needs
        // 6 and gets 8, width 200 needs exactly 600.
        const int rowBytes = (width * 3 + 3) / 4 * 4;
        QByteArray bytes(rowBytes * height, '\0');
        // Derived from the size alone, so a failure repeats with the same picture. Padding bytes
        // stay 0.
        quint32 seed = 12345u + quint32(width) * 31u + quint32(height);
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < width * 3; ++i) {
                seed = seed * 1103515245u + 12345u;
                // Takes bits 16 to 23, because the lowest bits of such a generator repeat after
                // very few steps.
                bytes[y * rowBytes + i] = char(seed >> 16);
            }
        return bytes;
    };
    // The plain header with the pixels `gap` bytes after it and the given resolution.
    const auto plain = [](qint32 width, qint32 height, const QByteArray& pixels, int gap = 0, quint32 dpm = 2835) {
        // The gap moves the pixel offset, for example to 64 for a gap of 10. The gap is filled
        // with 0x7f, so a reader that assumed 54 would get visibly wrong pixels.
        const quint32 offset = 54 + quint32(gap);
        return QByteArray("BM") + le32(offset + quint32(pixels.size())) + le32(0) + le32(offset) + le32(40) +
               le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(24) + le32(0) + le32(quint32(pixels.size())) +
               le32(dpm) + le32(dpm) + le32(0) + le32(0) + QByteArray(gap, '\x7f') + pixels;
    };
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    // The top-down row passes -4 to the header but 4 to `rows`, which needs a positive height to
    // size its buffer.
    const Case cases[] = {
        {"the shipped picture's size, rows unpadded", plain(200, 150, rows(200, 150))},
        {"one pixel", plain(1, 1, rows(1, 1))},
        {"rows padded by 2", plain(2, 3, rows(2, 3))},
        {"rows padded by 3", plain(3, 2, rows(3, 2))},
        {"rows padded by 1", plain(5, 4, rows(5, 4))},
        {"stored top-down", plain(5, -4, rows(5, 4))},
        {"pixels after a gap", plain(3, 3, rows(3, 3), 10)},
        {"no resolution given", plain(4, 2, rows(4, 2), 0, 0)},
        {"300 dpi", plain(4, 2, rows(4, 2), 0, 11811)},
        {"written by Qt", bytesOf(sample(7, 5).convertToFormat(QImage::Format_RGB888), "BMP")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = write(QStringLiteral("plain%1.bmp").arg(n++), c.bytes);
        // The reference image. Naming the format makes Qt's bitmap decoder read it.
        QImageReader reader(file, "bmp");
        const QImage expected = reader.read();
        // Fatal, because two null images would compare equal and the row would pass without
        // testing anything.
        ASSERT_FALSE(expected.isNull()) << qPrintable(reader.errorString());
        TBitmap bitmap;
        bitmap.LoadFromFile(file);
        const QImage got = bitmap.Image();
        // Checked one by one so that a failure names what differs. The resolution needs its own
        // checks, as comparing two QImages looks at their contents and not at the dots per metre.
        EXPECT_EQ(got.format(), expected.format());
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_EQ(got.dotsPerMeterX(), expected.dotsPerMeterX());
        EXPECT_EQ(got.dotsPerMeterY(), expected.dotsPerMeterY());
        EXPECT_TRUE(got == expected);
    }
}

// The extension must not decide: a PNG named .bmp, a bitmap named .png and a file with no
// extension at all have to load.
TEST_F(Pictures, PicturesInOtherFormatsLoadByTheirContent)
{
    // One flat colour for the JPEG rows, since lossy compression would smear the single marker
    // pixel of sample() into its neighbours.
    const QImage solid = [] {
        QImage image(16, 8, QImage::Format_RGB32);
        image.fill(qRgb(200, 40, 40));
        return image;
    }();
    struct Case
    {
        const char* what;
        QString file;
        int width, height;
        QRgb topLeft;
        int tolerance; // lossy formats change colours a little
    };
    // The ARGB32 samples expect blue in the corner because sample() sets its red marker in RGB32
    // images alone.
    const Case cases[] = {
        {"PNG", writeImage(QStringLiteral("a.png"), sample(7, 5), "PNG"), 7, 5, qRgb(255, 0, 0), 0},
        {"PNG with transparency", writeImage(QStringLiteral("alpha.png"), sample(4, 9, QImage::Format_ARGB32), "PNG"),
         4, 9, qRgb(0, 0, 255), 0},
        {"JPEG", writeImage(QStringLiteral("photo.jpg"), solid, "JPEG"), 16, 8, qRgb(200, 40, 40), 8},
        {"JPEG named .jpeg", writeImage(QStringLiteral("photo.jpeg"), solid, "JPEG"), 16, 8, qRgb(200, 40, 40), 8},
        {"GIF", write(QStringLiteral("small.gif"), SmallGif), 3, 2, qRgb(0, 255, 0), 0},
        {"icon", writeImage(QStringLiteral("a.ico"), sample(16, 16, QImage::Format_ARGB32), "ICO"), 16, 16,
         qRgb(0, 0, 255), 0},
        {"portable pixmap", writeImage(QStringLiteral("a.ppm"), sample(6, 2), "PPM"), 6, 2, qRgb(255, 0, 0), 0},
        {"PNG named .bmp", write(QStringLiteral("png.bmp"), bytesOf(sample(5, 4), "PNG")), 5, 4, qRgb(255, 0, 0), 0},
        {"PNG with no extension", write(QStringLiteral("picture"), bytesOf(sample(3, 8), "PNG")), 3, 8,
         qRgb(255, 0, 0), 0},
        {"bitmap named .png", write(QStringLiteral("bmp.png"), bytesOf(sample(8, 3), "BMP")), 8, 3, qRgb(255, 0, 0),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAlarmSetting alarm;
        alarm.SetPictureFile(c.file);
        EXPECT_TRUE(m_boxes.messages().isEmpty());
        m_boxes.clear();
        ASSERT_FALSE(alarm.FPicture->Empty());
        EXPECT_EQ(alarm.FPicture->Width(), c.width);
        EXPECT_EQ(alarm.FPicture->Height(), c.height);
        const QRgb shown = alarm.FPicture->Image().pixel(0, 0);
        // Compared channel by channel, so the tolerance of 8 for JPEG limits each colour
        // separately; with 0 the match has to be exact.
        EXPECT_LE(std::abs(qRed(shown) - qRed(c.topLeft)), c.tolerance);
        EXPECT_LE(std::abs(qGreen(shown) - qGreen(c.topLeft)), c.tolerance);
        EXPECT_LE(std::abs(qBlue(shown) - qBlue(c.topLeft)), c.tolerance);
    }
}

// Damage at different depths, from a missing signature to bad pixel data, has to end the same way:
// one warning, the path kept and no picture shown.
TEST_F(Pictures, AFileInNoFormatWarnsAndKeepsThePath)
{
    const QByteArray png = bytesOf(sample(64, 64), "PNG");
    QByteArray badPixels = png;
    // "IDAT" marks the start of the compressed pixels; 8 bytes on from there is 4 bytes into the
    // data. Sixteen bytes replace sixteen, so the chunk structure stays whole while its content
    // and checksum no longer fit.
    badPixels.replace(png.indexOf("IDAT") + 8, 16, QByteArray(16, '\x55'));
    struct Case
    {
        const char* what;
        QString file;
    };
    // The 100000 x 100000 header has a correct checksum, so the size itself is put to the test; at
    // 4 bytes a pixel it would need 40 GB. The GIF is cut to 20 bytes, just after its 13-byte
    // header and 6-byte colour table and before any image.
    const Case cases[] = {
        {"PNG cut in half", write(QStringLiteral("half.png"), png.left(png.size() / 2))},
        {"PNG with damaged pixel data", write(QStringLiteral("damaged.png"), badPixels)},
        {"PNG signature only", write(QStringLiteral("sig.png"), png.left(8))},
        {"PNG header of 100000 x 100000", write(QStringLiteral("huge.png"), withPngSize(png, 100000, 100000))},
        {"text named .png", write(QStringLiteral("text.png"), "[Clock]\r\nLeft=10\r\n")},
        {"text named .jpg", write(QStringLiteral("text.jpg"), "not a photograph")},
        {"GIF cut short", write(QStringLiteral("cut.gif"), SmallGif.left(20))},
        // Whatever its name, a file that starts as a bitmap is held to the bitmap checks.
        {"huge bitmap named .png",
         write(QStringLiteral("huge-bmp.png"), infoBitmap(100000, 100000, QByteArray(64, '\0')))},
        {"bitmap with truncated pixels named .png",
         write(QStringLiteral("half-bmp.png"), bytesOf(sample(64, 64), "BMP").left(3000))},
    };
    const QString good = writeImage(QStringLiteral("good.png"), sample(5, 5), "PNG");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAlarmSetting alarm;
        // Starts from a loaded picture, so the empty one at the end shows that the old image was
        // dropped and not just never set.
        alarm.SetPictureFile(good);
        ASSERT_FALSE(alarm.FPicture->Empty());
        m_boxes.clear();

        alarm.SetPictureFile(c.file);
        // Fatal, because the lines below read the first message of the list.
        ASSERT_EQ(m_boxes.messages().size(), 1);
        EXPECT_EQ(m_boxes.messages().front().text, QStringLiteral("I had problems loading the picture ") + c.file);
        EXPECT_EQ(m_boxes.messages().front().type, TMsgDlgType::mtWarning);
        EXPECT_EQ(alarm.FPictureFile, c.file);
        EXPECT_TRUE(alarm.FPicture->Empty());
    }
}

// A filter is a list of label|patterns pairs. The result has to be a new pair for all pictures,
// followed by the pair passed in, which makes four parts.
TEST_F(Pictures, TheFilterOffersEveryFormatThatLoadsBeforeTheBitmapEntry)
{
    const QString filter = PictureFileFilter(QStringLiteral("Bitmap Files|*.bmp"));
    const QStringList parts = filter.split(u'|');
    ASSERT_EQ(parts.size(), 4) << qPrintable(filter);
    EXPECT_EQ(parts[0], QStringLiteral("Pictures"));
    QStringList patterns = parts[1].split(u';');
    for (const char* pattern : {"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.gif"})
        EXPECT_TRUE(patterns.contains(QLatin1String(pattern))) << pattern << " in " << qPrintable(filter);
    // removeDuplicates returns how many entries it took out, so 0 means no pattern was listed
    // twice.
    EXPECT_EQ(patterns.removeDuplicates(), 0);
    EXPECT_EQ(parts[2], QStringLiteral("Bitmap Files"));
    EXPECT_EQ(parts[3], QStringLiteral("*.bmp"));
}

TEST_F(Pictures, ARelativePathIsTakenAgainstTheCurrentDirectory)
{
    writeImage(QStringLiteral("here.bmp"), sample(4, 6));
    // The current directory belongs to the whole process. It is put back right after the load and
    // before the checks, so later tests and the removal of the temporary folder are not affected.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    TAlarmSetting alarm;
    alarm.SetPictureFile(QStringLiteral("here.bmp"));
    QDir::setCurrent(previous);
    EXPECT_TRUE(m_boxes.messages().isEmpty());
    EXPECT_EQ(alarm.FPicture->Width(), 4);
    // The path is stored as given, not turned into an absolute one.
    EXPECT_EQ(alarm.FPictureFile, QStringLiteral("here.bmp"));
}

// Setting the path a record already holds has no effect: the width stays 7 after the file was
// replaced by a 3 x 3 picture, and no warning comes once it is deleted.
TEST_F(Pictures, TheSamePathIsNotReadAgain)
{
    const QString file = writeImage(QStringLiteral("pic.bmp"), sample(7, 5));
    TAlarmSetting alarm;
    alarm.SetPictureFile(file);
    writeImage(QStringLiteral("pic.bmp"), sample(3, 3));
    alarm.SetPictureFile(file);
    EXPECT_EQ(alarm.FPicture->Width(), 7);
    QFile::remove(file);
    alarm.SetPictureFile(file);
    EXPECT_EQ(alarm.FPicture->Width(), 7);
    EXPECT_TRUE(m_boxes.messages().isEmpty());
}

// Many alarms show one picture: it is decoded once and shared, while every record still shows what
// its file holds when it is given the path, and a file that cannot be loaded warns for each record.
TEST_F(Pictures, RecordsOfOneFileShareItsImageAndStillSeeTheFileAsItIsNow)
{
    const QString file = writeImage(QStringLiteral("shared.bmp"), sample(7, 5));
    {
        // A file unchanged for a while, as pictures are when alarms are loaded.
        ScopedClock later(Now() + 1.0 / 24);
        // Two records are given the same file while the clock stands an hour ahead, so its last
        // change no longer counts as recent.
        TAlarmSetting first;
        TAlarmSetting second;
        first.SetPictureFile(file);
        second.SetPictureFile(file);
        // Equal addresses show one pixel buffer behind both records. constBits has to be used
        // here: bits() would detach a shared QImage and give each its own copy.
        EXPECT_EQ(first.FPicture->Image().constBits(), second.FPicture->Image().constBits());
        EXPECT_EQ(second.FPicture->Image().pixel(0, 0), qRgb(255, 0, 0));

        // Replaced on disk: the next record reads the new picture, the others keep theirs.
        writeImage(QStringLiteral("shared.bmp"), sample(3, 2));
        TAlarmSetting third;
        // The same path with new content: sharing must not hand out the old 7 x 5 image, nor
        // change the one the first record already shows.
        third.SetPictureFile(file);
        EXPECT_EQ(third.FPicture->Width(), 3);
        EXPECT_EQ(first.FPicture->Width(), 7);
    }

    // Just written, twice within the file system's clock tick and with the same size: the second
    // version is read, not taken for the first.
    const QString fresh = writeImage(QStringLiteral("fresh.bmp"), sample(3, 2));
    TAlarmSetting fourth;
    fourth.SetPictureFile(fresh);
    // Same dimensions and format as the first version, so the file size does not change and the
    // time stamp may not either. The corner colour tells which version was read.
    QImage green = sample(3, 2);
    green.setPixel(0, 0, qRgb(0, 255, 0));
    writeImage(QStringLiteral("fresh.bmp"), green);
    TAlarmSetting fifth;
    fifth.SetPictureFile(fresh);
    EXPECT_EQ(fourth.FPicture->Image().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(fifth.FPicture->Image().pixel(0, 0), qRgb(0, 255, 0));
    // Checked before the missing file comes in, so the two messages counted below belong to it
    // alone.
    EXPECT_TRUE(m_boxes.messages().isEmpty());

    const QString missing = path(QStringLiteral("missing.bmp"));
    TAlarmSetting sixth;
    TAlarmSetting seventh;
    sixth.SetPictureFile(missing);
    // A failed load is not shared: the second record has to try for itself and warn again.
    seventh.SetPictureFile(missing);
    EXPECT_EQ(m_boxes.messages().size(), 2);
}

// A new record already holds an empty path, so this counts as setting the same path. After a real
// picture an empty path does warn, as the next test shows.
TEST_F(Pictures, AnEmptyPathOnANewRecordDoesNothing)
{
    TAlarmSetting alarm;
    alarm.SetPictureFile(QString());
    EXPECT_TRUE(m_boxes.messages().isEmpty());
    EXPECT_TRUE(alarm.FPictureFile.isEmpty());
}

TEST_F(Pictures, AnUnreadablePictureWarnsKeepsThePathAndShowsNoStaleImage)
{
    // Half of a good file: the header is intact and promises more pixels than follow.
    QByteArray truncatedPixels = validBytes(64, 64);
    truncatedPixels.chop(truncatedPixels.size() / 2);
    // A folder whose name looks like a bitmap: it exists, but it cannot be read as a file.
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.bmp"));
    struct Case
    {
        const char* what;
        QString file;
    };
    // Most rows spoil one thing. The negative width comes with exactly the 48 bytes that 4 x 4
    // pixels need, so the sign alone is wrong. 8000 x 8000 promises 192 MB and brings none.
    // INT_MIN as height cannot be negated within an int. The run-length file ends after a count,
    // before the value to repeat.
    const Case cases[] = {
        {"missing", path(QStringLiteral("missing.bmp"))},
        {"empty path", QString()},
        {"a folder", path(QStringLiteral("folder.bmp"))},
        {"empty file", write(QStringLiteral("empty.bmp"), {})},
        {"truncated header", write(QStringLiteral("short.bmp"), validBytes(8, 8).left(20))},
        {"not a bitmap", write(QStringLiteral("text.bmp"), "[Clock]\r\nLeft=10\r\n")},
        {"100000 x 100000", write(QStringLiteral("huge.bmp"), infoBitmap(100000, 100000, QByteArray(64, '\0')))},
        {"8000 x 8000 with no data", write(QStringLiteral("big.bmp"), infoBitmap(8000, 8000, {}))},
        {"negative width", write(QStringLiteral("negw.bmp"), infoBitmap(-4, 4, QByteArray(48, '\0')))},
        {"zero height", write(QStringLiteral("zero.bmp"), infoBitmap(4, 0, {}))},
        {"smallest negative height", write(QStringLiteral("minh.bmp"), infoBitmap(4, INT_MIN, QByteArray(48, '\0')))},
        {"odd colour depth", write(QStringLiteral("depth.bmp"), infoBitmap(4, 4, QByteArray(64, '\0'), 7))},
        {"truncated pixels", write(QStringLiteral("half.bmp"), truncatedPixels)},
        {"run-length data cut short", write(QStringLiteral("rle.bmp"), infoBitmap(8000, 8000, "\x05", 8, 1))},
        {"compressed as JPEG", write(QStringLiteral("jpeg.bmp"), infoBitmap(4, 4, QByteArray(64, '\0'), 24, 4))},
        {"header size 0xFFFFFFFF", write(QStringLiteral("hdr.bmp"), QByteArray("BM") + QByteArray(12, '\0') +
                                                                      le32(0xFFFFFFFF) + QByteArray(40, '\0'))},
    };
    const QString good = writeImage(QStringLiteral("good.bmp"), sample(5, 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAlarmSetting alarm;
        // Loading a good picture first makes a stale image visible if the failed load does not
        // clear it.
        alarm.SetPictureFile(good);
        ASSERT_FALSE(alarm.FPicture->Empty());
        m_boxes.clear();

        alarm.SetPictureFile(c.file);
        ASSERT_EQ(m_boxes.messages().size(), 1);
        const ShownMessage& box = m_boxes.messages().front();
        EXPECT_EQ(box.text, QStringLiteral("I had problems loading the picture ") + c.file);
        EXPECT_EQ(box.caption, QStringLiteral("Warning"));
        EXPECT_EQ(box.type, TMsgDlgType::mtWarning);
        EXPECT_EQ(alarm.FPictureFile, c.file);
        EXPECT_TRUE(alarm.FPicture->Empty());
    }
}

// At this level a failure throws and the old image stays. Emptying the picture and showing a
// warning is what SetPictureFile adds on top.
TEST_F(Pictures, AFailedLoadLeavesTheBitmapAsItWas)
{
    TBitmap bitmap;
    bitmap.LoadFromFile(writeImage(QStringLiteral("good.bmp"), sample(5, 3)));
    // Begins with the bitmap signature, so the file is recognised as a bitmap and fails on what
    // follows.
    EXPECT_THROW(bitmap.LoadFromFile(write(QStringLiteral("bad.bmp"), "BM nonsense")), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 3);
}

// A folder does not count as a file, and an empty path gives false.
TEST_F(Pictures, FileExistsOnlyForRegularFiles)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
    EXPECT_TRUE(FileExists(write(QStringLiteral("a.bmp"), "x")));
    EXPECT_FALSE(FileExists(path(QStringLiteral("sub"))));
    EXPECT_FALSE(FileExists(path(QStringLiteral("none.bmp"))));
    EXPECT_FALSE(FileExists(QString()));
}

// ---------------------------------------------------------------------------------------------
// The current-alarm scan

class CurrentAlarm : public ::testing::Test
{
protected:
    // Returns a plain pointer for the checks; m_entries owns the record. The pointer stays valid
    // when the vector grows, because the vector moves the unique_ptrs and not the records.
    TAlarmSetting* add(bool checked, TDateTime next, const AlarmConfig& config = AlarmA)
    {
        auto alarm = std::make_unique<TAlarmSetting>();
        config.applyTo(*alarm);
        // Set directly, so an entry can be placed in the past without any setter recalculating it.
        alarm->FNextTime = next;
        m_entries.push_back({checked, std::move(alarm)});
        // Read back from the list, since `alarm` was emptied by the move.
        return m_entries.back().record.get();
    }

    // Shows the entries to UpdateCurrentAlarm as a list view made of callbacks. They capture
    // `this` and are used within this call, so the view need not outlive it.
    TAlarmSetting* scan()
    {
        AlarmListView view;
        view.count = [this] {
            // Counts how often the scan asks for the length; two tests expect a single reading per
            // scan.
            ++m_countReads;
            return static_cast<int>(m_entries.size());
        };
        // at() throws on an index out of range, so a scan that runs past the end fails instead of
        // reading stray memory.
        view.checked = [this](int i) { return m_entries.at(i).checked; };
        view.record = [this](int i) {
            if (m_onRecord)
                m_onRecord(i);
            return m_entries.at(i).record.get();
        };
        return UpdateCurrentAlarm(view);
    }

    struct Entry
    {
        bool checked;
        std::unique_ptr<TAlarmSetting> record;
    };
    std::vector<Entry> m_entries;
    // Called before a record is handed out, so a test can change something in the middle of a
    // scan.
    std::function<void(int)> m_onRecord;
    // Adds up over all scans of a test and is not reset between them.
    int m_countReads = 0;
    // Every test of this fixture starts on Monday 3 March at 10:00; entries before that have
    // passed.
    ScopedClock m_clock{march(3, 10, 0)};
};

// Covers both ways of finding nothing, an empty list and a list with no enabled entry. The passed
// but disabled one has to keep its 9:00.
TEST_F(CurrentAlarm, NoneWithoutAnEnabledEntry)
{
    EXPECT_EQ(scan(), nullptr);
    EXPECT_EQ(m_countReads, 1);

    TAlarmSetting* passed = add(false, march(3, 9, 0));
    add(false, march(3, 11, 0));
    EXPECT_EQ(scan(), nullptr);
    EXPECT_SAME_MOMENT(passed->FNextTime, march(3, 9, 0));
}

// Of the two entries at 10:20 the one added first is expected, so a later entry must be strictly
// earlier to take its place.
TEST_F(CurrentAlarm, EarliestWinsAndEqualTimesKeepListOrder)
{
    add(true, march(3, 10, 30));
    TAlarmSetting* first = add(true, march(3, 10, 20));
    add(true, march(3, 10, 20));
    add(true, march(4, 8, 0));
    EXPECT_EQ(scan(), first);
    EXPECT_EQ(m_countReads, 1);
}

TEST_F(CurrentAlarm, ADisabledPastAlarmIsNeitherPickedNorMovedOn)
{
    TAlarmSetting* disabled = add(false, march(3, 9, 0));
    TAlarmSetting* enabled = add(true, march(3, 10, 30));
    EXPECT_EQ(scan(), enabled);
    EXPECT_SAME_MOMENT(disabled->FNextTime, march(3, 9, 0));
}

// The order inside the scan matters: 9:59 is first moved on to 10:15 and then loses to 10:05.
// Compared before being moved, the passed alarm would have won.
TEST_F(CurrentAlarm, APassedEnabledAlarmIsMovedOnAndComparedAfterwards)
{
    TAlarmSetting* passed = add(true, march(3, 9, 59));
    TAlarmSetting* soon = add(true, march(3, 10, 5));
    EXPECT_EQ(scan(), soon);
    EXPECT_SAME_MOMENT(passed->FNextTime, march(3, 10, 15));
    EXPECT_FALSE(passed->IsDue());
}

// A tick scans every alarm: reading the clock per alarm (a system call) made the idle cost grow
// with the list. One reading serves the whole scan and picks what a reading per alarm picks.
TEST_F(CurrentAlarm, TheClockIsReadOncePerScan)
{
    TAlarmSetting* passed = add(true, march(3, 9, 59));
    TAlarmSetting* alsoPassed = add(true, march(3, 9, 58));
    add(true, march(3, 10, 20));
    add(false, march(3, 9, 0));
    // Takes over from the fixture's clock for this test, and its movement gives away how often it
    // is read.
    ScopedClock counting(march(3, 10, 0), 1); // a millisecond later at every reading
    // Both passed ones are moved on to the same moment; the first in list order is picked.
    EXPECT_EQ(scan(), passed);
    // Both passed alarms land on exactly 10:15, which is 10:00 plus 15 minutes. With a reading for
    // each, the second would come out at least a millisecond later.
    EXPECT_SAME_MOMENT(alsoPassed->FNextTime, march(3, 10, 15));
    // One millisecond past the start means one reading took place.
    EXPECT_SAME_MOMENT(counting.current(), march(3, 10, 0, 0, 1));
    EXPECT_SAME_MOMENT(passed->FNextTime, march(3, 10, 15));
}

// Since a scan works with the time read at its start, an entry that passes meanwhile is left alone
// until the next scan.
TEST_F(CurrentAlarm, AnAlarmThatFallsDueDuringTheScanIsMovedOnByTheNext)
{
    TAlarmSetting* first = add(true, march(3, 10, 20));
    TAlarmSetting* second = add(true, march(3, 10, 30));
    // Time moves on while the first entry is looked at: the scan still picks the earliest.
    m_onRecord = [this](int i) {
        // Fires when the second entry is fetched, after the first was handed out. At 10:40 both
        // 10:20 and 10:30 have passed, yet the scan still judges by 10:00 and picks 10:20.
        if (i == 1)
            m_clock.set(march(3, 10, 40));
    };
    EXPECT_EQ(scan(), first);
    // Takes the hook out so that it does not run again in the second scan.
    m_onRecord = nullptr;
    EXPECT_TRUE(first->IsDue()); // the next tick fires it, then scans again
    // Does what the tick does after firing: the first alarm moves on to 10:55. The scan that
    // follows reads 10:40, finds 10:30 passed and moves the second to 10:55 as well.
    first->Reset();
    scan();
    EXPECT_SAME_MOMENT(second->FNextTime, march(3, 10, 55));
}

} // namespace
