// SPDX-License-Identifier: MIT
#pragma once

#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class Reminder;
struct ReminderEvent;

/** Splits a command as a desktop entry's Exec line is: words separated by spaces, a word in double
 *  quotes may hold spaces and \", \`, \$ and \\ stand for the character, "%%" is one "%". None for
 *  a command whose quote is not closed, or an empty one. */
std::optional<QStringList> SplitExec(const QString& command);

/** Runs the options' OnAlarm command as an alarm opens and OnAnswer as it is answered (OK,
 *  postponed, auto-dismissed): directly, never through a shell, and without waiting for it. The
 *  program gets TOVRA_ALARM_MESSAGE (the alarm's message), TOVRA_ALARM_EVENT (the history's word
 *  for the event) and TOVRA_ALARM_DETAIL (the minutes of a postponement) in its environment. A
 *  command that cannot be split or whose program cannot start is reported once. */
class EventCommands
{
public:
    using Launch = std::function<bool(const QString& program, const QStringList& arguments,
                                      const QProcessEnvironment& environment)>;

    explicit EventCommands(Reminder& model);
    ~EventCommands();
    EventCommands(const EventCommands&) = delete;
    EventCommands& operator=(const EventCommands&) = delete;

    /** How a program is started; the tests hand in their own. By default detached, in its own
     *  session's environment plus the three variables. */
    Launch launch;
    /** Where problems are said; standard error by default. */
    std::function<void(const QString&)> onProblem;

private:
    void happened(const ReminderEvent& event);
    void run(const QString& key, const QString& command, const ReminderEvent& event);

    Reminder& m_model;
    std::unique_ptr<QObject> m_context;
    QSet<QString> m_reported;
};
