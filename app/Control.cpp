// SPDX-License-Identifier: MIT
#include "Control.h"

#include "Clock_Form.h"
#include "CommandLine.h"
#include "Pause.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "notify/Alarm_Form_Unit.h"
#include "platform/DateTime.h"
#include "reminder/Reminder.h"
#include "services/ControlProtocol.h"
#include "services/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QThread>
#include <QJsonValue>

#include <cstdio>

namespace
{
// ISO 8601 with the offset from UTC: "2025-03-04T09:30:00+01:00".
QString isoMoment(std::int64_t utcMs)
{
    // The date fills positions 0 to 9, so position 10 is the separator between date and time. This
    // relies on the layout MomentToText gives; a change there has to be followed here.
    QString text = vcl::MomentToText(utcMs);
    text[10] = u'T';
    return text;
}

// The time left until `next`, with its days when it is a day or more away: "12:40", "1:02:00",
// "2 days 3:00:00".
QString timeLeftText(vcl::TDateTime next)
{
    const vcl::TDateTime now = vcl::Now();
    // Both moments are turned into whole milliseconds before subtracting, so that the division
    // into days works on integers and not on fractions of a day.
    const std::int64_t left = vcl::WholeMs(next) - vcl::WholeMs(now);
    if (left <= 0)
        return QStringLiteral("0:00");
    // TimeRemainingText counts modulo a day, so whole days have to be split off first: an alarm
    // exactly 24 hours away would otherwise lose its day. With 183,600,000 ms left, days is 2 and
    // the rest of 10,800,000 ms is 0.125 of a day, which gives "2 days 3:00:00".
    const std::int64_t days = left / vcl::MSecsPerDay;
    if (days == 0)
        return TimeRemainingText(next, vcl::Time());
    return QString::number(days) + (days == 1 ? QStringLiteral(" day ") : QStringLiteral(" days "))
           + vcl::FormatDateTime(QStringLiteral("h:nn:ss"),
                                 static_cast<double>(left % vcl::MSecsPerDay) / vcl::MSecsPerDay);
}
} // namespace

// The first case that applies is the one reported: an alarm that is up hides a pause, a pause
// hides a hold, and a hold hides the next alarm. ControlServer also answers most commands with
// this text, so the user sees the state the command led to.
QString StatusText(const Reminder& model)
{
    const ReminderState state = model.state();
    if (state.alarmUp)
        return QStringLiteral("Alarm up: ") + (model.currentAlarm() ? model.currentAlarm()->FMessage : QString());
    // Zero means no pause. A pause that ends exactly at midnight leaves no remainder of a day and
    // is called "tomorrow" instead of being given a clock time.
    if (state.pausedUntil != 0)
        return QStringLiteral("Paused until ")
               + (vcl::WholeMs(state.pausedUntil) % vcl::MSecsPerDay == 0 ? QStringLiteral("tomorrow")
                                                                          : ClockTimeText(state.pausedUntil));
    if (!state.heldReason.isEmpty())
        return QStringLiteral("Held: ") + state.heldReason;
    if (!state.alarmSet)
        return QStringLiteral("No alarm set");
    return QStringLiteral("Next alarm ") + ClockTimeText(state.nextAlarm) + QStringLiteral(", in ")
           + timeLeftText(state.nextAlarm);
}

// Unlike StatusText this reports all states side by side. Every key is present each time, with
// null where it does not apply, so a reader need not test for missing keys.
QJsonObject StatusJson(const Reminder& model)
{
    const ReminderState state = model.state();
    QJsonObject object;
    // While paused no alarm comes before the pause ends, and then every schedule starts afresh.
    const bool next = state.alarmSet && state.pausedUntil == 0;
    if (next) {
        const std::int64_t nextUtc = vcl::LocalToUtcMs(state.nextAlarm);
        object[QStringLiteral("next_alarm")] = isoMoment(nextUtc);
        // Subtracted in UTC, so a daylight saving change before the alarm does not shift the
        // result by an hour. Seconds are rounded up: 1 ms left gives 1 and 1500 ms gives 2, so 0
        // appears only once the alarm is due.
        const std::int64_t left = nextUtc - vcl::LocalToUtcMs(vcl::Now());
        object[QStringLiteral("seconds_left")] = qint64(left > 0 ? (left + 999) / 1000 : 0);
    } else {
        object[QStringLiteral("next_alarm")] = QJsonValue::Null;
        object[QStringLiteral("seconds_left")] = QJsonValue::Null;
    }
    if (const std::optional<std::int64_t> until = model.pauseEndUtcMs())
        object[QStringLiteral("paused_until")] = isoMoment(*until);
    else
        object[QStringLiteral("paused_until")] = QJsonValue::Null;
    if (!state.heldReason.isEmpty())
        object[QStringLiteral("held")] = state.heldReason;
    else
        object[QStringLiteral("held")] = QJsonValue::Null;
    object[QStringLiteral("alarm_up")] = state.alarmUp;
    if (const TAlarmSetting* current = model.currentAlarm())
        object[QStringLiteral("message")] = current->FMessage;
    else
        object[QStringLiteral("message")] = QJsonValue::Null;
    return object;
}

namespace
{
// The compact form has no line breaks, and those inside a message are escaped, so one object
// always stays on one line, as a follower expects.
QByteArray jsonLine(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
} // namespace

// Both references are kept, so the guard and the model have to outlive this object. The handler
// set here stays in the guard until the destructor takes it out.
ControlServer::ControlServer(SingleInstance& guard, Reminder& model)
    : m_guard(guard)
    , m_model(model)
    , m_context(std::make_unique<QObject>())
{
    m_guard.onRequest = [this](const control::Request& request) -> SingleInstance::ControlAnswer {
        using Kind = control::Request::Kind;
        // Until the first tick no alarm is current: an answer now would say there is none.
        if (!m_model.ticked())
            return {control::ErrorAnswer(control::StillStarting())};
        switch (request.kind) {
        case Kind::Status:
            return {control::OkAnswer(StatusText(m_model))};
        case Kind::StatusJson:
            return {control::OkAnswer(QString::fromUtf8(jsonLine(StatusJson(m_model))))};
        // A follower gets the full status at once and need not wait for the first change. The
        // `true` sets this answer apart from the others, which end after one line.
        case Kind::Follow:
            return {control::OkAnswer(QString::fromUtf8(jsonLine(StatusJson(m_model)))), true};
        case Kind::Pause:
            if (request.minutes == 0)
                m_model.pause(PauseLength::UntilTomorrow);
            else
                m_model.pauseFor(request.minutes);
            return {control::OkAnswer(StatusText(m_model))};
        case Kind::Resume:
            m_model.resume();
            return {control::OkAnswer(StatusText(m_model))};
        case Kind::Reset:
            m_model.reset();
            return {control::OkAnswer(StatusText(m_model))};
        case Kind::Postpone:
            // The window's own Postpone closes it; the firing sequence then answers the model.
            if (m_model.state().alarmUp && Alarm_Form && Alarm_Form->isVisible()) {
                // The model learns of this postponement only through the firing sequence, so the
                // answer is built from the request instead of from StatusText, which could still
                // report the alarm as up.
                Alarm_Form->Postpone(request.minutes);
                return {control::OkAnswer(QStringLiteral("Postponed by %1 min").arg(request.minutes))};
            }
            if (!m_model.postpone(request.minutes))
                return {control::ErrorAnswer(QStringLiteral("no alarm to postpone"))};
            return {control::OkAnswer(StatusText(m_model))};
        }
        // Every case above returns, so this is reached only by a kind that the switch does not
        // list.
        return {control::ErrorAnswer(QStringLiteral("unknown command"))};
    };
    // m_context is the receiver, so the connection ends when it is destroyed along with this
    // object, and the lambda cannot run with a dangling `this`.
    QObject::connect(&m_model, &Reminder::stateChanged, m_context.get(), [this] { stateChanged(); });
    // The state at construction is the baseline, so a first signal that changes nothing is not
    // pushed. seconds_left is left out because it differs with the passing of time alone.
    m_lastPushed = StatusJson(m_model);
    m_lastPushed.remove(QStringLiteral("seconds_left"));
}

ControlServer::~ControlServer()
{
    // The handler captured `this`; a request that came in after this point would otherwise use a
    // destroyed object.
    m_guard.onRequest = nullptr;
}

void ControlServer::stateChanged()
{
    const QJsonObject now = StatusJson(m_model);
    QJsonObject compared = now;
    compared.remove(QStringLiteral("seconds_left"));
    // A change the model says twice, or one that a status bar would not show, is not pushed.
    if (compared == m_lastPushed)
        return;
    // The stored copy lacks seconds_left, while the published line has it. If the model signals
    // twice, 10 seconds apart, with 600 and then 590 seconds left and all else equal, only the
    // first can be pushed.
    m_lastPushed = compared;
    m_guard.publish(control::OkAnswer(QString::fromUtf8(jsonLine(now))));
}

// Returns the exit code: 0 for a command that was carried out, 1 for any failure.
// commandLine.control has to be set, as it is dereferenced without a test. Answers go to standard
// output and complaints to standard error, so a script reading the output gets answers only.
int RunControlCommand(const CommandLine& commandLine, const QString& preferencesPath)
{
    SingleInstance guard(preferencesPath);
    const bool follow = commandLine.control->kind == control::Request::Kind::Follow;
    int status = 0;
    bool starting = false;
    // Handles one answer line and returns whether to go on listening, which is the case only for a
    // follower whose line was good.
    const auto onLine = [&](const QByteArray& line) {
        const std::optional<control::Answer> answer = control::ParseAnswer(line);
        // This refusal is recognised by its text, which both sides take from StillStarting(). It
        // is neither printed nor counted as a failure, so that the loop below can ask again.
        if (answer && !answer->ok && answer->text == control::StillStarting()) {
            starting = true;
            return false;
        }
        // Clears what an earlier try left behind; otherwise the loop would repeat a command that
        // has already been answered.
        starting = false;
        if (!answer) {
            std::fprintf(stderr, "tovra-alarm: the running program gave an answer that cannot be read\n");
            status = 1;
            return false;
        }
        if (!answer->ok) {
            std::fprintf(stderr, "tovra-alarm: %s\n", qUtf8Printable(answer->text));
            status = 1;
            return false;
        }
        if (!answer->text.isEmpty()) {
            std::fputs(qUtf8Printable(answer->text + u'\n'), stdout);
            // A status bar reads each line as it comes.
            std::fflush(stdout);
        }
        return follow;
    };
    const QByteArray request = control::RequestLine(*commandLine.control);
    SingleInstance::Asked asked = guard.ask(request, onLine);
    // A program that is still loading its alarms is asked again, for a few seconds.
    for (QDeadlineTimer patience(10000); starting && asked == SingleInstance::Asked::Answered;) {
        if (patience.hasExpired()) {
            std::fprintf(stderr, "tovra-alarm: %s\n", qUtf8Printable(control::StillStarting()));
            return 1;
        }
        // The pause keeps the retries from spinning. If the program goes away meanwhile, the next
        // ask no longer comes back as Answered, the loop ends and the switch below reports it.
        QThread::msleep(100);
        asked = guard.ask(request, onLine);
    }
    switch (asked) {
    case SingleInstance::Asked::Answered:
        return status;
    case SingleInstance::Asked::NoProgram:
        std::fprintf(stderr, "tovra-alarm: Tovra Alarm is not running with %s\n", qUtf8Printable(preferencesPath));
        return 1;
    case SingleInstance::Asked::NoAnswer:
        break;
    }
    std::fprintf(stderr, "tovra-alarm: Tovra Alarm is running with %s, but does not answer\n",
                 qUtf8Printable(preferencesPath));
    return 1;
}
