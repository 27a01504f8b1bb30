// SPDX-License-Identifier: MIT
#include "ProgramWindows.h"
#include "about/About_Form.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "app/ClockTray.h"
#include "app/Clock_Form.h"
#include "app/Startup.h"
#include "notify/Alarm_Form_Unit.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "services/Autostart.h"
#include "settings/Settings_Form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

using namespace vcl;

namespace
{

/** A tray that records what it was told. */
class FakeTray final : public TrayIcon
{
public:
    void show(const TrayLook& look) override
    {
        looks.push_back(look);
        visible = true;
    }
    void hide() override { visible = false; }
    void setMenuSource(std::function<QMenu*()> source) override { menuSource = std::move(source); }
    /** The menu as a tray that shows the icon asks for it; null once none is given. */
    QMenu* menu() const { return menuSource ? menuSource() : nullptr; }
    std::function<QMenu*()> menuSource;

    QString toolTip() const { return looks.empty() ? QString() : looks.back().toolTip; }

    std::vector<TrayLook> looks;
    bool visible = false;
};

class Tray : public ProgramWindows
{
protected:
    void SetUp() override
    {
        ProgramWindows::SetUp();
        m_savedIcon = QApplication::windowIcon();
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        QApplication::setWindowIcon(QIcon(picture));
        openWindows();
        Settings->ApplicationCaptionRG->SetItemIndex(0);
    }

    void TearDown() override
    {
        ProgramWindows::TearDown();
        QApplication::setWindowIcon(m_savedIcon);
    }

    QStringList menuTexts() const { return VisibleMenuTexts(m_tray.menu()); }

    QIcon m_savedIcon;
    FakeTray m_tray;
};

/** On the screen: hidden by Minimize where the program has its own taskbar entry, minimised into
 *  the window system's list where it has none. */
bool shown(const QWidget* window)
{
    return window->isVisible() && !window->isMinimized();
}

} // namespace

TEST(TrayToolTip, GivesTheNextAlarmAndTheTrueTimeLeft)
{
    struct Case
    {
        bool alarmUp;
        bool alarmSet;
        TDateTime next;
        TDateTime now;
        const char* text;
    };
    const TDateTime morning = kMonday + EncodeTime(9, 30, 20, 0);
    const Case cases[] = {
        {false, false, 0, morning, "Tovra Alarm\nNo Alarm Due"},
        // Under a day, in the clock window's formats.
        {false, true, kMonday + EncodeTime(10, 15, 0, 0), morning,
         "Tovra Alarm\nNext Alarm: 10:15am\nTime Remaining: 44:40"},
        {false, true, kMonday + EncodeTime(14, 0, 0, 0), morning,
         "Tovra Alarm\nNext Alarm: 2:00pm\nTime Remaining: 4:29:40"},
        {false, true, kMonday + 1 + EncodeTime(0, 5, 0, 0), kMonday + EncodeTime(23, 59, 0, 0),
         "Tovra Alarm\nNext Alarm: 12:05am\nTime Remaining: 6:00\nNo alarm before tomorrow"},
        {false, true, kMonday + 1 + EncodeTime(9, 30, 19, 0), morning,
         "Tovra Alarm\nNext Alarm: 9:30am\nTime Remaining: 23:59:59\nNo alarm before tomorrow"},
        // Not today: the tray says so. A day or more away: the days too, where the clock window shows the time left of a day round.
        {false, true, kMonday + 1 + EncodeTime(9, 30, 20, 0), morning,
         "Tovra Alarm\nNext Alarm: 9:30am\nTime Remaining: 1 day 0:00:00\nNo alarm before tomorrow"},
        {false, true, kMonday + 1 + EncodeTime(9, 35, 20, 0), morning,
         "Tovra Alarm\nNext Alarm: 9:35am\nTime Remaining: 1 day 0:05:00\nNo alarm before tomorrow"},
        {false, true, kMonday + 2 + EncodeTime(15, 0, 0, 0), kMonday,
         "Tovra Alarm\nNext Alarm: 3:00pm\nTime Remaining: 2 days 15:00:00\nNo alarm before tomorrow"},
        {false, true, kMonday + 6 + EncodeTime(9, 0, 0, 0), morning,
         "Tovra Alarm\nNext Alarm: 9:00am\nTime Remaining: 5 days 23:29:40\nNo alarm before tomorrow"},
        // Due, before the tick that fires it: no time left.
        {false, true, kMonday + EncodeTime(9, 30, 0, 0), morning, "Tovra Alarm\nNext Alarm: 9:30am\nTime Remaining: 0:00"},
        // While it is up, the alarm is due now: no time left of a day round.
        {true, true, kMonday + EncodeTime(10, 15, 0, 0), kMonday + EncodeTime(10, 15, 0, 1),
         "ALARM! Tovra Alarm\nNext Alarm: 10:15am"},
        {true, false, 0, kMonday + EncodeTime(10, 15, 0, 1), "ALARM! Tovra Alarm\nNo Alarm Due"},
    };
    const TFormatSettings saved = FormatSettings;
    SetDisplayFormats();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedClock clock(c.now);
        TrayState state;
        state.alarmUp = c.alarmUp;
        state.alarmSet = c.alarmSet;
        state.nextAlarm = c.next;
        EXPECT_EQ(TrayToolTip(state), QString::fromUtf8(c.text));
    }
    FormatSettings = saved;
}

TEST_F(Tray, ShowsTheProgramsIconAndFollowsTheTickUnderThePlatformClock)
{
    Main_Form->AttachTray(m_tray);
    EXPECT_TRUE(m_tray.looks.empty()) << "the icon waits for the clock window to be on the screen";
    Main_Form->TM_Clock->Fire();
    ASSERT_FALSE(m_tray.looks.empty()) << "a clock window not shown brings the icon at the first tick";
    EXPECT_TRUE(m_tray.visible);
    EXPECT_EQ(m_tray.looks.back().icon.cacheKey(), QApplication::windowIcon().cacheKey());
    EXPECT_EQ(m_tray.toolTip(), QStringLiteral("Tovra Alarm\nNo Alarm Due"));

    addAlarm(kMonday + EncodeTime(10, 15, 0, 0));
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(m_tray.toolTip(), QStringLiteral("Tovra Alarm\nNext Alarm: 10:15am\nTime Remaining: 44:40"));
    m_clock.set(kMonday + EncodeTime(10, 14, 1, 0));
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(m_tray.toolTip(), QStringLiteral("Tovra Alarm\nNext Alarm: 10:15am\nTime Remaining: 0:59"));

    // Whatever the taskbar shows.
    Settings->ApplicationCaptionRG->SetItemIndex(2);
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(m_tray.toolTip(), QStringLiteral("Tovra Alarm\nNext Alarm: 10:15am\nTime Remaining: 0:59"));

    Settings->AlarmList->Clear();
    Settings->UpdateCurrentAlarm();
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(m_tray.toolTip(), QStringLiteral("Tovra Alarm\nNo Alarm Due"));
}

TEST_F(Tray, TheIconComesJustAfterTheClockWindowsFirstPaint)
{
    Main_Form->TM_Clock->SetEnabled(false); // only the paint may bring the icon here
    Main_Form->AttachTray(m_tray);
    bool beforePaint = true;
    QTimer::singleShot(0, [&] { beforePaint = m_tray.looks.empty(); });
    Main_Form->show();
    for (int i = 0; i < 100 && m_tray.looks.empty(); ++i)
        QApplication::processEvents();
    EXPECT_TRUE(beforePaint);
    ASSERT_EQ(m_tray.looks.size(), 1u);
    EXPECT_EQ(m_tray.toolTip(), QStringLiteral("Tovra Alarm\nNo Alarm Due"));
    Main_Form->hide();

    // Given to a clock window already on the screen, it shows at once.
    FakeTray second;
    Main_Form->show();
    Main_Form->AttachTray(second);
    EXPECT_EQ(second.looks.size(), 1u);
    EXPECT_FALSE(m_tray.visible) << "the icon given before is let go";
    Main_Form->AttachTray(m_tray); // `second` goes before the clock window
    Main_Form->hide();
}

TEST_F(Tray, FollowsTheApplicationsAnnouncementsBetweenTicks)
{
    Main_Form->AttachTray(m_tray);
    Main_Form->TM_Clock->Fire();
    const std::size_t before = m_tray.looks.size();
    Application->SetTitle(QStringLiteral("Elsewhere"));
    ASSERT_EQ(m_tray.looks.size(), before + 1);
    Application->SetTitle(QStringLiteral("Elsewhere")); // no change, no announcement
    EXPECT_EQ(m_tray.looks.size(), before + 1);

    // While the alarm is up the clock does not tick; the tray still shows the taskbar's "ALARM!".
    addAlarm(kMonday + EncodeTime(10, 15, 0, 0));
    m_clock.set(kMonday + EncodeTime(10, 15, 0, 1));
    QString during;
    QTimer::singleShot(0, [&] {
        during = m_tray.toolTip();
        Alarm_Form->close();
    });
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(during, QStringLiteral("ALARM! Tovra Alarm\nNext Alarm: 10:15am"));
    // The next tick puts the taskbar's text back, and the tray with it.
    m_clock.set(kMonday + EncodeTime(10, 15, 1, 0));
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(m_tray.toolTip(), QStringLiteral("Tovra Alarm\nNext Alarm: 10:30am\nTime Remaining: 14:59"));
}

TEST_F(Tray, ALeftClickHidesAndShowsTheClockWindowAndBringsItBackFromMinimize)
{
    Main_Form->AttachTray(m_tray);
    Main_Form->show();
    ASSERT_TRUE(m_tray.onActivate);

    m_tray.onActivate();
    EXPECT_FALSE(shown(Main_Form));
    EXPECT_TRUE(Application->IsMinimized());
    EXPECT_TRUE(Main_Form->Tray()->State().minimized);
    m_tray.onActivate();
    EXPECT_TRUE(shown(Main_Form));
    EXPECT_FALSE(Application->IsMinimized());

    // The clock window's own Minimize, with no taskbar to come back by.
    Main_Form->Minimize1Click(Main_Form);
    ASSERT_FALSE(shown(Main_Form));
    m_tray.onActivate();
    EXPECT_TRUE(shown(Main_Form));
    EXPECT_FALSE(Application->IsMinimized());

    // A modal window is brought forward, and nothing is hidden from under it.
    bool stillShown = false;
    QTimer::singleShot(0, [&] {
        m_tray.onActivate();
        stillShown = shown(Main_Form) && shown(FR_AboutBox) && !Application->IsMinimized();
        FR_AboutBox->close();
    });
    Main_Form->SpeedButton3Click(Main_Form);
    EXPECT_TRUE(stillShown);
    Main_Form->hide();
}

TEST_F(Tray, TheMenuGivesTheClockWindowsCommandsAndExitClosesAnOpenWindowFirst)
{
    Main_Form->AttachTray(m_tray);
    ASSERT_EQ(m_tray.menu(), Main_Form->Tray()->Menu());
    EXPECT_EQ(menuTexts(), QStringList({"&Settings", "Pause reminders", "&Reset Alarm", "&About", "-", "E&xit"}));

    TAlarmSetting* alarm = addAlarm(kMonday + EncodeTime(9, 31, 0, 0));
    Main_Form->Tray()->ResetItem->trigger();
    EXPECT_EQ(TimeToMSecs(alarm->FNextTime), TimeToMSecs(EncodeTime(9, 45, 20, 0)));

    bool settingsShown = false;
    QTimer::singleShot(0, [&] {
        settingsShown = Settings->isVisible();
        // While it is open, what would open another window is greyed; Exit stays.
        emit m_tray.menu()->aboutToShow();
        EXPECT_FALSE(Main_Form->Tray()->SettingsItem->isEnabled());
        EXPECT_FALSE(Main_Form->Tray()->ResetItem->isEnabled());
        EXPECT_FALSE(Main_Form->Tray()->AboutItem->isEnabled());
        EXPECT_TRUE(Main_Form->Tray()->ExitItem->isEnabled());
        Main_Form->Tray()->ExitItem->trigger();
    });
    Main_Form->Show();
    Main_Form->Tray()->SettingsItem->trigger();
    EXPECT_TRUE(settingsShown);
    EXPECT_FALSE(Settings->isVisible());
    EXPECT_FALSE(Main_Form->isVisible()) << "Exit closes the clock window, which ends the program";
    EXPECT_TRUE(Application->Terminated());

    emit m_tray.menu()->aboutToShow();
    EXPECT_TRUE(Main_Form->Tray()->SettingsItem->isEnabled());
}

namespace
{
/** An autostart entry that only remembers. */
class OnOffAutostart final : public Autostart
{
public:
    bool enabled() const override { return on; }
    bool setEnabled(bool value, QString*) override
    {
        on = value;
        return true;
    }
    bool on = false;
};
} // namespace

TEST_F(Tray, StartAtLoginIsInTheMenuWithAnAutostartServiceAndAgreesWithTheClockWindows)
{
    OnOffAutostart autostart;
    Main_Form->SetAutostart(&autostart);
    Main_Form->AttachTray(m_tray);
    EXPECT_EQ(menuTexts(),
              QStringList({"&Settings", "Pause reminders", "&Reset Alarm", "&About", "Start at login", "-", "E&xit"}));
    QAction* item = m_tray.menu()->actions().at(5); // after the hidden "Resume"
    ASSERT_TRUE(item->isCheckable());

    item->trigger();
    EXPECT_TRUE(autostart.on);
    EXPECT_TRUE(Main_Form->StartAtLogin1->isChecked()) << "the clock window's menu says the same";
    // Changed by another program while this one runs: the menu reads the entry as it opens.
    autostart.on = false;
    emit m_tray.menu()->aboutToShow();
    EXPECT_FALSE(item->isChecked());
    Main_Form->SetAutostart(nullptr);
}

TEST_F(Tray, TheIconGoesWithTheClockWindow)
{
    Main_Form->AttachTray(m_tray);
    m_app->DestroyForms();
    EXPECT_FALSE(m_tray.visible);
    EXPECT_EQ(m_tray.menu(), nullptr);
    EXPECT_FALSE(m_tray.onActivate);
    Application->SetTitle(QStringLiteral("after")); // announcements reach no freed tray
    SUCCEED();
}

TEST(TrayIconService, WithoutATrayTheNullIconIsMade)
{
    // The offscreen platform has no tray, and none can come.
    std::unique_ptr<TrayIcon> icon = MakeTrayIcon();
    EXPECT_NE(dynamic_cast<NullTrayIcon*>(icon.get()), nullptr);
}

TEST(ApplicationAnnouncements, EachRunsOnceForAChangeAndNeverForACallThatChangesNothing)
{
    TApplication app;
    QStringList heard;
    // Each is heard once the change is made.
    app.OnMinimize = [&](TObject* sender) { heard << (sender == &app && app.IsMinimized() ? "minimize" : "minimize?"); };
    app.OnRestore = [&](TObject*) { heard << (app.IsMinimized() ? "restore?" : "restore"); };
    app.OnTitleChange = [&](TObject*) { heard << "title " + app.Title(); };

    app.Restore();
    app.SetTitle(QStringLiteral("One"));
    app.SetTitle(QStringLiteral("One"));
    app.Minimize();
    app.Minimize();
    app.Restore();
    app.SetTitle(QString());
    EXPECT_EQ(heard, QStringList({"title One", "minimize", "restore", "title "}));
}
