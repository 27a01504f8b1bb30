// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DateTime.h"

#include <QString>

#include <optional>

/** The lengths of a pause the menus offer. */
enum class PauseLength
{
    HalfHour,
    Hour,
    TwoHours,
    UntilTomorrow,
};

/** When a pause of `length` begun at `now` ends: now plus its minutes, or the start of tomorrow. */
vcl::TDateTime PauseEnd(PauseLength length, vcl::TDateTime now);
/** The menu text of a pause length: "30 minutes", "1 hour", "2 hours", "Until tomorrow". */
QString PauseLengthText(PauseLength length);

/** When the pause ends, as the clock window's indicator shows it below its "Paused until" heading:
 *  "2:30pm", or "tomorrow" for a pause that ends at midnight. */
QString PausedUntilTime(vcl::TDateTime until);
/** The taskbar's and tray's text of a pause: "Paused until 2:30pm". */
QString PausedText(vcl::TDateTime until);

/** The end of a pause as the preferences file keeps it ("2025-03-04 00:00:00"), and read back; a
 *  text that is no such moment gives none. */
QString PauseEndToText(vcl::TDateTime until);
std::optional<vcl::TDateTime> PauseEndFromText(const QString& text);
