// SPDX-License-Identifier: MIT
#include "Pause.h"

#include "Clock_Form.h"

#include <QDate>
#include <QTime>

#include <cmath>

// Works out when a pause ends and turns that moment into display text and into its stored form and
// back. Moments are counted in days, so a whole number is a midnight, which the display text calls
// "tomorrow". The reader accepts just the layout that the writer produces.
vcl::TDateTime PauseEnd(PauseLength length, vcl::TDateTime now)
{
    switch (length) {
    case PauseLength::HalfHour:
        return vcl::MinutesAfter(now, 30);
    case PauseLength::Hour:
        return vcl::MinutesAfter(now, 60);
    case PauseLength::TwoHours:
        return vcl::MinutesAfter(now, 120);
    case PauseLength::UntilTomorrow:
        break;
    }
    // Dropping the fraction gives today's midnight and adding 1 the next: 45720.6 becomes 45721. A
    // pause begun exactly at midnight lasts a full day.
    return std::floor(now) + 1;
}

QString PauseLengthText(PauseLength length)
{
    switch (length) {
    case PauseLength::HalfHour:
        return QStringLiteral("30 minutes");
    case PauseLength::Hour:
        return QStringLiteral("1 hour");
    case PauseLength::TwoHours:
        return QStringLiteral("2 hours");
    case PauseLength::UntilTomorrow:
        break;
    }
    return QStringLiteral("Until tomorrow");
}

QString PausedUntilTime(vcl::TDateTime until)
{
    // Looks at the time of day alone, so a half-hour pause begun at 23:30 also reads "tomorrow".
    if (vcl::WholeMs(until) % vcl::MSecsPerDay == 0)
        return QStringLiteral("tomorrow");
    return ClockTimeText(until);
}

QString PausedText(vcl::TDateTime until)
{
    return QStringLiteral("Paused until ") + PausedUntilTime(until);
}

QString PauseEndToText(vcl::TDateTime until)
{
    return vcl::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), until);
}

std::optional<vcl::TDateTime> PauseEndFromText(const QString& text)
{
    // "yyyy-mm-dd hh:nn:ss", read by hand: a regular expression would bring in its engine at every
    // start, for a key that is mostly empty.
    const QString trimmed = text.trimmed();
    static constexpr char Shape[] = "0000-00-00 00:00:00";
    // sizeof counts the terminating null, so the length must be 19. This also keeps Shape[i]
    // within bounds in the loop.
    if (trimmed.size() != static_cast<qsizetype>(sizeof Shape - 1))
        return std::nullopt;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        // A '0' in Shape stands for any ASCII digit; other characters must match exactly.
        if (Shape[i] == '0' ? !(c >= u'0' && c <= u'9') : c != QLatin1Char(Shape[i]))
            return std::nullopt;
    }
    const auto part = [&trimmed](int n) {
        // Entry 0 is a filler so that parts count from 1: part(2) reads the month at offset 5.
        static constexpr int Start[] = {0, 0, 5, 8, 11, 14, 17};
        return trimmed.mid(Start[n], n == 1 ? 4 : 2).toInt();
    };
    const QDate date(part(1), part(2), part(3));
    const QTime time(part(4), part(5), part(6));
    // The shape alone would let "2025-02-30" through.
    if (!date.isValid() || !time.isValid() || part(1) < 1900)
        return std::nullopt;
    return vcl::EncodeDate(date.year(), date.month(), date.day())
           + vcl::EncodeTime(time.hour(), time.minute(), time.second(), 0);
}
