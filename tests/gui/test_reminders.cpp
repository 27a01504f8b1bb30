// SPDX-License-Identifier: MIT
#include "ProgramWindows.h"
#include "about/About_Form.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "app/ClockTray.h"
#include "app/Control.h"
#include "app/Clock_Form.h"
#include "app/Pause.h"
#include "app/Startup.h"
#include "notify/Alarm_Form_Unit.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "services/AlarmSound.h"
#include "services/HoldSource.h"
#include "settings/Settings_Form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace vcl;

namespace
{

TDateTime at(int hour, int minute, int second = 0)
{
    return kMonday + EncodeTime(hour, minute, second, 0);
}

// Moments are fractions of a day in floating point, so two ways of reaching the same time can
// differ in the last bits. Rounded to milliseconds they compare exactly: 0.5 becomes 43200000.
std::int64_t ms(TDateTime moment)
{
    return std::llround(moment * MSecsPerDay);
}

/** A tray that keeps the last tooltip it was told. */
class ToolTipTray final : public TrayIcon
{
public:
    void show(const TrayLook& look) override { toolTip = look.toolTip; }
    void hide() override {}
    void setMenuSource(std::function<QMenu*()> source) override { menuSource = std::move(source); }
    /** The menu as a tray that shows the icon asks for it; null once none is given. */
    QMenu* menu() const { return menuSource ? menuSource() : nullptr; }
    std::function<QMenu*()> menuSource;
    QString toolTip;
};

class Pausing : public ProgramWindows
{
protected:
    void SetUp() override
    {
        ProgramWindows::SetUp();
        // An earlier test's Exit, run with no main loop, leaves Qt's "quit now" set, which makes
        // every modal loop after it return at once; a main loop's start and end clear it.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        // Must come before open(), since the alarm window relies on a modal loop that really runs.
        QCoreApplication::exec();
        open();
    }

    void open()
    {
        openWindows();
        // Item 3 makes the indicator count down, as in 15:00; item 2 makes it name the alarm's
        // time, as in 9:55am. The tests' expected texts depend on this choice.
        Settings->WindowCaptionRG->SetItemIndex(3);
        Settings->ApplicationCaptionRG->SetItemIndex(3);
    }

    void close() { closeWindows(); }

    /** Exit and start again, with the alarms the file holds. */
    void restartKeepingAlarms()
    {
        // Closing stores the alarms and frees them with their windows, so a TAlarmSetting pointer
        // taken earlier is dead afterwards and must be fetched again through AlarmAt().
        closeWindows();
        m_app = CreateProgramWindows();
        Settings->WindowCaptionRG->SetItemIndex(3);
    }

    /** Ticks at `moment`; true when the alarm window opened (it is closed at once, after `whileOpen`). */
    bool tickAt(TDateTime moment, const std::function<void()>& whileOpen = {})
    {
        m_clock.passTo(moment);
        bool fired = false;
        QTimer watch;
        // An interval of 0 makes the timer fire on each pass of the event loop, so it finds the
        // alarm window whenever that appears.
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // `fired` keeps whileOpen from running twice. The callback may close the window
            // itself, as Postpone() does; the close() that follows leaves the postponement in
            // place.
            if (Alarm_Form->isVisible() && !fired) {
                fired = true;
                if (whileOpen)
                    whileOpen();
                Alarm_Form->close();
            }
        });
        watch.start();
        // Returns only when an alarm it opened has been closed again. Without an alarm no event
        // loop runs here, the timer never fires and the result stays false.
        Main_Form->TM_Clock->Fire();
        return fired;
    }

    QString settingsSection() const
    {
        QFile file(m_config.filePath(QStringLiteral("TovraAlarm.INI")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const qsizetype section = text.indexOf(QLatin1String("[Settings]"));
        // Reads the file as it stands and stores nothing, so a test must call store() or close()
        // first. A missing section gives an empty string; a last section runs to the end of the
        // text.
        return section < 0 ? QString() : text.mid(section, text.indexOf(u'[', section + 1) - section);
    }

    // A member and not a local, so that it outlives the test body and is still there while the
    // fixture tears the windows down.
    ToolTipTray m_tray;
};

} // namespace

TEST(Pause, EndsAfterItsLengthOrAtTheStartOfTomorrowAndSaysWhenInTheClocksFormat)
{
    // FormatSettings is shared by the whole process and this test has no fixture, so the value is
    // saved here and written back on the last line.
    const TFormatSettings saved = FormatSettings;
    SetDisplayFormats();
    struct Case
    {
        PauseLength length;
        TDateTime now;
        TDateTime end;
        const char* text;
    };
    // The edges are a length that crosses midnight, 23:00 plus two hours, and "until tomorrow"
    // chosen at midnight itself, which must give the next midnight and not the present moment.
    const Case cases[] = {
        {PauseLength::HalfHour, at(14, 0, 0), at(14, 30, 0), "Paused until 2:30pm"},
        {PauseLength::Hour, at(9, 30, 20), at(10, 30, 20), "Paused until 10:30am"},
        {PauseLength::TwoHours, at(11, 15, 0), at(13, 15, 0), "Paused until 1:15pm"},
        // Past midnight the time is tomorrow's.
        {PauseLength::TwoHours, at(23, 0, 0), kMonday + 1 + EncodeTime(1, 0, 0, 0), "Paused until 1:00am"},
        {PauseLength::UntilTomorrow, at(9, 30, 20), kMonday + 1, "Paused until tomorrow"},
        {PauseLength::UntilTomorrow, at(23, 59, 59), kMonday + 1, "Paused until tomorrow"},
        {PauseLength::UntilTomorrow, kMonday, kMonday + 1, "Paused until tomorrow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TDateTime end = PauseEnd(c.length, c.now);
        EXPECT_EQ(ms(end), ms(c.end));
        EXPECT_EQ(PausedText(end), QString::fromUtf8(c.text));
        // Takes the end through the stored form and back: local time to UTC, to text, and the same
        // way in reverse.
        const auto back = MomentFromText(MomentToText(LocalToUtcMs(end)));
        ASSERT_TRUE(back.has_value()) << qPrintable(MomentToText(LocalToUtcMs(end)));
        // The text holds whole seconds, so the expected value has its milliseconds cut off by the
        // integer division.
        EXPECT_EQ(ms(UtcMsToLocal(*back)), ms(c.end) / 1000 * 1000);
    }
    // The file keeps the moment with its offset from UTC; the older form without one reads as local time.
    const TDateTime moment = kMonday + 1 + EncodeTime(14, 5, 9, 0);
    // Only the beginning is compared, because the offset that follows depends on the time zone of
    // the machine running the test.
    EXPECT_TRUE(MomentToText(LocalToUtcMs(moment)).startsWith(QStringLiteral("2025-03-04 14:05:09")));
    EXPECT_EQ(MomentFromText(QStringLiteral("2025-03-04 14:05:09")).value_or(0), LocalToUtcMs(moment));
    // Each must be refused outright, not repaired: 30 February must not roll over into March, nor
    // hour 25 into the next day, and text after a valid moment spoils it.
    for (const char* damaged : {"", "tomorrow", "2025-03-04", "2025-02-30 10:00:00", "2025-03-04 25:00:00",
                                "0000-01-01 00:00:00", "2025-03-04 10:00:00 extra", "45720.5",
                                "2025-03-04 10:00:00+25:00", "2025-03-04 10:00:00*01:00"})
        EXPECT_FALSE(MomentFromText(QString::fromUtf8(damaged)).has_value()) << damaged;
    FormatSettings = saved;
}

TEST_F(Pausing, NoAlarmFiresWhileTheWindowTaskbarAndTraySayUntilWhenThenEveryScheduleRestarts)
{
    ToolTipTray& tray = m_tray;
    Main_Form->AttachTray(tray);
    TAlarmSetting* current = addAlarm(at(9, 45, 0));
    TAlarmSetting* other = addAlarm(at(10, 0, 0), 20);
    // Of two alarms the one due first is current, 9:45 before 10:00; the captions checked at the
    // end count down to it.
    ASSERT_EQ(Settings->FCurrentAlarm, current);

    m_clock.passTo(at(9, 30, 0));
    Settings->Model().pause(PauseLength::HalfHour);
    // Said at once, not only from the next tick on.
    EXPECT_EQ(Main_Form->IndicatorGB->title(), QStringLiteral("Paused until"));
    EXPECT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("10:00am"));
    EXPECT_EQ(Application->Title(), QStringLiteral("Paused until 10:00am"));
    EXPECT_EQ(tray.toolTip, QStringLiteral("Tovra Alarm\nPaused until 10:00am"));

    // Both alarms fall due during the pause: neither fires, whatever the caption modes.
    for (const TDateTime moment : {at(9, 30, 21), at(9, 45, 0), at(9, 45, 1), at(9, 52, 0), at(10, 0, 0) - 0.001 / 86400}) {
        // The last moment in the list is one millisecond before ten, 0.001 seconds as a fraction
        // of a day, so the pause is shown to hold right up to its end.
        SCOPED_TRACE(qPrintable(FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), moment)));
        EXPECT_FALSE(tickAt(moment));
        EXPECT_TRUE(Settings->Model().paused());
        EXPECT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("10:00am"));
        EXPECT_EQ(Main_Form->IndicatorGB->title(), QStringLiteral("Paused until"));
        EXPECT_EQ(Application->Title(), QStringLiteral("Paused until 10:00am"));
        EXPECT_EQ(tray.toolTip, QStringLiteral("Tovra Alarm\nPaused until 10:00am"));
    }

    // The tick at its end: every schedule starts afresh from that moment, and the modes come back.
    EXPECT_FALSE(tickAt(at(10, 0, 0)));
    EXPECT_FALSE(Settings->Model().paused());
    // Both alarms came due by the end of the pause, yet neither is made up for: 10:00 plus 15
    // minutes and 10:00 plus 20 minutes are their new times.
    EXPECT_EQ(ms(current->FNextTime), ms(at(10, 15, 0)));
    EXPECT_EQ(ms(other->FNextTime), ms(at(10, 20, 0)));
    EXPECT_EQ(Main_Form->IndicatorGB->title(), QStringLiteral("Time Remaining"));
    EXPECT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("15:00"));
    EXPECT_EQ(Application->Title(), QStringLiteral("15:00"));
    EXPECT_EQ(tray.toolTip, QStringLiteral("Tovra Alarm\nNext Alarm: 10:15am\nTime Remaining: 15:00"));

    // And the alarms fire again as they fall due.
    EXPECT_TRUE(tickAt(at(10, 15, 1)));
}

TEST_F(Pausing, ResumeFromEitherMenuEndsThePauseAndEachMenuOffersWhatApplies)
{
    ToolTipTray& tray = m_tray;
    Main_Form->AttachTray(tray);
    ASSERT_NE(tray.menu(), nullptr);
    TAlarmSetting* alarm = addAlarm(at(9, 45, 0));

    ASSERT_EQ(Main_Form->PauseMenu()->actions().size(), 4);
    QStringList lengths;
    for (const QAction* action : Main_Form->PauseMenu()->actions())
        lengths << action->text();
    EXPECT_EQ(lengths, (QStringList{"30 minutes", "1 hour", "2 hours", "Until tomorrow"}));
    EXPECT_EQ(VisibleMenuTexts(tray.menu()).mid(0, 3), (QStringList{"&Settings", "Pause reminders", "&Reset Alarm"}));

    // Chosen in the tray's menu: it is the clock window's own submenu.
    tray.menu()->actions().at(1)->menu()->actions().at(3)->trigger();
    // Index 3 is "Until tomorrow", which ends at the midnight that begins the next day.
    EXPECT_EQ(ms(Settings->Model().pausedUntil()), ms(kMonday + 1));
    EXPECT_EQ(Application->Title(), QStringLiteral("Paused until tomorrow"));
    EXPECT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("tomorrow"));
    // Emitted by hand as if the user had opened the menu, so that the choice between Pause and
    // Resume is up to date before the texts are read.
    emit Main_Form->MainMenu()->aboutToShow();
    EXPECT_EQ(VisibleMenuTexts(Main_Form->MainMenu()).last(), QStringLiteral("Resume"));
    emit tray.menu()->aboutToShow();
    EXPECT_EQ(VisibleMenuTexts(tray.menu()).mid(0, 3), (QStringList{"&Settings", "Resume", "&Reset Alarm"}));
    EXPECT_TRUE(Main_Form->Store().pending()) << "a pause is stored soon after, as any change";

    m_clock.passTo(at(11, 2, 0));
    Main_Form->Resume1->trigger();
    EXPECT_FALSE(Settings->Model().paused());
    // 11:02 plus the 15 minute interval. The 9:45 occurrence missed during the pause is dropped.
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(11, 17, 0))) << "the schedule starts afresh";
    EXPECT_EQ(Application->Title(), QStringLiteral("15:00"));
    EXPECT_EQ(VisibleMenuTexts(Main_Form->MainMenu()).last(), QStringLiteral("Pause reminders"));
    EXPECT_EQ(VisibleMenuTexts(tray.menu()).at(1), QStringLiteral("Pause reminders"));

    // A pause from the clock window's menu, resumed from the tray's.
    Main_Form->PauseMenu()->actions().at(2)->trigger();
    // Index 2 is "2 hours", counted from the clock's 11:02.
    EXPECT_EQ(ms(Settings->Model().pausedUntil()), ms(at(13, 2, 0)));
    // actions() also counts hidden items: "Pause reminders" keeps index 1 while Resume, at index
    // 2, is the one on show.
    tray.menu()->actions().at(2)->trigger();
    EXPECT_FALSE(Settings->Model().paused());
}

TEST_F(Pausing, APauseIsKeptInTheSettingsSectionAndOneThatHasEndedIsNotTakenUp)
{
    addAlarm(at(9, 45, 0));
    // Without a pause the file has no such key: a program never paused writes what it always wrote.
    Main_Form->Store().store();
    // The file is written by store() here, with the windows still open; the later checks rely on
    // close() to write it.
    EXPECT_FALSE(settingsSection().contains(QLatin1String("PausedUntil"))) << qPrintable(settingsSection());

    Settings->Model().pause(PauseLength::UntilTomorrow);
    close();
    EXPECT_TRUE(settingsSection().contains(QLatin1String("\nPausedUntil=2025-03-04 00:00:00")))
        << qPrintable(settingsSection());

    // A restart later the same day is still paused, and says so from its first tick.
    m_clock.passTo(at(16, 0, 0));
    open();
    EXPECT_EQ(ms(Settings->Model().pausedUntil()), ms(kMonday + 1));
    addAlarm(at(16, 0, 0));
    // The alarm is a second overdue and still does not open, so the pause read from the file is in
    // force and not merely displayed.
    EXPECT_FALSE(tickAt(at(16, 0, 1)));
    EXPECT_EQ(Application->Title(), QStringLiteral("Paused until tomorrow"));
    close();

    // A timed pause is kept too.
    m_clock.passTo(kMonday + 1 + EncodeTime(8, 0, 0, 0));
    open();
    // It is now 8:00 on Tuesday and the stored pause ended at midnight, so loading drops it.
    EXPECT_FALSE(Settings->Model().paused()) << "the pause ended while the program was not running";
    Settings->Model().pause(PauseLength::Hour);
    close();
    EXPECT_TRUE(settingsSection().contains(QLatin1String("\nPausedUntil=2025-03-04 09:00:00")))
        << qPrintable(settingsSection());
    open();
    EXPECT_EQ(ms(Settings->Model().pausedUntil()), ms(kMonday + 1 + EncodeTime(9, 0, 0, 0)));

    // Resumed: the file says there is no pause, rather than keeping the old one.
    Main_Form->Resume1Click(Main_Form);
    close();
    // The line break right after the equals sign matters: it matches an empty value, where the key
    // alone would also match a pause that was kept.
    EXPECT_TRUE(settingsSection().contains(QLatin1String("\nPausedUntil=\n"))) << qPrintable(settingsSection());
    open();
    EXPECT_FALSE(Settings->Model().paused());
}

namespace
{
/** A sound service that counts what it was told. */
class CountingSound final : public AlarmSound
{
public:
    // Plays and stops are counted apart, so a test can tell that the sound began on opening and
    // ended on closing, not both at one point.
    void play() override { ++plays; }
    void stop() override { ++stops; }
    int plays = 0;
    int stops = 0;
};

using AlarmSoundOption = Pausing;
} // namespace

TEST_F(AlarmSoundOption, OffByDefaultAndWhenOnPlaysAsTheAlarmOpensAndStopsAsItCloses)
{
    EXPECT_FALSE(Main_Form->AlarmSound1->isVisible()) << "no sound service, no choice";
    CountingSound sound;
    Main_Form->SetAlarmSound(&sound);
    EXPECT_TRUE(Main_Form->AlarmSound1->isVisible());
    ASSERT_TRUE(Main_Form->AlarmSound1->isCheckable());
    EXPECT_FALSE(Main_Form->AlarmSound1->isChecked());
    // Below the items of its kind; Pause stays last.
    const QStringList texts = VisibleMenuTexts(Main_Form->MainMenu());
    // Counted from the end of the list, so that items added higher up in the menu do not disturb
    // the check.
    EXPECT_EQ(texts.mid(texts.size() - 3), (QStringList{"Sound with alarms", "-", "Pause reminders"}));

    addAlarm(at(9, 45, 0));
    EXPECT_TRUE(tickAt(at(9, 45, 1)));
    // The option is still off, so the alarm opens without a sound although a service is
    // registered.
    EXPECT_EQ(sound.plays, 0);

    Main_Form->AlarmSound1->trigger();
    EXPECT_TRUE(Settings->Model().options().playSound);
    EXPECT_TRUE(Main_Form->Store().pending());
    // Starts at -1, which no count can be, so a callback that never ran is told apart from one
    // that saw zero.
    int playsWhileOpen = -1;
    int stopsWhileOpen = -1;
    // The first alarm was closed at 9:45:01, so this one is due at 10:00:01 and opens on the tick
    // four seconds later.
    EXPECT_TRUE(tickAt(at(10, 0, 5), [&] {
        playsWhileOpen = sound.plays;
        stopsWhileOpen = sound.stops;
    }));
    EXPECT_EQ(playsWhileOpen, 1);
    EXPECT_EQ(stopsWhileOpen, 0);
    EXPECT_EQ(sound.plays, 1);
    // One stop over both alarms: the silent one at 9:45 asked for none.
    EXPECT_EQ(sound.stops, 1);

    // Paused: no alarm, no sound.
    Settings->Model().pause(PauseLength::HalfHour);
    // The last answer came at 10:00:05, so the alarm is due at 10:15:05 and would open on this
    // tick if the pause did not run until 10:30:05.
    EXPECT_FALSE(tickAt(at(10, 15, 10)));
    EXPECT_EQ(sound.plays, 1);
    // The service is a local of this test and the window outlives it, so the pointer has to be
    // withdrawn before the body ends.
    Main_Form->SetAlarmSound(nullptr);
}

TEST_F(AlarmSoundOption, IsKeptInTheSettingsSection)
{
    Main_Form->Store().store();
    EXPECT_FALSE(settingsSection().contains(QLatin1String("AlarmSound"))) << qPrintable(settingsSection());
    CountingSound sound;
    Main_Form->SetAlarmSound(&sound);
    Main_Form->AlarmSound1->trigger();
    close();
    EXPECT_TRUE(settingsSection().contains(QLatin1String("\nAlarmSound=1\n"))) << qPrintable(settingsSection());
    open();
    EXPECT_TRUE(Settings->Model().options().playSound);
    // The tick comes from the stored option alone; the new window has not been given a sound
    // service yet.
    EXPECT_TRUE(Main_Form->AlarmSound1->isChecked());
    // The windows were created anew by open(), so the service must be registered again before the
    // item is used.
    Main_Form->SetAlarmSound(&sound);
    Main_Form->AlarmSound1->trigger();
    EXPECT_FALSE(Settings->Model().options().playSound);
    close();
    EXPECT_TRUE(settingsSection().contains(QLatin1String("\nAlarmSound=0\n"))) << qPrintable(settingsSection());
    open();
    EXPECT_FALSE(Settings->Model().options().playSound);
}

TEST_F(AlarmSoundOption, WithNoSoundServerTheAlarmOpensAsUsualAndNothingIsSaid)
{
    const QByteArray saved = qgetenv("PULSE_SERVER");
    // Set before MakeAlarmSound(), so that the service meets the missing server from the start.
    // The socket path lies in the test's own configuration folder, where nothing listens.
    qputenv("PULSE_SERVER", QByteArray("unix:") + m_config.filePath(QStringLiteral("no-such-server")).toUtf8());
    {
        const std::unique_ptr<AlarmSound> sound = MakeAlarmSound();
        Main_Form->SetAlarmSound(sound.get());
        SetPlaySound(true);
        addAlarm(at(9, 45, 0));
        // Earlier messages are cleared, so that the check below speaks only for the two alarms.
        m_boxes.clear();
        EXPECT_TRUE(tickAt(at(9, 45, 1)));
        EXPECT_TRUE(tickAt(at(10, 0, 5)));
        EXPECT_TRUE(m_boxes.messages().isEmpty());
        // Has to come before the block ends, because the unique_ptr destroys the service there.
        Main_Form->SetAlarmSound(nullptr);
    }
    // A null array means the variable was not set at all, which differs from set but empty; only
    // the first case is undone by removing it.
    if (saved.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", saved);
}

namespace
{
using Postponing = Pausing;

/** Sends a key to `target` as the window system would. */
void key(QWidget* target, int code)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    // sendEvent delivers at once, so the menu has handled the key by the time the call returns,
    // and several calls in a row act in order.
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}
} // namespace

TEST_F(Postponing, EachWayOfClosingTheAlarmDecidesWhenItComesBack)
{
    struct Case
    {
        const char* how;
        std::function<void()> close;
        TDateTime expected; // the alarm's next occurrence once the window closed at 9:45:30
    };
    // Postpone's choice: the default is chosen as the menu opens; Down moves on, Enter accepts.
    const auto postpone = [](int downs) {
        // Captures `downs` by value, since the returned function runs long after this call has
        // ended.
        return [downs] {
            EXPECT_FALSE(Alarm_Form->BT_Postpone->isEnabled()) << "out of reach for the first second, as OK is";
            // Firing the timer by hand ends the first second's lock without waiting for it.
            Alarm_Form->TM_DismissTimer->Fire();
            ASSERT_TRUE(Alarm_Form->BT_Postpone->isEnabled());
            Alarm_Form->BT_Postpone->click();
            ASSERT_TRUE(Alarm_Form->MN_Postpone->isVisible());
            ASSERT_NE(Alarm_Form->MN_Postpone->activeAction(), nullptr);
            EXPECT_EQ(Alarm_Form->MN_Postpone->activeAction()->text(), QStringLiteral("5 minutes"));
            // Each Down moves one entry on from the default: none gives 5 minutes, one gives 10,
            // two give 15.
            for (int i = 0; i < downs; ++i)
                key(Alarm_Form->MN_Postpone, Qt::Key_Down);
            key(Alarm_Form->MN_Postpone, Qt::Key_Return);
        };
    };
    // The answer comes at 9:45:30. OK and the close box restart the 15 minute schedule from there,
    // giving 10:00:30, while Postpone adds its own length, so 5 minutes gives 9:50:30.
    const Case cases[] = {
        {"OK", [] { Alarm_Form->TM_DismissTimer->Fire(); Alarm_Form->BT_OK->click(); }, at(10, 0, 30)},
        {"close box", [] { Alarm_Form->close(); }, at(10, 0, 30)},
        {"Postpone, Enter at once", postpone(0), at(9, 50, 30)},
        {"Postpone 10 minutes", postpone(1), at(9, 55, 30)},
        {"Postpone 15 minutes", postpone(2), at(10, 0, 30)},
        {"Postpone's choice left open, then OK",
         [] {
             Alarm_Form->TM_DismissTimer->Fire();
             Alarm_Form->BT_Postpone->click();
             Alarm_Form->BT_OK->click();
         },
         at(10, 0, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The clock is set back and the list emptied for each case, so no postponement or schedule
        // from the previous one carries over.
        m_clock.passTo(at(9, 44, 0));
        Settings->AlarmList->Clear();
        TAlarmSetting* alarm = addAlarm(at(9, 45, 0));
        m_clock.passTo(at(9, 45, 1));
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(Alarm_Form->isVisible());
            m_clock.passTo(at(9, 45, 30)); // the user answers half a minute later
            c.close();
            if (Alarm_Form->isVisible())
                Alarm_Form->close(); // a failed step must not leave the test waiting
        });
        // Blocks until the timer above has closed the alarm, so the checks that follow see the
        // finished answer.
        Main_Form->TM_Clock->Fire();
        EXPECT_FALSE(Alarm_Form->isVisible());
        EXPECT_FALSE(Alarm_Form->MN_Postpone->isVisible());
        EXPECT_EQ(ms(alarm->FNextTime), ms(c.expected));
    }
}

TEST_F(Postponing, APostponedAlarmCountsDownLikeAnyOtherComesBackThenRestartsItsSchedule)
{
    ToolTipTray& tray = m_tray;
    Main_Form->AttachTray(tray);
    TAlarmSetting* alarm = addAlarm(at(9, 45, 0));
    EXPECT_TRUE(tickAt(at(9, 45, 1), [] { Alarm_Form->Postpone(10); }));
    // Counted from the moment of the answer, 9:45:01, not from the time the alarm was due.
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(9, 55, 1)));

    m_clock.passTo(at(9, 50, 0));
    EXPECT_FALSE(tickAt(at(9, 50, 0)));
    EXPECT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("5:01"));
    EXPECT_EQ(Application->Title(), QStringLiteral("5:01"));
    EXPECT_EQ(tray.toolTip, QStringLiteral("Tovra Alarm\nNext Alarm: 9:55am\nTime Remaining: 5:01"));
    // The other caption mode must follow the postponement too and name its time instead of the
    // time left.
    Settings->WindowCaptionRG->SetItemIndex(2);
    EXPECT_FALSE(tickAt(at(9, 50, 1)));
    EXPECT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("9:55am"));

    // Back when it said, answered with OK: from then on the schedule runs from that moment.
    EXPECT_TRUE(tickAt(at(9, 55, 2)));
    // Answered at 9:55:02, so the usual 15 minutes run from there; the postponement leaves no
    // trace in the schedule.
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(10, 10, 2)));
}

TEST_F(Postponing, PostponeStandsLeftOfOkWhichKeepsItsPlaceAndClearOfTheCountdown)
{
    struct Case
    {
        bool autoDismiss;
        int seconds;
    };
    // No countdown, a short one and one with four digits, which takes the most room beside the
    // button.
    for (const Case c : {Case{false, 0}, Case{true, 10}, Case{true, 1000}}) {
        SCOPED_TRACE(c.seconds);
        m_clock.passTo(at(9, 44, 0));
        Settings->AlarmList->Clear();
        TAlarmSetting* alarm = addAlarm(at(9, 45, 0));
        alarm->FAutoDismiss = c.autoDismiss;
        alarm->FDismissSeconds = c.seconds;
        alarm->FPicture.reset();
        m_clock.passTo(at(9, 45, 1));
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(Alarm_Form->BT_OK->geometry(), QRect(46, 6, 75, 25));
            // BT_OK is placed within Panel2 while BT_Postpone sits in PN_bottom, so OK's rectangle
            // is shifted by the panel's position before the two are compared.
            const QRect ok = Alarm_Form->BT_OK->geometry().translated(Alarm_Form->Panel2->pos());
            const QRect postpone = Alarm_Form->BT_Postpone->geometry();
            EXPECT_EQ(Alarm_Form->BT_Postpone->parentWidget(), Alarm_Form->PN_bottom);
            EXPECT_EQ(postpone.top(), ok.top());
            EXPECT_EQ(postpone.size(), ok.size());
            // QRect::right() is the last column inside the rectangle, so 1 is added to reach the
            // edge and 4 for the gap. With OK starting at 100, Postpone would cover 21 to 95.
            EXPECT_EQ(postpone.right() + 1 + 4, ok.left());
            EXPECT_GE(postpone.left(), 4);
            if (c.autoDismiss) {
                EXPECT_GT(postpone.left(), Alarm_Form->LB_AutodismissTime->geometry().right());
            } else {
                EXPECT_EQ(Alarm_Form->Width(), 250) << "a window without a picture keeps its size";
            }
            EXPECT_EQ(Alarm_Form->LB_AutodismissTime->pos(), QPoint(8, 19));
            Alarm_Form->close();
        });
        Main_Form->TM_Clock->Fire();
    }
}

TEST_F(Postponing, APostponementOutlastsARestartAndEndsWithItsAnswer)
{
    TAlarmSetting* alarm = addAlarm(at(9, 45, 0));
    EXPECT_TRUE(tickAt(at(9, 45, 1), [] { Alarm_Form->Postpone(10); }));
    ASSERT_EQ(ms(alarm->FNextTime), ms(at(9, 55, 1)));
    // Killed, crashed or logged out three minutes later: the store at the change has it.
    m_clock.passTo(at(9, 48, 0));
    // Runs the store that is waiting after the change, without closing the windows, as the program
    // would have done on its own before being cut off.
    Main_Form->Store().runPending();
    const QString stored = [this] {
        QFile file(m_config.filePath(QStringLiteral("TovraAlarm.INI")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }();
    // The whole file is searched, not just the settings section, for the moment in its stored form
    // with the UTC offset.
    EXPECT_TRUE(stored.contains(QStringLiteral("\nPostponedUntil=") + MomentToText(LocalToUtcMs(at(9, 55, 1)))))
        << qPrintable(stored);

    restartKeepingAlarms();
    ASSERT_EQ(Settings->AlarmList->Count(), 1);
    // The old pointer went with the windows that were closed; the alarm read from the file is a
    // new object.
    alarm = Settings->AlarmAt(0);
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(9, 55, 1))) << "the postponement was lost in the restart";
    // The first tick after a start chooses the current alarm; the next shows it.
    EXPECT_FALSE(tickAt(at(9, 49, 59)));
    EXPECT_FALSE(tickAt(at(9, 50, 0)));
    EXPECT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("5:01"));
    EXPECT_TRUE(tickAt(at(9, 55, 2)));
    EXPECT_EQ(ms(alarm->FNextTime), ms(at(10, 10, 2)));

    // Answered, it is no longer in the file: the next start goes by the schedule.
    restartKeepingAlarms();
    // Answered at 9:55:02, so whatever time the schedule gives after the restart must lie later
    // than that.
    EXPECT_GT(ms(Settings->AlarmAt(0)->FNextTime), ms(at(9, 55, 2)));
    EXPECT_FALSE(Settings->Model().postponedUntil(Settings->AlarmAt(0)).has_value());
}

using EventCommandKeys = ProgramWindows;

TEST_F(EventCommandKeys, OnAlarmAndOnAnswerAreReadFromSettingsAndKeptThroughAStore)
{
    {
        // Written before openWindows(), because the settings are read as the windows come up. The
        // block closes the file first, so its contents are on disk by then.
        QFile file(m_config.filePath(QStringLiteral("TovraAlarm.INI")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Settings]\nOnAlarm=notify-send \"Break now\"\nOnAnswer=logger -t tovra\nAlarmCount=0\n");
    }
    openWindows();
    EXPECT_EQ(Main_Form->Model().options().onAlarm, QStringLiteral("notify-send \"Break now\""));
    EXPECT_EQ(Main_Form->Model().options().onAnswer, QStringLiteral("logger -t tovra"));
    closeWindows();
    QFile file(m_config.filePath(QStringLiteral("TovraAlarm.INI")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Checked after a full read and write: the quotes inside the command must come back unchanged,
    // neither stripped nor doubled.
    EXPECT_TRUE(text.contains("OnAlarm=notify-send \"Break now\"")) << text.constData();
    EXPECT_TRUE(text.contains("OnAnswer=logger -t tovra")) << text.constData();
}

TEST_F(EventCommandKeys, WithoutThemNoKeyIsWritten)
{
    openWindows();
    EXPECT_TRUE(Main_Form->Model().options().onAlarm.isEmpty());
    closeWindows();
    QFile file(m_config.filePath(QStringLiteral("TovraAlarm.INI")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // An empty command is left out altogether instead of being written as a key without a value.
    EXPECT_FALSE(text.contains("OnAlarm")) << text.constData();
    EXPECT_FALSE(text.contains("OnAnswer")) << text.constData();
}

namespace
{
/** A call the test starts and ends. */
class FakeCall final : public HoldSource
{
public:
    void watch(bool on, const QStringList&) override { watching = on; }
    // Needs both the watch and the call, so a call has no effect while the option is off. Unlike
    // FakeHold, this fake does not register itself; the test does that on the model.
    QString reason() const override { return watching && inCall ? QStringLiteral("in a call") : QString(); }
    void set(bool on)
    {
        inCall = on;
        if (onChanged)
            onChanged();
    }
    bool watching = false;
    bool inCall = false;
};
} // namespace

TEST_F(Pausing, TheStatusOfTheCommandLineSaysHeldWithTheReason)
{
    FakeCall call;
    Main_Form->Model().setHoldSource(HoldKind::Calls, &call);
    ReminderOptions options = Main_Form->Model().options();
    options.holdCalls = true;
    Main_Form->Model().setOptions(options);
    addAlarm(at(9, 45, 0));
    EXPECT_FALSE(tickAt(at(9, 40, 0)));
    EXPECT_TRUE(StatusJson(Main_Form->Model())[QStringLiteral("held")].isNull());
    call.set(true);
    // The alarm is a second overdue, but the call holds it. The status speaks of "Held" only from
    // here on, when an alarm is really waiting, not merely because a source was registered.
    EXPECT_FALSE(tickAt(at(9, 45, 1)));
    EXPECT_EQ(StatusText(Main_Form->Model()), QStringLiteral("Held: in a call"));
    EXPECT_EQ(StatusJson(Main_Form->Model())[QStringLiteral("held")].toString(), QStringLiteral("in a call"));
    call.set(false);
    EXPECT_TRUE(tickAt(at(9, 45, 3))) << "the held alarm fires once the call ends";
    EXPECT_TRUE(StatusJson(Main_Form->Model())[QStringLiteral("held")].isNull());
    // The fake is a local, so the model must let go of it before the test body ends.
    Main_Form->Model().setHoldSource(HoldKind::Calls, nullptr);
}
