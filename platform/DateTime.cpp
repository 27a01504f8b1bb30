// SPDX-License-Identifier: MIT
#include "DateTime.h"

#include "SysUtils.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace vcl
{

namespace
{

// Converts between TDateTime, a count of days with the time of day as its fraction, and calendar
// fields, UTC milliseconds and text. Calculations mostly go through toMSecs, which checks the
// range and rounds to whole milliseconds, and come back through fromMSecs; floor division then
// splits day from time of day. The current time comes from the Clock that currentClock() points
// to: the system's, or the innermost living ScopedClock, which links itself into a chain.
// FormatDateTime breaks a value into a Moment and lets PatternWriter walk the pattern with the
// global FormatSettings, whose patterns fromLocale translates from Qt's notation.
constexpr int MSecsPerHour = 3'600'000;
constexpr int MSecsPerMinute = 60'000;
// 1 January 0001 and 31 December 9999, the dates a TDateTime may hold.
constexpr std::int64_t MinDay = -693'593;
constexpr std::int64_t MaxDay = 2'958'465;
// Days from 1 January 1970 back to day 0, 30 December 1899.
constexpr std::int64_t UnixDayOffset = 25'569;

// Rounds towards minus infinity where C++ division rounds towards zero, so a moment before day 0
// lands on the day it belongs to: -21,600,000 ms (-0.25) gives day -1, not 0. b must not be 0.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// For a positive b the result lies in 0..b-1 even when a is negative: -21,600,000 ms modulo a day
// is 64,800,000, which is 18:00.
constexpr std::int64_t floorMod(std::int64_t a, std::int64_t b)
{
    return a - floorDiv(a, b) * b;
}

/** The value as whole milliseconds since day 0, rounded to the nearest one, so that a time a hair
 *  short of a full second shows that second and the date and the time of day always agree. */
std::int64_t toMSecs(TDateTime value)
{
    // Written as a negated "in range" so that NaN, for which both comparisons are false, is
    // refused along with values outside the range.
    if (!(value >= static_cast<double>(MinDay) && value < static_cast<double>(MaxDay + 1)))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(value));
    // The last half millisecond of 31 December 9999 would round into a year no value may hold.
    return std::min<std::int64_t>(std::llround(value * MSecsPerDay), (MaxDay + 1) * MSecsPerDay - 1);
}

// Inverse of toMSecs. Over the permitted dates a double's error stays well below half a
// millisecond, so rounding in toMSecs gives back the same count.
TDateTime fromMSecs(std::int64_t msecs)
{
    return static_cast<double>(msecs) / MSecsPerDay;
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The month must already be known to lie in 1..12, as it indexes the table directly.
int daysInMonth(int year, int month)
{
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

// Proleptic Gregorian calendar, after Howard Hinnant's days_from_civil and civil_from_days.
std::int64_t daysFromCivil(int year, int month, int day)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end of a year.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    // An era is 400 years, after which the calendar repeats; it has 146,097 days.
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0, 31, 61, 92
    // and so on. 30 December has m = 9, so 275 + 30 - 1 = 304.
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Shifts the count from the March-based origin first to 1 January 1970 and then to day 0. For
    // 30 December 1899: 4 * 146,097 + 109,511 - 719,468 + 25,569 = 0.
    return era * 146'097 + dayOfEra - 719'468 + UnixDayOffset;
}

// Undoes daysFromCivil step by step. Day 0 gives z = 693,899, era 4, day 109,511 of the era, year
// 299 of it, day 304 of that year and mp = 9, hence 30 December 1899.
void civilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    const std::int64_t z = days - UnixDayOffset + 719'468;
    const std::int64_t era = floorDiv(z, 146'097);
    const std::int64_t dayOfEra = z - era * 146'097;
    // The corrections take out the leap days passed so far before dividing by 365; without them
    // the last days of a year would count towards the next one.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months run from March = 0 here; the month and year lines below turn mp 10 and 11 back into
    // January and February of the following calendar year.
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// Returns 1 for Sunday to 7 for Saturday: day 0 gives 6 + 1 = 7 and day 1 gives 1. The name lists
// are indexed with this number less one.
int dayOfWeekOf(std::int64_t day)
{
    // Day 0 was a Saturday.
    return static_cast<int>(floorMod(day + 6, 7)) + 1;
}

// The machine's own clock, at the bottom of the chain of clocks. It differs from ScopedClock by
// type, which is how the chain walk in ~ScopedClock knows where to stop.
class SystemClock final : public Clock
{
public:
    TDateTime now() override
    {
        timespec utc = {};
        ::clock_gettime(CLOCK_REALTIME, &utc); // no system call: the kernel maps this clock in
        // The offset from UTC is looked up once per second: that reads the time-zone file's status,
        // and many readings fall in one second (loading alarms reads the clock per setter). Offsets
        // change only at whole seconds, and a new time zone of the machine is seen within a second.
        if (utc.tv_sec != m_offsetSecond) {
            ::tzset();
            tm local = {};
            ::localtime_r(&utc.tv_sec, &local);
            m_offsetSecond = utc.tv_sec;
            m_offsetSeconds = local.tm_gmtoff;
        }
        // The UTC offset is added before the conversion, so the result is local wall time, cut
        // down to whole milliseconds.
        const std::int64_t localMs = (std::int64_t(utc.tv_sec) + m_offsetSeconds) * 1000 + utc.tv_nsec / 1'000'000;
        return fromMSecs(localMs + UnixDayOffset * MSecsPerDay);
    }

    // Counts from an arbitrary start, so just differences between two readings mean anything.
    // Setting the wall clock does not move it.
    std::int64_t monotonicMs() override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::int64_t elapsedMs() override
    {
        // CLOCK_BOOTTIME also runs while the machine is suspended, which the steady clock behind
        // monotonicMs() does not do on Linux.
        timespec boot = {};
        ::clock_gettime(CLOCK_BOOTTIME, &boot);
        return std::int64_t(boot.tv_sec) * 1000 + boot.tv_nsec / 1'000'000;
    }

private:
    // The second for which m_offsetSeconds was looked up; -1 makes the first reading look it up.
    time_t m_offsetSecond = -1;
    long m_offsetSeconds = 0;
};

// Returns a reference to the pointer itself, so that ScopedClock can swap the clock in place.
// Being function-local statics, both objects come into being at the first call, whatever the order
// in which globals are initialised.
Clock*& currentClock()
{
    static SystemClock system;
    static Clock* current = &system;
    return current;
}

// ---- Pattern formatting ----

constexpr char16_t asciiUpper(char16_t c)
{
    // Folds ASCII letters alone, independent of locale; other characters come back unchanged, so
    // the result can also stand for punctuation.
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

constexpr bool isAsciiUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

/** Length of the am/pm marker starting at p ("am/pm", "a/p" or "ampm", any case), or 0. */
int markerLength(const QChar* p, const QChar* end)
{
    // The text to compare with must be in upper case, as the pattern is folded to upper case. The
    // length check comes first, so nothing at or past end is read.
    auto matches = [p, end](const char16_t* text, int length) {
        if (end - p < length)
            return false;
        for (int i = 0; i < length; ++i) {
            if (asciiUpper(p[i].unicode()) != text[i])
                return false;
        }
        return true;
    };
    if (matches(u"AM/PM", 5))
        return 5;
    if (matches(u"A/P", 3))
        return 3;
    if (matches(u"AMPM", 4))
        return 4;
    return 0;
}

/** Whether an am/pm marker comes before the next h, quoted text not counted: that puts an h on the 12-hour clock. */
bool amPmFollows(const QChar* p, const QChar* end)
{
    // In "h:nn ampm" the h finds the marker and goes on the 12-hour clock; in "h h ampm" the first
    // h meets the second one and stays on the 24-hour clock. A quote without its partner hides the
    // rest of the pattern.
    while (p < end) {
        const char16_t c = p->unicode();
        if (c == u'"' || c == u'\'') {
            ++p;
            while (p < end && p->unicode() != c)
                ++p;
            if (p < end)
                ++p;
            continue;
        }
        const char16_t token = asciiUpper(c);
        if (token == u'H')
            return false;
        if (token == u'A' && markerLength(p, end) > 0)
            return true;
        ++p;
    }
    return false;
}

// Counts a run regardless of case, so "Dd" is one element of two letters. The token must be given
// in upper case.
int runLength(const QChar* p, const QChar* end, char16_t token)
{
    int n = 0;
    while (p + n < end && asciiUpper(p[n].unicode()) == token)
        ++n;
    return n;
}

// A value broken into the fields that patterns show. dayOfWeek counts from Sunday = 1, and month
// and day from 1, so names are looked up at one less.
struct Moment
{
    int year = 0;
    int month = 0;
    int day = 0;
    int dayOfWeek = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Appends one moment to out as the pattern directs. It keeps references to its three arguments,
// which must outlive it; FormatDateTime uses it as a temporary within one statement.
class PatternWriter
{
public:
    PatternWriter(const TFormatSettings& settings, const Moment& moment, QString& out)
        : m_settings(settings)
        , m_moment(moment)
        , m_out(out)
    {
    }

    // Consumes one element per turn. depth is 0 for the caller's pattern and one more for each
    // format named from within; a nested format starts with no previous element of its own.
    void write(const QChar* p, const QChar* const end, int depth)
    {
        // The element just written; anything between an h and an m, even a space, makes the m the month again.
        char16_t previous = 0;
        while (p < end) {
            const char16_t c = p->unicode();
            const char16_t letter = asciiUpper(c);
            // A run of the same letter is one element whose length picks the form; any other
            // character stands alone.
            const int count = isAsciiUpper(letter) ? runLength(p, end, letter) : 1;
            char16_t token = letter;
            // "hmm" means minutes, as it always has; "mmm" and "mmmm" stay the month's names.
            if (token == u'M' && previous == u'H' && count <= 2)
                token = u'N';
            previous = token;
            switch (token) {
            case u'"':
            case u'\'': {
                // Quoted text is copied unchanged up to the same kind of quote, so each kind can
                // enclose the other. Without a closing quote the rest of the pattern is text.
                const QChar* close = p + 1;
                while (close < end && close->unicode() != c)
                    ++close;
                m_out.append(p + 1, close - (p + 1));
                p = close < end ? close + 1 : end;
                continue;
            }
            case u'/':
                appendSeparator(m_settings.DateSeparator);
                break;
            case u':':
                appendSeparator(m_settings.TimeSeparator);
                break;
            case u'H': {
                // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1. The search for
                // a marker starts behind this run, since the run's own letters would end it.
                int hour = m_moment.hour;
                if (amPmFollows(p + count, end))
                    hour = hour % 12 == 0 ? 12 : hour % 12;
                appendNumber(hour, count >= 2 ? 2 : 1);
                break;
            }
            case u'N':
                appendNumber(m_moment.minute, count >= 2 ? 2 : 1);
                break;
            case u'S':
                appendNumber(m_moment.second, count >= 2 ? 2 : 1);
                break;
            case u'D':
                // On the 5th, "d" writes 5 and "dd" 05; three and four letters write the day's
                // name, five the short date format and six or more the long one.
                if (count <= 2)
                    appendNumber(m_moment.day, count);
                else if (count == 3)
                    appendName(m_settings.ShortDayNames, m_moment.dayOfWeek - 1);
                else if (count == 4)
                    appendName(m_settings.LongDayNames, m_moment.dayOfWeek - 1);
                else
                    writeNested(count == 5 ? m_settings.ShortDateFormat : m_settings.LongDateFormat, depth);
                break;
            case u'M':
                if (count <= 2)
                    appendNumber(m_moment.month, count);
                else if (count == 3)
                    appendName(m_settings.ShortMonthNames, m_moment.month - 1);
                else
                    appendName(m_settings.LongMonthNames, m_moment.month - 1);
                break;
            case u'Y':
                // One or two letters give the last two digits, 2005 as 05; three or more give four
                // digits.
                if (count <= 2)
                    appendNumber(m_moment.year % 100, 2);
                else
                    appendNumber(m_moment.year, 4);
                break;
            case u'T':
                writeNested(count == 1 ? m_settings.ShortTimeFormat : m_settings.LongTimeFormat, depth);
                break;
            case u'A': {
                // "am/pm" and "a/p" copy their letters out of the pattern, so its case is kept,
                // while "ampm" takes the texts from the settings. An a that starts no marker is
                // written as it is and moves on by one character, not by the run, so that in
                // "aam/pm" the second a is still seen as a marker.
                const int length = markerLength(p, end);
                const bool morning = m_moment.hour < 12;
                if (length == 5)
                    m_out.append(p + (morning ? 0 : 3), 2);
                else if (length == 3)
                    m_out.append(p[morning ? 0 : 2]);
                else if (length == 4)
                    m_out.append(morning ? m_settings.TimeAMString : m_settings.TimePMString);
                else
                    m_out.append(*p);
                p += length > 0 ? length : 1;
                continue;
            }
            default:
                // Letters without a meaning and other characters stand for themselves, written one
                // at a time even in a run.
                m_out.append(QChar(c));
                p += 1;
                continue;
            }
            p += isAsciiUpper(letter) ? count : 1;
        }
    }

private:
    // Writes a format from the settings into the same output. Two levels are followed and a third
    // writes nothing.
    void writeNested(const QString& pattern, int depth)
    {
        // A format that names itself (t inside the short time format) would never end.
        if (depth >= 2)
            return;
        write(pattern.constData(), pattern.constData() + pattern.size(), depth + 1);
    }

    // A null separator means none, and nothing is written for it.
    void appendSeparator(QChar separator)
    {
        if (!separator.isNull())
            m_out.append(separator);
    }

    void appendNumber(int value, int minDigits)
    {
        // Digits are collected from the last to the first, padded with zeros, then written
        // backwards: 7 with two digits is stored as 7, 0 and comes out as 07. Twelve places hold
        // any 32-bit value and the paddings of up to four used here.
        QChar digits[12];
        int n = 0;
        unsigned v = static_cast<unsigned>(value < 0 ? -value : value);
        do {
            digits[n++] = QChar(static_cast<char16_t>(u'0' + v % 10));
            v /= 10;
        } while (v != 0);
        while (n < minDigits)
            digits[n++] = QChar(u'0');
        if (value < 0)
            m_out.append(QChar(u'-'));
        while (n > 0)
            m_out.append(digits[--n]);
    }

    void appendName(const QStringList& names, int index)
    {
        // An index outside the list writes nothing, so a shorter list of names leaves a gap
        // instead of failing.
        if (index >= 0 && index < names.size())
            m_out.append(names.at(index));
    }

    const TFormatSettings& m_settings;
    const Moment& m_moment;
    QString& m_out;
};

// ---- Translating the locale's formats ----

/** The first character after the first field of a Qt date or time format that is neither a letter, a
 *  space nor a quote: the locale's separator ("/" in "M/d/yy", "." in "H.mm"). */
QChar separatorOf(const QString& qtFormat, QChar fallback)
{
    bool seenField = false;
    bool quoted = false;
    for (const QChar ch : qtFormat) {
        if (ch == u'\'') {
            // A doubled quote switches twice and so leaves the state as it was. In "HH 'h' mm" the
            // quoted h is passed over, no separator is found and the fallback is returned.
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (ch.isLetter()) {
            seenField = true;
            continue;
        }
        // Punctuation ahead of the first field is not taken, as it does not stand between two
        // fields.
        if (seenField && !ch.isSpace())
            return ch;
    }
    return fallback;
}

/** A Qt date or time format in our pattern letters. The locale's separator becomes the separator
 *  element; other text is quoted where our letters would read it as an element. */
QString translateQtFormat(const QString& qtFormat, QChar separator, char16_t separatorElement)
{
    // Built so that "h:mm AP" becomes "h:nn ampm", and "d 'de' MMMM" becomes d "de "mmmm. A double
    // quote is opened at the first character that needs it and left open until an element follows.
    QString out;
    bool quoting = false;
    auto closeQuote = [&] {
        if (quoting) {
            out += u'"';
            quoting = false;
        }
    };
    // An element must stand outside quotes, or PatternWriter would copy its letters as text.
    auto element = [&](const QString& text) {
        closeQuote();
        out += text;
    };
    auto literal = [&](QChar ch) {
        const char16_t c = ch.unicode();
        // A double quote cannot stand inside double quotes, so it goes into a pair of single ones.
        if (c == u'"') {
            closeQuote();
            out += QStringLiteral("'\"'");
            return;
        }
        // Any ASCII letter is quoted, also those without a meaning today; spaces, dots and the
        // like need no quotes but stay inside a pair already open.
        const bool special = isAsciiUpper(asciiUpper(c)) || c == u'/' || c == u':' || c == u'\'';
        if (special && !quoting) {
            out += u'"';
            quoting = true;
        }
        out += ch;
    };

    const qsizetype size = qtFormat.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar ch = qtFormat.at(i);
        if (ch == u'\'') {
            // '' is a quote character; 'text' is copied as it stands.
            if (i + 1 < size && qtFormat.at(i + 1) == u'\'') {
                literal(ch);
                i += 2;
                continue;
            }
            ++i;
            while (i < size) {
                if (qtFormat.at(i) == u'\'') {
                    if (i + 1 < size && qtFormat.at(i + 1) == u'\'') {
                        literal(u'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal(qtFormat.at(i));
                ++i;
            }
            continue;
        }
        // Qt writes the marker as "AP", "ap", "A" or "a". All become "ampm", so the locale's own
        // texts are shown.
        if (ch == u'a' || ch == u'A') {
            element(QStringLiteral("ampm"));
            i += (i + 1 < size && (qtFormat.at(i + 1) == u'p' || qtFormat.at(i + 1) == u'P')) ? 2 : 1;
            continue;
        }
        qsizetype count = 1;
        while (i + count < size && qtFormat.at(i + count) == ch)
            ++count;
        switch (ch.unicode()) {
        case u'd':
            // Capped at four letters, because five or more would name a whole date format.
            element(QString(std::min<qsizetype>(count, 4), u'd'));
            break;
        case u'M':
            element(QString(std::min<qsizetype>(count, 4), u'm'));
            break;
        case u'y':
            element(count <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"));
            break;
        // The difference between h and H is dropped: in our patterns the am/pm marker decides
        // between the 12-hour and the 24-hour clock.
        case u'h':
        case u'H':
            element(QString(std::min<qsizetype>(count, 2), u'h'));
            break;
        case u'm':
            // Minutes become n, because an m that follows a separator would be read as the month.
            element(QString(std::min<qsizetype>(count, 2), u'n'));
            break;
        case u's':
            element(QString(std::min<qsizetype>(count, 2), u's'));
            break;
        case u'z': // milliseconds and the time zone: not shown by our patterns
        case u't':
            break;
        default:
            for (qsizetype k = 0; k < count; ++k) {
                if (ch == separator)
                    element(QString(QChar(separatorElement)));
                else
                    literal(ch);
            }
            break;
        }
        i += count;
    }
    closeQuote();
    // What is left around a dropped time zone, as in "H:mm:ss (t)".
    out.replace(QStringLiteral("()"), QString());
    // Removes the space that a dropped field leaves at the end: "HH:mm:ss t" ends as "hh:nn:ss".
    return out.trimmed();
}

} // namespace

// ---- Clock ----

ScopedClock::ScopedClock(TDateTime moment, int stepMsPerRead)
    : m_previous(currentClock())
    , m_msecs(toMSecs(moment))
    , m_step(stepMsPerRead)
{
    // Done last: an invalid moment has already thrown by now, with the earlier clock still in
    // place.
    currentClock() = this;
}

// Clocks may end in any order. If A is made before B and ends first, B's m_previous is moved on to
// A's predecessor, which B then restores when it ends itself.
ScopedClock::~ScopedClock()
{
    Clock*& current = currentClock();
    if (current == this) {
        current = m_previous;
        return;
    }
    // Ended out of order: unlink this clock from the chain so no one is left pointing at it.
    for (Clock* c = current; c != nullptr;) {
        auto* scoped = dynamic_cast<ScopedClock*>(c);
        if (!scoped)
            break;
        if (scoped->m_previous == this) {
            scoped->m_previous = m_previous;
            break;
        }
        c = scoped->m_previous;
    }
}

TDateTime ScopedClock::now()
{
    // The reading is taken before the step, so the first one gives exactly the moment set. Reading
    // monotonicMs() or elapsedMs() moves nothing.
    const TDateTime result = current();
    m_msecs += m_step;
    m_monotonic += m_step;
    m_elapsed += m_step;
    return result;
}

std::int64_t ScopedClock::monotonicMs()
{
    return m_monotonic;
}

std::int64_t ScopedClock::elapsedMs()
{
    return m_elapsed;
}

// Plays a suspended machine: wall time and elapsed time go on while the monotonic clock stands
// still.
void ScopedClock::sleepMs(std::int64_t ms)
{
    m_msecs += ms;
    m_elapsed += ms;
}

// Moves the wall time alone; the two counters keep their readings.
void ScopedClock::set(TDateTime moment)
{
    m_msecs = toMSecs(moment);
}

// Going forward counts as time passing on all three clocks. Going back changes the wall time
// alone, so the counters do not run backwards.
void ScopedClock::passTo(TDateTime moment)
{
    const std::int64_t ms = toMSecs(moment) - m_msecs;
    if (ms >= 0)
        advanceMs(ms);
    else
        m_msecs += ms;
}

void ScopedClock::advanceMs(std::int64_t ms)
{
    m_msecs += ms;
    m_monotonic += ms;
    m_elapsed += ms;
}

// Plays a change of the wall clock, forward or back, during which no time passes.
void ScopedClock::jumpMs(std::int64_t ms)
{
    m_msecs += ms;
}

TDateTime ScopedClock::current() const
{
    return fromMSecs(m_msecs);
}

TDateTime Now()
{
    return currentClock()->now();
}

std::int64_t MonotonicMs()
{
    return currentClock()->monotonicMs();
}

std::int64_t ElapsedMs()
{
    return currentClock()->elapsedMs();
}

// Where clocks go back from UTC+2 to UTC+1 at 03:00, 02:30 happens at 00:30 and at 01:30 UTC. From
// 01:30 the loop tries an hour earlier, finds that it also shows 02:30 and returns 00:30. On an
// ordinary day the earlier instants show another time and utc is returned. The half hour serves
// zones that shift by that much.
std::int64_t LocalToUtcMs(TDateTime local)
{
    const std::int64_t ms = toMSecs(local);
    const std::int64_t day = floorDiv(ms, MSecsPerDay);
    const QDate date = QDate(1899, 12, 30).addDays(day);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - day * MSecsPerDay));
    // A time that a change to summer time skips is taken as the same wall time an hour on.
    const std::int64_t utc = QDateTime(date, time).toMSecsSinceEpoch();
    // In an hour that the change to winter time repeats Qt takes the later one; the earlier is meant.
    for (const std::int64_t back : {std::int64_t{MSecsPerHour}, std::int64_t{MSecsPerHour / 2}})
        if (toMSecs(UtcMsToLocal(utc - back)) == ms)
            return utc - back;
    return utc;
}

// Counts local calendar days and the local time of day, not the UTC milliseconds elapsed, so the
// result reads as the wall clock does on days of 23 or 25 hours too.
TDateTime UtcMsToLocal(std::int64_t utcMs)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs).toLocalTime();
    const std::int64_t day = QDate(1899, 12, 30).daysTo(local.date());
    return fromMSecs(day * MSecsPerDay + local.time().msecsSinceStartOfDay());
}

// Adds real time by way of UTC: an hour after 01:30, on a night when clocks go from 02:00 to
// 03:00, is 03:30.
TDateTime LocalAfterMs(TDateTime local, std::int64_t ms)
{
    return UtcMsToLocal(LocalToUtcMs(local) + ms);
}

QString MomentToText(std::int64_t utc)
{
    const TDateTime shown = UtcMsToLocal(utc);
    // The offset is the shown wall time less the same instant in UTC, both in milliseconds since
    // day 0, so it includes summer time on that date.
    const std::int64_t offsetMinutes = (toMSecs(shown) - (utc + UnixDayOffset * MSecsPerDay)) / MSecsPerMinute;
    // The sign is written apart, so that hours and minutes divide a positive number: -90 becomes
    // -01:30.
    const std::int64_t a = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), shown)
           + QStringLiteral("%1%2:%3")
                 .arg(QChar(offsetMinutes < 0 ? u'-' : u'+'))
                 .arg(a / 60, 2, 10, QLatin1Char('0'))
                 .arg(a % 60, 2, 10, QLatin1Char('0'));
}

std::optional<std::int64_t> MomentFromText(const QString& text)
{
    // Read by hand: a regular expression would bring in its engine at every start, for keys that
    // are mostly empty.
    const QString trimmed = text.trimmed();
    // In the shape, 0 stands for any ASCII digit and + for either sign; other characters must
    // match themselves. The first 19 characters are the form without an offset, and no other
    // length but these two is accepted.
    static constexpr char Shape[] = "0000-00-00 00:00:00+00:00";
    constexpr qsizetype Local = 19;
    const qsizetype size = trimmed.size();
    if (size != Local && size != static_cast<qsizetype>(sizeof Shape - 1))
        return std::nullopt;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = trimmed[i];
        const bool ok = Shape[i] == '0'   ? (c >= u'0' && c <= u'9')
                        : Shape[i] == '+' ? (c == u'+' || c == u'-')
                                          : c == QLatin1Char(Shape[i]);
        if (!ok)
            return std::nullopt;
    }
    const auto part = [&trimmed](qsizetype start, qsizetype length) { return trimmed.mid(start, length).toInt(); };
    const QDate date(part(0, 4), part(5, 2), part(8, 2));
    const QTime time(part(11, 2), part(14, 2), part(17, 2));
    // The shape lets through 30 February or 25:00, which are refused here, before EncodeDate and
    // EncodeTime could throw.
    if (!date.isValid() || !time.isValid() || date.year() < 1900)
        return std::nullopt;
    const TDateTime wall = EncodeDate(date.year(), date.month(), date.day())
                           + EncodeTime(time.hour(), time.minute(), time.second(), 0);
    // Without an offset the text is taken as local time in this machine's zone.
    if (size == Local)
        return LocalToUtcMs(wall);
    const int hours = part(20, 2);
    const int minutes = part(23, 2);
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const std::int64_t offsetMs = (std::int64_t(hours) * 60 + minutes) * MSecsPerMinute * (trimmed[19] == u'-' ? -1 : 1);
    // The wall time is read as if it were UTC and the offset taken off: "2000-01-01
    // 02:00:00+02:00" is midnight UTC, 946,684,800,000 ms.
    return toMSecs(wall) - offsetMs - UnixDayOffset * MSecsPerDay;
}

// Date() and Time() each read the clock once. Code that needs both parts of one moment should
// split a single Now(), or midnight may fall between the two readings.
TDateTime Date()
{
    return static_cast<double>(floorDiv(toMSecs(Now()), MSecsPerDay));
}

TDateTime Time()
{
    return fromMSecs(floorMod(toMSecs(Now()), MSecsPerDay));
}

// ---- Encoding and decoding ----

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    // 23:59:59.999 is the last time accepted; 24:00 and a leap second's 60 throw.
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return fromMSecs(std::int64_t{hour} * MSecsPerHour + min * MSecsPerMinute + sec * 1000 + msec);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec)
{
    // Less than a day of milliseconds, 86,400,000, fits an int. 0.75 gives 64,800,000 and so
    // 18:00:00.000.
    const auto ms = static_cast<int>(TimeToMSecs(value));
    hour = ms / MSecsPerHour;
    min = ms % MSecsPerHour / MSecsPerMinute;
    sec = ms % MSecsPerMinute / 1000;
    msec = ms % 1000;
}

TDateTime EncodeDate(int year, int month, int day)
{
    // The month is tested before daysInMonth() uses it as an index; the order of these conditions
    // matters.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return static_cast<double>(daysFromCivil(year, month, day));
}

// Days are floored, so -0.25 belongs to 29 December 1899.
void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    civilFromDays(floorDiv(toMSecs(value), MSecsPerDay), year, month, day);
}

int DayOfWeek(TDateTime value)
{
    return dayOfWeekOf(floorDiv(toMSecs(value), MSecsPerDay));
}

std::int64_t TimeToMSecs(TDateTime value)
{
    // A time that rounds up to a whole day is midnight of the next day.
    return floorMod(toMSecs(value), MSecsPerDay);
}

// ---- Display formats ----

TFormatSettings TFormatSettings::fromSystemLocale()
{
    return fromLocale(QLocale::system());
}

TFormatSettings TFormatSettings::fromLocale(const QLocale& locale)
{
    TFormatSettings s;
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    // The separators come first, as the translations below need them. The long formats use the
    // separator found in the short ones.
    s.TimeSeparator = separatorOf(shortTime, u':');
    s.DateSeparator = separatorOf(shortDate, u'/');
    s.ShortTimeFormat = translateQtFormat(shortTime, s.TimeSeparator, u':');
    s.LongTimeFormat = translateQtFormat(locale.timeFormat(QLocale::LongFormat), s.TimeSeparator, u':');
    s.ShortDateFormat = translateQtFormat(shortDate, s.DateSeparator, u'/');
    s.LongDateFormat = translateQtFormat(locale.dateFormat(QLocale::LongFormat), s.DateSeparator, u'/');
    for (int month = 1; month <= 12; ++month) {
        s.ShortMonthNames << locale.monthName(month, QLocale::ShortFormat);
        s.LongMonthNames << locale.monthName(month, QLocale::LongFormat);
    }
    // The lists start with Sunday, matching dayOfWeek - 1 in PatternWriter.
    for (int day = 0; day < 7; ++day) {
        const int qtDay = day == 0 ? 7 : day; // Qt counts from Monday
        s.ShortDayNames << locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames << locale.dayName(qtDay, QLocale::LongFormat);
    }
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    return s;
}

// Read from the system once, at start-up; a later change of locale shows after a new value is
// assigned. FormatDateTime reads it at each call.
TFormatSettings FormatSettings = TFormatSettings::fromSystemLocale();

QString FormatDateTime(const QString& pattern, TDateTime value)
{
    // Rounded once, before the split, so a value a hair short of midnight shows the next day
    // together with 00:00:00. Milliseconds left over after that are cut off: 59.7 seconds show as
    // 59.
    const std::int64_t total = toMSecs(value);
    const std::int64_t day = floorDiv(total, MSecsPerDay);
    const auto ms = static_cast<int>(total - day * MSecsPerDay);
    Moment moment;
    moment.hour = ms / MSecsPerHour;
    moment.minute = ms % MSecsPerHour / MSecsPerMinute;
    moment.second = ms % MSecsPerMinute / 1000;
    civilFromDays(day, moment.year, moment.month, moment.day);
    moment.dayOfWeek = dayOfWeekOf(day);

    QString out;
    out.reserve(pattern.size() + 24);
    PatternWriter(FormatSettings, moment, out).write(pattern.constData(), pattern.constData() + pattern.size(), 0);
    return out;
}

} // namespace vcl
