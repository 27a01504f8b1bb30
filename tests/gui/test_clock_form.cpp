// SPDX-License-Identifier: MIT
#include "ProgramWindows.h"
#include "about/About_Form.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "app/ClockTray.h"
#include "app/Clock_Form.h"
#include "app/Startup.h"
#include "notify/Alarm_Form_Unit.h"
#include "persist/KVIniComponents.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "services/AlarmSound.h"
#include "services/Autostart.h"
#include "services/HoldSource.h"
#include "services/PresenceSource.h"
#include "services/TrayIcon.h"
#include "settings/Settings_Form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace vcl;

namespace
{

// Runs the clock window against a clock that the tests set by hand. A test arranges alarms and
// options through Settings, moves m_clock, fires TM_Clock itself and reads back the labels, the
// taskbar title, the menus or an alarm's FNextTime. The windows are reached through the globals
// Main_Form, Settings and Alarm_Form, which openWindows fills before the test body runs. Fakes for
// autostart, presence and call holds plug into Main_Form to stand in for the desktop. Where a tick
// fires an alarm, the callback that closes the alarm window must be queued before the tick,
// because that tick returns only after the window has closed.
class ClockWindow : public ProgramWindows
{
protected:
    void SetUp() override
    {
        ProgramWindows::SetUp();
        openWindows();
    }
};

} // namespace

// The clock stands at 9:30:20 and the alarm at 10:15:00, so mode 3 leaves 45 minutes less 20
// seconds, "44:40". Mode -1 means that no radio item is chosen and gives empty texts. Window and
// taskbar get the same mode here; another test sets them apart.
TEST_F(ClockWindow, TickShowsTheCaptionTextsOfEveryMode)
{
    struct Case
    {
        int mode;
        bool withAlarm;
        const char* text;
        const char* heading;
    };
    const Case cases[] = {
        {-1, false, "", ""},
        {-1, true, "", ""},
        {0, false, "Tovra Alarm", "Title"},
        {0, true, "Tovra Alarm", "Title"},
        {1, false, "9:30am", "Current Time"},
        {1, true, "9:30am", "Current Time"},
        {2, false, "No Alarm Due", "Next Alarm"},
        {2, true, "10:15am", "Next Alarm"},
        {3, false, "No Alarm Due", "Time Remaining"},
        {3, true, "44:40", "Time Remaining"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.withAlarm ? " with alarm" : " without"));
        // The list is emptied and rescanned before each row, so that no current alarm is left over
        // from the row before and the rows without an alarm really have none.
        Settings->AlarmList->Clear();
        Settings->UpdateCurrentAlarm();
        if (c.withAlarm)
            addAlarm(kMonday + EncodeTime(10, 15, 0, 0));
        Settings->WindowCaptionRG->SetItemIndex(c.mode);
        Settings->ApplicationCaptionRG->SetItemIndex(c.mode);

        Main_Form->TM_Clock->Fire();

        EXPECT_EQ(Main_Form->IndicatorLB->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(Main_Form->IndicatorGB->title(), QString::fromUtf8(c.heading));
        EXPECT_EQ(Application->Title(), QString::fromUtf8(c.text));
        // This label does not follow the caption mode: it gives the time with seconds, "10:15:00",
        // where the caption in mode 2 reads "10:15am".
        EXPECT_EQ(Settings->LB_NextAlarm->text(), c.withAlarm ? QStringLiteral("10:15:00") : QStringLiteral("No Alarm Set"));
    }
}

TEST_F(ClockWindow, TheToolTipNamesTheNextAlarmsDayAndSaysWhenNoneComesBeforeTomorrow)
{
    // FormatSettings is a global that the rows overwrite, so it is kept here and put back after
    // the loop; otherwise the German names would reach later tests.
    const TFormatSettings saved = FormatSettings;
    struct Case
    {
        const char* what;
        QLocale::Language language;
        std::function<void()> set;
        const char* tip;
    };
    const Case cases[] = {
        {"none", QLocale::English, [] {}, "No Alarm Due"},
        {"today", QLocale::English, [this] { addAlarm(kMonday + EncodeTime(10, 15, 0, 0)); },
         "Next Alarm: Monday 3 March, 10:15am"},
        {"tomorrow", QLocale::English, [this] { addAlarm(kMonday + 1 + EncodeTime(8, 0, 0, 0)); },
         "Next Alarm: Tuesday 4 March, 8:00am\nNo alarm before tomorrow"},
        {"after the weekend", QLocale::English, [this] { addAlarm(kMonday + 7 + EncodeTime(8, 0, 0, 0)); },
         "Next Alarm: Monday 10 March, 8:00am\nNo alarm before tomorrow"},
        {"names of the user's language", QLocale::German, [this] { addAlarm(kMonday + 1 + EncodeTime(8, 0, 0, 0)); },
         "Next Alarm: Dienstag 4 M\u00e4rz, 8:00am\nNo alarm before tomorrow"},
        {"paused", QLocale::English,
         [this] {
             // A TDateTime counts in days, so adding 1 to kMonday gives Tuesday and adding 7 the
             // Monday after.
             addAlarm(kMonday + 1 + EncodeTime(8, 0, 0, 0));
             // Half an hour from 9:30:20 reads as 10:00am, since the tip shows no seconds. While
             // paused, the tip names the end of the pause in place of the next alarm, although one
             // is set for tomorrow.
             Main_Form->Model().pause(PauseLength::HalfHour);
         },
         "Paused until 10:00am"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The locale replaces the whole structure, so SetDisplayFormats has to come after it to
        // put the program's own time formats back. The German row shows both at work: the day and
        // month are German, yet the time is still "8:00am".
        FormatSettings = TFormatSettings::fromLocale(QLocale(c.language));
        SetDisplayFormats();
        Main_Form->Model().resume();
        Settings->AlarmList->Clear();
        Settings->UpdateCurrentAlarm();
        c.set();

        Main_Form->TM_Clock->Fire();

        EXPECT_EQ(Main_Form->toolTip(), QString::fromUtf8(c.tip));
    }
    FormatSettings = saved;
}

TEST_F(ClockWindow, AfterTheClockStepsTheCountdownStillChangesOnceASecondJustAfterTheSecond)
{
    addAlarm(kMonday + EncodeTime(10, 15, 0, 0));
    Settings->ApplicationCaptionRG->SetItemIndex(3);
    // Switching the timer off and on makes it work out its delay from the test clock. Ticks are
    // aimed at 20 ms past the second, so from 9:30:20.000 the first is 20 ms away.
    Main_Form->TM_Clock->SetEnabled(false);
    Main_Form->TM_Clock->SetEnabled(true);
    ASSERT_EQ(Main_Form->TM_Clock->NextTickDelay(), 20) << "started at 9:30:20.000";
    m_clock.advanceMs(20);
    Main_Form->TM_Clock->Elapse();
    // At 9:30:20.020 there are 44:39.980 left, and the fraction is cut off, not rounded. A tick
    // just after the second thus shows a new value each time.
    EXPECT_EQ(Application->Title(), QStringLiteral("44:39"));

    // A resume from suspend: the wall clock moves on by 10 minutes and half a second while the
    // monotonic clock, and with it the timer, stood still.
    m_clock.jumpMs(600'480);
    // The jump led from 9:30:20.020 to 9:40:20.500. The second that the timer still had to wait
    // ends at 9:40:21.500, with 34:38.5 left, which shows as 34:38.
    m_clock.advanceMs(1000);
    Main_Form->TM_Clock->Elapse();
    EXPECT_EQ(Application->Title(), QStringLiteral("34:38"));
    EXPECT_EQ(Main_Form->TM_Clock->NextTickDelay(), 520) << "9:40:21.500 waits for 9:40:22.020";
    // This short wait puts the tick back at 20 ms past the second: 9:40:22.020 leaves 34:37.980.
    // From there the full 1000 ms delay is right again.
    m_clock.advanceMs(520);
    Main_Form->TM_Clock->Elapse();
    EXPECT_EQ(Application->Title(), QStringLiteral("34:37"));
    EXPECT_EQ(Main_Form->TM_Clock->NextTickDelay(), 1000);
}

TEST_F(ClockWindow, WindowAndTaskbarModesAreReadAfreshOnEveryTick)
{
    addAlarm(kMonday + EncodeTime(10, 15, 0, 0));
    Settings->WindowCaptionRG->SetItemIndex(0);
    Settings->ApplicationCaptionRG->SetItemIndex(3);
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("Tovra Alarm"));
    EXPECT_EQ(Application->Title(), QStringLiteral("44:40"));

    // One second on, the countdown falls from 44:40 to 44:39 while the time of day stays 9:30am.
    // The two modes are changed together with the clock, and one tick has to pick up all of it.
    m_clock.advanceMs(1000);
    Settings->WindowCaptionRG->SetItemIndex(3);
    Settings->ApplicationCaptionRG->SetItemIndex(1);
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("44:39"));
    EXPECT_EQ(Application->Title(), QStringLiteral("9:30am"));
}

// Here `next` carries a date and `now` is a bare time of day, so whole days must drop out: 8:00
// one day later and 8:00 three days later both give 15:00:00 from 17:00. A moment already passed
// wraps round: half a second after 10:00 there are 23:59:59.5 to go, shown as 23:59:59.
TEST(ClockTimeRemaining, IsTakenModuloADayAndSwitchesFormatAtOneHour)
{
    struct Case
    {
        TDateTime next;
        TDateTime now;
        const char* text;
    };
    const Case cases[] = {
        {kMonday + EncodeTime(10, 15, 0, 0), EncodeTime(9, 30, 20, 0), "44:40"},
        {kMonday + EncodeTime(10, 15, 0, 0), EncodeTime(8, 0, 0, 0), "2:15:00"},
        {kMonday + EncodeTime(10, 0, 0, 0), EncodeTime(9, 0, 1, 0), "59:59"},
        {kMonday + EncodeTime(10, 0, 0, 0), EncodeTime(9, 0, 0, 0), "1:00:00"},
        {kMonday + 1 + EncodeTime(8, 0, 0, 0), EncodeTime(17, 0, 0, 0), "15:00:00"},
        {kMonday + 3 + EncodeTime(8, 0, 0, 0), EncodeTime(17, 0, 0, 0), "15:00:00"},
        {kMonday + EncodeTime(10, 0, 0, 0), EncodeTime(10, 0, 0, 0), "0:00"},
        {kMonday + EncodeTime(10, 0, 0, 0), EncodeTime(10, 0, 0, 500), "23:59:59"},
    };
    const TFormatSettings saved = FormatSettings;
    // This test has no fixture and opens no windows, so it must set the display formats itself
    // before any text is made.
    SetDisplayFormats();
    for (const Case& c : cases)
        EXPECT_EQ(TimeRemainingText(c.next, c.now), QString::fromUtf8(c.text));
    FormatSettings = saved;
}

TEST_F(ClockWindow, FiringStopsTheClockShowsTheAlarmThenResetsAndRestarts)
{
    TAlarmSetting* alarm = addAlarm(kMonday + EncodeTime(10, 15, 0, 0));
    ASSERT_EQ(Settings->FCurrentAlarm, alarm);
    // The extra millisecond puts the clock past the alarm and also marks the dismissal time. With
    // the 15 minute interval the reset must give 10:30:00.001; 10:30:00.000 would mean that it
    // counted from the planned time instead.
    m_clock.passTo(kMonday + EncodeTime(10, 15, 0, 1));
    Settings->ApplicationCaptionRG->SetItemIndex(0);
    Settings->CB_AlarmInFront->setChecked(true);

    bool shown = false;
    bool clockStopped = false;
    QString titleDuring;
    // The callback has to be queued before the tick. Fire does not return while the alarm window
    // is open, so the zero timer runs inside that window's event loop, notes what can be seen
    // there and closes it. Without the close, Fire would go on waiting.
    QTimer::singleShot(0, [&] {
        shown = Alarm_Form->isVisible();
        clockStopped = !Main_Form->TM_Clock->Enabled();
        titleDuring = Application->Title();
        Alarm_Form->close();
    });
    Main_Form->TM_Clock->Fire();

    EXPECT_TRUE(shown);
    EXPECT_TRUE(clockStopped) << "no tick may run inside the firing sequence";
    EXPECT_EQ(titleDuring, QStringLiteral("ALARM! Tovra Alarm"));
    EXPECT_TRUE(Main_Form->TM_Clock->Enabled());
    // Reset: the next occurrence is one interval after the dismissal.
    EXPECT_EQ(TimeToMSecs(alarm->FNextTime), TimeToMSecs(EncodeTime(10, 30, 0, 1)));
    EXPECT_EQ(Settings->FCurrentAlarm, alarm);
    EXPECT_FALSE(alarm->IsDue());
}

// CaptionText must stop at zero where TimeRemainingText alone would wrap: one millisecond after
// 10:15 the bare subtraction modulo a day gives almost 24 hours, while the caption has to read
// "0:00".
TEST_F(ClockWindow, ADueOrPassedAlarmHasNoTimeLeftAlsoWhileItsWindowIsOpen)
{
    TAlarmSetting* alarm = addAlarm(kMonday + EncodeTime(10, 15, 0, 0));
    struct Case
    {
        const char* name;
        TDateTime now;
        const char* text;
    };
    const Case cases[] = {
        {"a second before", kMonday + EncodeTime(10, 14, 59, 0), "0:01"},
        {"at the moment", kMonday + EncodeTime(10, 15, 0, 0), "0:00"},
        {"just passed", kMonday + EncodeTime(10, 15, 0, 1), "0:00"},
        {"passed an hour ago", kMonday + EncodeTime(11, 15, 0, 0), "0:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_clock.passTo(c.now);
        // The text is asked for directly, without a tick, because a tick would fire the alarm or
        // move it on and the later rows would then measure against another time.
        EXPECT_EQ(CaptionText(3), QString::fromUtf8(c.text));
    }

    // The firing tick and the taskbar while the alarm is open.
    alarm->FNextTime = kMonday + EncodeTime(10, 15, 0, 0);
    // The last row left the clock at 11:15, so it is set back to one millisecond past the alarm
    // before the firing tick.
    m_clock.passTo(kMonday + EncodeTime(10, 15, 0, 1));
    Settings->WindowCaptionRG->SetItemIndex(3);
    Settings->ApplicationCaptionRG->SetItemIndex(3);
    QString titleDuring;
    QString indicatorDuring;
    QTimer::singleShot(0, [&] {
        titleDuring = Application->Title();
        indicatorDuring = Main_Form->IndicatorLB->text();
        Alarm_Form->close();
    });
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(titleDuring, QStringLiteral("ALARM! 0:00"));
    EXPECT_EQ(indicatorDuring, QStringLiteral("0:00"));
}

// The new time is counted from the moment of the reset, 9:30:20 plus 15 minutes, so 9:45:20.
// Counting from the alarm's own 9:31 would give 9:46:00. The alarm need not be due for this.
TEST_F(ClockWindow, ResetMovesTheCurrentAlarmOnFromNow)
{
    TAlarmSetting* alarm = addAlarm(kMonday + EncodeTime(9, 31, 0, 0));
    Main_Form->Reset1Click(Main_Form);
    EXPECT_EQ(TimeToMSecs(alarm->FNextTime), TimeToMSecs(EncodeTime(9, 45, 20, 0)));
    EXPECT_EQ(Settings->FCurrentAlarm, alarm);
    // Without a current alarm it only rescans.
    Settings->AlarmList->Clear();
    Settings->UpdateCurrentAlarm();
    Main_Form->Reset1Click(Main_Form);
    EXPECT_EQ(Settings->FCurrentAlarm, nullptr);
}

TEST_F(ClockWindow, TicksBeforeAllWindowsExistSkipWhatIsMissing)
{
    TAlarmSetting* alarm = addAlarm(kMonday + EncodeTime(9, 0, 0, 0)); // already due
    TAlarm_Form* alarmWindow = Alarm_Form;
    // Only the global pointer is cleared, which is how the tick sees a window that has not been
    // made yet. The window itself lives on, and its pointer is put back after the tick.
    Alarm_Form = nullptr;
    Main_Form->TM_Clock->Fire(); // no alarm window yet: no firing, but the scan moves it on
    Alarm_Form = alarmWindow;
    EXPECT_FALSE(alarm->IsDue());

    TSettings* settings = Settings;
    Settings = nullptr;
    Main_Form->TM_Clock->Fire();
    Settings = settings;
    // There is nothing to compare in the second half: it passes if the tick comes back without
    // touching the absent settings dialog.
    SUCCEED();
}

TEST_F(ClockWindow, TicksWhileTheWindowsAreDestroyedFindNoFreedWindow)
{
    // A folder that cannot be written: each store fails at exit, and its error box runs an event
    // loop in which the clock window, destroyed last, still ticks.
    const QByteArray folder = QFile::encodeName(m_config.path());
    // Mode 0555 takes away the right to write, so a store cannot create its file. The test needs
    // an ordinary user for this, since root may write whatever the mode says. The right is given
    // back after DestroyForms so that the temporary folder can be emptied.
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    // Each store says its failure, rather than the first only.
    Main_Form->KV_IniFile->SetKeepUnwritten(false);
    int ticks = 0;
    // The handler runs for each error box and fires a tick in its place, at a time when some
    // windows are already gone. It relies on Main_Form being null once the clock window is
    // destroyed. A count of two also shows that the pointer was still set while the clock window's
    // own store failed.
    ScopedMessageCapture ticking([&ticks](const ShownMessage&) {
        if (Main_Form) {
            Main_Form->TM_Clock->Fire();
            ++ticks;
        }
    });

    m_app->DestroyForms();
    ::chmod(folder.constData(), 0700);

    EXPECT_EQ(ticks, 2) << "the settings dialog's store and the clock window's both failed";
    EXPECT_EQ(Settings, nullptr);
    EXPECT_EQ(Alarm_Form, nullptr);
    EXPECT_EQ(FR_AboutBox, nullptr);
    EXPECT_EQ(Main_Form, nullptr);
}

namespace
{

/** An autostart entry that only remembers; the test says whether changing it fails. */
class FakeAutostart : public Autostart
{
public:
    bool enabled() const override { return on; }
    // With failWith set, the entry stays as it was and the reason is handed out if the caller gave
    // a place for it. The call is counted before the outcome is known, so failed attempts count
    // too.
    bool setEnabled(bool value, QString* error) override
    {
        ++changes;
        if (failWith.isEmpty()) {
            on = value;
            return true;
        }
        if (error)
            *error = failWith;
        return false;
    }

    bool on = false;
    QString failWith;
    int changes = 0;
};

} // namespace

TEST_F(ClockWindow, StartAtLoginComesAfterTheMenusOwnItemsOnlyWithAnAutostartService)
{
    // VisibleMenuTexts gives a separator as "-", so these lists check the grouping as well as the
    // items. The autostart item has to appear with a separator of its own between the window's
    // items and the pause group.
    const QStringList own{QStringLiteral("&Settings"), QStringLiteral("&Minimize"), QStringLiteral("&Reset Alarm"),
                          QStringLiteral("&About"), QStringLiteral("-"), QStringLiteral("E&xit")};
    const QStringList pause{QStringLiteral("-"), QStringLiteral("Pause reminders")};
    EXPECT_EQ(VisibleMenuTexts(Main_Form->MainMenu()), own + pause);

    FakeAutostart autostart;
    Main_Form->SetAutostart(&autostart);
    const QStringList withAutostart = own + QStringList{QStringLiteral("-"), QStringLiteral("Start at login")} + pause;
    EXPECT_EQ(VisibleMenuTexts(Main_Form->MainMenu()), withAutostart);
    EXPECT_TRUE(Main_Form->StartAtLogin1->isCheckable());
    EXPECT_FALSE(Main_Form->StartAtLogin1->isChecked());
    // Taking the service away must hide the item together with its separator, or two separators
    // would stand next to each other.
    Main_Form->SetAutostart(nullptr);
    EXPECT_EQ(VisibleMenuTexts(Main_Form->MainMenu()), own + pause);
}

TEST_F(ClockWindow, StartAtLoginTurnsTheEntryOnAndOffAndShowsWhatItIs)
{
    FakeAutostart autostart;
    Main_Form->SetAutostart(&autostart);

    Main_Form->StartAtLogin1->trigger();
    EXPECT_TRUE(autostart.on);
    EXPECT_TRUE(Main_Form->StartAtLogin1->isChecked());
    Main_Form->StartAtLogin1->trigger();
    EXPECT_FALSE(autostart.on);
    EXPECT_FALSE(Main_Form->StartAtLogin1->isChecked());

    // Changed by another program meanwhile: the menu shows it when it opens.
    autostart.on = true;
    // The entry was changed behind the window's back, so the mark is still the old one. It is read
    // afresh when the menu is about to show; the signal is invoked by name to get that without
    // opening a menu.
    EXPECT_FALSE(Main_Form->StartAtLogin1->isChecked());
    QMetaObject::invokeMethod(Main_Form->MainMenu(), "aboutToShow");
    EXPECT_TRUE(Main_Form->StartAtLogin1->isChecked());

    // A change that fails says why and leaves the mark as the entry is.
    autostart.failWith = QStringLiteral("cannot remove /x/tovra-alarm.desktop");
    // Messages from before are dropped, so that exactly one box can be put down to the failed
    // change.
    m_boxes.clear();
    Main_Form->StartAtLogin1->trigger();
    ASSERT_EQ(m_boxes.messages().size(), 1);
    EXPECT_EQ(m_boxes.messages().front().type, TMsgDlgType::mtError);
    EXPECT_TRUE(m_boxes.messages().front().text.endsWith(autostart.failWith));
    EXPECT_TRUE(autostart.on);
    // Qt flips the mark of a checkable action before it reports the trigger, so after a failure
    // the window has to set it back to what the entry says.
    EXPECT_TRUE(Main_Form->StartAtLogin1->isChecked());
    // Three calls: turned on, turned off, and the attempt that failed. Opening the menu only read
    // the entry.
    EXPECT_EQ(autostart.changes, 3);
}

TEST_F(ClockWindow, StartAtLoginWritesAndRemovesTheXdgAutostartEntry)
{
    // The fixture's configuration folder is a fresh temporary one.
    XdgAutostart autostart(QStringLiteral("/usr/local/bin/tovra-alarm"), QStringLiteral("/tmp"));
    Main_Form->SetAutostart(&autostart);
    const QString entry = m_config.filePath(QStringLiteral("autostart/tovra-alarm.desktop"));
    m_boxes.clear();

    Main_Form->StartAtLogin1->trigger();
    EXPECT_TRUE(QFileInfo::exists(entry));
    EXPECT_TRUE(Main_Form->StartAtLogin1->isChecked());
    Main_Form->StartAtLogin1->trigger();
    // Off means that the file is gone, not that it stays with a changed key.
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_FALSE(Main_Form->StartAtLogin1->isChecked());
    EXPECT_TRUE(m_boxes.messages().isEmpty());
}

namespace
{

/** A presence source the test drives, handed to the clock window for the test's scope. */
class FakePresence final : public PresenceSource
{
public:
    // The fake registers itself as it is made, so Main_Form must exist by then. It is to be a
    // local of the test body, which ends before the windows are torn down.
    FakePresence() { Main_Form->SetPresenceSource(this); }
    ~FakePresence() override
    {
        // The window may be gone before the fake is, in which case there is nothing left to
        // unregister from.
        if (Main_Form)
            Main_Form->SetPresenceSource(nullptr);
    }
    bool available() override { return canTell; }
    // Keeps the last threshold and counts the calls, so a test can tell "asked again with the same
    // value" from "not asked". Zero is what the window passes when it stops watching.
    void watch(std::int64_t awayAfterMs) override
    {
        watching = awayAfterMs;
        ++watches;
    }
    QString name() const override { return QStringLiteral("the test"); }
    void goAway() { onAway(); }
    void comeBack() { onBack(); }

    bool canTell = true;
    std::int64_t watching = 0;
    int watches = 0;
};

// One minute in milliseconds, meant as a factor: 10 * Minutes is 600,000, the unit that watch
// takes.
constexpr std::int64_t Minutes = 60'000;

/** The texts of the natural-breaks menu as it opens, the checked one marked with a star. */
QStringList naturalBreakChoices()
{
    // Texts, marks and the greying are refreshed when the main menu is about to show. Without this
    // signal the list would be the one from the last opening.
    QMetaObject::invokeMethod(Main_Form->MainMenu(), "aboutToShow");
    QStringList texts;
    for (const QAction* action : Main_Form->NaturalBreaksMenu()->actions())
        texts << (action->isChecked() ? QStringLiteral("*") : QString()) + action->text();
    return texts;
}

} // namespace

TEST_F(ClockWindow, NaturalBreaksAreChosenInTheMenuAndGreyedWhereNoIdleTimeCanBeRead)
{
    EXPECT_FALSE(Main_Form->NaturalBreaks1->isVisible());
    FakePresence idle;
    const QStringList withAutostart = VisibleMenuTexts(Main_Form->MainMenu());
    ASSERT_GE(withAutostart.size(), 3);
    EXPECT_EQ(withAutostart.mid(withAutostart.size() - 3),
              (QStringList{"Natural breaks", "-", "Pause reminders"}));
    EXPECT_TRUE(Main_Form->NaturalBreaks1->isEnabled());
    EXPECT_EQ(naturalBreakChoices(),
              (QStringList{"*Off", "After 5 minutes idle", "After 10 minutes idle", "After 15 minutes idle",
                           "After 30 minutes idle"}));

    // Index 0 is "Off" and the lengths follow in rising order, so index 2 is 10 minutes.
    Main_Form->NaturalBreaksMenu()->actions().at(2)->trigger();
    EXPECT_TRUE(Settings->Model().options().naturalBreaks);
    EXPECT_EQ(Settings->Model().options().naturalBreakMinutes, 10);
    EXPECT_EQ(naturalBreakChoices().at(2), QStringLiteral("*After 10 minutes idle"));
    Main_Form->NaturalBreaksMenu()->actions().at(0)->trigger();
    EXPECT_FALSE(Settings->Model().options().naturalBreaks);
    EXPECT_EQ(naturalBreakChoices().at(0), QStringLiteral("*Off"));

    // A time set by hand in the preferences file is offered in its place.
    SetNaturalBreaks(true, 7);
    // Seven minutes belongs between the 5 and the 10 of the usual list, which makes it index 2.
    EXPECT_EQ(naturalBreakChoices().at(2), QStringLiteral("*After 7 minutes idle"));

    idle.canTell = false;
    // Called only for its effect: it lets the menu ask the source again whether idle time can be
    // read.
    naturalBreakChoices();
    EXPECT_FALSE(Main_Form->NaturalBreaks1->isEnabled());
    EXPECT_EQ(Main_Form->NaturalBreaks1->text(), QStringLiteral("Natural breaks (no idle time on this desktop)"));
}

TEST_F(ClockWindow, NaturalBreaksWatchForTheBreakLengthOnlyWhileOn)
{
    FakePresence idle;
    EXPECT_EQ(idle.watching, 0);
    EXPECT_EQ(idle.watches, 0) << "nothing is asked of the desktop while natural breaks are off";
    SetNaturalBreaks(true, 10);
    EXPECT_EQ(idle.watching, 10 * Minutes);
    SetNaturalBreaks(true, 15);
    EXPECT_EQ(idle.watching, 15 * Minutes);
    // The count is taken after the last change of the setting, so that a further call could come
    // only from the new alarm or the five ticks.
    const int before = idle.watches;
    addAlarm(kMonday + EncodeTime(9, 45, 0, 0));
    for (int i = 0; i < 5; ++i) {
        m_clock.advanceMs(1000);
        Main_Form->TM_Clock->Fire();
    }
    EXPECT_EQ(idle.watches, before) << "the ticks ask the desktop nothing";
    SetNaturalBreaks(false, 15);
    EXPECT_EQ(idle.watching, 0);
}

TEST_F(ClockWindow, AnAlarmDueWhileTheUserIsAwayWaitsAndTheScheduleRestartsWhenTheyAreBack)
{
    FakePresence idle;
    SetNaturalBreaks(true, 5);
    TAlarmSetting* alarm = addAlarm(kMonday + EncodeTime(9, 31, 0, 0));

    bool fired = false;
    // No alarm should open here. The callback is queued all the same, so that a wrongly fired
    // alarm is closed and reported instead of holding up the test. If none fires, it runs in the
    // processEvents below and finds the window hidden.
    QTimer::singleShot(0, [&] {
        fired = Alarm_Form->isVisible();
        Alarm_Form->close();
    });
    idle.goAway();
    // Seconds after 9:30:20: 40 is exactly the alarm's 9:31:00, 41 is the first second past it and
    // 60 is 9:31:20. Dividing by the 86,400 seconds of a day turns them into the fraction that a
    // TDateTime needs.
    for (const int second : {0, 40, 41, 60}) {
        SCOPED_TRACE(second);
        m_clock.passTo(kMonday + EncodeTime(9, 30, 20, 0) + second / 86'400.0);
        Main_Form->TM_Clock->Fire();
        EXPECT_EQ(Settings->FCurrentAlarm, alarm);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(fired);
    // Passed over: the tick's scan moves a due alarm on, as one that found no window to fire it.
    EXPECT_FALSE(alarm->IsDue());

    // Back at 9:40: the break is taken, the alarm's schedule starts afresh from now.
    m_clock.passTo(kMonday + EncodeTime(9, 40, 0, 0));
    idle.comeBack();
    EXPECT_FALSE(alarm->IsDue());
    // 9:40 plus the 15 minute interval; the time the user was away does not count towards it.
    EXPECT_EQ(TimeToMSecs(alarm->FNextTime), TimeToMSecs(EncodeTime(9, 55, 0, 0)));
}

TEST_F(ClockWindow, ASleepAsLongAsTheBreakIsABreakButAStepOfTheWallClockIsNot)
{
    FakePresence idle;
    SetNaturalBreaks(true, 10);
    // Set far enough ahead that neither the leap to 10:30:20 nor the sleep up to 10:42:20 makes it
    // due. FNextTime can therefore come before 11:45 only through a fresh start, which at 15
    // minutes falls near 10:57.
    TAlarmSetting* alarm = addAlarm(kMonday + EncodeTime(11, 45, 0, 0));
    Main_Form->TM_Clock->Fire();

    // The change to summer time, or a clock set by hand: no break, the schedule stands.
    m_clock.jumpMs(60 * Minutes);
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(TimeToMSecs(alarm->FNextTime), TimeToMSecs(EncodeTime(11, 45, 0, 0)))
        << "a leap of the wall clock was taken for a break";

    // Asleep for 12 minutes: a break taken, the schedule starts afresh from now.
    m_clock.sleepMs(12 * Minutes);
    Main_Form->TM_Clock->Fire();
    EXPECT_LT(TimeToMSecs(alarm->FNextTime), TimeToMSecs(EncodeTime(11, 45, 0, 0)))
        << "back from a sleep, the schedule did not start afresh";
    EXPECT_GT(alarm->FNextTime, m_clock.current());
}

// The counterpart of the test with the user away: the source and the setting are the same, but
// goAway is never called, so the presence source alone must not hold an alarm back.
TEST_F(ClockWindow, AnAlarmFiresAsUsualWhileTheUserIsAtTheDesk)
{
    FakePresence idle;
    SetNaturalBreaks(true, 5);
    TAlarmSetting* alarm = addAlarm(kMonday + EncodeTime(9, 31, 0, 0));
    bool fired = false;
    QTimer::singleShot(0, [&] {
        fired = Alarm_Form->isVisible();
        Alarm_Form->close();
    });
    m_clock.passTo(kMonday + EncodeTime(9, 31, 0, 1));
    Main_Form->TM_Clock->Fire();
    EXPECT_TRUE(fired);
    EXPECT_FALSE(alarm->IsDue());
}

TEST_F(ClockWindow, NaturalBreaksAreKeptInTheSettingsSection)
{
    const auto closeAndReadSettings = [this] {
        // The windows are freed first because the settings are written as they close; reading the
        // file earlier would show the old state.
        FreeProgramWindows(m_app);
        QFile file(m_config.filePath(QStringLiteral("TovraAlarm.INI")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const qsizetype section = text.indexOf(QLatin1String("[Settings]"));
        EXPECT_GE(section, 0) << qPrintable(text);
        // Cut from the heading to the next bracket, so that a key of the same name in another
        // section cannot satisfy the checks.
        return text.mid(section, text.indexOf(u'[', section + 1) - section);
    };
    const auto reopen = [this] {
        // A new application and a new settings dialog, so the options checked afterwards can have
        // come only from the file. The other windows are not needed for that.
        m_app = std::make_unique<TApplication>();
        m_app->CreateForm(Main_Form);
        m_app->CreateForm(Settings);
    };

    SetNaturalBreaks(true, 12);
    QString inSettings = closeAndReadSettings();
    EXPECT_TRUE(inSettings.contains(QLatin1String("\nNaturalBreaks=1"))) << qPrintable(inSettings);
    EXPECT_TRUE(inSettings.contains(QLatin1String("\nNaturalBreakMinutes=12"))) << qPrintable(inSettings);

    reopen();
    EXPECT_TRUE(Settings->Model().options().naturalBreaks);
    EXPECT_EQ(Settings->Model().options().naturalBreakMinutes, 12);

    // Turned off again: the file says so, rather than dropping the keys.
    SetNaturalBreaks(false, 5);
    inSettings = closeAndReadSettings();
    EXPECT_TRUE(inSettings.contains(QLatin1String("\nNaturalBreaks=0"))) << qPrintable(inSettings);
    EXPECT_TRUE(inSettings.contains(QLatin1String("\nNaturalBreakMinutes=5"))) << qPrintable(inSettings);
    reopen();
    EXPECT_FALSE(Settings->Model().options().naturalBreaks);
}

namespace
{
/** A call hold that can tell, for the test's scope. */
class CallHold final : public HoldSource
{
public:
    // Registers for calls alone, which is why the hold menu later offers and checks just "During a
    // call".
    CallHold() { Main_Form->SetHoldSource(HoldKind::Calls, this); }
    ~CallHold() override
    {
        if (Main_Form)
            Main_Form->SetHoldSource(HoldKind::Calls, nullptr);
    }
    void watch(bool, const QStringList&) override {}
    QString reason() const override { return {}; }
};

/** The menus of the clock window and of its tray, made so far: the window's own and any without a
 *  parent (the tray's). */
QStringList menusMade()
{
    QStringList names;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            // Climbs the parents until it meets the clock window or runs out. Submenus are found
            // this way however deep they hang, while a menu of another window, such as the alarm's
            // postpone menu, ends at a different owner and is left out.
            const QObject* owner = menu->parent();
            while (owner && owner != Main_Form)
                owner = owner->parent();
            if (!menu->parent() || owner)
                names << menu->objectName();
        }
    // allWidgets promises no order, so the names are sorted to be compared with a fixed list.
    names.sort();
    return names;
}

/** Every item of a menu in its order, hidden ones too, each with its submenu's name if it has one. */
QStringList allItems(const QMenu* menu)
{
    // Visibility is not looked at, unlike in VisibleMenuTexts. Comparing the two lists shows which
    // items exist but are hidden.
    QStringList items;
    for (const QAction* action : menu->actions()) {
        QString item = action->isSeparator() ? QStringLiteral("-") : action->text();
        if (const QMenu* sub = action->menu())
            item += QStringLiteral(" >") + sub->objectName();
        items << item;
    }
    return items;
}

/** The checked items of a submenu as it opens. */
QStringList checkedOf(QMenu* menu)
{
    // Sends the submenu's own signal, as its marks are to be right at the moment it opens.
    emit menu->aboutToShow();
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (action->isChecked())
            texts << action->text();
    return texts;
}
} // namespace

/** The clock window with a tray that outlives it, as the program's does. */
class ClockMenus : public ClockWindow
{
protected:
    // Takes the icon and never opens its menu.
    NullTrayIcon m_tray;
};

TEST_F(ClockMenus, AreMadeAtTheFirstRightClickAndShowWhatWasSetBefore)
{
    Main_Form->AttachTray(m_tray);
    Main_Form->Show();
    // Lets anything queued by showing the window run first, so a menu made late would be noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(menusMade(), QStringList()) << "a menu nobody has opened is not made";
    EXPECT_FALSE(Main_Form->Tray()->HasMenu());

    // What the items show is set while no menu exists.
    FakeAutostart autostart;
    autostart.on = true;
    Main_Form->SetAutostart(&autostart);
    FakePresence idle;
    CallHold call;
    SilentAlarmSound sound;
    Main_Form->SetAlarmSound(&sound);
    Main_Form->SetHistoryFile(m_config.filePath(QStringLiteral("history.csv")));
    ReminderOptions options = Settings->Model().options();
    options.naturalBreaks = true;
    options.naturalBreakMinutes = 10;
    options.holdCalls = true;
    options.playSound = true;
    Settings->Model().setOptions(options);
    Settings->Model().pause(PauseLength::HalfHour);
    EXPECT_EQ(menusMade(), QStringList());

    // The event takes the position twice, within the window and on the screen; the menu opens at
    // the click without blocking, so the test goes on while it is visible.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(40, 20), Main_Form->mapToGlobal(QPoint(40, 20)));
    QApplication::sendEvent(Main_Form, &rightClick);
    QMenu* menu = Main_Form->MainMenu();
    EXPECT_TRUE(menu->isVisible()) << "the right click opened the menu";
    EXPECT_EQ(menu->objectName(), QStringLiteral("MN_Main"));
    EXPECT_EQ(menusMade(), (QStringList{"MN_Hold", "MN_Main", "MN_NaturalBreaks", "MN_Pause"}));
    EXPECT_FALSE(Main_Form->Tray()->HasMenu()) << "the tray's menu waits for the tray";
    EXPECT_EQ(allItems(menu),
              (QStringList{"&Settings", "&Minimize", "&Reset Alarm", "&About", "-", "E&xit", "-", "&History", "-",
                           "Hold alarms >MN_Hold", "Start at login", "Natural breaks >MN_NaturalBreaks",
                           "Sound with alarms", "-", "Pause reminders >MN_Pause", "Resume", "Show the held alarm"}));
    // No alarm is held, and the reminders are paused: "Show the held alarm" and "Pause reminders" stay hidden.
    EXPECT_EQ(VisibleMenuTexts(menu),
              (QStringList{"&Settings", "&Minimize", "&Reset Alarm", "&About", "-", "E&xit", "-", "&History", "-",
                           "Hold alarms", "Start at login", "Natural breaks", "Sound with alarms", "-", "Resume"}));
    EXPECT_TRUE(Main_Form->StartAtLogin1->isChecked());
    EXPECT_TRUE(Main_Form->AlarmSound1->isChecked());
    EXPECT_EQ(checkedOf(Main_Form->NaturalBreaksMenu()), QStringList{"After 10 minutes idle"});
    EXPECT_EQ(checkedOf(Main_Form->HoldMenu()), QStringList{"During a call"});
    EXPECT_EQ(VisibleMenuTexts(Main_Form->PauseMenu()).size(), 4);
    menu->close();

    // The tray's menu, once its tray asks, shares the window's items and submenus.
    QMenu* trayMenu = Main_Form->Tray()->Menu();
    EXPECT_EQ(trayMenu->objectName(), QStringLiteral("MN_Tray"));
    EXPECT_EQ(allItems(trayMenu),
              (QStringList{"&Settings", "Pause reminders >MN_Pause", "Resume", "&Reset Alarm", "&About",
                           "Start at login", "Hold alarms >MN_Hold", "Show the held alarm", "&History", "-", "E&xit"}));
    EXPECT_EQ(Main_Form->Tray()->Menu(), trayMenu) << "made once";
    // These two services are locals without a scope guard of their own here, so they are taken off
    // by hand before they end. FakePresence and CallHold do that in their destructors.
    Main_Form->SetAutostart(nullptr);
    Main_Form->SetAlarmSound(nullptr);
}

TEST_F(ClockMenus, OfTheTrayAloneMakeOnlyTheSubmenusItShares)
{
    Main_Form->AttachTray(m_tray);
    // Asking for the tray's menu with no right click before it makes the pause and hold submenus
    // that it shares. MN_Main and MN_NaturalBreaks must stay unmade, since no item of the tray's
    // menu leads to them.
    Main_Form->Tray()->Menu();
    EXPECT_EQ(menusMade(), (QStringList{"MN_Hold", "MN_Pause", "MN_Tray"}));
}
