// SPDX-License-Identifier: MIT
#include "reminder/Reminder.h"

#include "ReminderFakes.h"

#include "alarm/TAlarmSettings_Unit.h"
#include "platform/Controls.h"
#include "platform/DateTime.h"
#include "services/PresenceSource.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <cstdlib>
#include <functional>
#include <ctime>
#include <memory>

using namespace vcl;

namespace
{
constexpr std::int64_t Minute = 60'000;

// Moments are compared as whole milliseconds, since sums of fractional days need not be equal to
// the last bit.
std::int64_t ms(TDateTime t)
{
    return WholeMs(t);
}



/** A model with one enabled alarm every `interval` minutes from 8:00 to 17:00, next due at `next`. */
class ReminderModel : public ::testing::Test
{
protected:
    // The list owns the record; the returned pointer is good until the list drops it. Describe()
    // is called through that raw pointer because the unique_ptr is moved from in the same call.
    TAlarmSetting* addAlarm(TDateTime next, int interval = 15, bool enabled = true)
    {
        auto record = std::make_unique<TAlarmSetting>();
        record->FRepeating = true;
        record->FStartTime = EncodeTime(8, 0, 0, 0);
        record->FEndTime = EncodeTime(17, 0, 0, 0);
        record->FInterval = interval;
        record->FDays = 0x7F;
        record->FNextTime = next;
        TAlarmSetting* raw = record.get();
        const int index = model.alarms().Add(raw->Describe(), std::move(record));
        model.alarms().SetChecked(index, enabled);
        // Adding and ticking an alarm does not go through the model, so it is told here to choose
        // again.
        model.updateCurrentAlarm();
        return raw;
    }

    static TDateTime at(int hour, int min, int sec = 0) { return EncodeDate(2025, 3, 3) + EncodeTime(hour, min, sec, 0); }

    // Declared before the model, so the fixed time is in place when the model is built and is
    // still there when it is destroyed.
    ScopedClock clock{at(9, 30)};
    Reminder model;
};
} // namespace

TEST_F(ReminderModel, TheCurrentAlarmFiresWhenDueAndTheAnswerDecidesWhatComesNext)
{
    TAlarmSetting* alarm = addAlarm(at(9, 45));
    ASSERT_EQ(model.currentAlarm(), alarm);
    clock.passTo(at(9, 44, 59));
    EXPECT_FALSE(model.tick());
    clock.passTo(at(9, 45, 1));
    // A true tick() says that the alarm is to be shown now. The window is the caller's business,
    // which reports it with alarmShown() and closes the round with answer().
    ASSERT_TRUE(model.tick());

    model.alarmShown();
    EXPECT_TRUE(model.state().alarmUp);
    EXPECT_FALSE(model.tick()) << "no second window over the one that is up";
    model.answer(AlarmAnswer::Dismissed);
    EXPECT_FALSE(model.state().alarmUp);
    // Answered at 9:45:01 with an interval of 15 minutes: 10:00:01, not the 10:00:00 that the old
    // due time would give.
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(10, 0, 1))) << "the schedule restarts from the answer";

    clock.passTo(at(10, 0, 2));
    ASSERT_TRUE(model.tick());
    model.alarmShown();
    clock.passTo(at(10, 0, 10));
    model.answer(AlarmAnswer::Postponed, 10);
    // The ten minutes run from the answer at 10:00:10, not from the due time of 10:00:01.
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(10, 10, 10)));
    ASSERT_TRUE(model.postponedUntil(alarm).has_value());
    clock.passTo(at(10, 10, 9));
    EXPECT_FALSE(model.tick());
    // One second earlier was too soon; the postponed moment itself already counts as due.
    clock.passTo(at(10, 10, 10));
    ASSERT_TRUE(model.tick());
    model.alarmShown();
    model.answer(AlarmAnswer::Dismissed);
    // Dismissing ends the postponement and returns to the ordinary interval: 10:10:10 plus 15
    // minutes is 10:25:10.
    EXPECT_FALSE(model.postponedUntil(alarm).has_value());
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(10, 25, 10)));
}

TEST_F(ReminderModel, APauseHoldsEveryAlarmAndItsEndRestartsEverySchedule)
{
    TAlarmSetting* alarm = addAlarm(at(9, 45));
    int stored = 0;
    // A pause has to outlive the program, so starting one must ask for it to be stored, once.
    QObject::connect(&model, &Reminder::storeRequested, [&stored] { ++stored; });
    model.pause(PauseLength::HalfHour);
    EXPECT_TRUE(model.paused());
    EXPECT_EQ(ms(model.pausedUntil()), ms(at(10, 0)));
    EXPECT_EQ(stored, 1);
    // The alarm's 9:45 has gone by here, and the pause alone keeps tick() from firing it.
    clock.passTo(at(9, 50));
    EXPECT_FALSE(model.tick());
    EXPECT_TRUE(model.paused());
    // The tick at the end of the pause does two things: it lifts the pause and restarts the
    // schedule, so 10:00 plus 15 minutes gives 10:15.
    clock.passTo(at(10, 0));
    EXPECT_FALSE(model.tick()) << "the alarm due during the pause starts afresh, it does not fire at once";
    EXPECT_FALSE(model.paused());
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(10, 15)));

    model.pause(PauseLength::UntilTomorrow);
    // Ends at the midnight that begins 4 March, not 24 hours after the call.
    EXPECT_EQ(ms(model.pausedUntil()), ms(EncodeDate(2025, 3, 4)));
    model.resume();
    EXPECT_FALSE(model.paused());
}

TEST_F(ReminderModel, AStoredPauseOrPostponementWhoseMomentHasPassedIsNone)
{
    TAlarmSetting* alarm = addAlarm(at(9, 45));
    // Stored moments are UTC milliseconds, hence the conversion. The clock stands at 9:30, so both
    // 9:00 here and 9:29 below are past and must leave the alarm at its 9:45.
    model.restorePause(LocalToUtcMs(at(9, 0)));
    EXPECT_FALSE(model.paused());
    model.restorePostponement(alarm, LocalToUtcMs(at(9, 29)));
    EXPECT_FALSE(model.postponedUntil(alarm).has_value());
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(9, 45)));

    model.restorePause(LocalToUtcMs(at(10, 0)));
    EXPECT_TRUE(model.paused());
    clock.passTo(at(10, 0));
    model.tick();
    EXPECT_FALSE(model.paused());

    // A postponement still ahead replaces the alarm's next time. The scan that follows must keep
    // 10:05 and not put the schedule's own time back.
    model.restorePostponement(alarm, LocalToUtcMs(at(10, 5)));
    model.updateCurrentAlarm();
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(10, 5)));
    clock.passTo(at(10, 5));
    EXPECT_TRUE(model.tick());
}

TEST_F(ReminderModel, AnUntickOrAnEditChoosesTheCurrentAlarmAtOnce)
{
    TAlarmSetting* first = addAlarm(at(9, 40));
    TAlarmSetting* second = addAlarm(at(9, 50));
    // Of two enabled alarms the one due first is current, 9:40 before 9:50.
    ASSERT_EQ(model.currentAlarm(), first);
    int changed = 0;
    QObject::connect(&model, &Reminder::stateChanged, [&changed] { ++changed; });
    model.alarms().SetChecked(model.indexOf(first), false);
    model.alarmsEdited();
    EXPECT_EQ(model.currentAlarm(), second);
    // How many times an edit signals is left open; that it signals at all is what a display
    // depends on.
    EXPECT_GE(changed, 1);
    // The first is unticked and the second forgotten, so no alarm is left to choose.
    model.forget(second);
    EXPECT_EQ(model.currentAlarm(), nullptr);
}

TEST_F(ReminderModel, NoAlarmFiresWhileTheUserIsAwayAndTheScheduleStartsAfreshWhenBack)
{
    FakePresence idle;
    model.setPresenceSource(&idle);
    // With natural breaks off the source is not asked to watch; the 0 becomes 5 * 60,000 = 300,000
    // ms once the option is set.
    EXPECT_EQ(idle.watching, 0);
    ReminderOptions options = model.options();
    options.naturalBreaks = true;
    options.naturalBreakMinutes = 5;
    model.setOptions(options);
    EXPECT_EQ(idle.watching, 5 * Minute);
    TAlarmSetting* alarm = addAlarm(at(9, 45));

    // The model has put its own handlers into the source, so calling them plays the user leaving
    // and returning.
    idle.onAway();
    clock.passTo(at(9, 45, 1));
    EXPECT_FALSE(model.tick());
    EXPECT_TRUE(model.away());
    // The alarm is past due at this point, and a scan while the user is away must not make it fire
    // on the return.
    model.updateCurrentAlarm();

    clock.passTo(at(9, 52));
    idle.onBack();
    EXPECT_FALSE(model.away());
    EXPECT_FALSE(model.tick());
    // 9:52 plus 15 minutes is 10:07; the 9:45 missed during the break is dropped.
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(10, 7))) << "back from a break, the schedule restarts";

    // A source that fails never holds alarms back.
    idle.onAway();
    idle.onUnavailable();
    EXPECT_FALSE(model.away());
    // The source is local to the test while the model belongs to the fixture and outlives it, so
    // it is detached before it goes.
    model.setPresenceSource(nullptr);
}

TEST(ReminderAcrossSummerTime, APauseAndAPostponementLastWhatWasChosenWhenTheClockGoesBack)
{
    // Set before the clock and the model, because local times are turned into moments by the zone
    // in force.
    const ScopedTimeZone berlin("Europe/Berlin");
    // 26 October 2025: at 3:00 summer time the clocks go back to 2:00.
    const TDateTime day = EncodeDate(2025, 10, 26);
    ScopedClock clock(day + EncodeTime(2, 30, 0, 0)); // the first 2:30, summer time
    Reminder model;
    auto record = std::make_unique<TAlarmSetting>();
    record->FRepeating = true;
    record->FStartTime = EncodeTime(0, 0, 0, 0);
    record->FEndTime = EncodeTime(23, 0, 0, 0);
    record->FInterval = 60;
    record->FDays = 0x7F;
    record->FNextTime = day + EncodeTime(2, 55, 0, 0);
    TAlarmSetting* alarm = record.get();
    model.alarms().SetChecked(model.alarms().Add(alarm->Describe(), std::move(record)), true);
    model.updateCurrentAlarm();

    // An hour's pause from the first 2:30 ends at the second: the wall clock reads the same.
    model.pause(PauseLength::Hour);
    // 2:30 plus an hour would be 3:30 summer time, which is 2:30 winter time. The end can
    // therefore not be told from the start by the wall clock, and the model has to go by elapsed
    // time.
    EXPECT_EQ(ms(model.pausedUntil()), ms(day + EncodeTime(2, 30, 0, 0)));
    // advanceMs lets time pass, while jumpMs turns the wall clock without any passing. Together
    // they play the change of the hour.
    clock.advanceMs(30 * Minute); // 3:00 summer time ...
    clock.jumpMs(-60 * Minute);   // ... is 2:00 winter time
    model.tick();
    EXPECT_TRUE(model.paused()) << "half an hour of a pause of an hour has passed";
    // 30 and 29 minutes make 59, one short of the pause; the next step completes the hour.
    clock.advanceMs(29 * Minute);
    model.tick();
    EXPECT_TRUE(model.paused());
    clock.advanceMs(Minute);
    model.tick();
    EXPECT_FALSE(model.paused()) << "an hour has passed";

    // Postponed by 10 minutes at the first 2:55, it comes back at 2:05 winter time, not 70 minutes on.
    clock.set(day + EncodeTime(2, 55, 0, 0));
    // The second half starts again at summer time 2:55 with the alarm due now. The window is
    // reported up without a tick(), since the answer is what matters here.
    alarm->FNextTime = day + EncodeTime(2, 55, 0, 0);
    model.updateCurrentAlarm();
    model.alarmShown();
    model.answer(AlarmAnswer::Postponed, 10);
    // 2:55 plus 10 minutes is 3:05 summer time, which the clocks show as 2:05. This next time
    // reads earlier than the present one, so a plain comparison would call it overdue.
    EXPECT_EQ(ms(alarm->FNextTime), ms(day + EncodeTime(2, 5, 0, 0)));
    clock.advanceMs(4 * Minute); // 2:59 summer time: the wall time of the postponement has "passed"
    EXPECT_FALSE(model.tick());
    model.updateCurrentAlarm();
    EXPECT_EQ(ms(alarm->FNextTime), ms(day + EncodeTime(2, 5, 0, 0))) << "the scan moved the postponed alarm on";
    // 4 and 1 minutes have passed, and the jump adds none: five of the ten remain, from 2:00 to
    // 2:05 winter time.
    clock.advanceMs(Minute);
    clock.jumpMs(-60 * Minute); // 2:00 winter time
    EXPECT_FALSE(model.tick());
    // 4:59 more makes 9:59 in all, one second too early.
    clock.advanceMs(5 * Minute - 1000);
    EXPECT_FALSE(model.tick());
    clock.advanceMs(1000);
    EXPECT_TRUE(model.tick()) << "ten minutes have passed";
}

TEST(ReminderAcrossSummerTime, AMomentIsStoredWithItsOffsetAndReadBackAsTheSameMoment)
{
    const ScopedTimeZone berlin("Europe/Berlin");
    const TDateTime day = EncodeDate(2025, 10, 26);
    const TDateTime first = day + EncodeTime(2, 30, 0, 0);
    // A bare 2:30 names two moments on this day; the conversion picks the earlier one, in summer
    // time.
    const std::int64_t firstUtc = LocalToUtcMs(first);
    EXPECT_EQ(MomentToText(firstUtc), QStringLiteral("2025-10-26 02:30:00+02:00")) << "the earlier is meant";
    EXPECT_EQ(MomentToText(firstUtc + 60 * Minute), QStringLiteral("2025-10-26 02:30:00+01:00")) << "the repeated hour";
    // The offset in the text decides between the two moments, so the same wall time with +01:00
    // lies an hour later.
    EXPECT_EQ(*MomentFromText(QStringLiteral("2025-10-26 02:30:00+01:00")) - firstUtc, 60 * Minute);
    EXPECT_EQ(*MomentFromText(QStringLiteral("2025-10-26 02:30:00")), firstUtc) << "the older form, as local time";
    // Written elsewhere, read here: the moment, shown in local time.
    EXPECT_EQ(ms(UtcMsToLocal(*MomentFromText(QStringLiteral("2025-03-03 08:00:00+00:00")))),
              ms(EncodeDate(2025, 3, 3) + EncodeTime(9, 0, 0, 0)));
    // Spring forward: 30 minutes after 1:45 is 3:15.
    EXPECT_EQ(ms(LocalAfterMs(EncodeDate(2025, 3, 30) + EncodeTime(1, 45, 0, 0), 30 * Minute)),
              ms(EncodeDate(2025, 3, 30) + EncodeTime(3, 15, 0, 0)));
}

TEST_F(ReminderModel, CommandsPostponeTheNextAlarmPauseForAnyLengthAndSayWhatChanged)
{
    TAlarmSetting* alarm = addAlarm(at(9, 45));
    int changes = 0;
    QObject::connect(&model, &Reminder::stateChanged, [&changes] { ++changes; });

    // Postponed while no window is up: it comes that long from now, and fires then.
    ASSERT_TRUE(model.postpone(20));
    // Counted from the present 9:30, not from the 9:45 at which the alarm was due: 9:50, where the
    // other way would give 10:05.
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(9, 50)));
    EXPECT_TRUE(model.postponedUntil(alarm).has_value());
    EXPECT_GT(changes, 0);
    clock.passTo(at(9, 49, 59));
    EXPECT_FALSE(model.tick());
    clock.passTo(at(9, 50));
    ASSERT_TRUE(model.tick());
    model.alarmShown();
    EXPECT_FALSE(model.postpone(5)) << "the window that is up answers for itself";
    model.answer(AlarmAnswer::Dismissed);

    // Zeroed so that the count below can come from reset() alone.
    changes = 0;
    model.reset();
    // Restarted from the present 9:50, plus 15 minutes.
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(10, 5)));
    EXPECT_GT(changes, 0) << "a reset is said, so that a status bar follows it";

    model.pauseFor(90);
    // 90 minutes from 9:50. The checks below stand one second before that end and exactly on it.
    EXPECT_EQ(ms(model.pausedUntil()), ms(at(11, 20)));
    clock.passTo(at(11, 19, 59));
    model.tick();
    EXPECT_TRUE(model.paused());
    clock.passTo(at(11, 20));
    model.tick();
    EXPECT_FALSE(model.paused());

    // The model must let go of the alarm before Clear() destroys the record the list owns; from
    // there on the pointer is dead.
    model.forget(alarm);
    model.alarms().Clear();
    model.updateCurrentAlarm();
    EXPECT_FALSE(model.postpone(5)) << "no alarm, nothing to postpone";
}

namespace
{
/** A hold the test stands and ends. */
class FakeHold final : public HoldSource
{
public:
    void watch(bool on, const QStringList& p) override
    {
        watching = on;
        paths = p;
        // Counted per call, so that a test can tell a repeated watch with the same paths from
        // none.
        ++watches;
    }
    // Empty while not watched, even if the test has made the hold stand: a source that is switched
    // off has nothing to say.
    QString reason() const override { return watching ? m_reason : QString(); }
    void stand(const QString& why)
    {
        m_reason = why;
        // May be unset when no model has attached itself.
        if (onChanged)
            onChanged();
    }
    void end() { stand({}); }

    bool watching = false;
    QStringList paths;
    int watches = 0;

private:
    QString m_reason;
};

/** Ticks once a second from now to `until`; how many ticks said "fire" (each answered at once). */
int firesUntil(Reminder& model, ScopedClock& clock, TDateTime until)
{
    int fired = 0;
    // Time moves before the tick, so the starting moment is not ticked but `until` is. From
    // 10:00:00 to 10:00:05 there are five ticks, at :01 to :05.
    while (ms(clock.current()) < ms(until)) {
        clock.advanceMs(1000);
        if (model.tick()) {
            ++fired;
            model.alarmShown();
            model.answer(AlarmAnswer::Dismissed);
        }
        // The scan runs after each tick on purpose: it is what could wrongly move on an alarm that
        // is past due but held.
        model.updateCurrentAlarm();
    }
    return fired;
}
} // namespace

// The model with a call and a full-screen hold attached and both options on. Other kinds are
// attached by the tests that need them.
class ReminderHolds : public ReminderModel
{
protected:
    void SetUp() override
    {
        model.setHoldSource(HoldKind::Calls, &call);
        model.setHoldSource(HoldKind::FullScreen, &film);
        ReminderOptions options = model.options();
        options.holdCalls = true;
        options.holdFullScreen = true;
        model.setOptions(options);
    }
    // The holds are members of this derived class and are destroyed before the base's model, which
    // must not keep pointers to them.
    void TearDown() override
    {
        model.setHoldSource(HoldKind::Calls, nullptr);
        model.setHoldSource(HoldKind::FullScreen, nullptr);
    }
    FakeHold call;
    FakeHold film;
};

TEST_F(ReminderHolds, AnAlarmDueDuringAHoldFiresOnceWhenEveryHoldHasEnded)
{
    TAlarmSetting* alarm = addAlarm(at(9, 45));
    call.stand(QStringLiteral("in a call"));
    EXPECT_EQ(model.state().heldReason, QStringLiteral("in a call"));
    // A 15-minute repeat falls due four times during the hour's call: it is kept, not repeated.
    EXPECT_EQ(firesUntil(model, clock, at(10, 20)), 0);
    // Past due and kept: the model remembers that the alarm is owed, and it stays current with its
    // original time.
    EXPECT_TRUE(model.alarmHeld());
    EXPECT_EQ(model.currentAlarm(), alarm);
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(9, 45))) << "the scan did not move the held alarm on";

    film.stand(QStringLiteral("full screen"));
    EXPECT_EQ(model.state().heldReason, QStringLiteral("full screen, in a call")) << "in the order of the kinds";
    call.end();
    EXPECT_EQ(firesUntil(model, clock, at(10, 40)), 0) << "one hold still stands";
    film.end();
    // The last hold has ended and the reason is empty at once, but the alarm itself waits for the
    // next tick.
    EXPECT_EQ(model.state().heldReason, QString());
    clock.advanceMs(1000);
    ASSERT_TRUE(model.tick()) << "the first tick after the last hold";
    model.alarmShown();
    EXPECT_FALSE(model.alarmHeld());
    model.answer(AlarmAnswer::Dismissed);
    // Fired and answered at 10:40:01, so the next is due at 10:55:01. The run below stops at
    // 10:55:00, one second before it, and proves that the held alarm is not given twice.
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(10, 55, 1))) << "the schedule restarts from the answer";
    EXPECT_EQ(firesUntil(model, clock, at(10, 55)), 0) << "never twice";
}

TEST_F(ReminderHolds, AHoldTurnedOffOrShownFromTheMenuGivesTheAlarmBackAtOnce)
{
    addAlarm(at(9, 45));
    struct Case
    {
        const char* what;
        std::function<void(Reminder&)> release;
    };
    const Case cases[] = {
        {"Show the held alarm", [](Reminder& m) { m.showHeld(); }},
        {"the option turned off",
         [](Reminder& m) {
             ReminderOptions o = m.options();
             o.holdCalls = false;
             m.setOptions(o);
         }},
    };
    // The cases share one model, so each turns the option on again first and ends with a reset()
    // that clears what the case left held.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReminderOptions o = model.options();
        o.holdCalls = true;
        model.setOptions(o);
        call.stand(QStringLiteral("in a call"));
        // Goes to whatever moment the alarm has in this round, since the rounds follow each other
        // on one clock.
        clock.passTo(model.currentAlarm()->FNextTime);
        // Dates count in days, so 5.0 / 1440 is five minutes.
        EXPECT_EQ(firesUntil(model, clock, clock.current() + 5.0 / 1440), 0);
        ASSERT_TRUE(model.alarmHeld());
        c.release(model);
        clock.advanceMs(1000);
        EXPECT_TRUE(model.tick());
        model.alarmShown();
        model.answer(AlarmAnswer::Dismissed);
        EXPECT_FALSE(model.alarmHeld());
        // Still in the call, the next alarm is held again; with the option off it fires.
        EXPECT_EQ(firesUntil(model, clock, clock.current() + 20.0 / 1440), call.watching ? 0 : 1);
        // The 20 minutes above contain one repeat of 15 minutes. In the first case it is held
        // because the call still stands, in the second it fires because the call is no longer
        // watched.
        EXPECT_EQ(model.alarmHeld(), call.watching);
        call.end();
        model.reset();
    }
    EXPECT_FALSE(call.watching) << "a hold whose option is off is not watched";
}

TEST_F(ReminderHolds, ABreakThePauseOrResetEndWhatWasHeldAndAHoldIsWatchedOnlyWhileOn)
{
    TAlarmSetting* alarm = addAlarm(at(9, 45));
    EXPECT_TRUE(call.watching);
    FakeHold meeting;
    model.setHoldSource(HoldKind::Calendar, &meeting);
    // An empty calendar option means off: attaching the source is not enough to have it watched.
    EXPECT_FALSE(meeting.watching);
    ReminderOptions o = model.options();
    // Split at the semicolons, with blanks trimmed and the empty last piece dropped, this gives
    // two paths.
    o.holdCalendar = QStringLiteral("/a/work.ics; /b/dav ;");
    model.setOptions(o);
    EXPECT_TRUE(meeting.watching);
    EXPECT_EQ(meeting.paths, (QStringList{"/a/work.ics", "/b/dav"}));
    const int watches = meeting.watches;
    // Any change of options passes through here, so an unchanged list must not set the source
    // going again.
    model.setOptions(o);
    EXPECT_EQ(meeting.watches, watches) << "the same paths are not watched afresh";

    meeting.stand(QStringLiteral("in a meeting"));
    clock.passTo(at(9, 46));
    EXPECT_FALSE(model.tick());
    EXPECT_TRUE(model.alarmHeld());
    model.reset();
    EXPECT_FALSE(model.alarmHeld()) << "Reset restarts the schedule from now";
    // Reset at 9:46, so 10:01. The hold still stands, which is why the alarm is held again below.
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(10, 1)));

    clock.passTo(at(10, 1, 1));
    EXPECT_FALSE(model.tick());
    ASSERT_TRUE(model.alarmHeld());
    model.pause(PauseLength::HalfHour);
    // The hold ends during the pause. The alarm it held must not come back with it, nor at the
    // pause's end at 10:31:01, which moves the next one to 10:46:01.
    meeting.end();
    EXPECT_EQ(firesUntil(model, clock, at(10, 35)), 0) << "the pause's end restarts every schedule";
    EXPECT_FALSE(model.alarmHeld());

    // Unticked while held: nothing is kept for it.
    meeting.stand(QStringLiteral("in a meeting"));
    clock.passTo(model.currentAlarm()->FNextTime);
    clock.advanceMs(1000);
    EXPECT_FALSE(model.tick());
    ASSERT_TRUE(model.alarmHeld());
    model.alarms().SetChecked(model.indexOf(alarm), false);
    // Unticking changes the list only; this call makes the model drop the held alarm and choose
    // again.
    model.alarmsEdited();
    EXPECT_FALSE(model.alarmHeld());
    EXPECT_EQ(model.currentAlarm(), nullptr);
    // Detaching also tells the source to stop watching, and it has to happen before the local hold
    // goes.
    model.setHoldSource(HoldKind::Calendar, nullptr);
    EXPECT_FALSE(meeting.watching);
}

TEST_F(ReminderModel, ALockOrSleepHoldsTheAlarmAndOneAsLongAsTheBreakIsABreakWithNaturalBreaksOn)
{
    FakeHold lock;
    model.setHoldSource(HoldKind::Locked, &lock);
    EXPECT_FALSE(lock.watching) << "off by default";
    struct Case
    {
        const char* what;
        bool holdLocked;
        bool naturalBreaks;
        int lockedMinutes;
        int firesOnReturn;
    };
    // The break length is left at its default, which a lock of 5 minutes has to reach and one of 4
    // must not.
    const Case cases[] = {
        {"held, a short lock", true, false, 3, 1},
        {"held, a long lock without natural breaks", true, false, 30, 1},
        {"held, a lock as long as the break", true, true, 5, 0},
        {"held, a lock shorter than the break", true, true, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReminderOptions o = model.options();
        o.holdLocked = c.holdLocked;
        o.naturalBreaks = c.naturalBreaks;
        model.setOptions(o);
        EXPECT_TRUE(lock.watching);
        // Due in two minutes and locked after one, so in each case the due moment falls inside the
        // lock, the shortest of which lasts three.
        TAlarmSetting* alarm = addAlarm(clock.current() + 2.0 / 1440);
        clock.advanceMs(Minute);
        lock.stand(QStringLiteral("screen locked"));
        EXPECT_EQ(model.holdStands(), c.holdLocked);
        // Part of it asleep: the elapsed clock counts it, the ticks do not come.
        clock.sleepMs(std::int64_t{c.lockedMinutes - 1} * Minute);
        // The last locked minute is spent awake and ticking; with the minutes slept it makes up
        // lockedMinutes.
        int fired = firesUntil(model, clock, clock.current() + 1.0 / 1440);
        lock.end();
        // Five seconds, a day having 86,400: enough for the first tick after the unlock to give
        // back a held alarm.
        fired += firesUntil(model, clock, clock.current() + 5.0 / 86'400);
        EXPECT_EQ(fired, c.firesOnReturn);
        if (!c.firesOnReturn) {
            EXPECT_GT(alarm->FNextTime, clock.current()) << "the break restarted the schedule from now";
        }
        // Forgotten before the list destroys it, so the next case starts with no alarm and no
        // pointer to an old one.
        model.forget(alarm);
        model.alarms().Clear();
        model.updateCurrentAlarm();
    }

    // Not held, natural breaks on: a lock as long as the break restarts the schedule at the unlock.
    ReminderOptions o = model.options();
    // Natural breaks remain on from the last case, so the lock still matters though it no longer
    // holds alarms.
    o.holdLocked = false;
    model.setOptions(o);
    TAlarmSetting* alarm = addAlarm(clock.current() + 20.0 / 1440);
    lock.stand(QStringLiteral("screen locked"));
    EXPECT_FALSE(model.holdStands());
    EXPECT_EQ(firesUntil(model, clock, clock.current() + 6.0 / 1440), 0);
    lock.end();
    // Left alone, the alarm would be due in 20 - 6 = 14 minutes; 15 shows that the schedule was
    // restarted at the unlock.
    EXPECT_EQ(ms(alarm->FNextTime), ms(clock.current() + 15.0 / 1440));
    model.setHoldSource(HoldKind::Locked, nullptr);
}

TEST_F(ReminderHolds, AHeldAlarmIsInTheHistoryOnceWhenHeldAndOnceWhenGivenBack)
{
    addAlarm(at(9, 45));
    std::vector<std::pair<ReminderEventKind, QString>> events;
    QObject::connect(&model, &Reminder::happened,
                     [&events](const ReminderEvent& e) { events.emplace_back(e.kind, e.detail); });
    call.stand(QStringLiteral("in a call"));
    // Due at 9:45 and ticked each second until 10:00, yet the history may say "held" just once.
    EXPECT_EQ(firesUntil(model, clock, at(10, 0)), 0);
    call.end();
    EXPECT_EQ(firesUntil(model, clock, at(10, 0, 5)), 1);
    using K = ReminderEventKind;
    // The order is part of the promise: given back, then fired, then answered. The reason is told
    // with the first event alone.
    const std::vector<std::pair<K, QString>> expected = {
        {K::Held, QStringLiteral("in a call")}, {K::Released, QString()}, {K::Fired, QString()}, {K::Ok, QString()}};
    EXPECT_EQ(events, expected);
}

// The heads-up is the model's: due within its seconds of the alarm that will fire, for that alarm,
// one occurrence per moment the alarm counts down to.
TEST_F(ReminderHolds, AHeadsUpIsDueWithinItsSecondsOfAnAlarmThatWillFire)
{
    FakePresence idle;
    model.setPresenceSource(&idle);
    // A failed ASSERT leaves the test early; the guard detaches the source even then, and before
    // `idle` is destroyed because it was declared later.
    const auto forget = qScopeGuard([this] { model.setPresenceSource(nullptr); });
    TAlarmSetting* alarm = addAlarm(at(9, 31));
    ReminderOptions options = model.options();
    options.headsUpSeconds = 30;
    options.naturalBreaks = true;
    options.naturalBreakMinutes = 5;
    model.setOptions(options);

    // Each case sets up one state, asks at `now` and undoes it. Both edges are covered: 30 s
    // before is already due, 31 s is not, and at the alarm's own moment there is nothing left to
    // announce.
    const struct
    {
        const char* what;
        std::function<void()> set;
        std::function<void()> undo;
        TDateTime now;
        std::int64_t leftMs; // 0: none due
    } cases[] = {
        {"31 s before", [] {}, [] {}, at(9, 30, 29), 0},
        {"30 s before", [] {}, [] {}, at(9, 30, 30), 30'000},
        {"12 s before", [] {}, [] {}, at(9, 30, 48), 12'000},
        {"at the moment itself", [] {}, [] {}, at(9, 31), 0},
        {"option off",
         [&] {
             ReminderOptions o = model.options();
             o.headsUpSeconds = 0;
             model.setOptions(o);
         },
         [&] { model.setOptions(options); }, at(9, 30, 48), 0},
        {"paused", [&] { model.pause(PauseLength::HalfHour); }, [&] { model.resume(); }, at(9, 30, 48), 0},
        {"a hold standing", [&] { call.stand(QStringLiteral("in a call")); }, [&] { call.end(); }, at(9, 30, 48), 0},
        {"away", [&] { idle.onAway(); }, [&] { idle.onBack(); }, at(9, 30, 48), 0},
        {"no alarm enabled", [&] { model.alarms().SetChecked(0, false); model.updateCurrentAlarm(); },
         [&] { model.alarms().SetChecked(0, true); model.updateCurrentAlarm(); }, at(9, 30, 48), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // set() and not passTo(), since the table also goes back in time, from 9:31 to 9:30:48.
        clock.set(c.now);
        // Put back for each case, because ending a pause or a break can restart the schedule and
        // move it.
        alarm->FNextTime = at(9, 31);
        c.set();
        // Asked while the case's state stands and checked after the undo, so a failed check cannot
        // leave that state behind.
        const std::optional<HeadsUpDue> headsUp = model.headsUp();
        c.undo();
        if (c.leftMs == 0) {
            EXPECT_FALSE(headsUp.has_value());
            continue;
        }
        ASSERT_TRUE(headsUp.has_value());
        EXPECT_EQ(headsUp->alarm, alarm);
        EXPECT_EQ(ms(headsUp->due), ms(at(9, 31)));
        // Counted to the due moment: at 9:30:48 an alarm at 9:31:00 has 12,000 ms left.
        EXPECT_EQ(headsUp->leftMs, c.leftMs);
    }
}

TEST_F(ReminderModel, AHeadsUpIsOneOccurrenceUntilTheAlarmIsPostponedOrFiresAndRepeats)
{
    TAlarmSetting* alarm = addAlarm(at(9, 31));
    ReminderOptions options = model.options();
    options.headsUpSeconds = 30;
    model.setOptions(options);

    clock.passTo(at(9, 30, 40));
    const std::optional<HeadsUpDue> first = model.headsUp();
    ASSERT_TRUE(first.has_value());
    clock.passTo(at(9, 30, 50));
    const std::optional<HeadsUpDue> later = model.headsUp();
    ASSERT_TRUE(later.has_value());
    // The time left differs, 20 s and then 10 s, so an occurrence is told by its alarm and due
    // moment and not by leftMs.
    EXPECT_TRUE(later->sameOccurrence(*first)) << "the same alarm counting down";
    EXPECT_EQ(later->leftMs, 10'000);

    // Postponed from the heads-up: a new occurrence at the postponed moment, not due until then.
    ASSERT_TRUE(model.postpone(5));
    // Postponed at 9:30:50 to 9:35:50, which is 300 seconds away and well outside the 30.
    EXPECT_FALSE(model.headsUp().has_value());
    clock.passTo(at(9, 35, 30));
    const std::optional<HeadsUpDue> postponed = model.headsUp();
    ASSERT_TRUE(postponed.has_value());
    EXPECT_EQ(ms(postponed->due), ms(at(9, 35, 50)));
    // The alarm is the same, but its moment has moved, so a heads-up already dealt with does not
    // silence this one.
    EXPECT_FALSE(postponed->sameOccurrence(*first));

    // Fired, shown and answered: none while the window is up, then the next repeat is another.
    clock.passTo(at(9, 35, 50));
    ASSERT_TRUE(model.tick());
    model.alarmShown();
    EXPECT_FALSE(model.headsUp().has_value()) << "the alarm window is up";
    model.answer(AlarmAnswer::Dismissed);
    model.updateCurrentAlarm();
    // Answered at 9:35:50, the alarm repeats at 9:50:50; this goes to 20 seconds before that.
    clock.passTo(alarm->FNextTime - EncodeTime(0, 0, 20, 0));
    const std::optional<HeadsUpDue> next = model.headsUp();
    ASSERT_TRUE(next.has_value());
    EXPECT_FALSE(next->sameOccurrence(*postponed));
    EXPECT_EQ(next->leftMs, 20'000);
}
