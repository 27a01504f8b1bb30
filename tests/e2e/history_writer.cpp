// SPDX-License-Identifier: MIT
// Appends events to the history through the program's own writer, as fast as it can, until it is
// killed: for the scenario that kills it mid-write.
#include "platform/DateTime.h"
#include "reminder/History.h"

#include <QString>

int main()
{
    HistoryFile history;
    // Long lines, so that a write split in two would show.
    const QString message = QStringLiteral("Stretch ").repeated(1000);
    for (long i = 0;; ++i)
        history.append(ReminderEvent{ReminderEventKind::Postponed, vcl::LocalToUtcMs(vcl::Now()),
                                     message + QString::number(i), QString::number(i % 60 + 1)});
}
