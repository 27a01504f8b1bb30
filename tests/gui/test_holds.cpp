// SPDX-License-Identifier: MIT
#include "ProgramWindows.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "app/ClockTray.h"
#include "app/HeadsUp.h"
#include "app/Clock_Form.h"
#include "app/Startup.h"
#include "notify/Alarm_Form_Unit.h"
#include "platform/DateTime.h"
#include "reminder/Reminder.h"
#include "services/HeadsUpNotice.h"
#include "services/HoldSource.h"
#include "settings/Settings_Form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>

using namespace vcl;

namespace
{
/** A hold the test stands and ends, handed to the clock window for the test's scope. */
class FakeHold final : public HoldSource
{
public:
    // The fake registers itself as it is built, so Main_Form must already exist; the fixture's
    // SetUp opens the windows before a test body runs.
    explicit FakeHold(HoldKind kind)
        : m_kind(kind)
    {
        Main_Form->SetHoldSource(kind, this);
    }
    ~FakeHold() override
    {
        // settingsSection() frees the windows while a test's fakes may still be alive, so the
        // window can be gone by now. While it is there the source is withdrawn, so that the window
        // keeps no pointer to a dead object.
        if (Main_Form)
            Main_Form->SetHoldSource(m_kind, nullptr);
    }
    void watch(bool on, const QStringList&) override { watching = on; }
    // A reason is given only while the window watches this source. One set earlier is kept and
    // shows once watching starts; an empty string means that no hold stands.
    QString reason() const override { return watching ? m_reason : QString(); }
    bool available() const override { return canTell; }
    void stand(const QString& why)
    {
        // The reason is stored before the listener is called, because a listener that asks
        // reason() from inside onChanged must get the new text. Passing {} ends the hold.
        m_reason = why;
        if (onChanged)
            onChanged();
    }

    bool watching = false;
    bool canTell = true;

private:
    HoldKind m_kind;
    QString m_reason;
};

/** The heads-up notice, as the clock window asks for it; handed to the window for the test's scope. */
class FakeNotice final : public HeadsUpNotice
{
public:
    FakeNotice() { Main_Form->SetHeadsUpNotice(this); }
    ~FakeNotice() override
    {
        if (Main_Form)
            Main_Form->SetHeadsUpNotice(nullptr);
    }
    void show(const QString& text) override { shown = text; }
    void close() override
    {
        shown.clear();
        // Counts calls, not notices taken down: closing when none is up adds one too, so a test
        // compares with a count it took beforehand.
        ++closes;
    }

    QString shown; // empty while none is up
    int closes = 0;
};

class Holds : public ProgramWindows
{
protected:
    void SetUp() override
    {
        ProgramWindows::SetUp();
        openWindows();
        SetDisplayFormats();
    }

    /** Ticks once a second until `until`; how many alarm windows came up (each closed at once). */
    int alarmsUntil(TDateTime until)
    {
        int shown = 0;
        // The clock moves before each tick, so the last tick falls at or just past `until`: from
        // 10:05:00 to 10:05:02 there are two, at :01 and :02.
        while (m_clock.current() < until) {
            m_clock.advanceMs(1000);
            // Queued before Fire(), because an alarm opens inside that call and holds it until the
            // window closes; the timer then runs in the alarm's own event loop. With no alarm it
            // runs in processEvents() below, which also keeps it from outliving `shown`.
            QTimer::singleShot(0, [&shown] {
                if (Alarm_Form->isVisible()) {
                    ++shown;
                    Alarm_Form->close();
                }
            });
            Main_Form->TM_Clock->Fire();
            QCoreApplication::processEvents();
        }
        return shown;
    }

    /** The texts of "Hold alarms" as it opens, the checked ones marked with a star. */
    static QStringList holdChoices()
    {
        // The items are brought up to date as the menu opens, and this stands in for opening it.
        // The tests call it before they pick an action by its index. A separator comes out as an
        // empty string.
        QMetaObject::invokeMethod(Main_Form->HoldMenu(), "aboutToShow");
        QStringList texts;
        for (const QAction* action : Main_Form->HoldMenu()->actions())
            texts << (action->isChecked() ? QStringLiteral("*") : QString()) + action->text()
                         + (action->isEnabled() ? QString() : QStringLiteral(" [grey]"));
        return texts;
    }

    QString settingsSection()
    {
        // Freeing the windows writes the settings, so the file is current when it is read. A test
        // that goes on afterwards must create the program windows again.
        FreeProgramWindows(m_app);
        QFile file(m_config.filePath(QStringLiteral("TovraAlarm.INI")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const qsizetype section = text.indexOf(QLatin1String("[Settings]"));
        // When no other section follows, indexOf gives -1, the length turns negative and mid()
        // returns the rest of the text.
        return text.mid(section, text.indexOf(u'[', section + 1) - section);
    }
};
} // namespace

TEST_F(Holds, AHeldAlarmSaysWhyInTheWindowTheTaskbarAndTheTrayAndFiresOnceAfterTheHold)
{
    FakeHold call(HoldKind::Calls);
    Main_Form->HoldMenu()->menuAction()->setVisible(true);
    holdChoices();
    Main_Form->HoldMenu()->actions().at(0)->trigger();
    ASSERT_TRUE(Settings->Model().options().holdCalls);
    addAlarm(kMonday + EncodeTime(9, 31, 0, 0));

    call.stand(QStringLiteral("in a call"));
    EXPECT_EQ(alarmsUntil(kMonday + EncodeTime(10, 5, 0, 0)), 0);
    EXPECT_EQ(Main_Form->IndicatorGB->title(), QStringLiteral("Held"));
    EXPECT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("in a call"));
    EXPECT_EQ(Application->Title(), QStringLiteral("Held: in a call"));
    TrayState tray;
    // Only the ReminderState part is copied; whatever TrayState adds keeps its defaults. The
    // tooltip still names 9:31am at 10:05, since a held alarm keeps its due time.
    static_cast<ReminderState&>(tray) = Settings->Model().state();
    EXPECT_EQ(TrayToolTip(tray), QStringLiteral("Tovra Alarm\nHeld: in a call\nNext Alarm: 9:31am"));
    EXPECT_TRUE(VisibleMenuTexts(Main_Form->MainMenu()).contains(QStringLiteral("Show the held alarm")));

    call.stand({});
    EXPECT_EQ(alarmsUntil(kMonday + EncodeTime(10, 5, 2, 0)), 1) << "within the ticks after the hold ended";
    // The alarm was answered at 10:05:01, which puts the next one at 10:20:01; at 10:05:02 that
    // leaves 14:59.
    EXPECT_EQ(Application->Title(), QStringLiteral("14:59")) << "the schedule restarted from the answer, a tick ago";
    EXPECT_FALSE(VisibleMenuTexts(Main_Form->MainMenu()).contains(QStringLiteral("Show the held alarm")));
    EXPECT_EQ(alarmsUntil(kMonday + EncodeTime(10, 19, 0, 0)), 0) << "never twice";

    // "Show the held alarm" fires it now, in the call.
    call.stand(QStringLiteral("in a call"));
    // The next alarm falls due at 10:20:01, inside this call, and is held in its turn.
    EXPECT_EQ(alarmsUntil(kMonday + EncodeTime(10, 30, 0, 0)), 0);
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        QTimer::singleShot(0, [&shown] {
            shown = Alarm_Form->isVisible();
            Alarm_Form->close();
        });
    });
    Main_Form->ShowHeld1->trigger();
    // Covers the case where trigger() returns before the two nested timers have run. The limit of
    // five passes lets the test fail instead of waiting forever for a window that does not come.
    for (int i = 0; i < 5 && !shown; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Settings->Model().alarmHeld());
}

TEST_F(Holds, TheHoldMenuOffersEachSourceAndTheChoicesAreKeptOnlyOnceMade)
{
    EXPECT_FALSE(Main_Form->Hold1->isVisible()) << "no hold source, no menu";
    const QString before = settingsSection();
    for (const char* key : {"HoldFullScreen", "HoldDoNotDisturb", "HoldCalls", "HoldCalendar", "HeadsUpSeconds"})
        EXPECT_FALSE(before.contains(QLatin1String(key))) << key << " written at its default";
    m_app = CreateProgramWindows();

    FakeHold film(HoldKind::FullScreen);
    FakeHold dnd(HoldKind::DoNotDisturb);
    // Changed after the source was handed over, yet the grey item is expected: availability is
    // asked for again by the time the menu opens.
    dnd.canTell = false;
    EXPECT_TRUE(Main_Form->Hold1->isVisible());
    EXPECT_EQ(holdChoices(),
              (QStringList{"While a window is full screen", "While do not disturb is on (not on this desktop) [grey]", "",
                           "Heads-up 30 seconds before"}));
    Main_Form->HoldMenu()->actions().at(0)->trigger();
    EXPECT_TRUE(film.watching);
    EXPECT_EQ(holdChoices().at(0), QStringLiteral("*While a window is full screen"));

    const QString on = settingsSection();
    EXPECT_TRUE(on.contains(QLatin1String("\nHoldFullScreen=1"))) << qPrintable(on);
    // Do not disturb was offered but never chosen, so its key stays out of the file, unlike the
    // full-screen one.
    EXPECT_FALSE(on.contains(QLatin1String("HoldDoNotDisturb"))) << qPrintable(on);
    m_app = CreateProgramWindows();
    EXPECT_TRUE(Settings->Model().options().holdFullScreen);
    {
        // Registering is enough to start the watch when the option is already on; no menu choice
        // is made before the check.
        FakeHold again(HoldKind::FullScreen);
        EXPECT_TRUE(again.watching) << "a hold read from the file is watched from the start";
        Main_Form->HoldMenu()->menuAction()->setVisible(true);
        holdChoices();
        Main_Form->HoldMenu()->actions().at(0)->trigger();
        EXPECT_FALSE(again.watching);
    }
    const QString off = settingsSection();
    EXPECT_TRUE(off.contains(QLatin1String("\nHoldFullScreen=0"))) << "turned off, the file says so";
}

TEST_F(Holds, EveryReasonFitsTheClockWindowsIndicator)
{
    const QFontMetrics metrics(Main_Form->IndicatorLB->font());
    // A reason is measured only if it is listed here, in the label's own font, so a new reason
    // text needs an entry to be covered.
    for (const char* reason : {"full screen", "screen locked", "asleep", "do not disturb", "in a call", "in a meeting"}) {
        SCOPED_TRACE(reason);
        EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(reason)), Main_Form->IndicatorLB->width());
    }
}

TEST_F(Holds, AHeadsUpCountsDownBeforeTheAlarmWithoutTakingFocusOrClicks)
{
    FakeHold call(HoldKind::Calls);
    ReminderOptions options = Settings->Model().options();
    options.holdCalls = true;
    Settings->Model().setOptions(options);
    addAlarm(kMonday + EncodeTime(9, 31, 0, 0))->FMessage = QStringLiteral("Time to stretch");
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(Main_Form->HeadsUpWindow(), nullptr) << "off by default";
    EXPECT_EQ(holdChoices().constLast(), QStringLiteral("Heads-up 30 seconds before"));
    Main_Form->HoldMenu()->actions().constLast()->trigger();
    ASSERT_EQ(Settings->Model().options().headsUpSeconds, 30);

    m_clock.passTo(kMonday + EncodeTime(9, 30, 29, 0));
    Main_Form->TM_Clock->Fire();
    EXPECT_TRUE(!Main_Form->HeadsUpWindow() || !Main_Form->HeadsUpWindow()->isVisible()) << "31 s before";
    // Twelve seconds before 9:31:00, inside the 30 second span, hence the 0:12 in the text below.
    m_clock.passTo(kMonday + EncodeTime(9, 30, 48, 0));
    Main_Form->TM_Clock->Fire();
    HeadsUp* headsUp = Main_Form->HeadsUpWindow();
    ASSERT_NE(headsUp, nullptr);
    EXPECT_TRUE(headsUp->isVisible());
    EXPECT_EQ(headsUp->text(), QStringLiteral("Alarm in 0:12: Time to stretch"));
    // Together these keep the window from taking the focus, let clicks through to what lies
    // beneath, and hold it above other windows.
    for (const Qt::WindowType flag : {Qt::WindowDoesNotAcceptFocus, Qt::WindowTransparentForInput, Qt::WindowStaysOnTopHint})
        EXPECT_TRUE(headsUp->windowFlags().testFlag(flag)) << flag;
    EXPECT_NE(QApplication::activeWindow(), headsUp);

    // A hold standing: the alarm will not fire, so there is nothing to count down to.
    call.stand(QStringLiteral("in a call"));
    Main_Form->TM_Clock->Fire();
    EXPECT_FALSE(headsUp->isVisible());
    // The clock still stands at 9:30:48, so once the hold ends the same countdown applies again
    // and the window returns.
    call.stand({});
    Main_Form->TM_Clock->Fire();
    EXPECT_TRUE(headsUp->isVisible());

    // It goes when the alarm fires.
    bool shownOverAlarm = true;
    // Runs in the alarm window's event loop, so it sees the heads-up as it is while the alarm is
    // open. The flag starts as true, so a timer that never ran would fail the test.
    QTimer::singleShot(0, [&] {
        shownOverAlarm = headsUp->isVisible();
        Alarm_Form->close();
    });
    m_clock.passTo(kMonday + EncodeTime(9, 31, 1, 0));
    Main_Form->TM_Clock->Fire();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownOverAlarm);
    EXPECT_FALSE(headsUp->isVisible());
}

TEST_F(Holds, WhereTheHeadsUpIsANoticeItsPostponeMovesTheComingAlarmAndItClosesAsTheAlarmFires)
{
    FakeNotice notice;
    ReminderOptions options = Settings->Model().options();
    options.headsUpSeconds = 30;
    Settings->Model().setOptions(options);
    addAlarm(kMonday + EncodeTime(9, 31, 0, 0))->FMessage = QStringLiteral("Time to stretch");

    m_clock.passTo(kMonday + EncodeTime(9, 30, 29, 0));
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(notice.shown, QString()) << "31 s before";
    m_clock.passTo(kMonday + EncodeTime(9, 30, 48, 0));
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(notice.shown, QStringLiteral("Alarm at 9:31am: Time to stretch"));
    EXPECT_TRUE(!Main_Form->HeadsUpWindow() || !Main_Form->HeadsUpWindow()->isVisible()) << "no window beside it";

    // "Postpone 5 minutes" on the notice: the alarm comes 5 minutes from now, and the notice goes.
    ASSERT_TRUE(notice.onPostpone);
    notice.onPostpone();
    const std::optional<TDateTime> until = Settings->Model().postponedUntil(Settings->Model().currentAlarm());
    ASSERT_TRUE(until.has_value());
    // 9:30:48, when Postpone was chosen, plus five minutes; the alarm's old time of 9:31 plays no
    // part. Whole milliseconds are compared because a TDateTime is a fraction of a day.
    EXPECT_EQ(WholeMs(*until), WholeMs(kMonday + EncodeTime(9, 35, 48, 0)));
    EXPECT_EQ(notice.shown, QString());
    EXPECT_EQ(alarmsUntil(kMonday + EncodeTime(9, 35, 20, 0)), 0) << "not at 9:31";
    // At 9:35:20 the postponed alarm is 28 seconds away, so the notice is up again. Its text drops
    // the seconds of 9:35:48.
    EXPECT_EQ(notice.shown, QStringLiteral("Alarm at 9:35am: Time to stretch")) << "before the postponed alarm";

    // It is closed before the alarm opens, and not shown over it.
    const int closes = notice.closes;
    // A value the notice never shows, so an empty string after the tick proves that the timer
    // looked.
    QString shownOverAlarm = QStringLiteral("?");
    bool alarmUp = false;
    QTimer::singleShot(0, [&] {
        shownOverAlarm = notice.shown;
        alarmUp = Alarm_Form->isVisible();
        Alarm_Form->close();
    });
    m_clock.passTo(kMonday + EncodeTime(9, 35, 49, 0));
    Main_Form->TM_Clock->Fire();
    QCoreApplication::processEvents();
    EXPECT_TRUE(alarmUp);
    EXPECT_EQ(shownOverAlarm, QString());
    EXPECT_EQ(notice.closes, closes + 1);
    EXPECT_EQ(notice.shown, QString());
}
