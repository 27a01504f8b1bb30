// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

class Reminder;
class SingleInstance;
struct CommandLine;

/** The reminder's state in one line for people: "Next alarm 3:15pm, in 12:40", "Paused until
 *  4:00pm", "Alarm up: Time to stretch", "No alarm set". */
QString StatusText(const Reminder& model);
/** The same as one JSON object: next_alarm, seconds_left, paused_until, held, alarm_up, message. */
QJsonObject StatusJson(const Reminder& model);

/** The running program's side of the commands: answers the requests that come over the
 *  single-instance socket from the model and the alarm window, and pushes the state to every
 *  command line that follows it at each change. */
class ControlServer
{
public:
    ControlServer(SingleInstance& guard, Reminder& model);
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

private:
    void stateChanged();

    SingleInstance& m_guard;
    Reminder& m_model;
    /** The object last pushed, without its seconds_left, which changes at every second. */
    QJsonObject m_lastPushed;
    std::unique_ptr<QObject> m_context;
};

/** A command line's side: sends what `commandLine` asks to the program running on
 *  `preferencesPath` and prints its answer. The exit status: 0 done, 1 no program or its error. */
int RunControlCommand(const CommandLine& commandLine, const QString& preferencesPath);
