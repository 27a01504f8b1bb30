// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DateTime.h"
#include "services/HoldSource.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <array>
#include <optional>

class PresenceSource;
class TAlarmSetting;

namespace vcl
{
class TCheckListModel;
}

/** What the user has chosen, as data. The settings dialog edits and stores it; the windows and the
 *  tray read it here, never from another window's controls. */
struct ReminderOptions
{
    /** Caption modes of the clock window and of the taskbar entry: -1, or 0 to 3. */
    int windowCaption = 2;
    int taskbarCaption = 3;
    bool alarmInFront = true;
    bool agressive = true;
    /** When on, a user idle for naturalBreakMinutes has taken a break. */
    bool naturalBreaks = false;
    int naturalBreakMinutes = 5;
    /** The desktop's alarm sound as an alarm opens. */
    bool playSound = false;
    /** Programs run as an alarm opens and as it is answered: a program and its arguments, split as
     *  a desktop entry's Exec line is; empty for none. */
    QString onAlarm;
    QString onAnswer;
    /** Holds, each off by default: while one stands the alarm due waits, and fires once when every
     *  hold has ended. */
    bool holdFullScreen = false;
    bool holdLocked = false;
    bool holdDoNotDisturb = false;
    bool holdCalls = false;
    /** iCalendar files or folders, separated by ';': held during their busy events. Empty for none. */
    QString holdCalendar;
    /** A countdown this many seconds before an alarm fires; 0 for none. */
    int headsUpSeconds = 0;

    bool operator==(const ReminderOptions&) const = default;
};

/** The lengths of a pause the menus offer. */
enum class PauseLength
{
    HalfHour,
    Hour,
    TwoHours,
    UntilTomorrow,
};

/** How the user answered an alarm window. */
enum class AlarmAnswer
{
    /** OK, the close box, Escape or the count-down: the schedule restarts from now. */
    Dismissed,
    /** Postpone: the alarm comes back after the minutes chosen. */
    Postponed,
    /** The window's count-down closed it: as Dismissed, but the user may not have seen it. */
    AutoDismissed,
};

/** What happened to the reminder, as its history keeps it. */
enum class ReminderEventKind
{
    Fired,
    Ok,
    Postponed,
    AutoDismissed,
    SkippedAway,
    // A due alarm kept back while a reason stands, and given back when none is left.
    Held,
    Released,
    Paused,
    Resumed,
};

/** The word of an event in the history: "fired", "ok", "postponed", "auto-dismissed", "skipped-away",
 *  "held", "released", "paused", "resumed". */
QString ReminderEventName(ReminderEventKind kind);
/** The event of a word; none for another. */
std::optional<ReminderEventKind> ReminderEventFromName(const QString& name);

struct ReminderEvent
{
    ReminderEventKind kind = ReminderEventKind::Fired;
    /** When, in ms since 1970 UTC. */
    std::int64_t utcMs = 0;
    /** The alarm's message, when the event is an alarm's. */
    QString alarm;
    /** What else it carries: the minutes of a postponement or a pause ("tomorrow" for a pause until
     *  then), the reason of a hold, "early" for a pause ended by the user. */
    QString detail;

    bool operator==(const ReminderEvent&) const = default;
};

/** What the reminder stands at, for views that draw it (the tray). */
struct ReminderState
{
    bool alarmSet = false;
    vcl::TDateTime nextAlarm = 0;
    /** An alarm window is up. */
    bool alarmUp = false;
    /** When a pause ends; 0 when not paused. */
    vcl::TDateTime pausedUntil = 0;
    /** While a hold stands: its reasons, joined ("in a call, full screen"); empty otherwise. */
    QString heldReason;
};

/** A heads-up due now: the alarm it announces and the moment that alarm falls due. */
struct HeadsUpDue
{
    const TAlarmSetting* alarm = nullptr;
    /** When the alarm falls due: its postponement, if it has one. */
    vcl::TDateTime due = 0;
    /** How long until then; more than 0. */
    std::int64_t leftMs = 0;
    /** The same occurrence: the same alarm counting down to the same moment. One heads-up is shown
     *  per occurrence; a postponement or the next repeat is a new one. */
    bool sameOccurrence(const HeadsUpDue& other) const;
};

/** The taskbar's and tray's text of a hold: "Held: in a call". */
/** Reasons as the sources give them (", " between), in the user's language. */
QString HoldReasonText(const QString& reasons);
QString HeldText(const QString& reason);

/** The reminder without its windows: the alarms and the current one, the options, a pause, a
 *  postponement and the user's presence. It acts on named events (the tick, the alarm window's
 *  answer, pause, resume, reset, Test) and says what changed; the windows show it. The schedule is
 *  local wall time; the lengths the user chose (a pause, a postponement) and a time away are
 *  measured on the elapsed clock, which counts sleep and ignores steps of the wall clock. */
class Reminder final : public QObject
{
    Q_OBJECT

public:
    explicit Reminder(QObject* parent = nullptr);
    ~Reminder() override;

    const ReminderOptions& options() const { return m_options; }
    /** Takes new options; says so when they differ. */
    void setOptions(const ReminderOptions& options);

    /** The alarm list: each entry's object is its TAlarmSetting, its mark whether it is enabled. */
    vcl::TCheckListModel& alarms() const { return *m_alarms; }
    TAlarmSetting* alarmAt(int index) const;
    /** The entry of `alarm`, or -1. */
    int indexOf(const TAlarmSetting* alarm) const;
    /** The enabled alarm that comes first, or null. A reference, so that the settings dialog can
     *  keep its own name for it. */
    TAlarmSetting*& currentAlarm() { return m_current; }
    TAlarmSetting* currentAlarm() const { return m_current; }
    /** The scan: moves on every enabled alarm whose time has passed and picks the first to come. A
     *  postponed alarm keeps its time until it is answered. */
    void updateCurrentAlarm();
    /** An alarm is about to leave the list: nothing may point at it afterwards. */
    void forget(const TAlarmSetting* alarm);

    // ---- Pause ----
    bool paused() const { return m_pause.has_value(); }
    /** When the pause ends, by the wall clock; 0 when not paused. */
    vcl::TDateTime pausedUntil() const { return m_pause ? m_pause->until : 0; }
    /** The same moment in ms since 1970 UTC, as the file keeps it. */
    std::optional<std::int64_t> pauseEndUtcMs() const;
    void pause(PauseLength length);
    /** A pause of `minutes` of real time from now (1 or more). */
    void pauseFor(int minutes);
    /** A pause stored before (ms since 1970 UTC): one whose end has passed is none. */
    void restorePause(std::int64_t untilUtcMs);
    /** Ends a pause early; every alarm's schedule starts afresh from now. */
    void resume();

    // ---- Postponement ----
    /** When `alarm` comes back, if the user postponed it and it has not been answered since. */
    std::optional<vcl::TDateTime> postponedUntil(const TAlarmSetting* alarm) const;
    /** The same moment in ms since 1970 UTC, as the file keeps it. */
    std::optional<std::int64_t> postponedUntilUtcMs(const TAlarmSetting* alarm) const;
    /** A postponement stored before (ms since 1970 UTC): one whose moment has passed is none. */
    void restorePostponement(TAlarmSetting* alarm, std::int64_t untilUtcMs);

    // ---- Presence ----
    /** What tells natural breaks that the user went away and came back; null for nothing. The
     *  source stays its owner's and must outlive this model or be replaced first. */
    void setPresenceSource(PresenceSource* source);
    PresenceSource* presenceSource() const { return m_presence; }
    bool away() const { return m_away; }

    // ---- Holds ----
    /** What tells one kind of hold; null for nothing. The source stays its owner's and must outlive
     *  this model or be replaced first. It is watched only while its option is on. */
    void setHoldSource(HoldKind kind, HoldSource* source);
    HoldSource* holdSource(HoldKind kind) const { return m_holds[static_cast<std::size_t>(kind)]; }
    /** The reasons of the holds that stand now, in the order of HoldKind. */
    QStringList holdReasons() const;
    bool holdStands() const { return !holdReasons().isEmpty(); }
    /** An alarm fell due while a hold stood and waits for every hold to end. */
    bool alarmHeld() const { return m_held.has_value(); }
    /** "Show the held alarm": the held alarm fires at the next tick, holds or not. */
    void showHeld();

    // ---- Events ----
    /** The once-a-second tick: ends a pause whose time is up and follows the user's presence.
     *  True when the current alarm falls due now and may fire: not paused, the user not away, no
     *  hold standing. An alarm due while a hold stands is kept, and this gives true once, at the
     *  first tick after every hold has ended. */
    bool tick();
    /** The alarm window is up for the current alarm. */
    void alarmShown();
    /** The alarm window closed with `answer`. */
    void answer(AlarmAnswer answer, int postponeMinutes = 0);
    /** Postpones the current alarm by `minutes` from now while no alarm window is up, as Postpone in
     *  its window would; false when there is no current alarm or a window is up (that window's
     *  answer carries a postponement). */
    bool postpone(int minutes);
    /** "Reset": the current alarm's schedule restarts from now. */
    void reset();
    /** Test: `alarm` falls due half a second from now. */
    void test(TAlarmSetting* alarm);
    /** The user changed an alarm's mark or its values: the current alarm is chosen again at once,
     *  and the change is stored soon. */
    void alarmsEdited();

    ReminderState state() const;
    /** The heads-up due now, if one is: the option is on, the current alarm falls due within its
     *  seconds, and it will fire then (no alarm window up, no pause, no hold, the user not away). */
    std::optional<HeadsUpDue> headsUp() const;
    /** Whether the first tick has come: only then is the current alarm chosen. */
    bool ticked() const { return m_ticked; }

signals:
    void optionsChanged();
    /** The current alarm, its time, the pause or an alarm window's being up changed. */
    void stateChanged();
    /** Something the preferences file keeps has changed. */
    void storeRequested();
    /** Something the history keeps happened. */
    void happened(const ReminderEvent& event);

private:
    struct Pause
    {
        vcl::TDateTime until;
        std::int64_t untilUtcMs;
        /** The elapsed clock's reading at which it ends; none for a pause until a time of day. */
        std::optional<std::int64_t> endsAtMs;
    };
    struct Postponement
    {
        TAlarmSetting* alarm;
        vcl::TDateTime until;
        std::int64_t untilUtcMs;
        std::int64_t endsAtMs;
    };

    void endPause();
    void startPause(vcl::TDateTime until, std::optional<int> minutes);
    void postponeCurrent(int minutes);
    void record(ReminderEventKind kind, const QString& detail = QString());
    bool pauseOver() const;
    /** The postponement, while it still stands for its alarm. */
    const Postponement* postponement() const;
    /** Watches for the break length while natural breaks are on, and for nothing otherwise. */
    void updateWatch();
    /** A break taken: the current alarm's schedule starts afresh, as after an alarm. */
    void breakTaken();
    /** A sleep of the machine at least as long as the break length, seen between two ticks. */
    void noticeSleep();

    struct Held
    {
        TAlarmSetting* alarm;
        vcl::TDateTime due;
    };
    /** Starts the hold sources whose option is on and stops the others. */
    void updateHolds();
    /** The held alarm keeps the time it fell due at, whatever the scan made of it. */
    void keepHeld();
    /** The screen locked or unlocked, the machine asleep or awake. */
    void lockChanged();

    ReminderOptions m_options;
    std::array<HoldSource*, HoldKindCount> m_holds{};
    std::array<std::optional<QStringList>, HoldKindCount> m_holdWatched{}; // what each was last told
    std::optional<Held> m_held;
    bool m_showHeld = false;
    std::optional<std::int64_t> m_lockedSinceMs; // the elapsed clock when the lock began
    std::unique_ptr<vcl::TCheckListModel> m_alarms;
    TAlarmSetting* m_current = nullptr;
    std::optional<Pause> m_pause;
    std::optional<Postponement> m_postponed;
    PresenceSource* m_presence = nullptr;
    std::int64_t m_watchingMs = 0;
    bool m_away = false;
    std::optional<std::pair<std::int64_t, std::int64_t>> m_lastTick; // elapsed and monotonic ms
    bool m_alarmUp = false;
    /** The due alarm has been said to be missed while the user is away. */
    bool m_skipped = false;
    bool m_ticked = false;
};

/** When a pause of `length` begun at `now` ends: that much real time on, or the start of tomorrow. */
vcl::TDateTime PauseEnd(PauseLength length, vcl::TDateTime now);
/** The minutes of a pause length; 0 for one until a time of day. */
int PauseMinutes(PauseLength length);
