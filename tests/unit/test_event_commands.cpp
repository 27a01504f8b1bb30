// SPDX-License-Identifier: MIT
#include "reminder/EventCommands.h"

#include "alarm/TAlarmSettings_Unit.h"
#include "platform/Controls.h"
#include "platform/DateTime.h"
#include "reminder/Reminder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

using namespace vcl;

TEST(EventCommands, CommandsAreSplitAsADesktopEntrysExecLine)
{
    // Each row pairs a command with the words expected from it. std::nullopt means the text gives
    // no command at all, which differs from a list holding one empty string: a pair of quotes with
    // nothing between them still makes a word, while blank text makes none. A quote may also open
    // inside a word, so a"b c"d stays one word, ab cd.
    const std::pair<const char*, std::optional<QStringList>> cases[] = {
        {"notify-send Break", QStringList{"notify-send", "Break"}},
        {"  notify-send   Break  ", QStringList{"notify-send", "Break"}},
        {"notify-send \"Time for a break\"", QStringList{"notify-send", "Time for a break"}},
        {"sh -c \"echo \\\"hi\\\" \\$HOME \\\\ \\`x\\`\"", QStringList{"sh", "-c", "echo \"hi\" $HOME \\ `x`"}},
        {"a\"b c\"d", QStringList{"ab cd"}},
        {"printf 100%%", QStringList{"printf", "100%"}},
        {"\"\"", QStringList{""}},
        {"echo ; rm -rf ~", QStringList{"echo", ";", "rm", "-rf", "~"}}, // no shell reads it
        {"notify-send \"unclosed", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& [command, words] : cases) {
        SCOPED_TRACE(command);
        EXPECT_EQ(SplitExec(QString::fromUtf8(command)), words);
    }
}

namespace
{
struct Launched
{
    QString program;
    QStringList arguments;
    QString message, event, detail;
};
} // namespace

TEST(EventCommands, OnAlarmRunsAsAnAlarmOpensAndOnAnswerAsItIsAnsweredWithTheMessageInTheEnvironment)
{
    ScopedClock clock(EncodeDate(2025, 3, 3) + EncodeTime(9, 30, 0, 0));
    Reminder model;
    auto record = std::make_unique<TAlarmSetting>();
    record->FMessage = QStringLiteral("Time to stretch");
    record->FNextTime = EncodeDate(2025, 3, 3) + EncodeTime(9, 29, 0, 0);
    // Taken before the record is handed over: function arguments are evaluated in no fixed order,
    // so calling Describe() inside the Add() call could meet a pointer already emptied.
    const QString summary = record->Describe();
    model.alarms().SetChecked(model.alarms().Add(summary, std::move(record)), true);
    model.updateCurrentAlarm();
    ReminderOptions options = model.options();
    options.onAlarm = QStringLiteral("notify-send \"Break now\"");
    options.onAnswer = QStringLiteral("/no/such/program --went");
    model.setOptions(options);

    EventCommands commands(model);
    std::vector<Launched> launched;
    // Records each start instead of making it, and returns false for the one path that must seem
    // missing. That false is what leads to the onProblem text checked at the end.
    commands.launch = [&launched](const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
        launched.push_back({program, arguments, env.value(QStringLiteral("TOVRA_ALARM_MESSAGE")),
                            env.value(QStringLiteral("TOVRA_ALARM_EVENT")), env.value(QStringLiteral("TOVRA_ALARM_DETAIL"))});
        return program != QStringLiteral("/no/such/program");
    };
    QStringList said;
    commands.onProblem = [&said](const QString& text) { said << text; };

    // Each round makes two starts, one as the alarm is shown and one as it is answered, so
    // launched holds fired, postponed, fired and ok at indexes 0 to 3.
    for (int round = 0; round < 2; ++round) {
        model.alarmShown();
        model.answer(round == 0 ? AlarmAnswer::Postponed : AlarmAnswer::Dismissed, 10);
    }
    model.pause(PauseLength::HalfHour); // no command for a pause
    // Has to stop the test on a wrong count, because the checks below index up to 3. Four also
    // shows that the failed start in the first round does not keep the second round from trying
    // again.
    ASSERT_EQ(launched.size(), 4u);
    EXPECT_EQ(launched[0].program, QStringLiteral("notify-send"));
    EXPECT_EQ(launched[0].arguments, QStringList{QStringLiteral("Break now")});
    EXPECT_EQ(launched[0].message, QStringLiteral("Time to stretch"));
    EXPECT_EQ(launched[0].event, QStringLiteral("fired"));
    EXPECT_EQ(launched[1].program, QStringLiteral("/no/such/program"));
    EXPECT_EQ(launched[1].event, QStringLiteral("postponed"));
    EXPECT_EQ(launched[1].detail, QStringLiteral("10"));
    EXPECT_EQ(launched[3].event, QStringLiteral("ok"));
    ASSERT_EQ(said.size(), 1) << "a program that cannot start is said once";
    EXPECT_EQ(said[0], QStringLiteral("OnAnswer=/no/such/program --went cannot be started"));
}

TEST(EventCommands, TheRealProgramIsStartedDirectlyWithTheMessageAndAMissingOneIsReported)
{
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("out"));
    ScopedClock clock(EncodeDate(2025, 3, 3) + EncodeTime(9, 30, 0, 0));
    Reminder model;
    auto record = std::make_unique<TAlarmSetting>();
    // The text is full of shell syntax. Were a shell to parse it, the touch would leave a file
    // named pwned in the folder, and the test looks for that file at the end.
    record->FMessage = QStringLiteral("Stretch; $(touch %1/pwned) \"now\"").arg(folder.path());
    const QString summary = record->Describe();
    model.alarms().SetChecked(model.alarms().Add(summary, std::move(record)), true);
    model.updateCurrentAlarm();
    ReminderOptions options = model.options();
    // The message reaches the program as data: printenv writes it, nothing reads it as a command.
    options.onAlarm = QStringLiteral("sh -c \"printenv TOVRA_ALARM_MESSAGE > '%1'\"").arg(out);
    options.onAnswer = QStringLiteral("tovra-no-such-program-anywhere");
    model.setOptions(options);
    // launch is not replaced here, unlike in the test above, so real processes are started.
    EventCommands commands(model);
    QStringList said;
    commands.onProblem = [&said](const QString& text) { said << text; };

    model.alarmShown();
    model.answer(AlarmAnswer::Dismissed);
    model.alarmShown();
    model.answer(AlarmAnswer::Dismissed);
    // The program runs beside this one: its file is waited for.
    QDeadlineTimer deadline(10000);
    // Waits for content, not for the file to exist: the redirection creates it empty before
    // printenv writes. A missing file has size 0 too, so one condition covers both. After ten
    // seconds the loop gives up and the checks below fail.
    while (!deadline.hasExpired() && QFile(out).size() == 0)
        QThread::msleep(20);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // printenv ends its output with a newline, which trimmed() removes. The message has no blanks
    // at its ends, so nothing of it is lost.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).trimmed(), model.currentAlarm()->FMessage);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("pwned"))));
    // Comparing the whole list shows two things: the missing program is reported once for two
    // answers, and starting sh reported nothing.
    EXPECT_EQ(said, QStringList{QStringLiteral("OnAnswer=tovra-no-such-program-anywhere cannot be started")});
}
