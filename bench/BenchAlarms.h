// SPDX-License-Identifier: MIT
#pragma once

#include "alarm/TAlarmSettings_Unit.h"
#include "platform/DateTime.h"

#include <QString>

#include <memory>

/** Alarm number `i` of a benchmark's list, as the loader makes one: repeating in a window, on
 *  weekdays, each with its own times, interval and message. */
inline std::unique_ptr<TAlarmSetting> MakeBenchAlarm(int i)
{
    auto alarm = std::make_unique<TAlarmSetting>();
    alarm->FRepeating = true;
    alarm->FMessage = QStringLiteral("Alarm number %1").arg(i);
    alarm->SetStartTime(vcl::EncodeTime(6 + i % 12, (i * 7) % 60, 0, 0));
    alarm->SetEndTime(vcl::EncodeTime(10 + i % 12, (i * 7) % 60, 0, 0));
    alarm->SetInterval(5 + i % 55);
    alarm->SetDays(MondayToFriday);
    return alarm;
}
