// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DateTime.h"
#include "reminder/Reminder.h"

#include <QString>

/** The menu text of a pause length: "30 minutes", "1 hour", "2 hours", "Until tomorrow". */
QString PauseLengthText(PauseLength length);

/** When the pause ends, as the clock window's indicator shows it below its "Paused until" heading:
 *  "2:30pm", or "tomorrow" for a pause that ends at midnight. */
QString PausedUntilTime(vcl::TDateTime until);
/** The taskbar's and tray's text of a pause: "Paused until 2:30pm". */
QString PausedText(vcl::TDateTime until);
