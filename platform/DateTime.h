// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <optional>

class QLocale;

namespace vcl
{

/** Days since 30 December 1899 plus the time of day as a fraction of a day, local time. */
using TDateTime = double;

constexpr int MSecsPerDay = 86'400'000;

/** `moment` in whole milliseconds from the epoch of TDateTime, to the nearest: compared so, two
 *  moments are equal or not without a double's rounding deciding. */
inline std::int64_t WholeMs(TDateTime moment)
{
    return std::llround(moment * MSecsPerDay);
}

/** The day of `moment`: its date at midnight, as a whole number of days. By integer arithmetic
 *  where the value is a date: a build made for size calls the maths library's floor() instead of
 *  inlining it, and the clock window asks this every second. */
inline TDateTime DateOf(TDateTime moment)
{
    if (!(std::fabs(moment) < 1e15))
        return std::floor(moment);
    const auto day = static_cast<std::int64_t>(moment);
    return static_cast<TDateTime>(static_cast<double>(day) > moment ? day - 1 : day);
}

/** `minutes` after `moment`, counted in whole milliseconds, so the result reads as the minute meant. */
inline TDateTime MinutesAfter(TDateTime moment, int minutes)
{
    return static_cast<double>(WholeMs(moment) + std::int64_t{minutes} * 60'000) / MSecsPerDay;
}

/** The one source of "now". Nothing else in the program reads the system clock. */
class Clock
{
public:
    virtual ~Clock() = default;
    /** The current local date and time. */
    virtual TDateTime now() = 0;
    /** Milliseconds of a clock that moves on at a steady rate from an arbitrary start: a step of the
     *  wall clock (set by hand or by NTP, or a resume from suspend) does not move it. */
    virtual std::int64_t monotonicMs() = 0;
    /** Milliseconds of a clock that moves on at a steady rate and also while the machine sleeps:
     *  the one to measure a duration the user chose (a pause, a postponement) or a time away. */
    virtual std::int64_t elapsedMs() = 0;
};

/** Replaces the clock for its scope: a fixed moment, optionally advancing by a step after every read of now().
 *  advanceMs() and the step are time passing and move the monotonic and elapsed clocks too; sleepMs() is
 *  the machine asleep, which moves the wall and elapsed clocks but not the monotonic one; set() and
 *  jumpMs() step the wall clock alone. Scopes nest; the previous clock comes back when this one ends. */
class ScopedClock : public Clock
{
public:
    explicit ScopedClock(TDateTime moment, int stepMsPerRead = 0);
    ~ScopedClock() override;
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    TDateTime now() override;
    std::int64_t monotonicMs() override;
    std::int64_t elapsedMs() override;
    void set(TDateTime moment);
    /** Time passes until `moment`, as advanceMs() would take it there; a moment before now sets the
     *  wall clock back instead. */
    void passTo(TDateTime moment);
    void advanceMs(std::int64_t ms);
    void sleepMs(std::int64_t ms);
    void jumpMs(std::int64_t ms);
    TDateTime current() const;

private:
    Clock* m_previous;
    std::int64_t m_msecs; // whole milliseconds since the epoch of TDateTime, exact
    std::int64_t m_monotonic = 0;
    std::int64_t m_elapsed = 0;
    int m_step;
};

TDateTime Now();
/** The monotonic clock's reading, in ms: only differences between two readings mean anything. */
std::int64_t MonotonicMs();
/** The elapsed clock's reading, in ms (it counts sleep): only differences mean anything. */
std::int64_t ElapsedMs();
/** Today at 00:00. */
TDateTime Date();
/** The time of day, with seconds and milliseconds. */
TDateTime Time();

TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
TDateTime EncodeDate(int year, int month, int day);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
/** 1 Sunday .. 7 Saturday, of the date part. */
int DayOfWeek(TDateTime value);

/** The fraction as whole milliseconds of the day, rounded to the nearest millisecond; a time that
 *  rounds up to a whole day is 0, midnight of the next day. Like every decoding function here it raises
 *  EConvertError for a value outside the years 1 to 9999 (or not a number). */
std::int64_t TimeToMSecs(TDateTime value);

/** A local time as milliseconds since 1970 UTC, by the machine's time zone (the earlier of the two in
 *  an hour that a change to winter time repeats), and back. */
std::int64_t LocalToUtcMs(TDateTime local);
TDateTime UtcMsToLocal(std::int64_t utcMs);
/** The local time `ms` real milliseconds after `local`: across a change of summer time the wall clock
 *  reads an hour more or less than the sum. */
TDateTime LocalAfterMs(TDateTime local, std::int64_t ms);

/** A moment (ms since 1970 UTC) as a file keeps it: "2025-03-04 09:30:00+01:00", the local time with
 *  its offset from UTC, so that it means one moment even in an hour that a change to winter time
 *  repeats. */
QString MomentToText(std::int64_t utcMs);
/** Reads that form, or the older one without an offset, taken as local time; none for anything else. */
std::optional<std::int64_t> MomentFromText(const QString& text);

struct TFormatSettings
{
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString ShortDateFormat;
    QString LongDateFormat;
    QChar DateSeparator;
    QChar TimeSeparator;
    QStringList ShortMonthNames; // 12, January first
    QStringList LongMonthNames;
    QStringList ShortDayNames; // 7, Sunday first
    QStringList LongDayNames;
    QString TimeAMString; // what "ampm" writes before noon
    QString TimePMString;

    /** The user's regional settings, as the platform reads them at start. */
    static TFormatSettings fromSystemLocale();
    /** The regional settings of the given locale, its formats translated to our pattern letters. */
    static TFormatSettings fromLocale(const QLocale& locale);
};

/** The process-wide display formats, initialised from the user's locale. */
extern TFormatSettings FormatSettings;

QString FormatDateTime(const QString& pattern, TDateTime value);

} // namespace vcl
