// SPDX-License-Identifier: MIT
#include "Pause.h"

#include "Clock_Form.h"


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
    if (vcl::WholeMs(until) % vcl::MSecsPerDay == 0)
        return QStringLiteral("tomorrow");
    return ClockTimeText(until);
}

QString PausedText(vcl::TDateTime until)
{
    return QStringLiteral("Paused until ") + PausedUntilTime(until);
}
