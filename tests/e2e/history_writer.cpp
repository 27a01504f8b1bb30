// SPDX-License-Identifier: MIT
// Appends events to the history through the program's own writer, as fast as it can, until it is
// killed (or, given a number, that many and then ends): for the scenario that kills it mid-write.
#include "platform/DateTime.h"
#include "reminder/History.h"

#include <QString>

#include <cstdlib>

int main(int argc, char** argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : -1;
    HistoryFile history;
    // Long lines, so that a write split in two would show.
    const QString message = QStringLiteral("Stretch ").repeated(1000);
    for (long i = 0; count < 0 || i < count; ++i)
        history.append(ReminderEvent{ReminderEventKind::Postponed, vcl::LocalToUtcMs(vcl::Now()),
                                     message + QString::number(i), QString::number(i % 60 + 1)});
}
