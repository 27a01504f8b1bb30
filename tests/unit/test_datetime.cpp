// SPDX-License-Identifier: MIT
#include "platform/DateTime.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <limits>
#include <memory>

using namespace vcl;

namespace
{

// Tests moments held as a double, whole days since 30 December 1899 plus the time of day as a
// fraction, through encoding, decoding, pattern formatting and a replaceable clock. At builds the
// moments that the cases then decode or format. Formatting reads the process-wide FormatSettings,
// so tests that depend on its contents use the DateTimeFormat fixture, which fills it and puts it
// back. The clock tests put a ScopedClock in place of the system clock, and it governs Now, Date
// and Time until it is destroyed.
TDateTime At(int year, int month, int day, int hour = 0, int min = 0, int sec = 0, int msec = 0)
{
    return EncodeDate(year, month, day) + EncodeTime(hour, min, sec, msec);
}

const QStringList EnglishShortMonths = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
    QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
    QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
const QStringList EnglishLongMonths = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
    QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"), QStringLiteral("July"),
    QStringLiteral("August"), QStringLiteral("September"), QStringLiteral("October"), QStringLiteral("November"),
    QStringLiteral("December")};
// Sunday comes first, the same order as DayOfWeek, which gives 1 for Sunday. The lists have to
// keep this order, or the formatted names shift by a day.
const QStringList EnglishShortDays = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
    QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
const QStringList EnglishLongDays = {QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"),
    QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday")};

/** The program's six display formats over English names; the process-wide settings come back afterwards. */
class DateTimeFormat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The copy has to be taken before the first assignment below, otherwise TearDown would put
        // the English test values back.
        m_saved = FormatSettings;
        FormatSettings.ShortTimeFormat = QStringLiteral("h:nn am/pm");
        FormatSettings.LongTimeFormat = QStringLiteral("h:nn:ss");
        FormatSettings.ShortDateFormat = QStringLiteral("d/m/y");
        FormatSettings.LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
        FormatSettings.DateSeparator = u'/';
        FormatSettings.TimeSeparator = u':';
        FormatSettings.ShortMonthNames = EnglishShortMonths;
        FormatSettings.LongMonthNames = EnglishLongMonths;
        FormatSettings.ShortDayNames = EnglishShortDays;
        FormatSettings.LongDayNames = EnglishLongDays;
        FormatSettings.TimeAMString = QStringLiteral("AM");
        FormatSettings.TimePMString = QStringLiteral("PM");
    }
    // GoogleTest runs this after a failed ASSERT too, so tests may change FormatSettings freely
    // without affecting later ones.
    void TearDown() override { FormatSettings = m_saved; }

private:
    TFormatSettings m_saved;
};

struct PatternCase
{
    const char* pattern;
    TDateTime value;
    const char* expected;
};

// The day of a moment is its value rounded down, before the epoch too, at and just before midnight,
// and for values far outside any date.
TEST(DateOf, IsTheValueRoundedDown)
{
    // The negative fractions tell rounding down from cutting towards zero: -0.25 must give -1 and
    // -1.5 must give -2. The values around 1e14 are far beyond a 32-bit day number, yet a double
    // still holds their half exactly.
    const double cases[] = {0.0,     0.999999, 1.0,     46025.0, 46025.5,  46025.999999999, -0.25, -1.0,
                            -1.5,    -2.0,     1e14 + 0.5, -1e14 - 0.5, 2e15, -3e15};
    for (const double value : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(vcl::DateOf(value), std::floor(value));
    }
}

TEST_F(DateTimeFormat, EveryPatternOfTheProgramGivesItsDocumentedText)
{
    // On the 12-hour clock hour 0 shows as 12am and hour 13 as 1pm. Smaller units are cut, not
    // rounded: 11:59:59.999 stays 11:59am. Here tt expands to LongTimeFormat and t to
    // ShortTimeFormat, so 17:05:09 gives 17:05:09 and 5:05 pm. A lone c is copied as a plain
    // letter.
    const PatternCase cases[] = {
        {"h:nnam/pm", EncodeTime(0, 5, 0, 0), "12:05am"},
        {"h:nnam/pm", EncodeTime(9, 30, 0, 0), "9:30am"},
        {"h:nnam/pm", EncodeTime(11, 59, 59, 999), "11:59am"},
        {"h:nnam/pm", EncodeTime(12, 0, 0, 0), "12:00pm"},
        {"h:nnam/pm", EncodeTime(13, 7, 0, 0), "1:07pm"},
        {"h:nnam/pm", EncodeTime(23, 59, 0, 0), "11:59pm"},
        {"h:nnam/pm", At(1999, 3, 7, 15, 5), "3:05pm"}, // the date part plays no part
        {"h:nnam/pm\" on \"dd mmm", At(1999, 3, 7, 15, 5), "3:05pm on 07 Mar"},
        {"h:nnam/pm\" on \"dd mmm", At(2024, 12, 25, 0, 0), "12:00am on 25 Dec"},
        {"dd mmm yyyy", At(1999, 3, 7), "07 Mar 1999"},
        {"dd mmm yyyy", At(2005, 11, 30), "30 Nov 2005"},
        {"tt", EncodeTime(9, 5, 9, 0), "9:05:09"},
        {"tt", EncodeTime(17, 5, 9, 0), "17:05:09"},
        {"tt", EncodeTime(0, 0, 0, 0), "0:00:00"},
        {"n:ss", EncodeTime(0, 44, 40, 0), "44:40"},
        {"n:ss", EncodeTime(0, 0, 0, 0), "0:00"},
        {"n:ss", EncodeTime(0, 0, 0, 999), "0:00"},
        {"h:nn:ss", EncodeTime(1, 0, 0, 0), "1:00:00"},
        {"h:nn:ss", EncodeTime(15, 0, 0, 0), "15:00:00"},
        // The start-up formats that no pattern of the program reaches.
        {"t", EncodeTime(17, 5, 9, 0), "5:05 pm"},
        {"dddddd", At(1999, 3, 7), "Sunday, 7 March 1999"},
        {"ddddd", At(1999, 3, 7), "7/3/99"},
        {"c", At(1999, 3, 7), "c"},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected));
    }
}

TEST_F(DateTimeFormat, ElementsFollowTheClassLibrarysRules)
{
    const TDateTime afternoon = At(2005, 3, 7, 13, 7, 5);
    const TDateTime morning = At(2005, 3, 7, 0, 9, 5);
    // The word for ampm comes from TimeAMString or TimePMString, unlike am/pm and a/p, which keep
    // the pattern's own letters. One or two y give a two-digit year and three give all four
    // digits. A lone a is no element and is copied, as are the signs in x-#!.
    const PatternCase cases[] = {
        // Letters are matched case-blind; the am/pm letters are written as the pattern writes them.
        {"H:NNAM/PM", afternoon, "1:07PM"},
        {"h:nnAm/pM", morning, "12:09Am"},
        {"hh:nn:ss", morning, "00:09:05"},
        {"hh:nn a/p", afternoon, "01:07 p"},
        {"hh:nn A/P", morning, "12:09 A"},
        {"h:nn ampm", afternoon, "1:07 PM"},
        // Only a marker before the next h, outside quotes, puts an h on the 12-hour clock.
        {"h 'am/pm'", afternoon, "13 am/pm"},
        {"h h am/pm", afternoon, "13 1 pm"},
        {"h \"x\" am/pm", afternoon, "1 x pm"},
        {"h a am/pm", afternoon, "1 a pm"},
        // m right after an h element means minutes, elsewhere the month.
        {"hhmm", afternoon, "1307"},
        {"d/m/yy", afternoon, "7/3/05"},
        {"dd/mm/yyy", afternoon, "07/03/2005"},
        {"y", afternoon, "05"},
        {"mmm mmmm", afternoon, "Mar March"},
        {"ddd dddd", afternoon, "Mon Monday"},
        {"s ss n nn", At(2005, 3, 7, 1, 2, 3), "3 03 2 02"},
        // Quoted text is copied without the quotes, also when it holds elements; an open quote runs to the end.
        {"'hh:nn' \"tt\"", afternoon, "hh:nn tt"},
        {"h 'open", afternoon, "13 open"},
        {"", afternoon, ""},
        {"x-#!", afternoon, "x-#!"},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected));
    }
}

TEST_F(DateTimeFormat, MIsTheMonthUnlessItComesRightAfterAnH)
{
    // Month 3 and minute 5 differ, so the output shows which meaning was taken.
    const TDateTime afternoon = At(2025, 3, 3, 13, 5);
    // Even a separator or an empty-looking gap ends the link to h: hmm gives 1305, but h:mm gives
    // 13:03. The link serves one run of letters only, so the second mm in hmm mm is the month
    // again. Four letters are the long month name even right after h.
    const PatternCase cases[] = {
        {"h mm", afternoon, "13 03"},
        {"h:mm", afternoon, "13:03"},
        {"hh-m", afternoon, "13-3"},
        {"h\"h\"mm", afternoon, "13h03"},
        {"h'x'm", afternoon, "13x3"},
        {"h ss mm", afternoon, "13 00 03"},
        {"h nn mmm", afternoon, "13 05 Mar"},
        {"hmm", afternoon, "1305"},
        {"Hm", afternoon, "135"},
        {"hhMM", afternoon, "1305"},
        {"hmmmm", afternoon, "13March"},
        {"mm h", afternoon, "03 13"},
        {"hmm mm", afternoon, "1305 03"},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected));
    }
}

TEST_F(DateTimeFormat, SlashAndColonGiveTheSeparatorsOfTheSettings)
{
    // Both separators differ from the characters in the patterns, so a slash or colon copied
    // straight through would show.
    FormatSettings.DateSeparator = u'-';
    FormatSettings.TimeSeparator = u'.';
    EXPECT_EQ(FormatDateTime(QStringLiteral("d/m/y h:nn"), At(1999, 3, 7, 9, 5)), QStringLiteral("7-3-99 9.05"));
    // Separators are also replaced inside the formats that ddddd and tt expand to, here d/m/y and
    // h:nn:ss.
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd tt"), At(1999, 3, 7, 9, 5)), QStringLiteral("7-3-99 9.05.00"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("'/:'"), At(1999, 3, 7)), QStringLiteral("/:"));
}

TEST_F(DateTimeFormat, FormatsThatNameThemselvesEnd)
{
    // Each of the four formats contains its own element, so expanding without a limit would never
    // end.
    FormatSettings.ShortTimeFormat = QStringLiteral("t");
    FormatSettings.LongTimeFormat = QStringLiteral("[tt h]");
    FormatSettings.ShortDateFormat = QStringLiteral("ddddd");
    FormatSettings.LongDateFormat = QStringLiteral("<dddddd d>");
    EXPECT_EQ(FormatDateTime(QStringLiteral("t"), EncodeTime(9, 0, 0, 0)), QString());
    // The format is expanded twice and the third tt gives nothing: the inner text is [ 9], and the
    // outer one wraps it as [[ 9] 9].
    EXPECT_EQ(FormatDateTime(QStringLiteral("tt"), EncodeTime(9, 0, 0, 0)), QStringLiteral("[[ 9] 9]"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dddddd"), At(1999, 3, 7)), QStringLiteral("<< 7> 7>"));
}

TEST_F(DateTimeFormat, MissingNamesLeaveTheirPlaceEmpty)
{
    FormatSettings.ShortMonthNames.clear();
    // 8 March 1999 is a Monday, the second entry of a list that now has one. A short list must
    // give empty text, not a read past its end.
    FormatSettings.LongDayNames = {QStringLiteral("Sunday")};
    EXPECT_EQ(FormatDateTime(QStringLiteral("[mmm] [dddd]"), At(1999, 3, 8)), QStringLiteral("[] []"));
}

// One moment with its decoded fields and its h:nn:ss text. Both are checked because decoding and
// formatting must round alike.
struct RoundingCase
{
    const char* name;
    TDateTime value;
    int hour, min, sec, msec;
    const char* shown;
};

TEST_F(DateTimeFormat, TimesAreRoundedToTheNearestMillisecondThenCut)
{
    // One millisecond as a fraction of a day. Taking 0.4 of it from 12:00:01 rounds back to
    // 12:00:01.000. Taking 0.6 rounds to 12:00:00.999, which is then cut to 12:00:00 when shown
    // without milliseconds.
    const double ms = 1.0 / MSecsPerDay;
    const TDateTime noonAndOne = EncodeTime(12, 0, 1, 0);
    // With a day number near 45,000 in front, neighbouring doubles lie about 0.0006 ms apart,
    // still fine enough to tell 0.4 ms from 0.6 ms.
    const TDateTime dated = At(2025, 3, 3, 12, 0, 1);
    const RoundingCase cases[] = {
        {"0.4 ms short of 12:00:01", noonAndOne - 0.4 * ms, 12, 0, 1, 0, "12:00:01"},
        {"0.6 ms short of 12:00:01", noonAndOne - 0.6 * ms, 12, 0, 0, 999, "12:00:00"},
        {"0.4 ms past 12:00:01", noonAndOne + 0.4 * ms, 12, 0, 1, 0, "12:00:01"},
        {"with a date, 0.4 ms short", dated - 0.4 * ms, 12, 0, 1, 0, "12:00:01"},
        {"with a date, 0.6 ms short", dated - 0.6 * ms, 12, 0, 0, 999, "12:00:00"},
        {"999.4 ms into a second", EncodeTime(8, 30, 59, 999) + 0.4 * ms, 8, 30, 59, 999, "8:30:59"},
        {"a time of 1 or more is a time of the next day", 1.25, 6, 0, 0, 0, "6:00:00"},
    };
    for (const RoundingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No field can be -1 in a valid time, so one that DecodeTime leaves unset is noticed.
        int hour = -1, min = -1, sec = -1, msec = -1;
        DecodeTime(c.value, hour, min, sec, msec);
        EXPECT_EQ(hour, c.hour);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(sec, c.sec);
        EXPECT_EQ(msec, c.msec);
        // Milliseconds since midnight, rounded the same way: 12:00:01.000 is ((12 * 60 + 0) * 60 +
        // 1) * 1000 = 43,201,000.
        EXPECT_EQ(TimeToMSecs(c.value), ((c.hour * 60 + c.min) * 60 + c.sec) * 1000 + c.msec);
        EXPECT_EQ(FormatDateTime(QStringLiteral("h:nn:ss"), c.value), QString::fromUtf8(c.shown));
    }
}

TEST_F(DateTimeFormat, ATimeThatRoundsToAWholeDayIsMidnightOfTheNextDay)
{
    // 0.4 ms before midnight, near enough to round up to it.
    const TDateTime almostMidnight = EncodeDate(1999, 3, 7) + 1 - 0.4 / MSecsPerDay;
    // Makes sure the subtraction left a value below the next day. Otherwise the test would pass
    // without rounding anything.
    ASSERT_LT(almostMidnight, EncodeDate(1999, 3, 8));
    int hour = -1, min = -1, sec = -1, msec = -1;
    DecodeTime(almostMidnight, hour, min, sec, msec);
    EXPECT_EQ(hour, 0);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(sec, 0);
    EXPECT_EQ(msec, 0);
    EXPECT_EQ(TimeToMSecs(almostMidnight), 0);
    int year = 0, month = 0, day = 0;
    DecodeDate(almostMidnight, year, month, day);
    // The rounding must carry into the date. With the time at 00:00:00 and the day still 7, the
    // result would lie a whole day too early.
    EXPECT_EQ(day, 8);
    EXPECT_EQ(DayOfWeek(almostMidnight), 2);
    // Weekday, day and time come from one rounded moment, so they change together.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dddd dd hh:nn:ss"), almostMidnight), QStringLiteral("Monday 08 00:00:00"));
}

TEST_F(DateTimeFormat, TheLastMomentOf9999StaysInTheYear9999)
{
    const TDateTime lastDay = EncodeDate(9999, 12, 31);
    // Midnight after the last day is already outside the calendar. Rounding up as on other days
    // would therefore raise an error, so these values are held at 23:59:59.999.
    const TDateTime end = lastDay + 1;
    struct
    {
        const char* name;
        TDateTime value;
        const char* shown;
    } const cases[] = {
        {"23:59:59.999", At(9999, 12, 31, 23, 59, 59, 999), "31/12/9999 23:59:59.999"},
        {"0.4 ms before the end", end - 0.4 / MSecsPerDay, "31/12/9999 23:59:59.999"},
        {"the last value below the end", std::nextafter(end, 0.0), "31/12/9999 23:59:59.999"},
        {"a millisecond earlier stays as it is", At(9999, 12, 31, 23, 59, 59, 998), "31/12/9999 23:59:59.998"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.value, end);
        // The pattern shows no milliseconds, so they are taken from TimeToMSecs and padded to
        // three digits, 7 becoming 007.
        EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), c.value) + u'.'
                + QString::number(TimeToMSecs(c.value) % 1000).rightJustified(3, u'0'),
            QString::fromUtf8(c.shown));
        int year = 0, month = 0, day = 0;
        DecodeDate(c.value, year, month, day);
        EXPECT_EQ(QDate(year, month, day), QDate(9999, 12, 31));
        EXPECT_EQ(DayOfWeek(c.value), DayOfWeek(lastDay));
        int hour = -1, min = -1, sec = -1, msec = -1;
        DecodeTime(c.value, hour, min, sec, msec);
        EXPECT_EQ(hour, 23);
        EXPECT_EQ(min, 59);
        EXPECT_EQ(sec, 59);
        // ScopedClock refuses values outside the calendar, and this last moment has to count as
        // inside.
        EXPECT_NO_THROW(ScopedClock clock(c.value));
    }
}

TEST(DateTime, EncodeTimeFollowsTheFormulaAndRejectsAnHourOutOfRange)
{
    EXPECT_EQ(EncodeTime(0, 0, 0, 0), 0.0);
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    // The comparison is exact, so the time has to be one whole number of milliseconds divided
    // once. Adding up separate fractions could differ in the last bit.
    EXPECT_EQ(EncodeTime(17, 5, 9, 250), (17 * 3'600'000 + 5 * 60'000 + 9 * 1000 + 250) / 86'400'000.0);
    // Steps of 997 ms vary all four fields over the day without trying each millisecond. For
    // example 3,661,981 splits into 1:01:01.981 and has to come back as the same number.
    for (int ms = 0; ms < MSecsPerDay; ms += 997) {
        const TDateTime value = EncodeTime(ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
        int hour = -1, min = -1, sec = -1, msec = -1;
        DecodeTime(value, hour, min, sec, msec);
        ASSERT_EQ(((hour * 60 + min) * 60 + sec) * 1000 + msec, ms);
    }
    // Each row puts one field just outside its range. An hour of 24 is refused, not taken as
    // midnight of the next day.
    const int bad[][4] = {{24, 0, 0, 0}, {-1, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {0, 0, -1, 0}};
    for (const auto& b : bad) {
        // Folds the row into one number that names it in a failure: an hour of 24 gives 24000, a
        // minute of 60 gives 6000.
        SCOPED_TRACE(b[0] * 1000 + b[1] * 100 + b[2] * 10 + b[3]);
        EXPECT_THROW(EncodeTime(b[0], b[1], b[2], b[3]), EConvertError);
    }
}

TEST(DateTime, DatesCountDaysFromTheThirtiethOfDecember1899)
{
    // Dates are whole numbers that a double holds exactly, so plain equality is right here. Days
    // before the epoch count downwards.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1.0);
    EXPECT_EQ(EncodeDate(1900, 3, 1), 61.0); // 1900 was no leap year
    EXPECT_EQ(EncodeDate(1970, 1, 1), 25569.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593.0);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465.0);

    // Every day of the range, against Qt's own proleptic Gregorian calendar.
    const QDate epoch(1899, 12, 30);
    // Runs over 3,652,059 days. ASSERT is used inside so that a broken conversion stops at its
    // first wrong day instead of reporting millions.
    for (int n = -693593; n <= 2958465; ++n) {
        const QDate expected = epoch.addDays(n);
        int year = 0, month = 0, day = 0;
        // The added 0.75 is 18:00 and must not move the day. Before the epoch this needs rounding
        // down: day -1 at 18:00 is -0.25, which cutting towards zero would put on day 0.
        DecodeDate(n + 0.75, year, month, day);
        ASSERT_EQ(QDate(year, month, day), expected) << n;
        ASSERT_EQ(EncodeDate(year, month, day), static_cast<double>(n)) << n;
        // Qt counts Monday as 1 up to Sunday as 7, while DayOfWeek starts with Sunday as 1. Sunday
        // gives 7 % 7 + 1 = 1 and Saturday 6 % 7 + 1 = 7.
        ASSERT_EQ(DayOfWeek(n + 0.75), expected.dayOfWeek() % 7 + 1) << n;
    }
}

TEST(DateTime, EncodeDateRejectsDatesThatDoNotExist)
{
    // 1900 is divisible by 100 but not by 400 and so has no 29 February, while 2000 below has one.
    // The last two rows lie just outside the years 1 to 9999.
    const int bad[][3] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 1}, {2024, 1, 0},
        {0, 1, 1}, {10000, 1, 1}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b[0] * 10000 + b[1] * 100 + b[2]);
        EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), EConvertError);
    }
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
}

TEST(DateTime, DayOfWeekCountsFromSunday)
{
    // The row for 29 December 1899 at noon is -1 + 0.5 = -0.5. It must be rounded down to day -1,
    // a Friday, and not cut to day 0.
    struct
    {
        int year, month, day, hour, expected;
    } const cases[] = {
        {2025, 3, 3, 0, 2},   // Monday
        {2025, 3, 3, 23, 2},  // the time of day does not move it
        {1899, 12, 30, 0, 7}, // Saturday, day 0
        {1899, 12, 29, 12, 6},
        {2000, 1, 1, 0, 7},
        {2024, 2, 29, 0, 5},
        {1999, 3, 7, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QDate(c.year, c.month, c.day).toString(Qt::ISODate).toStdString());
        EXPECT_EQ(DayOfWeek(At(c.year, c.month, c.day, c.hour)), c.expected);
    }
}

TEST(DateTime, ValuesOutsideTheCalendarRaiseInsteadOfGivingGarbage)
{
    // NaN makes ordinary comparisons false, so a check that only looks for values below or above
    // the limits would let it through. 1e300 cannot be converted to an integer type, which C++
    // leaves undefined, so the range has to be checked first. 2958466.0 is the midnight right
    // after 31 December 9999, the first value past the end.
    const TDateTime bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
        -1e7, 2958466.0};
    for (const TDateTime value : bad) {
        SCOPED_TRACE(value);
        // The pattern asks for the time alone, yet a day outside the calendar is still an error.
        EXPECT_THROW(FormatDateTime(QStringLiteral("tt"), value), EConvertError);
        EXPECT_THROW(TimeToMSecs(value), EConvertError);
        int a = 0, b = 0, c = 0, d = 0;
        EXPECT_THROW(DecodeDate(value, a, b, c), EConvertError);
        EXPECT_THROW(DecodeTime(value, a, b, c, d), EConvertError);
        // C++ runs no destructor for an object whose constructor throws, so the refusal has to
        // come before the clock takes effect.
        EXPECT_THROW(ScopedClock clock(value), EConvertError);
    }
}

TEST(Clock, AScopedClockFixesNowDateAndTime)
{
    const TDateTime moment = At(2025, 3, 3, 14, 30, 15, 250);
    ScopedClock clock(moment);
    EXPECT_DOUBLE_EQ(Now(), moment);
    EXPECT_EQ(Date(), EncodeDate(2025, 3, 3));
    EXPECT_EQ(Time(), EncodeTime(14, 30, 15, 250));
    EXPECT_DOUBLE_EQ(Now(), moment); // reading does not move a clock without a step

    // 14:30:15.250 plus 45 minutes is 15:15:15.250. Nine hours more pass midnight, so the date
    // moves on and the time starts again at 0:15:15.250.
    clock.advanceMs(45 * 60'000);
    EXPECT_EQ(Time(), EncodeTime(15, 15, 15, 250));
    clock.advanceMs(9 * 3'600'000);
    EXPECT_EQ(Date(), EncodeDate(2025, 3, 4));
    EXPECT_EQ(Time(), EncodeTime(0, 15, 15, 250));

    // A time without a date lies on day 0. One millisecond later the clock must read exactly 1.0,
    // with no rounding remainder left in Time.
    clock.set(EncodeTime(23, 59, 59, 999));
    EXPECT_EQ(Date(), 0.0);
    clock.advanceMs(1);
    EXPECT_EQ(Date(), 1.0);
    EXPECT_EQ(Time(), 0.0);
}

TEST(Clock, AStepAdvancesTheClockAfterEveryRead)
{
    // The second argument is the step in milliseconds. A read returns the current moment first and
    // moves the clock afterwards, so the first Time still gives 9:00:00.000.
    ScopedClock clock(At(2025, 3, 3, 9, 0), 250);
    EXPECT_EQ(Time(), EncodeTime(9, 0, 0, 0));
    EXPECT_EQ(Time(), EncodeTime(9, 0, 0, 250));
    // Reading the date is a step as well, though its result does not show it: three reads of 250
    // ms make the 750 expected next.
    EXPECT_EQ(Date(), EncodeDate(2025, 3, 3));
    EXPECT_DOUBLE_EQ(clock.current(), At(2025, 3, 3, 9, 0, 0, 750)); // current() is no read
    EXPECT_DOUBLE_EQ(clock.current(), At(2025, 3, 3, 9, 0, 0, 750));
    EXPECT_EQ(Time(), EncodeTime(9, 0, 0, 750));
}

TEST(Clock, TheMonotonicClockMovesWithTimePassingButNotWithASetClock)
{
    ScopedClock clock(At(2025, 3, 3, 9, 0), 250);
    // The starting value is arbitrary, so only differences from it are compared.
    const std::int64_t start = MonotonicMs();
    EXPECT_EQ(MonotonicMs(), start) << "reading it moves nothing";
    // Called only for its step; the result is not needed.
    Now();
    EXPECT_EQ(MonotonicMs(), start + 250) << "a step per read is time passing";
    clock.advanceMs(1000);
    EXPECT_EQ(MonotonicMs(), start + 1250);
    // Going back an hour and then setting another year change the time shown, not the time
    // elapsed, so the monotonic value stays at 1250 past the start. Code measuring durations
    // depends on this.
    clock.jumpMs(-3'600'000);
    clock.set(At(2030, 1, 1));
    EXPECT_EQ(MonotonicMs(), start + 1250);
    EXPECT_DOUBLE_EQ(clock.current(), At(2030, 1, 1));
    // The jump counts from the moment just set, giving one and a half seconds past midnight.
    clock.jumpMs(1500);
    EXPECT_DOUBLE_EQ(clock.current(), At(2030, 1, 1, 0, 0, 1, 500));
}

TEST(Clock, ScopesNestAndTheOuterClockComesBack)
{
    ScopedClock outer(At(2025, 3, 3, 8, 0));
    {
        ScopedClock inner(At(1999, 3, 7, 17, 5, 9));
        EXPECT_EQ(Date(), EncodeDate(1999, 3, 7));
        // The minute is added to 8:00 out of sight and shows as 8:01 once the inner clock has
        // ended.
        outer.advanceMs(60'000); // the outer clock can still be moved while hidden
        EXPECT_EQ(Time(), EncodeTime(17, 5, 9, 0));
    }
    EXPECT_EQ(Date(), EncodeDate(2025, 3, 3));
    EXPECT_EQ(Time(), EncodeTime(8, 1, 0, 0));
}

TEST(Clock, ScopesEndedOutOfOrderLeaveNoDanglingClock)
{
    // Held by pointer because plain local variables are destroyed in reverse order and could not
    // end out of order.
    auto first = std::make_unique<ScopedClock>(At(2025, 3, 3));
    auto second = std::make_unique<ScopedClock>(At(1999, 3, 7));
    // Ends the older clock while the newer one is in force. The newer clock must keep working, and
    // when it ends it must not bring back the destroyed one.
    first.reset();
    EXPECT_EQ(Date(), EncodeDate(1999, 3, 7));
    second.reset();
    // Back on the system clock.
    const QDateTime local = QDateTime::currentDateTime();
    const double expected = QDate(1899, 12, 30).daysTo(local.date()) + local.time().msecsSinceStartOfDay() / 86'400'000.0;
    // The allowance is one minute as a fraction of a day, since the two clock readings are not
    // taken at the same instant.
    EXPECT_NEAR(Now(), expected, 60.0 / 86'400);
}

TEST(Clock, TheSystemClockGivesLocalTime)
{
    // Now has to fall between two readings taken around it, which needs no guessed tolerance.
    const QDateTime before = QDateTime::currentDateTime();
    const TDateTime now = Now();
    const QDateTime after = QDateTime::currentDateTime();
    auto toDateTime = [](const QDateTime& t) {
        // The moment is put together in whole milliseconds and divided once, so a later time can
        // never come out smaller through rounding.
        return (QDate(1899, 12, 30).daysTo(t.date()) * 86'400'000.0 + t.time().msecsSinceStartOfDay()) / 86'400'000.0;
    };
    EXPECT_GE(now, toDateTime(before));
    EXPECT_LE(now, toDateTime(after));
    EXPECT_EQ(Date(), std::floor(Date()));
    EXPECT_NEAR(Date() + Time(), Now(), 60.0 / 86'400);
    EXPECT_GE(Time(), 0.0);
    EXPECT_LT(Time(), 1.0);
}

// Territory is needed beside language, since the American and British rows share English but
// differ in field order, year length and clock.
struct LocaleCase
{
    QLocale::Language language;
    QLocale::Territory territory;
    const char* pattern;
    const char* expected;
};

TEST_F(DateTimeFormat, TheUsersLocaleIsTranslatedToOurPatternLetters)
{
    const TDateTime value = At(1999, 3, 7, 17, 5, 9);
    // The expected texts rest on the locale data inside Qt, so a change there can fail a row
    // without a change here. Words within a locale's format must stay plain text: the d of the
    // Spanish de is itself a day element and would otherwise turn into a 7.
    const LocaleCase cases[] = {
        {QLocale::English, QLocale::UnitedStates, "t", "5:05 PM"},
        {QLocale::English, QLocale::UnitedStates, "tt", "5:05:09 PM"},
        {QLocale::English, QLocale::UnitedStates, "ddddd", "3/7/99"},
        {QLocale::English, QLocale::UnitedStates, "dddddd", "Sunday, March 7, 1999"},
        {QLocale::English, QLocale::UnitedStates, "ddd dd mmm", "Sun 07 Mar"},
        {QLocale::English, QLocale::UnitedKingdom, "ddddd t", "07/03/1999 17:05"},
        {QLocale::German, QLocale::Germany, "ddddd tt", "07.03.99 17:05:09"},
        {QLocale::German, QLocale::Germany, "dddddd", "Sonntag, 7. M\u00e4rz 1999"},
        {QLocale::Finnish, QLocale::Finland, "t", "17.05"},
        {QLocale::Spanish, QLocale::Spain, "dddddd", "domingo, 7 de marzo de 1999"},
        {QLocale::Spanish, QLocale::Spain, "tt", "17:05:09"},
        {QLocale::Japanese, QLocale::Japan, "tt", "17\u664205\u520609\u79d2"},
    };
    for (const LocaleCase& c : cases) {
        const QLocale locale(c.language, c.territory);
        SCOPED_TRACE((locale.name() + u' ' + QString::fromUtf8(c.pattern)).toStdString());
        // Replaces names, separators and formats together, so nothing carries over from the row
        // before.
        FormatSettings = TFormatSettings::fromLocale(locale);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), value), QString::fromUtf8(c.expected));
    }
}

TEST(DateTime, TheProcessWideSettingsStartFromTheSystemLocale)
{
    // The locale of the machine is unknown, so the test checks list sizes, order and that formats
    // exist, not particular texts.
    const TFormatSettings system = TFormatSettings::fromSystemLocale();
    EXPECT_EQ(system.ShortMonthNames.size(), 12);
    EXPECT_EQ(system.LongMonthNames.size(), 12);
    EXPECT_EQ(system.ShortDayNames.size(), 7);
    EXPECT_EQ(system.LongDayNames.size(), 7);
    // Qt numbers Sunday as 7, while our list has to begin with it.
    EXPECT_EQ(system.LongDayNames.first(), QLocale::system().dayName(7));
    EXPECT_EQ(system.LongMonthNames.first(), QLocale::system().monthName(1));
    EXPECT_FALSE(system.ShortTimeFormat.isEmpty());
    EXPECT_FALSE(system.LongDateFormat.isEmpty());
}

} // namespace
