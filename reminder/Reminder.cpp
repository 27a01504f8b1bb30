// SPDX-License-Identifier: MIT
#include "Reminder.h"

#include "alarm/TAlarmSettings_Unit.h"
#include "platform/Controls.h"
#include "services/PresenceSource.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

// Decides when the current alarm may fire and keeps the alarm list, a pause, a postponement and a
// held alarm in step with one another. Each tick ends a finished pause, looks for a break taken
// and answers whether to fire; the caller then reports the window's opening through alarmShown and
// its closing through answer. The scan in updateCurrentAlarm picks the alarm to come, after which
// a postponement and then a held alarm may overrule it. Those records hold bare pointers into the
// list, so they are dropped as alarms leave it. Signals carry the outcome to views, the store and
// the history.
int PauseMinutes(PauseLength length)
{
    switch (length) {
    case PauseLength::HalfHour:
        return 30;
    case PauseLength::Hour:
        return 60;
    case PauseLength::TwoHours:
        return 120;
    case PauseLength::UntilTomorrow:
        break;
    }
    return 0;
}

// The 0 that PauseMinutes gives for UntilTomorrow leads to the last line, the midnight that ends
// the day of `now`: chosen at 23:50, such a pause lasts ten minutes.
vcl::TDateTime PauseEnd(PauseLength length, vcl::TDateTime now)
{
    if (const int minutes = PauseMinutes(length))
        return vcl::LocalAfterMs(now, std::int64_t{minutes} * 60'000);
    return vcl::DateOf(now) + 1;
}

namespace
{
struct EventName
{
    ReminderEventKind kind;
    const char* name;
};
// Both lookups below read this one table, so a word written can be read back. A kind without a row
// here would get an empty name, and a word not listed gives no kind.
constexpr EventName EventNames[] = {
    {ReminderEventKind::Fired, "fired"},
    {ReminderEventKind::Ok, "ok"},
    {ReminderEventKind::Postponed, "postponed"},
    {ReminderEventKind::AutoDismissed, "auto-dismissed"},
    {ReminderEventKind::SkippedAway, "skipped-away"},
    {ReminderEventKind::Held, "held"},
    {ReminderEventKind::Released, "released"},
    {ReminderEventKind::Paused, "paused"},
    {ReminderEventKind::Resumed, "resumed"},
};
} // namespace

QString ReminderEventName(ReminderEventKind kind)
{
    for (const EventName& entry : EventNames)
        if (entry.kind == kind)
            return QString::fromLatin1(entry.name);
    return {};
}

std::optional<ReminderEventKind> ReminderEventFromName(const QString& name)
{
    for (const EventName& entry : EventNames)
        if (name == QLatin1String(entry.name))
            return entry.kind;
    return std::nullopt;
}

Reminder::Reminder(QObject* parent)
    : QObject(parent)
    , m_alarms(std::make_unique<vcl::TCheckListModel>())
{
    // An alarm that leaves the list, however it goes, is no longer current or postponed.
    connect(m_alarms.get(), &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        // The rows are still in the model at this signal, so alarmAt can find each object; once
        // they are removed the pointers to forget could no longer be looked up.
        for (int i = first; i <= last; ++i)
            forget(alarmAt(i));
    });
    connect(m_alarms.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_current = nullptr;
        m_postponed.reset();
    });
}

// The sources belong to others and may live on, while their callbacks capture this object;
// replacing each with null stops its watch and clears those callbacks.
Reminder::~Reminder()
{
    setPresenceSource(nullptr);
    for (int kind = 0; kind < HoldKindCount; ++kind)
        setHoldSource(static_cast<HoldKind>(kind), nullptr);
}

QString HoldReasonText(const QString& reasons)
{
    // The sources give their reasons in English, as the history and the status record them.
    QStringList shown = reasons.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    // Each reason is looked up on its own, so "in a call, full screen" takes two translations. A
    // reason must therefore not contain the separator ", " itself.
    for (QString& reason : shown)
        reason = QCoreApplication::translate("HoldSource", reason.toUtf8().constData());
    return shown.join(QCoreApplication::translate("HoldSource", ", "));
}

QString HeldText(const QString& reason)
{
    return QCoreApplication::translate("Reminder", "Held: %1").arg(HoldReasonText(reason));
}

void Reminder::setOptions(const ReminderOptions& options)
{
    ReminderOptions taken = options;
    // At least one minute, because a watch length of 0 means no watch at all. Clamping comes
    // before the comparison, so 2000 minutes given when 1440 is already set counts as no change.
    taken.naturalBreakMinutes = std::clamp(taken.naturalBreakMinutes, 1, 24 * 60);
    taken.headsUpSeconds = std::clamp(taken.headsUpSeconds, 0, 600);
    if (taken == m_options)
        return;
    m_options = taken;
    updateWatch();
    updateHolds();
    emit optionsChanged();
}

TAlarmSetting* Reminder::alarmAt(int index) const
{
    if (index < 0 || index >= m_alarms->Count())
        return nullptr;
    return dynamic_cast<TAlarmSetting*>(m_alarms->Objects(index));
}

int Reminder::indexOf(const TAlarmSetting* alarm) const
{
    for (int i = 0; alarm && i < m_alarms->Count(); ++i)
        if (m_alarms->Objects(i) == alarm)
            return i;
    return -1;
}

// The record is matched by the alarm's time in whole milliseconds, not by a flag, so whoever moves
// the time needs no call here. A stale record may stay in m_postponed until the next scan; read it
// through this method.
const Reminder::Postponement* Reminder::postponement() const
{
    // Anything that moved the alarm's time since (Reset, an edit, the end of a pause) ended it.
    if (!m_postponed || vcl::WholeMs(m_postponed->alarm->FNextTime) != vcl::WholeMs(m_postponed->until))
        return nullptr;
    return &*m_postponed;
}

void Reminder::updateCurrentAlarm()
{
    TAlarmSetting* const before = m_current;
    const std::int64_t beforeMs = before ? vcl::WholeMs(before->FNextTime) : 0;
    // Taken before the scan: the scan may move the alarm's time, and a postponement still running
    // would then look ended.
    const Postponement* postponed = postponement();
    m_current = nullptr;
    m_current = ::UpdateCurrentAlarm(*m_alarms);
    if (postponed) {
        // The scan moves on an alarm whose wall time has passed; a postponement is measured in real
        // time, which an hour given back by the change to winter time can leave still running.
        TAlarmSetting* alarm = postponed->alarm;
        // Postponed by 10 minutes at 02:55, with the clocks going back from 03:00 to 02:00, the
        // alarm is due at 02:05 on the wall. The scan at 02:56 takes that for past and moves it
        // on; the kept time is put back here.
        if (vcl::WholeMs(alarm->FNextTime) != vcl::WholeMs(postponed->until)) {
            alarm->FNextTime = postponed->until;
            const int index = indexOf(alarm);
            // The alarm put back has to compete again, as the scan chose without its true time. It
            // wins when enabled and earlier than the scan's choice.
            if (index >= 0 && m_alarms->Checked(index)
                && (!m_current || vcl::WholeMs(m_current->FNextTime) > vcl::WholeMs(alarm->FNextTime)))
                m_current = alarm;
        }
    } else {
        m_postponed.reset();
    }
    // Comes last, so that a held alarm overrules both the scan and the postponement. The signal
    // below then compares the final choice, and its time, with those from before, so a scan that
    // changes nothing stays silent.
    keepHeld();
    if (m_current != before || (m_current && vcl::WholeMs(m_current->FNextTime) != beforeMs))
        emit stateChanged();
}

// Each record that keeps a pointer to an alarm needs its own check here; a pointer left behind
// would dangle once the alarm is freed.
void Reminder::forget(const TAlarmSetting* alarm)
{
    if (m_current == alarm)
        m_current = nullptr;
    if (m_postponed && m_postponed->alarm == alarm)
        m_postponed.reset();
    if (m_held && m_held->alarm == alarm)
        m_held.reset();
}

// A pause of some minutes ends by the elapsed clock, so setting the wall clock back an hour does
// not lengthen it. One until tomorrow has no endsAtMs and follows the wall clock.
bool Reminder::pauseOver() const
{
    if (!m_pause)
        return false;
    if (m_pause->endsAtMs)
        return vcl::ElapsedMs() >= *m_pause->endsAtMs;
    return vcl::WholeMs(vcl::Now()) >= vcl::WholeMs(m_pause->until);
}

void Reminder::pause(PauseLength length)
{
    if (const int minutes = PauseMinutes(length))
        pauseFor(minutes);
    else
        startPause(PauseEnd(length, vcl::Now()), std::nullopt);
}

void Reminder::pauseFor(int minutes)
{
    minutes = std::max(1, minutes);
    startPause(vcl::LocalAfterMs(vcl::Now(), std::int64_t{minutes} * 60'000), minutes);
}

void Reminder::startPause(vcl::TDateTime until, std::optional<int> minutes)
{
    Pause p{until, vcl::LocalToUtcMs(until), std::nullopt};
    if (minutes) {
        // Counted on from now in UTC rather than converted from `until`, since a wall time in the
        // hour that comes twice in autumn names two moments.
        p.untilUtcMs = vcl::LocalToUtcMs(vcl::Now()) + std::int64_t{*minutes} * 60'000;
        p.endsAtMs = vcl::ElapsedMs() + std::int64_t{*minutes} * 60'000;
    }
    // Replaces a running pause and does not add to it: 30 minutes chosen with 100 left ends in 30.
    m_pause = p;
    record(ReminderEventKind::Paused, minutes ? QString::number(*minutes) : QStringLiteral("tomorrow"));
    emit stateChanged();
    emit storeRequested();
}

// The message is read from m_current at this moment, so callers record before they choose another
// alarm. Paused and Resumed concern the whole reminder and carry no message.
void Reminder::record(ReminderEventKind kind, const QString& detail)
{
    const bool ofAlarm = kind != ReminderEventKind::Paused && kind != ReminderEventKind::Resumed;
    emit happened(ReminderEvent{kind, vcl::LocalToUtcMs(vcl::Now()),
                                ofAlarm && m_current ? m_current->FMessage : QString(), detail});
}

std::optional<std::int64_t> Reminder::pauseEndUtcMs() const
{
    if (!m_pause)
        return std::nullopt;
    return m_pause->untilUtcMs;
}

// Only the end is handed in, so the kind of pause is worked out from it: an end on a whole local
// day is taken as until midnight. Any other gets what is left: 20 minutes at the store and 5 since
// then leave 15. Nothing is recorded, as no new pause began.
void Reminder::restorePause(std::int64_t untilUtcMs)
{
    const std::int64_t leftMs = untilUtcMs - vcl::LocalToUtcMs(vcl::Now());
    if (leftMs <= 0)
        return;
    const vcl::TDateTime until = vcl::UtcMsToLocal(untilUtcMs);
    // A pause until midnight ends by the wall clock, as it was chosen; any other by the time left.
    const bool untilMidnight = vcl::WholeMs(until) % vcl::MSecsPerDay == 0;
    m_pause = Pause{until, untilUtcMs,
                    untilMidnight ? std::nullopt : std::optional<std::int64_t>(vcl::ElapsedMs() + leftMs)};
    emit stateChanged();
}

void Reminder::resume()
{
    if (!m_pause)
        return;
    record(ReminderEventKind::Resumed, QStringLiteral("early"));
    endPause();
}

// Every alarm restarts, enabled or not, so those whose time passed during the pause do not fire
// one after another at its end. The held alarm is dropped first, or the scan would give it back
// its old due time.
void Reminder::endPause()
{
    m_pause.reset();
    m_held.reset();
    m_showHeld = false;
    m_alarms->ForEach([](bool, vcl::TObject* object) {
        if (auto* alarm = dynamic_cast<TAlarmSetting*>(object))
            alarm->Reset();
    });
    updateCurrentAlarm();
    emit stateChanged();
    emit storeRequested();
}

std::optional<vcl::TDateTime> Reminder::postponedUntil(const TAlarmSetting* alarm) const
{
    const Postponement* p = postponement();
    if (!p || p->alarm != alarm)
        return std::nullopt;
    return p->until;
}

std::optional<std::int64_t> Reminder::postponedUntilUtcMs(const TAlarmSetting* alarm) const
{
    const Postponement* p = postponement();
    if (!p || p->alarm != alarm)
        return std::nullopt;
    return p->untilUtcMs;
}

// The alarm's time and `until` get the same value, which is what postponement() checks. Only one
// postponement is kept, so a second call replaces the first, and the current alarm is not chosen
// until the next scan.
void Reminder::restorePostponement(TAlarmSetting* alarm, std::int64_t untilUtcMs)
{
    const std::int64_t leftMs = untilUtcMs - vcl::LocalToUtcMs(vcl::Now());
    if (!alarm || leftMs <= 0)
        return;
    alarm->FNextTime = vcl::UtcMsToLocal(untilUtcMs);
    m_postponed = Postponement{alarm, alarm->FNextTime, untilUtcMs, vcl::ElapsedMs() + leftMs};
}

void Reminder::setPresenceSource(PresenceSource* source)
{
    if (m_presence) {
        m_presence->watch(0);
        m_presence->onAway = nullptr;
        m_presence->onBack = nullptr;
        m_presence->onUnavailable = nullptr;
    }
    m_presence = source;
    // Zero makes updateWatch see a difference and tell the new source its length; with the old
    // value kept, an unchanged length would return early and the source would never be started.
    m_watchingMs = 0;
    m_away = false;
    if (!m_presence)
        return;
    m_presence->onAway = [this] {
        m_away = true;
        emit stateChanged();
    };
    m_presence->onBack = [this] {
        // The absence may have been counted already by noticeSleep or lockChanged, which clear
        // m_away; without this check one absence would restart the schedule twice.
        if (!m_away)
            return;
        m_away = false;
        breakTaken();
    };
    // A source that fails never holds alarms back.
    m_presence->onUnavailable = [this] { m_away = false; };
    updateWatch();
}

void Reminder::updateWatch()
{
    const std::int64_t wanted =
        m_presence && m_options.naturalBreaks ? std::int64_t{m_options.naturalBreakMinutes} * 60'000 : 0;
    if (wanted == m_watchingMs)
        return;
    // A new watch: no away state carries over from before.
    m_watchingMs = wanted;
    m_away = false;
    // The next tick only takes a first reading, so a sleep from before this watch is not counted
    // as a break.
    m_lastTick.reset();
    if (m_presence)
        m_presence->watch(wanted);
}

void Reminder::breakTaken()
{
    // As after an alarm: the schedule starts afresh from now.
    reset();
}

// Compares how far two clocks moved between ticks. With a break length of 5 minutes (300000 ms), a
// sleep of 10 minutes moves the elapsed clock by about 601000 and the monotonic one by about 1000;
// the difference of 600000 is a break.
void Reminder::noticeSleep()
{
    if (m_watchingMs == 0)
        return;
    const std::pair<std::int64_t, std::int64_t> now{vcl::ElapsedMs(), vcl::MonotonicMs()};
    // The elapsed clock counts sleep and the monotonic one does not; neither follows a step of the
    // wall clock, which is no time away.
    if (m_lastTick && (now.first - m_lastTick->first) - (now.second - m_lastTick->second) >= m_watchingMs) {
        m_away = false;
        breakTaken();
    }
    m_lastTick = now;
}

bool Reminder::tick()
{
    m_ticked = true;
    // Done before the alarm is looked at: ending the pause restarts the schedules, so an alarm
    // that passed meanwhile is not taken as due in this same tick.
    if (pauseOver()) {
        record(ReminderEventKind::Resumed);
        endPause();
    }
    // Also ahead of the due check, so that waking after a long enough sleep restarts the current
    // alarm instead of firing it.
    noticeSleep();
    // A due alarm that the user is away for is missed; the scan moves it on, and the history says
    // so once, until it is no longer due.
    const bool missed = m_away && !paused() && m_current && !m_alarmUp && m_current->IsDue();
    if (missed && !m_skipped)
        record(ReminderEventKind::SkippedAway);
    m_skipped = missed;
    if (m_away || paused() || !m_current || m_alarmUp)
        return false;
    const Postponement* p = postponement();
    // A postponed alarm is due by the elapsed clock: put off by 10 minutes, it waits for 600000 ms
    // even if the wall clock is set an hour ahead. Others go by their wall time.
    const bool due = p && p->alarm == m_current ? vcl::ElapsedMs() >= p->endsAtMs : m_current->IsDue();
    if (!due)
        return false;
    if (!m_showHeld && holdStands()) {
        if (!m_held || m_held->alarm != m_current) {
            // The due time is kept because later scans move a passed alarm on. Recording happens
            // on this first tick alone, so the history holds the reasons that stood then.
            m_held = Held{m_current, m_current->FNextTime};
            record(ReminderEventKind::Held, holdReasons().join(QStringLiteral(", ")));
            emit stateChanged();
        }
        return false;
    }
    // m_held is left set for alarmShown to clear. The caller has to call that before the next
    // tick, or this one would be due, and recorded as released, again.
    if (m_held)
        record(ReminderEventKind::Released, m_showHeld ? QStringLiteral("shown") : QString());
    return true;
}

void Reminder::alarmShown()
{
    m_held.reset();
    // Showing despite a hold is good for one alarm; the next one due waits for the holds again.
    m_showHeld = false;
    m_alarmUp = true;
    record(ReminderEventKind::Fired);
    emit stateChanged();
}

void Reminder::answer(AlarmAnswer answer, int postponeMinutes)
{
    m_alarmUp = false;
    // A postponement of 0 minutes or fewer counts as a plain OK, in the history and for the
    // schedule.
    const bool postponing = answer == AlarmAnswer::Postponed && postponeMinutes > 0;
    record(postponing                             ? ReminderEventKind::Postponed
           : answer == AlarmAnswer::AutoDismissed ? ReminderEventKind::AutoDismissed
                                                  : ReminderEventKind::Ok,
           postponing ? QString::number(postponeMinutes) : QString());
    // A postponement answered is over, in the file too.
    if (m_postponed)
        emit storeRequested();
    // Cleared before postponeCurrent writes the new record; the other way round the new
    // postponement would be lost.
    m_postponed.reset();
    if (TAlarmSetting* alarm = m_current) {
        // Postponed, it comes back that long after the window closed; its schedule restarts after that.
        if (postponing)
            postponeCurrent(postponeMinutes);
        else
            alarm->Reset();
    }
    emit stateChanged();
}

// Needs a current alarm, which both callers check. The stored UTC moment serves the file, the wall
// time serves the list and the elapsed reading decides when it fires.
void Reminder::postponeCurrent(int minutes)
{
    TAlarmSetting* alarm = m_current;
    const std::int64_t ms = std::int64_t{minutes} * 60'000;
    const std::int64_t untilUtc = vcl::LocalToUtcMs(vcl::Now()) + ms;
    alarm->FNextTime = vcl::UtcMsToLocal(untilUtc);
    m_postponed = Postponement{alarm, alarm->FNextTime, untilUtc, vcl::ElapsedMs() + ms};
    emit storeRequested();
}

bool Reminder::postpone(int minutes)
{
    if (!m_current || m_alarmUp || minutes < 1)
        return false;
    record(ReminderEventKind::Postponed, QString::number(minutes));
    postponeCurrent(minutes);
    updateCurrentAlarm();
    emit stateChanged();
    return true;
}

void Reminder::reset()
{
    // Must go before the scan, since keepHeld would otherwise put the old due time back on the
    // alarm just reset.
    m_held.reset();
    m_showHeld = false;
    if (m_current)
        m_current->Reset();
    updateCurrentAlarm();
    // The scan compares with the time that Reset has already moved: the change is said here.
    emit stateChanged();
}

void Reminder::test(TAlarmSetting* alarm)
{
    if (alarm) {
        // A TDateTime counts days, so 500 ms is divided by the milliseconds of a day. The time
        // lies slightly ahead because the scan moves on an alarm whose time has passed.
        alarm->FNextTime = vcl::Date() + vcl::Time() + 500.0 / vcl::MSecsPerDay;
        // Asked for now, it is shown now: no hold keeps a test back.
        m_held.reset();
        m_showHeld = true;
    }
    updateCurrentAlarm();
}

// The held record is compared before the scan runs; keepHeld would otherwise overwrite the time
// the user just entered with the old one.
void Reminder::alarmsEdited()
{
    // An edit that gave the held alarm a new time is the user's schedule now.
    if (m_held && vcl::WholeMs(m_held->alarm->FNextTime) != vcl::WholeMs(m_held->due))
        m_held.reset();
    updateCurrentAlarm();
    emit stateChanged();
    emit storeRequested();
}

ReminderState Reminder::state() const
{
    ReminderState state;
    state.alarmUp = m_alarmUp;
    state.pausedUntil = pausedUntil();
    if (m_current) {
        state.alarmSet = true;
        state.nextAlarm = m_current->FNextTime;
        if (!paused())
            state.heldReason = holdReasons().join(QStringLiteral(", "));
    }
    return state;
}

// leftMs is left out, as it shrinks with every call for the same occurrence.
bool HeadsUpDue::sameOccurrence(const HeadsUpDue& other) const
{
    return alarm == other.alarm && vcl::WholeMs(due) == vcl::WholeMs(other.due);
}

std::optional<HeadsUpDue> Reminder::headsUp() const
{
    const int seconds = m_options.headsUpSeconds;
    const ReminderState now = state();
    // alarmHeld is asked besides the reasons: after the last hold ends, the alarm stays held until
    // the tick that releases it.
    if (seconds <= 0 || !m_current || now.alarmUp || now.pausedUntil != 0 || !now.heldReason.isEmpty() ||
        alarmHeld() || away())
        return std::nullopt;
    HeadsUpDue headsUp;
    headsUp.alarm = m_current;
    headsUp.due = postponedUntil(m_current).value_or(m_current->FNextTime);
    headsUp.leftMs = vcl::WholeMs(headsUp.due) - vcl::WholeMs(vcl::Now());
    // With 60 seconds chosen and an alarm at 10:00:00, 09:58:30 leaves 90000 ms and gives none,
    // 09:59:15 leaves 45000 and gives one, and 10:00:00 itself gives none.
    if (headsUp.leftMs <= 0 || headsUp.leftMs > std::int64_t{seconds} * 1000)
        return std::nullopt;
    return headsUp;
}

void Reminder::setHoldSource(HoldKind kind, HoldSource* source)
{
    const auto k = static_cast<std::size_t>(kind);
    if (HoldSource* old = m_holds[k]) {
        if (m_holdWatched[k])
            old->watch(false);
        old->onChanged = nullptr;
    }
    m_holds[k] = source;
    // Marks the new source as told nothing yet, so updateHolds starts it if its option is on. A
    // lock begun under the old source is forgotten too, as its end would come from another.
    m_holdWatched[k].reset();
    if (kind == HoldKind::Locked)
        m_lockedSinceMs.reset();
    if (source)
        source->onChanged = [this, kind] {
            if (kind == HoldKind::Locked)
                lockChanged();
            emit stateChanged();
        };
    updateHolds();
}

void Reminder::updateHolds()
{
    for (int kind = 0; kind < HoldKindCount; ++kind) {
        HoldSource* source = m_holds[static_cast<std::size_t>(kind)];
        if (!source)
            continue;
        // No value means do not watch, an empty list means watch, and a filled one carries the
        // calendar paths. Compared as a whole with what was last told, it restarts the calendar
        // when only its paths change.
        std::optional<QStringList> wanted;
        switch (static_cast<HoldKind>(kind)) {
        case HoldKind::FullScreen:
            if (m_options.holdFullScreen)
                wanted = QStringList();
            break;
        case HoldKind::Locked:
            // With natural breaks on, a lock as long as the break is one.
            if (m_options.holdLocked || m_options.naturalBreaks)
                wanted = QStringList();
            break;
        case HoldKind::DoNotDisturb:
            if (m_options.holdDoNotDisturb)
                wanted = QStringList();
            break;
        case HoldKind::Calls:
            if (m_options.holdCalls)
                wanted = QStringList();
            break;
        case HoldKind::Calendar: {
            QStringList paths;
            for (const QString& path : m_options.holdCalendar.split(u';', Qt::SkipEmptyParts))
                if (!path.trimmed().isEmpty())
                    paths << path.trimmed();
            if (!paths.isEmpty())
                wanted = paths;
            break;
        }
        }
        auto& watched = m_holdWatched[static_cast<std::size_t>(kind)];
        if (wanted == watched)
            continue;
        // Asked before watch(), which may change the reason; a hold that ends by being turned off
        // would otherwise go unannounced.
        const bool wasHolding = watched && !source->reason().isEmpty();
        watched = wanted;
        source->watch(wanted.has_value(), wanted.value_or(QStringList()));
        // A hold turned off ends at once: what it held fires at the next tick.
        if (wasHolding || (wanted && !source->reason().isEmpty()))
            emit stateChanged();
    }
}

QStringList Reminder::holdReasons() const
{
    QStringList reasons;
    for (int kind = 0; kind < HoldKindCount; ++kind) {
        const auto k = static_cast<std::size_t>(kind);
        if (!m_holds[k] || !m_holdWatched[k])
            continue;
        // The lock may be watched for natural breaks alone, and then it must not hold alarms back.
        if (static_cast<HoldKind>(kind) == HoldKind::Locked && !m_options.holdLocked)
            continue;
        const QString reason = m_holds[k]->reason();
        if (!reason.isEmpty() && !reasons.contains(reason))
            reasons << reason;
    }
    return reasons;
}

// Keeps the first moment of a lock through repeated notices. Locked at 1000000 ms and unlocked at
// 1400000, it lasted 400000 ms, which is a break when the length is 5 minutes (300000).
void Reminder::lockChanged()
{
    HoldSource* lock = holdSource(HoldKind::Locked);
    const bool locked = lock && !lock->reason().isEmpty();
    if (locked && !m_lockedSinceMs) {
        m_lockedSinceMs = vcl::ElapsedMs();
    } else if (!locked && m_lockedSinceMs) {
        // The elapsed clock counts a sleep within the lock too.
        const std::int64_t lockedMs = vcl::ElapsedMs() - *m_lockedSinceMs;
        m_lockedSinceMs.reset();
        if (m_options.naturalBreaks && lockedMs >= std::int64_t{m_options.naturalBreakMinutes} * 60'000) {
            m_away = false;
            breakTaken();
        }
    }
}

void Reminder::showHeld()
{
    // Without a held alarm the request is ignored; the flag would otherwise stay set and let some
    // later alarm through a hold.
    if (m_held)
        m_showHeld = true;
}

// An alarm due at 10:00 that the scan moved on to 11:00 gets 10:00 back, so it is still due when
// the hold ends. One taken off the list or disabled meanwhile is no longer held.
void Reminder::keepHeld()
{
    if (!m_held)
        return;
    const int index = indexOf(m_held->alarm);
    if (index < 0 || !m_alarms->Checked(index)) {
        m_held.reset();
        return;
    }
    // Due already, it comes before every other alarm.
    m_held->alarm->FNextTime = m_held->due;
    m_current = m_held->alarm;
}
