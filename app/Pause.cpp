// SPDX-License-Identifier: MIT
#include "Pause.h"

#include "Clock_Form.h"

#include <QCoreApplication>


// Turns pause lengths and pause ends into translated text; PausedText wraps what PausedUntilTime
// returns, so both name an end alike.
QString PauseLengthText(PauseLength length)
{
    switch (length) {
    case PauseLength::HalfHour:
        return QCoreApplication::translate("Pause", "30 minutes");
    case PauseLength::Hour:
        return QCoreApplication::translate("Pause", "1 hour");
    case PauseLength::TwoHours:
        return QCoreApplication::translate("Pause", "2 hours");
    case PauseLength::UntilTomorrow:
        break;
    }
    return QCoreApplication::translate("Pause", "Until tomorrow");
}

QString PausedUntilTime(vcl::TDateTime until)
{
    // No milliseconds over whole days means midnight; 2:30pm leaves 52,200,000 and is shown as a
    // time.
    if (vcl::WholeMs(until) % vcl::MSecsPerDay == 0)
        return QCoreApplication::translate("Pause", "tomorrow");
    return ClockTimeText(until);
}

QString PausedText(vcl::TDateTime until)
{
    return QCoreApplication::translate("Pause", "Paused until %1").arg(PausedUntilTime(until));
}
