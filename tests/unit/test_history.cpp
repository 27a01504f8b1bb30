// SPDX-License-Identifier: MIT
#include "reminder/History.h"

#include "ReminderFakes.h"

#include "alarm/TAlarmSettings_Unit.h"
#include "platform/Controls.h"
#include "platform/DateTime.h"
#include "reminder/Reminder.h"
#include "services/PresenceSource.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <memory>

using namespace vcl;

namespace
{


// A local time in March 2025, on the 3rd unless a day is given: at(9, 45) is 09:45 on 3 March, and
// at(9, 0, 0, 6) is 09:00 on the 6th.
TDateTime at(int hour, int min, int sec = 0, int day = 3)
{
    return EncodeDate(2025, 3, day) + EncodeTime(hour, min, sec, 0);
}

// What --history --csv prints, and what it says on standard error.
std::pair<QString, QString> csvOf(const QString& path)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    PrintHistoryCsv(path, out, err);
    // Reads a stream from its start and closes it, so it can be used once for each stream. The
    // rewind is needed because printing left the position at the end, and because C requires
    // repositioning between writing to a stream and reading from it.
    const auto read = [](std::FILE* f) {
        std::rewind(f);
        QByteArray text;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, qsizetype(n));
        std::fclose(f);
        return QString::fromUtf8(text);
    };
    return {read(out), read(err)};
}

// A file that cannot be opened gives the same empty result as an empty file, so a check for
// missing text alone would also pass without a file.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(History, AScriptedDayIsKeptOneLineAnEventAndPrintedAsCsv)
{
    // In a POSIX zone string the sign is reversed: CET-1 lies one hour east of UTC. Early March is
    // before the change to summer time, hence +01:00 in each expected line, whatever zone the
    // machine is set to.
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    ScopedClock clock(at(9, 30));
    QTemporaryDir folder;
    // Neither state nor tovra-alarm exists in the new folder, so the history has to make both
    // before its first line can be kept.
    HistoryFile history(folder.filePath(QStringLiteral("state/tovra-alarm/history")));
    Reminder model;
    // The lambda holds history by reference. That works because history is declared before the
    // model and so outlives it.
    QObject::connect(&model, &Reminder::happened, [&history](const ReminderEvent& e) { history.append(e); });
    FakePresence presence;
    model.setPresenceSource(&presence);
    ReminderOptions options = model.options();
    options.naturalBreaks = true;
    model.setOptions(options);

    auto record = std::make_unique<TAlarmSetting>();
    record->FRepeating = true;
    record->FStartTime = EncodeTime(8, 0, 0, 0);
    record->FEndTime = EncodeTime(17, 0, 0, 0);
    record->FInterval = 15;
    record->FDays = 0x7F;
    record->FMessage = QStringLiteral("Time to stretch, \"really\"");
    record->FNextTime = at(9, 45);
    const QString summary = record->Describe();
    const int index = model.alarms().Add(summary, std::move(record));
    model.alarms().SetChecked(index, true);
    model.updateCurrentAlarm();

    // Plays one alarm from due to answered: shown one second after its time, answered five seconds
    // after it. A TDateTime counts in days, so milliseconds are divided by MSecsPerDay, and 1000.0
    // keeps that division in floating point. A failed ASSERT leaves only this lambda, not the
    // test.
    const auto fire = [&](TDateTime when, AlarmAnswer answer, int minutes = 0) {
        clock.passTo(when + 1000.0 / MSecsPerDay); // due is after its time
        ASSERT_TRUE(model.tick());
        model.alarmShown();
        clock.passTo(when + 5000.0 / MSecsPerDay);
        model.answer(answer, minutes);
        model.updateCurrentAlarm();
    };
    // Times follow from the answer, not from the planned time. Answered at 09:45:05, the 15 minute
    // interval gives 10:00:05; postponed at 10:00:10 by 10 minutes, it returns at 10:10:10; closed
    // at 10:10:15, it is next due at 10:25:15.
    fire(at(9, 45), AlarmAnswer::Dismissed); // next at 10:00:05
    fire(at(10, 0, 5), AlarmAnswer::Postponed, 10); // back at 10:10:10
    fire(at(10, 10, 10), AlarmAnswer::AutoDismissed); // next at 10:25:15
    presence.onAway();
    // At exactly 10:25:15 the alarm is not yet due, so nothing is recorded. The tick a second
    // later records skipped-away, and the third adds no line. All three return false because there
    // is no alarm to show.
    clock.passTo(at(10, 25, 15));
    EXPECT_FALSE(model.tick());
    clock.passTo(at(10, 25, 16));
    EXPECT_FALSE(model.tick());
    clock.passTo(at(10, 25, 17));
    EXPECT_FALSE(model.tick()) << "a missed alarm is said once";
    model.updateCurrentAlarm();
    presence.onBack();
    clock.passTo(at(11, 0));
    model.pause(PauseLength::HalfHour);
    clock.passTo(at(11, 30));
    // This tick ends the half hour, which is recorded as resumed with no detail. The resume() at
    // 12:00 cuts the second pause short, and that line carries the detail early.
    model.tick();
    model.pause(PauseLength::UntilTomorrow);
    clock.passTo(at(12, 0));
    model.resume();

    const auto [csv, notes] = csvOf(history.path());
    EXPECT_EQ(notes, QString());
    // The alarm text holds a comma and quotes, so CSV needs it quoted with the inner quotes
    // doubled. Pauses and resumes belong to no alarm and leave that field empty.
    EXPECT_EQ(csv, QStringLiteral("time,event,alarm,detail\n"
                                  "2025-03-03T09:45:01+01:00,fired,\"Time to stretch, \"\"really\"\"\",\n"
                                  "2025-03-03T09:45:05+01:00,ok,\"Time to stretch, \"\"really\"\"\",\n"
                                  "2025-03-03T10:00:06+01:00,fired,\"Time to stretch, \"\"really\"\"\",\n"
                                  "2025-03-03T10:00:10+01:00,postponed,\"Time to stretch, \"\"really\"\"\",10\n"
                                  "2025-03-03T10:10:11+01:00,fired,\"Time to stretch, \"\"really\"\"\",\n"
                                  "2025-03-03T10:10:15+01:00,auto-dismissed,\"Time to stretch, \"\"really\"\"\",\n"
                                  "2025-03-03T10:25:16+01:00,skipped-away,\"Time to stretch, \"\"really\"\"\",\n"
                                  "2025-03-03T11:00:00+01:00,paused,,30\n"
                                  "2025-03-03T11:30:00+01:00,resumed,,\n"
                                  "2025-03-03T11:30:00+01:00,paused,,tomorrow\n"
                                  "2025-03-03T12:00:00+01:00,resumed,,early\n"));
    // presence is declared after the model and destroyed before it, so the model has to let go of
    // it here.
    model.setPresenceSource(nullptr);
}

TEST(History, ADamagedLineIsSkippedWithANoteAndTheRestPrinted)
{
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A line has four fields split by tabs and ends with a newline. Inside a field, a tab or
    // newline is kept as a backslash and a letter, so a raw one is always a separator. The first
    // line shows both turned back into real characters when printed.
    file.write("2025-03-03T09:45:00+01:00\tfired\tTab\\there, line\\nbreak\t\n"
               "2025-03-03T09:46:00+01:00\tdanced\tx\t\n" // no such event
               "2025-03-03 09:47:00+01:00\tok\tx\t\n" // not the form written
               "2025-03-03T09:48:00+01:00\tok\tx\n" // a field short
               "2025-03-03T09:49:00+01:00\tok\tbad \\q escape\t\n"
               "2025-03-03T09:50:00+01:00\tpostponed\tx\t5\n"
               "2025-03-03T09:51:00+01:00\tok\tno newline\t");
    file.close();
    const auto [csv, notes] = csvOf(path);
    EXPECT_EQ(csv, QStringLiteral("time,event,alarm,detail\n"
                                  "2025-03-03T09:45:00+01:00,fired,\"Tab\there, line\nbreak\",\n"
                                  "2025-03-03T09:50:00+01:00,postponed,x,5\n"));
    for (const int line : {2, 3, 4, 5, 7})
        EXPECT_TRUE(notes.contains(QStringLiteral("history:%1: a damaged line, skipped").arg(line))) << notes.toStdString();
    // Seven lines less the two printed leaves five notes, one for each, and nothing else on
    // standard error.
    EXPECT_EQ(notes.count(u'\n'), 5);
    EXPECT_EQ(csvOf(folder.filePath(QStringLiteral("none"))).first, QStringLiteral("time,event,alarm,detail\n"))
        << "no file yet is an empty history";
}

TEST(History, LinesOlderThanAYearAreDroppedOnceADayAndDamagedOnesKept)
{
    ScopedTimeZone zone("UTC0");
    ScopedClock clock(at(9, 0, 0, 4));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // With the clock at 4 March 2025, the line of 3 March 2024 is more than a year old and that of
    // 5 March 2024 is not. The garbage has no time to judge it by, so it stays.
    file.write("2024-03-03T08:00:00+00:00\tfired\told\t\n"
               "garbage\n"
               "2024-03-05T08:00:00+00:00\tok\tyoung enough\t\n");
    file.close();
    HistoryFile history(path);
    // The append does the dropping as well as the writing. An event carries its time as UTC
    // milliseconds, while the clock is local, hence the conversion.
    history.append(ReminderEvent{ReminderEventKind::Fired, LocalToUtcMs(Now()), QStringLiteral("new"), {}});
    EXPECT_EQ(contentOf(path), QByteArray("garbage\n"
                                          "2024-03-05T08:00:00+00:00\tok\tyoung enough\t\n"
                                          "2025-03-04T09:00:00+00:00\tfired\tnew\t\n"));

    // Two days on the second line is over a year old, but the day's drop has been done.
    clock.passTo(at(23, 0, 0, 4));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("2024-01-01T08:00:00+00:00\tok\tolder, appended by hand\t\n");
    file.close();
    history.append(ReminderEvent{ReminderEventKind::Ok, LocalToUtcMs(Now()), QStringLiteral("new"), {}});
    EXPECT_TRUE(contentOf(path).contains("older, appended by hand"));
    clock.passTo(at(9, 0, 0, 6));
    // On 6 March the drop runs again with a limit two days later, so the line of 5 March 2024 is
    // now too old and goes together with the one added by hand.
    history.append(ReminderEvent{ReminderEventKind::Ok, LocalToUtcMs(Now()), QStringLiteral("later"), {}});
    const QByteArray after = contentOf(path);
    EXPECT_FALSE(after.contains("young enough"));
    EXPECT_FALSE(after.contains("older, appended by hand"));
    EXPECT_TRUE(after.startsWith("garbage\n2025-03-04T09:00:00+00:00\tfired\tnew\t\n"));
    EXPECT_TRUE(after.endsWith("2025-03-06T09:00:00+00:00\tok\tlater\t\n"));
}

TEST(History, AFolderThatCannotBeMadeIsReportedOnceAndNothingElseHappens)
{
    QTemporaryDir folder;
    QFile blocker(folder.filePath(QStringLiteral("state")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    HistoryFile history(folder.filePath(QStringLiteral("state/tovra-alarm/history")));
    QStringList said;
    history.onProblem = [&said](const QString& text) { said << text; };
    // Each append fails for the same reason, yet only one message may come of the three.
    for (int i = 0; i < 3; ++i)
        history.append(ReminderEvent{ReminderEventKind::Fired, 0, QStringLiteral("x"), {}});
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("state/tovra-alarm/history"))) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("cannot be made")));
}

TEST(History, ALineLeftHalfWrittenByAKilledWriterIsTakenOffByTheNextAppend)
{
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The inner block closes the file, so both lines are on disk before the history opens it.
        // The second stops within the alarm text and has no newline.
        file.write("2025-03-03T09:45:00+01:00\tfired\tStretch\t\n"
                   "2025-03-03T09:46:00+01:00\tok\tStre"); // killed here
    }
    vcl::ScopedClock clock(vcl::EncodeDate(2025, 3, 3) + vcl::EncodeTime(10, 0, 0, 0));
    HistoryFile history(path);
    // Were the fragment left in place, the new line would be joined to it and both would be
    // unreadable. Only such an unended tail is taken off; a damaged line that ends in a newline
    // stays, as the yearly drop test shows.
    history.append(ReminderEvent{ReminderEventKind::Postponed, vcl::LocalToUtcMs(vcl::Now()), QStringLiteral("Stretch"),
                                 QStringLiteral("5")});
    const auto [csv, notes] = csvOf(path);
    // No note means the fragment is gone from the file, since one merely skipped would have been
    // noted.
    EXPECT_TRUE(notes.isEmpty()) << notes.toStdString();
    EXPECT_EQ(csv, QStringLiteral("time,event,alarm,detail\n"
                                  "2025-03-03T09:45:00+01:00,fired,Stretch,\n"
                                  "2025-03-03T10:00:00+01:00,postponed,Stretch,5\n"));
}

TEST(History, BreaksAreCountedOnTheLocalDayTheyHappened)
{
    // Local days: 23:30 UTC on 29 March is 00:30 on the 30th in Berlin, the night summer time starts.
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    ScopedClock clock(EncodeDate(2025, 3, 31) + EncodeTime(10, 0, 0, 0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("2025-03-22T09:00:00+01:00\tok\tStretch\t\n"                  // before the week: left out
               "2025-03-25T09:00:00+01:00\tok\tStretch\t\n"
               "2025-03-25T09:15:00+01:00\tpostponed\tStretch\t5\n"
               "2025-03-25T09:20:00+01:00\tauto-dismissed\tStretch\t\n"
               "2025-03-25T10:00:00+01:00\tfired\tStretch\t\n"              // not a break: left out
               "2025-03-25T10:05:00+01:00\tpaused\t\t30\n"
               "2025-03-29T23:59:59+01:00\tskipped-away\tStretch\t\n"
               "2025-03-29T23:30:00+00:00\tok\tStretch\t\n"                 // 00:30 on the 30th here
               "2025-03-30T09:00:00+02:00\tdamaged line\n"
               "2025-03-31T09:00:00+02:00\tpostponed\tStretch\t10\n"
               "2025-03-31T09:10:00+02:00\tpostponed\tStretch\t10\n"
               "2025-03-31T09:20:00+02:00\tok\tStretch\t\n"
               "2025-03-31T09:30:00+02:00\tok\tStretch"); // torn: no newline
    file.close();

    // Starts at a value no count can have, so the check below fails if ReadHistory leaves it
    // unset.
    int damaged = -1;
    const std::optional<std::vector<ReminderEvent>> events = ReadHistory(path, &damaged);
    ASSERT_TRUE(events);
    // Thirteen lines less two damaged ones, the line with too few fields and the torn last one.
    // Fired and paused events are read like the others; leaving them out is up to the counting.
    EXPECT_EQ(events->size(), 11u);
    EXPECT_EQ(damaged, 2);

    const auto day = [](int d, int taken, int postponed, int skipped) {
        return BreakDay{EncodeDate(2025, 3, d), taken, postponed, skipped};
    };
    // The seven days include today, so they run from the 25th to the 31st, and a day without
    // events still gets a row of zeros. An ok counts as taken and an auto-dismissed as skipped,
    // but skipped-away counts as taken, which gives the 29th its one.
    EXPECT_EQ(CountBreaksByDay(*events, 7, Date()),
              (std::vector<BreakDay>{day(25, 1, 1, 1), day(26, 0, 0, 0), day(27, 0, 0, 0), day(28, 0, 0, 0),
                                     day(29, 1, 0, 0), day(30, 1, 0, 0), day(31, 1, 2, 0)}));
    const std::vector<BreakDay> month = CountBreaksByDay(*events, 30, Date());
    ASSERT_EQ(month.size(), 30u);
    // Thirty days ending on the 31st begin on the 2nd, so index 20 is the 22nd. Its break, outside
    // the week above, is counted here.
    EXPECT_EQ(month.front().day, EncodeDate(2025, 3, 2));
    EXPECT_EQ(month[20], day(22, 1, 0, 0));

    // A missing file gives a result holding an empty list, not std::nullopt, so it can be
    // dereferenced.
    EXPECT_EQ(ReadHistory(folder.filePath(QStringLiteral("none")))->size(), 0u) << "no file, no history";
}
