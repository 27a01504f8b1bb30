// SPDX-License-Identifier: MIT
#pragma once

#include "reminder/Reminder.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

/** Where the reminder's events go; the tests hand in their own. */
class HistorySink
{
public:
    virtual ~HistorySink() = default;
    /** Keeps `event`; never fails out loud (a problem is the sink's to report). */
    virtual void append(const ReminderEvent& event) = 0;
};

/** One event as the history file keeps it: time, event, alarm and detail separated by tabs, with
 *  tabs, line breaks and backslashes in the texts written as \t, \n, \r and \\, and a newline. */
QByteArray HistoryLine(const ReminderEvent& event);
/** Reads such a line (without or with its newline); none for a damaged one. */
std::optional<ReminderEvent> ParseHistoryLine(QByteArrayView line);
/** ISO 8601 with the offset from UTC: "2025-03-04T09:30:00+01:00". */
QString IsoMoment(std::int64_t utcMs);

/** The history file, $XDG_STATE_HOME/tovra-alarm/history (~/.local/state/tovra-alarm/history by
 *  default). Each event is one write() of its whole line to the file opened for appending, so a
 *  line is there whole or not at all, whatever kills the program, and programs on other
 *  preferences files may append beside it. The file is never rewritten, except that at most once a
 *  day lines older than a year are dropped, by writing the rest to a new file and renaming it over
 *  the old one; appends wait for that under a lock. A folder that is missing is made; one that
 *  cannot be made or written is reported once on standard error, and the program goes on. */
class HistoryFile final : public HistorySink
{
public:
    explicit HistoryFile(QString path = DefaultPath());

    static QString DefaultPath();
    QString path() const { return m_path; }

    void append(const ReminderEvent& event) override;
    /** Drops the lines older than a year before `nowUtcMs`; damaged lines are kept. False when the
     *  file could not be replaced (it is then as it was). */
    bool dropOld(std::int64_t nowUtcMs);

    /** Where problems are said; standard error by default. Said once until writing works again. */
    std::function<void(const QString&)> onProblem;

private:
    void report(const QString& problem);
    /** The lock that appends share and the yearly drop holds alone; -1 when it cannot be had. */
    int lock(int operation) const;
    /** Takes off the end of the file a line whose writer was killed before it ended it. */
    static void dropTornEnd(int fd);

    QString m_path;
    bool m_reported = false;
    std::optional<std::int64_t> m_droppedOnDay; // the local day of the last drop, in whole days
};

/** Prints the history at `path` as CSV with the header "time,event,alarm,detail" on `out`; a
 *  damaged line is skipped with a note on `err`. The exit status: 0, or 1 when the file exists but
 *  cannot be read. A missing file is an empty history. */
int PrintHistoryCsv(const QString& path, std::FILE* out, std::FILE* err);

/** The events of the history at `path`, oldest first, with the damaged lines left out and counted
 *  in `damaged`. A missing file is an empty history; none when the file cannot be read (`error`
 *  then says why). */
std::optional<std::vector<ReminderEvent>> ReadHistory(const QString& path, int* damaged = nullptr,
                                                      QString* error = nullptr);

/** One local day of breaks. Taken: answered OK, or due while the user was away (a natural break).
 *  Skipped: closed by the alarm window's count-down with no answer, the user maybe not there.
 *  Postponed: each postponement, from the window or the command line. */
struct BreakDay
{
    /** The local day, as a whole TDateTime (its midnight). */
    vcl::TDateTime day = 0;
    int taken = 0;
    int postponed = 0;
    int skipped = 0;

    bool operator==(const BreakDay&) const = default;
};

/** The `days` local days up to and including `today`, oldest first, with the breaks of `events`
 *  counted on the local day each happened; other events and other days are left out. */
std::vector<BreakDay> CountBreaksByDay(const std::vector<ReminderEvent>& events, int days, vcl::TDateTime today);
