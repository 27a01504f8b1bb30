// SPDX-License-Identifier: MIT
#include "EventCommands.h"

#include "Reminder.h"

#include <QObject>
#include <QProcess>

#include <cstdio>

// Starts the user's commands when the reminder reports an event. The Reminder's signal reaches
// happened, which picks the command for that kind of event; run splits it with SplitExec, adds the
// event's data to the environment and hands the words to launch. Problems go through onProblem or
// to standard error, and m_reported remembers which were already told.
std::optional<QStringList> SplitExec(const QString& command)
{
    QStringList words;
    QString word;
    // Kept apart from word being empty, so that a "" pair still yields an empty argument: a "" b
    // gives three words.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        // Tested before the quote state, so "%%" becomes "%" inside quotes as well as outside.
        if (c == u'%' && i + 1 < command.size() && command[i + 1] == u'%') {
            word += u'%';
            inWord = true;
            ++i;
        } else if (quoted) {
            // A backslash escapes only within quotes; before any other character, or outside
            // quotes, it is an ordinary one.
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < command.size()
                       && QStringView(u"\"`$\\").contains(command[i + 1])) {
                word += command[++i];
            } else {
                word += c;
            }
        } else if (c == u'"') {
            quoted = true;
            inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;
    if (words.isEmpty())
        return std::nullopt;
    return words;
}

EventCommands::EventCommands(Reminder& model)
    : m_model(model)
    , m_context(std::make_unique<QObject>())
{
    launch = [](const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setProcessEnvironment(environment);
        // The program reads end of file at once instead of sharing this program's standard input.
        process.setStandardInputFile(QProcess::nullDevice());
        return process.startDetached();
    };
    // m_context is the receiver because this class is no QObject: when it is destroyed the
    // connection goes with it, and the lambda cannot run on a dead object.
    QObject::connect(&m_model, &Reminder::happened, m_context.get(),
                     [this](const ReminderEvent& event) { happened(event); });
}

// Defined here, where QObject is a complete type, as the unique_ptr needs for deleting it.
EventCommands::~EventCommands() = default;

void EventCommands::happened(const ReminderEvent& event)
{
    switch (event.kind) {
    case ReminderEventKind::Fired:
        run(QStringLiteral("OnAlarm"), m_model.options().onAlarm, event);
        break;
    case ReminderEventKind::Ok:
    case ReminderEventKind::Postponed:
    case ReminderEventKind::AutoDismissed:
        run(QStringLiteral("OnAnswer"), m_model.options().onAnswer, event);
        break;
    default:
        break;
    }
}

void EventCommands::run(const QString& key, const QString& command, const ReminderEvent& event)
{
    if (command.trimmed().isEmpty())
        return;
    const auto report = [this, &key, &command](const QString& why) {
        // The key is part of the entry, so a changed command, or the same one under the other
        // option, is reported afresh.
        if (m_reported.contains(key + command))
            return;
        m_reported.insert(key + command);
        const QString text = QStringLiteral("%1=%2 %3").arg(key, command, why);
        if (onProblem)
            onProblem(text);
        else
            std::fprintf(stderr, "tovra-alarm: %s\n", qUtf8Printable(text));
    };
    const std::optional<QStringList> words = SplitExec(command);
    if (!words) {
        report(QStringLiteral("cannot be read: a quote is not closed"));
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The message travels in the environment, not in the command, so its spaces and quotes are
    // never split into words.
    environment.insert(QStringLiteral("TOVRA_ALARM_MESSAGE"), event.alarm);
    environment.insert(QStringLiteral("TOVRA_ALARM_EVENT"), ReminderEventName(event.kind));
    environment.insert(QStringLiteral("TOVRA_ALARM_DETAIL"), event.detail);
    // SplitExec gives no empty list, so there is a first word.
    if (!launch(words->constFirst(), words->mid(1), environment))
        report(QStringLiteral("cannot be started"));
}
