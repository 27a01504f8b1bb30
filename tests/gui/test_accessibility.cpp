// SPDX-License-Identifier: MIT
#include "ProgramWindows.h"
#include "app/HeadsUp.h"
#include "app/History_Form.h"
#include "platform/Accessibility.h"
#include "platform/Controls.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <vector>

using namespace vcl;

namespace
{

/** What a screen reader is told of a widget. */
QString accessibleText(QWidget* widget, QAccessible::Text kind)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(kind) : QString();
}

/** The focusable controls of `window` that a screen reader finds without a name, each as its class
 *  and object name; and the spin boxes whose description gives no unit or time. */
QStringList unnamedControls(QWidget* window)
{
    QStringList faults;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // The editor inside a spin box is the spin box for a screen reader.
        if (w->objectName() == QStringLiteral("qt_spinbox_lineedit") || w->isWindow() != (w == window))
            continue;
        const QString what = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        if (w->focusPolicy() != Qt::NoFocus && accessibleText(w, QAccessible::Name).trimmed().isEmpty())
            faults << QStringLiteral("no name: ") + what;
        const QString description = accessibleText(w, QAccessible::Description);
        if (qobject_cast<TSpinEdit*>(w) && !description.contains(QStringLiteral("minutes"))
            && !description.contains(QStringLiteral("seconds")))
            faults << QStringLiteral("no unit: ") + what + QStringLiteral(" \"") + description + u'"';
        if (qobject_cast<TDateTimePicker*>(w) && !description.contains(QStringLiteral("ime")))
            faults << QStringLiteral("no time said: ") + what + QStringLiteral(" \"") + description + u'"';
    }
    return faults;
}

class Accessibility : public ProgramWindows
{
protected:
    void SetUp() override
    {
        ProgramWindows::SetUp();
        openWindows();
    }
};

} // namespace

TEST_F(Accessibility, EveryFocusableControlOfEveryWindowHasANameAndTheSpinBoxesTheirUnits)
{
    // The windows made before a screen reader listens get their texts when it comes; those made
    // after (the history window, the heads-up), at once.
    Alarm_Form->BuildControls();
    ScopedScreenReader reader;
    auto* history = vcl::CreateLoadedForm<THistory_Form>(Main_Form);
    HeadsUp headsUp;
    headsUp.showCountdown(30, QStringLiteral("Stretch"), QRect(0, 0, 800, 600));
    const struct
    {
        const char* window;
        QWidget* widget;
    } windows[] = {
        {"clock window", Main_Form},         {"clock window's menu", Main_Form->MainMenu()},
        {"settings dialog", Settings},       {"alarm window", Alarm_Form},
        {"alarm window's postpone menu", Alarm_Form->MN_Postpone},
        {"about box", FR_AboutBox},          {"history window", history},
        {"heads-up", &headsUp},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        EXPECT_EQ(unnamedControls(w.widget), QStringList());
        EXPECT_FALSE(accessibleText(w.widget, QAccessible::Name).isEmpty());
    }
    for (QMenu* menu : {Main_Form->MainMenu(), Main_Form->PauseMenu(), Alarm_Form->MN_Postpone})
        for (QAction* item : menu->actions())
            EXPECT_TRUE(item->isSeparator() || !item->text().isEmpty()) << menu->objectName().toStdString();
}

TEST_F(Accessibility, TheSettingsDialogSaysWhatItsEditorsSetAndWhatATickInTheListDoes)
{
    ScopedScreenReader reader;
    const struct
    {
        QWidget* control;
        const char* description;
    } cases[] = {
        {Settings->ED_TimeStart, "Time to Start Alarm signals"},
        {Settings->ED_TimeEnd, "Time to end Alarm signals"},
        {Settings->ED_Interval, "Minutes between alarms, in minutes"},
        {Settings->ED_Dismiss, "How many seconds before Alarm is dismissed, in seconds"},
        {Settings->AlarmList, "Each alarm with a tick box: ticked, the alarm is on; unticked, it is off"},
        {Settings->IM_Picture, "The alarm's picture as the alarm window shows it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString() + " " + c.description);
        EXPECT_EQ(accessibleText(c.control, QAccessible::Description), QString::fromUtf8(c.description));
    }
    addAlarm(kMonday + EncodeTime(10, 15, 0, 0));
    const QModelIndex item = Settings->AlarmList->model()->index(0, 0);
    EXPECT_EQ(item.data(Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("Tick to turn this alarm on, untick to turn it off"));
}

TEST_F(Accessibility, TheClocksTextIsReadInWholeMinutesAndToldOfOnlyWhenTheMinuteChanges)
{
    addAlarm(kMonday + EncodeTime(10, 15, 0, 0));
    Settings->WindowCaptionRG->SetItemIndex(3);
    Settings->ApplicationCaptionRG->SetItemIndex(3);
    ScopedScreenReader reader;
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("44:40"));
    EXPECT_EQ(accessibleText(Main_Form->IndicatorLB, QAccessible::Name), QStringLiteral("44 minutes"));
    // A label with a name of its own tells a screen reader of no change of its text (Qt's QLabel):
    // what it is told of are the changes of the name. 9:30:20 to 9:32:30: the text changes every
    // second, its minutes at 9:31:01 and 9:32:01.
    QStringList names{Main_Form->IndicatorLB->accessibleName()};
    QStringList titles{Main_Form->IndicatorGB->title()};
    for (int second = 0; second < 130; ++second) {
        m_clock.advanceMs(1000);
        Main_Form->TM_Clock->Fire();
        if (Main_Form->IndicatorLB->accessibleName() != names.back())
            names << Main_Form->IndicatorLB->accessibleName();
        if (Main_Form->IndicatorGB->title() != titles.back())
            titles << Main_Form->IndicatorGB->title();
    }
    EXPECT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("42:30"));
    EXPECT_EQ(names, (QStringList{"44 minutes", "43 minutes", "42 minutes"}));
    EXPECT_EQ(titles, QStringList{"Time Remaining"});

    // The current time changes once a minute by itself and is read as shown.
    Settings->WindowCaptionRG->SetItemIndex(1);
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(accessibleText(Main_Form->IndicatorLB, QAccessible::Name), QStringLiteral("9:32am"));
}

TEST_F(Accessibility, WithNoScreenReaderTheTickSetsNoNames)
{
    addAlarm(kMonday + EncodeTime(10, 15, 0, 0));
    Settings->WindowCaptionRG->SetItemIndex(3);
    ASSERT_FALSE(ScreenReaderListens());
    Main_Form->TM_Clock->Fire();
    EXPECT_EQ(Main_Form->IndicatorLB->accessibleName(), QString());
}

TEST_F(Accessibility, TheTextsWaitForAScreenReaderAndComeWithIt)
{
    // Each text set makes Qt build the widget's accessible description for good: with nobody to
    // read them, the windows made at start keep theirs aside.
    ASSERT_FALSE(ScreenReaderListens());
    Alarm_Form->BuildControls();
    const QList<QWidget*> controls = {Main_Form->SpeedButton2, Alarm_Form->BT_OK, Settings->ED_Interval};
    for (QWidget* control : controls)
        EXPECT_EQ(control->accessibleName(), QString()) << control->objectName().toStdString();
    {
        ScopedScreenReader reader;
        EXPECT_EQ(Main_Form->SpeedButton2->accessibleName(), QStringLiteral("Setup"));
        EXPECT_EQ(Main_Form->SpeedButton2->accessibleDescription(), QStringLiteral("Change Alarm settings and application options"));
        EXPECT_EQ(Alarm_Form->BT_OK->accessibleName(), QStringLiteral("OK"));
        EXPECT_TRUE(Settings->ED_Interval->accessibleDescription().contains(QStringLiteral("minutes")));
    }
    // Once given, they stay, and a text set later while nobody listens waits again.
    EXPECT_EQ(Main_Form->SpeedButton2->accessibleName(), QStringLiteral("Setup"));
    SetAccessibleTexts(Main_Form->SpeedButton2, QStringLiteral("Later"));
    EXPECT_EQ(Main_Form->SpeedButton2->accessibleName(), QStringLiteral("Setup"));
    ScopedScreenReader reader;
    EXPECT_EQ(Main_Form->SpeedButton2->accessibleName(), QStringLiteral("Later"));
}

TEST_F(Accessibility, TheAlarmWindowIsAnAlertThatSaysItsMessageAndTheTime)
{
    ScopedScreenReader reader;
    TAlarmSetting* alarm = addAlarm(kMonday + EncodeTime(9, 30, 0, 0));
    alarm->FMessage = QStringLiteral("Time to stretch");
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Alarm_Form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::AlertMessage);
    Alarm_Form->show();
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Alarm at 9:30:20: Time to stretch"));
    EXPECT_TRUE(window->text(QAccessible::Description).startsWith(QStringLiteral("It is now 9:30:20. Time to stretch")))
        << window->text(QAccessible::Description).toStdString();
    Alarm_Form->hide();
}

TEST(SpokenTimeRemaining, CountsWholeMinutesAsTheShownTextDoes)
{
    const struct
    {
        int h, m, s;
        const char* spoken;
    } cases[] = {
        {0, 0, 59, "less than a minute"}, {0, 1, 0, "1 minute"},     {0, 1, 59, "1 minute"},
        {0, 44, 40, "44 minutes"},        {1, 0, 0, "1 hour"},       {1, 1, 30, "1 hour 1 minute"},
        {2, 5, 0, "2 hours 5 minutes"},   {23, 59, 59, "23 hours 59 minutes"},
    };
    const TDateTime now = EncodeTime(9, 0, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken);
        const TDateTime next = now + (c.h * 3600.0 + c.m * 60 + c.s) / 86400.0;
        EXPECT_EQ(SpokenTimeRemaining(next, now), QString::fromUtf8(c.spoken));
    }
}
