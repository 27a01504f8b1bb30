// SPDX-License-Identifier: MIT
#include "settings/Settings_Form.h"

#include "alarm/TAlarmSettings_Unit.h"
#include "platform/Controls.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>

using namespace vcl;

namespace
{

// Monday 4 March 2024, 10:03.
const TDateTime Today = EncodeDate(2024, 3, 4);
// The date is the whole part and the time the fraction, so the two add up: 10:03 is 603 of 1440
// minutes, or 0.41875. The moment lies on a weekday inside the default alarm's hours of 8:00 to
// 17:00, which is why that alarm is next due later the same day.
const TDateTime Morning = Today + EncodeTime(10, 3, 0, 0);

// Delivers one left-button event synchronously; pos is in the target's own coordinates. Qt reports
// the buttons held after the event, so a release carries none while a press or double click still
// carries the left one.
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Writes a plain picture of the given size; the preview tests depend on the size and not on the
// colour. A failed save marks the test as failed but leaves only this helper, so the caller goes
// on.
void writeBitmap(const QString& path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, "BMP"));
}

// Sends the press and the release straight to the widget, whatever has the focus. The target has
// to outlive the press, because the release goes to it as well. The events carry no text, so they
// suit shortcuts and navigation but type nothing into a field.
void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// Gives each test a freshly built TSettings with a stopped clock, captured message boxes and a
// directory for pictures. The helpers work through the buttons, the list's viewport and the
// pickers, so the form's own handlers run as they would for a user; addBlankRecord is the
// exception and puts a record into the list directly.
class SettingsForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The callback publishes the form through the global Settings, and BuildControls has to
        // follow before a test touches a control. Afterwards the list holds one alarm, the default
        // one.
        form = CreateLoadedForm<TSettings>(nullptr, [](TSettings* s) { Settings = s; });
        form->BuildControls();
        messages.clear(); // the default alarm's picture is usually missing here
    }

    void TearDown() override
    {
        // The form is a plain pointer that the fixture owns, so it is freed here, and the global
        // is cleared so that it does not point at a freed form when the next test starts.
        form->Free();
        Settings = nullptr;
    }

    /** Shows the dialog, so the list has laid out its items for the mouse. */
    void showDialog()
    {
        form->show();
        QApplication::processEvents();
    }

    // Showing comes first because ItemRect needs a laid-out list. The events go to the viewport,
    // which is the widget that receives the mouse in a Qt item view. The middle of the row is
    // clear of the check box, so the row is selected and its mark stays as it is.
    void clickItem(int index)
    {
        showDialog();
        const QPoint at = form->AlarmList->ItemRect(index).center();
        sendMouse(form->AlarmList->viewport(), QEvent::MouseButtonPress, at);
        sendMouse(form->AlarmList->viewport(), QEvent::MouseButtonRelease, at);
    }

    // Sends press, release, double click, release, the sequence Qt delivers for a real double
    // click. The first pair therefore selects the row before the double click acts on it.
    void doubleClickItem(int index)
    {
        clickItem(index);
        const QPoint at = form->AlarmList->ItemRect(index).center();
        sendMouse(form->AlarmList->viewport(), QEvent::MouseButtonDblClick, at);
        sendMouse(form->AlarmList->viewport(), QEvent::MouseButtonRelease, at);
    }

    /** Adds an alarm through the editor and saves it; returns its record. */
    TAlarmSetting* addAlarm(TDateTime start, bool repeating, TDateTime end = 0)
    {
        form->BT_Add->click();
        form->ED_TimeStart->SetTime(start);
        form->ED_TimeEnd->SetTime(end);
        form->CB_Repeating->setChecked(repeating);
        form->ED_TimeStartChange(form); // as the user's edit of the picker would
        form->BT_Save->click();
        // Save may move the row to another place but keeps it selected, so the selection finds the
        // record again. The list owns it, and the pointer is good for as long as the list keeps
        // the record.
        return form->AlarmAt(form->AlarmList->ItemIndex());
    }

    // Looks the record up by address, because a row's index changes when alarms are added, saved
    // or removed. The record itself is not read, so a pointer to a removed alarm can be asked for
    // too; it gives -1.
    int indexOf(const TAlarmSetting* alarm) const
    {
        for (int i = 0; i < form->AlarmList->Count(); ++i)
            if (form->AlarmAt(i) == alarm)
                return i;
        return -1;
    }

    bool onDetailPage() const { return form->PC_Pages->currentWidget() == form->TS_AlarmDetail; }

    /** Puts a record with its construction defaults into the list, as loading would; returns its index. */
    int addBlankRecord()
    {
        auto record = std::make_unique<TAlarmSetting>();
        // The text is taken in a statement of its own, before the move empties record. Within the
        // call below, the order in which the arguments are evaluated would not be certain.
        const QString text = record->Describe();
        return form->AlarmList->Add(text, std::move(record));
    }

    /** Clicks the check box at the left of the item, as a user setting or clearing its mark. */
    void clickCheckBox(int index)
    {
        showDialog();
        const QRect row = form->AlarmList->ItemRect(index);
        // Takes the check box to lie in a square as wide as the row is high. A row 16 pixels high
        // is hit 9 pixels from its left edge.
        const QPoint at(row.left() + row.height() / 2 + 1, row.center().y());
        sendMouse(form->AlarmList->viewport(), QEvent::MouseButtonPress, at);
        sendMouse(form->AlarmList->viewport(), QEvent::MouseButtonRelease, at);
    }

    bool listHoldsAText(const QString& start) const
    {
        for (int i = 0; i < form->AlarmList->Count(); ++i)
            if (form->AlarmList->Strings(i).startsWith(start))
                return true;
        return false;
    }

    QTemporaryDir dir;
    // The message capture and the clock are fixture members, so they are still in force while
    // TearDown frees the form.
    ScopedMessageCapture messages;
    ScopedClock clock{Morning};
    TSettings* form = nullptr;
};

// --- the window as built --------------------------------------------------------------------

TEST_F(SettingsForm, WindowIsBuiltWithItsCaptionSizeAndFont)
{
    EXPECT_EQ(form->Caption(), QStringLiteral("Tovra Alarm Settings"));
    // The designed client size, or more where the fonts at hand need more room.
    EXPECT_GE(form->ClientWidth(), 427);
    EXPECT_GE(form->ClientHeight(), 389);
    EXPECT_EQ(form->Font()->Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form->Font()->Height(), 11);
    EXPECT_EQ(form->Position(), poScreenCenter);
    // The page control covers the whole client area, so the pages' own sizes decide how much room
    // the form needs.
    EXPECT_EQ(form->PC_Pages->geometry(), form->rect());
    EXPECT_EQ(form->PC_Pages->currentWidget(), form->TS_Alarms);
}

// The places are the designed ones; the layout may grow each (its own test checks the arrangement).
TEST_F(SettingsForm, ControlsHaveTheirParentsCaptionsHintsAndAtLeastTheirDesignedSize)
{
    const struct
    {
        const char* name;
        QWidget* widget;
        QWidget* parent;
        // Only the size of this rectangle is compared: exactly for PA_Image and IM_Picture, as a
        // minimum for the other controls. The left and top values are not checked by this test.
        QRect place;
        QString caption;
        QString hint;
    } controls[] = {
        {"GroupBox3", form->GroupBox3, form->TS_Alarms, {0, 0, 417, 281}, "Alarms", ""},
        {"AlarmList", form->AlarmList, form->GroupBox3, {8, 16, 401, 233}, "", ""},
        {"LB_NextAt", form->LB_NextAt, form->GroupBox3, {8, 256, 105, 13}, "", ""},
        {"BT_Add", form->BT_Add, form->GroupBox3, {128, 256, 65, 17}, "Add", ""},
        {"BT_Edit", form->BT_Edit, form->GroupBox3, {200, 256, 65, 17}, "Edit", ""},
        {"BT_Remove", form->BT_Remove, form->GroupBox3, {272, 256, 65, 17}, "Remove", ""},
        {"BT_Test", form->BT_Test, form->GroupBox3, {344, 256, 65, 17}, "Test", ""},
        {"GB_Settings", form->GB_Settings, form->TS_Alarms, {0, 280, 417, 97}, "Settings", ""},
        {"ApplicationCaptionRG", form->ApplicationCaptionRG, form->GB_Settings, {8, 16, 129, 73}, "Taskbar", ""},
        {"WindowCaptionRG", form->WindowCaptionRG, form->GB_Settings, {144, 16, 129, 73}, "Window", ""},
        {"CurrentStatusGB", form->CurrentStatusGB, form->GB_Settings, {280, 16, 129, 73}, "Alert Settings", ""},
        {"CB_AlarmInFront", form->CB_AlarmInFront, form->CurrentStatusGB, {8, 16, 97, 17}, "Alarm In Front", ""},
        {"CB_Agressive", form->CB_Agressive, form->CurrentStatusGB, {24, 32, 97, 17}, "Agressive", ""},
        {"LB_NextAlarm", form->LB_NextAlarm, form->CurrentStatusGB, {2, 58, 125, 13}, "Time of Next Alarm", ""},
        {"GB_Timing", form->GB_Timing, form->TS_AlarmDetail, {0, 0, 417, 105}, "Timing", ""},
        {"Label3", form->Label3, form->GB_Timing, {8, 24, 22, 13}, "Start", ""},
        {"ED_TimeStart", form->ED_TimeStart, form->GB_Timing, {8, 37, 89, 21}, "", "Time to Start Alarm signals"},
        {"CB_Repeating", form->CB_Repeating, form->GB_Timing, {107, 7, 68, 17}, "Repeating", ""},
        {"GB_Repeating", form->GB_Repeating, form->GB_Timing, {101, 10, 161, 57}, "", ""},
        {"Label4", form->Label4, form->GB_Repeating, {8, 13, 35, 13}, "Repeat", ""},
        {"ED_Interval", form->ED_Interval, form->GB_Repeating, {8, 26, 49, 22}, "", "Minutes between alarms"},
        {"Label2", form->Label2, form->GB_Repeating, {64, 13, 45, 13}, "End Time", ""},
        {"ED_TimeEnd", form->ED_TimeEnd, form->GB_Repeating, {64, 26, 89, 21}, "", "Time to end Alarm signals"},
        {"CB_Monday", form->CB_Monday, form->GB_Timing, {272, 16, 73, 17}, "Monday", ""},
        {"CB_Tuesday", form->CB_Tuesday, form->GB_Timing, {272, 32, 73, 17}, "Tuesday", ""},
        {"CB_Wednesday", form->CB_Wednesday, form->GB_Timing, {272, 48, 81, 17}, "Wednesday", ""},
        {"CB_Thursday", form->CB_Thursday, form->GB_Timing, {272, 64, 73, 17}, "Thursday", ""},
        {"CB_Friday", form->CB_Friday, form->GB_Timing, {272, 80, 73, 17}, "Friday", ""},
        {"CB_Saturday", form->CB_Saturday, form->GB_Timing, {352, 16, 60, 17}, "Saturday", ""},
        {"CB_Sunday", form->CB_Sunday, form->GB_Timing, {352, 32, 57, 17}, "Sunday", ""},
        {"GB_Message", form->GB_Message, form->TS_AlarmDetail, {0, 104, 417, 65}, "Message", ""},
        {"ED_Message", form->ED_Message, form->GB_Message, {8, 14, 401, 21}, "", "Alarm Message"},
        {"CB_Dismiss", form->CB_Dismiss, form->GB_Message, {280, 42, 81, 17}, "Auto Dismiss",
         "Should this Alarm automatically dismiss itself?"},
        {"ED_Dismiss", form->ED_Dismiss, form->GB_Message, {368, 40, 41, 22}, "",
         "How many seconds before Alarm is dismissed?"},
        {"GroupBox1", form->GroupBox1, form->TS_AlarmDetail, {0, 168, 417, 188}, "Alarm Image", ""},
        {"ED_Picture", form->ED_Picture, form->GroupBox1, {8, 24, 161, 89}, "", ""},
        {"BT_ChoosePicture", form->BT_ChoosePicture, form->GroupBox1, {104, 116, 64, 21}, "Choose ...", ""},
        {"PA_Image", form->PA_Image, form->GroupBox1, {178, 9, 234, 175}, "", ""},
        {"IM_Picture", form->IM_Picture, form->PA_Image, {88, 24, 77, 121}, "", ""},
        {"BT_Save", form->BT_Save, form->TS_AlarmDetail, {208, 360, 65, 17}, "Save", ""},
        {"BT_Revert", form->BT_Revert, form->TS_AlarmDetail, {280, 360, 65, 17}, "Revert", ""},
        {"BT_Cancel", form->BT_Cancel, form->TS_AlarmDetail, {352, 360, 65, 17}, "Cancel", ""},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.widget, nullptr);
        EXPECT_EQ(c.widget->parentWidget(), c.parent);
        if (c.widget == form->PA_Image || c.widget == form->IM_Picture) {
            EXPECT_EQ(c.widget->size(), c.place.size()); // the preview is fitted to the designed panel
        } else {
            EXPECT_GE(c.widget->width(), c.place.width());
            EXPECT_GE(c.widget->height(), c.place.height());
        }
        EXPECT_EQ(c.widget->toolTip(), c.hint);
        // Where the caption is found depends on the kind of widget: the title of a group box, the
        // text of a button or check box, the text of a label. Pickers, edits and the list match
        // none of these and keep the empty string. IM_Picture is a label too, but it shows a
        // picture and is left out.
        QString caption;
        if (auto* box = qobject_cast<QGroupBox*>(c.widget))
            caption = box->title();
        else if (auto* button = qobject_cast<QAbstractButton*>(c.widget))
            caption = button->text();
        else if (auto* text = qobject_cast<QLabel*>(c.widget); text && c.widget != form->IM_Picture)
            caption = text->text();
        EXPECT_EQ(caption, c.caption);
    }
}

TEST_F(SettingsForm, ControlsStartInTheirInitialStates)
{
    const QStringList modes = {"Application Name", "Current Time", "Time of next alarm", "Time til next alarm"};
    EXPECT_EQ(form->ApplicationCaptionRG->Items(), modes);
    EXPECT_EQ(form->WindowCaptionRG->Items(), modes);
    // The index counts in the order of modes: 3 is "Time til next alarm" and 2 is "Time of next
    // alarm". TabFollowsTheScreenOnBothPages depends on these two values as well.
    EXPECT_EQ(form->ApplicationCaptionRG->ItemIndex(), 3);
    EXPECT_EQ(form->WindowCaptionRG->ItemIndex(), 2);
    EXPECT_FALSE(form->CB_AlarmInFront->isChecked());
    EXPECT_FALSE(form->CB_Agressive->isChecked());
    // As built, this box is enabled although CB_AlarmInFront is clear. The dependence takes effect
    // when CB_AlarmInFront changes, as AgressiveFollowsAlarmInFrontAndKeepsItsMark shows.
    EXPECT_TRUE(form->CB_Agressive->isEnabled());
    EXPECT_TRUE(form->LB_NextAlarm->alignment() & Qt::AlignHCenter);

    EXPECT_EQ(form->ED_Interval->Value(), 15);
    EXPECT_EQ(form->ED_Interval->MinValue(), 1);
    EXPECT_EQ(form->ED_Interval->MaxValue(), 600);
    // The repeat fields start disabled and in the button face colour, to match the clear
    // CB_Repeating. ED_Dismiss starts enabled although CB_Dismiss is clear, and is brought into
    // line when a record is loaded into the editor.
    EXPECT_FALSE(form->ED_Interval->isEnabled());
    EXPECT_EQ(ControlColor(form->ED_Interval), clBtnFace);
    EXPECT_FALSE(form->ED_TimeEnd->isEnabled());
    EXPECT_EQ(ControlColor(form->ED_TimeEnd), clBtnFace);
    EXPECT_EQ(form->ED_Dismiss->Value(), 1);
    EXPECT_EQ(form->ED_Dismiss->MinValue(), 1);
    EXPECT_EQ(form->ED_Dismiss->MaxValue(), 999);
    EXPECT_TRUE(form->ED_Dismiss->isEnabled());
    EXPECT_EQ(ControlColor(form->ED_Dismiss), clWindow);
    EXPECT_TRUE(form->ED_TimeStart->isEnabled());
    for (QCheckBox* box : {form->CB_Repeating, form->CB_Dismiss, form->CB_Monday, form->CB_Sunday})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();

    EXPECT_TRUE(form->BT_Add->isEnabled());
    // Edit and Test are enabled with no row selected, so their handlers have to cope with an index
    // of -1. Remove instead follows the selection.
    EXPECT_TRUE(form->BT_Edit->isEnabled());
    EXPECT_TRUE(form->BT_Test->isEnabled());
    EXPECT_FALSE(form->BT_Remove->isEnabled());
    EXPECT_FALSE(form->BT_Save->isEnabled());
    EXPECT_FALSE(form->BT_Revert->isEnabled());
    EXPECT_FALSE(form->BT_Cancel->isEnabled());
    EXPECT_EQ(form->FCurrentAlarm, nullptr);

    // This is the filter before the dialog has been opened. Opening it puts a list with more
    // formats in front, which ThePictureDialogOffersEveryFormatAndAPngIsPreviewed checks.
    EXPECT_EQ(form->DL_SelectPicture->QtFilter(), QStringLiteral("Bitmap Files (*.bmp)"));
    EXPECT_EQ(form->DL_SelectPicture->DefaultExt(), QStringLiteral("bmp"));
    EXPECT_EQ(form->DL_SelectPicture->Options(), TOpenOptions(ofHideReadOnly | ofPathMustExist | ofFileMustExist));
}

TEST_F(SettingsForm, AnEmptyListGetsTheDefaultAlarmEnabled)
{
    ASSERT_EQ(form->AlarmList->Count(), 1);
    EXPECT_TRUE(form->AlarmList->Checked(0));
    const TAlarmSetting* alarm = form->AlarmAt(0);
    EXPECT_EQ(form->AlarmList->Strings(0), alarm->Describe());
    // Times are fractions of a day held in floating point, so they are compared as whole
    // milliseconds: 8:00 is 28,800,000 and 17:00 is 61,200,000.
    EXPECT_EQ(TimeToMSecs(alarm->FStartTime), 8 * 3'600'000);
    EXPECT_EQ(TimeToMSecs(alarm->FEndTime), 17 * 3'600'000);
    EXPECT_EQ(alarm->FInterval, 15);
    EXPECT_TRUE(alarm->FRepeating);
    EXPECT_EQ(alarm->FMessage, QStringLiteral("Time to stretch"));
    EXPECT_EQ(alarm->FPictureFile, QStringLiteral("Alarm.bmp"));
    EXPECT_EQ(alarm->FDays, MondayToFriday);
    EXPECT_GT(alarm->FNextTime, Morning); // scheduled by Reset
}

// --- the flows and the editor's buttons -----------------------------------------------------

TEST_F(SettingsForm, EachFlowLeavesTheButtonsAndThePageAsExpected)
{
    // Filled in by the "add and save" step and read by later ones, which is why the lambdas
    // capture by reference. The steps form one sequence on one form: each starts from the state
    // the step before has left, so their order matters.
    TAlarmSetting* added = nullptr;
    const struct
    {
        const char* step;
        std::function<void()> act;
        // The expected state after the step: whether Save, Revert, Cancel and Remove are enabled,
        // and whether the editor page is in front. Cancel starts disabled, but once the first step
        // has enabled it, it stays enabled in all the later ones, also on the list page.
        bool save, revert, cancel, remove, detail;
    } steps[] = {
        {"add", [&] { form->BT_Add->click(); }, true, true, true, false, true},
        {"cancel", [&] { form->BT_Cancel->click(); }, false, false, true, false, false},
        {"add and save",
         [&] {
             form->BT_Add->click();
             form->ED_Message->setText(QStringLiteral("Stretch"));
             form->BT_Save->click();
             added = form->AlarmAt(form->AlarmList->ItemIndex());
         },
         // Saved, it stays selected, and what is selected can be removed.
         false, false, true, true, false},
        {"edit unchanged", [&] { form->BT_Edit->click(); }, false, false, true, true, true},
        {"type a message", [&] { form->ED_Message->setText(QStringLiteral("Stand up")); }, true, true, true, true, true},
        // Back to the saved values, and still in the editor.
        {"revert", [&] { form->BT_Revert->click(); }, false, false, true, true, true},
        {"edit, change, save",
         [&] {
             form->BT_Edit->click();
             form->CB_Saturday->setChecked(true);
             form->BT_Save->click();
         },
         false, false, true, true, false},
        {"user selects", [&] { clickItem(indexOf(added)); }, false, false, true, true, false},
        {"test", [&] { form->BT_Test->click(); }, false, false, true, true, false},
        {"remove", [&] { form->BT_Remove->click(); }, false, false, true, false, false},
        {"edit with nothing selected", [&] { form->BT_Edit->click(); }, false, false, true, false, false},
        {"remove with nothing selected", [&] { form->BT_Remove->click(); }, false, false, true, false, false},
        {"test with nothing selected", [&] { form->BT_Test->click(); }, false, false, true, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // Clicking a disabled button does nothing in Qt, so "remove with nothing selected" is
        // stopped by the button itself. Edit and Test stay enabled, and there the handler has to
        // leave the page and the buttons unchanged.
        s.act();
        EXPECT_EQ(form->BT_Save->isEnabled(), s.save);
        EXPECT_EQ(form->BT_Revert->isEnabled(), s.revert);
        EXPECT_EQ(form->BT_Cancel->isEnabled(), s.cancel);
        EXPECT_EQ(form->BT_Remove->isEnabled(), s.remove);
        EXPECT_EQ(onDetailPage(), s.detail);
        // Made a std::string so that the characters are compared and not the addresses of two
        // literals.
        if (std::string(s.step) == "revert") {
            EXPECT_EQ(added->FMessage, QStringLiteral("Stretch")) << "revert must not touch the record";
            EXPECT_EQ(form->ED_Message->text(), QStringLiteral("Stretch"));
        }
    }
    EXPECT_EQ(form->AlarmList->Count(), 1);
    EXPECT_EQ(form->AlarmList->Strings(0), form->AlarmAt(0)->Describe()); // the default alarm is left
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(SettingsForm, AddOpensTheEditorOnAnUnmarkedNewAlarm)
{
    // A marker text: if it is still there after the click, Add has not written a next time for the
    // unsaved alarm.
    form->LB_NextAt->setText(QStringLiteral("before"));
    form->BT_Add->click();

    ASSERT_EQ(form->AlarmList->Count(), 2);
    const int index = form->AlarmList->ItemIndex();
    EXPECT_EQ(index, 0); // "At ..." sorts before the default "From ..."
    // The start time of a new record is 0, which is midnight on day zero of TDateTime, 30 December
    // 1899. The month names are indexed from 0, so 11 is December.
    EXPECT_EQ(form->AlarmList->Strings(index),
              QStringLiteral("At 12:00am on 30 %1 1899").arg(FormatSettings.ShortMonthNames.value(11)));
    EXPECT_FALSE(form->AlarmList->Checked(index));
    // The new alarm has no next time and no mark until it is saved, so it cannot become the
    // current alarm while it is still being edited.
    EXPECT_EQ(form->AlarmAt(index)->FNextTime, 0);
    EXPECT_EQ(form->LB_NextAt->text(), QStringLiteral("before"));
    // The new row is selected, yet Remove stays disabled: an unsaved alarm is taken out by Cancel
    // or by closing. Save then enables the button.
    EXPECT_FALSE(form->BT_Remove->isEnabled());
    EXPECT_EQ(form->FCurrentAlarm, nullptr); // no rescan

    EXPECT_TRUE(onDetailPage());
    EXPECT_EQ(TimeToMSecs(form->ED_TimeStart->Time()), 0);
    EXPECT_EQ(TimeToMSecs(form->ED_TimeEnd->Time()), 0);
    EXPECT_EQ(form->ED_Interval->Value(), 1);
    EXPECT_EQ(form->ED_Interval->Text(), QStringLiteral("1"));
    EXPECT_FALSE(form->CB_Repeating->isChecked());
    const struct
    {
        QCheckBox* box;
        bool set;
    } days[] = {{form->CB_Monday, true},   {form->CB_Tuesday, true}, {form->CB_Wednesday, true},
                {form->CB_Thursday, true}, {form->CB_Friday, true},  {form->CB_Saturday, false},
                {form->CB_Sunday, false}};
    for (const auto& d : days)
        EXPECT_EQ(d.box->isChecked(), d.set) << d.box->text().toStdString();
    EXPECT_EQ(form->ED_Dismiss->Value(), 1);
    EXPECT_FALSE(form->CB_Dismiss->isChecked());
    EXPECT_TRUE(form->ED_Message->text().isEmpty());
    EXPECT_TRUE(form->ED_Picture->toPlainText().isEmpty());
}

TEST_F(SettingsForm, EditFillsTheEditorFromTheRecordAndItsDependentFieldsFollow)
{
    auto record = std::make_unique<TAlarmSetting>();
    record->FStartTime = EncodeTime(6, 45, 0, 0);
    record->FEndTime = EncodeTime(21, 15, 0, 0);
    record->FInterval = 45;
    record->FRepeating = true;
    // One bit for each day, with Sunday as bit 0 and Saturday as bit 6: 0x01 + 0x40 = 0x41.
    record->FDays = 0x41; // Sunday and Saturday
    record->FDismissSeconds = 0;
    record->FAutoDismiss = true;
    record->FMessage = QStringLiteral("Drink water");
    record->FPictureFile = QStringLiteral("nowhere.bmp");
    TAlarmSetting* alarm = record.get();
    // The record pointer was taken above because the move empties record. The row text "x" has
    // nothing to do with the alarm, which shows that the editor is filled from the record and not
    // from the list.
    form->AlarmList->SetItemIndex(form->AlarmList->Add(QStringLiteral("x"), std::move(record)));

    form->BT_Edit->click();

    EXPECT_EQ(TimeToMSecs(form->ED_TimeStart->Time()), TimeToMSecs(alarm->FStartTime));
    EXPECT_EQ(TimeToMSecs(form->ED_TimeEnd->Time()), TimeToMSecs(alarm->FEndTime));
    EXPECT_EQ(form->ED_Interval->Value(), 45);
    EXPECT_TRUE(form->CB_Repeating->isChecked());
    EXPECT_TRUE(form->ED_TimeEnd->isEnabled());
    EXPECT_EQ(ControlColor(form->ED_TimeEnd), clWindow);
    EXPECT_TRUE(form->ED_Interval->isEnabled());
    EXPECT_EQ(ControlColor(form->ED_Interval), clWindow);
    for (QCheckBox* box : {form->CB_Monday, form->CB_Tuesday, form->CB_Wednesday, form->CB_Thursday, form->CB_Friday})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    EXPECT_TRUE(form->CB_Saturday->isChecked());
    EXPECT_TRUE(form->CB_Sunday->isChecked());
    EXPECT_EQ(form->ED_Dismiss->Value(), 1); // 0 is clamped into the field's range
    EXPECT_TRUE(form->CB_Dismiss->isChecked());
    EXPECT_TRUE(form->ED_Dismiss->isEnabled());
    EXPECT_EQ(form->ED_Message->text(), QStringLiteral("Drink water"));
    EXPECT_EQ(form->ED_Picture->toPlainText(), QStringLiteral("nowhere.bmp"));
    // Save is enabled here because filling the editor changed its controls. Opening a record that
    // the editor already shows leaves it disabled, as in the "edit unchanged" step of the flow
    // test.
    EXPECT_TRUE(form->BT_Save->isEnabled());

    // Another record without repeating or auto dismissal switches the fields off again.
    form->BT_Cancel->click();
    // A record with construction defaults has neither repeating nor auto dismissal set, so loading
    // it must disable the fields the previous record enabled. Without that, the state of the last
    // alarm would carry over to this one.
    form->AlarmList->SetItemIndex(form->AlarmList->Add(QStringLiteral("y"), std::make_unique<TAlarmSetting>()));
    form->BT_Edit->click();
    EXPECT_FALSE(form->ED_TimeEnd->isEnabled());
    EXPECT_EQ(ControlColor(form->ED_TimeEnd), clBtnFace);
    EXPECT_FALSE(form->ED_Interval->isEnabled());
    EXPECT_FALSE(form->ED_Dismiss->isEnabled());
    EXPECT_EQ(ControlColor(form->ED_Dismiss), clBtnFace);
}

TEST_F(SettingsForm, SaveWritesTheEditorIntoTheRecordAsTimesOfDay)
{
    form->BT_Add->click();
    // Fetched before Save, because saving can sort the row to another index while the record stays
    // the same object.
    TAlarmSetting* alarm = form->AlarmAt(form->AlarmList->ItemIndex());
    // The pickers hold today's date; only their time of day may reach the record.
    form->ED_TimeStart->SetTime(EncodeTime(9, 30, 0, 0));
    form->ED_TimeEnd->SetTime(EncodeTime(16, 0, 0, 0));
    form->ED_Interval->SetValue(30);
    form->CB_Monday->setChecked(false);
    form->CB_Sunday->setChecked(true);
    form->CB_Dismiss->setChecked(true);
    form->ED_Dismiss->SetValue(20);
    form->ED_Message->setText(QStringLiteral("Look away"));

    form->BT_Save->click();

    // A value below 1.0 has no whole days in it, so the picker's date has been dropped. The
    // milliseconds in the next check then confirm the time itself.
    EXPECT_LT(alarm->FStartTime, 1.0);
    EXPECT_EQ(TimeToMSecs(alarm->FStartTime), TimeToMSecs(EncodeTime(9, 30, 0, 0)));
    // Repeating is clear, yet the end time and interval shown are stored.
    EXPECT_FALSE(alarm->FRepeating);
    EXPECT_LT(alarm->FEndTime, 1.0);
    EXPECT_EQ(TimeToMSecs(alarm->FEndTime), TimeToMSecs(EncodeTime(16, 0, 0, 0)));
    EXPECT_EQ(alarm->FInterval, 30);
    // Monday is bit 1, and clearing it while setting Sunday turns the weekdays 0x3E into 0x3D:
    // bits 0, 2, 3, 4 and 5.
    EXPECT_EQ(alarm->FDays, TDaySet(0x3D)); // Sunday, Tuesday .. Friday
    EXPECT_TRUE(alarm->FAutoDismiss);
    EXPECT_EQ(alarm->FDismissSeconds, 20);
    EXPECT_EQ(alarm->FMessage, QStringLiteral("Look away"));
    EXPECT_GE(alarm->FNextTime, Morning); // Reset scheduled it afresh
    EXPECT_FALSE(onDetailPage());
    // Rescanned: the default alarm, later today, comes before this one, tomorrow at 9:30.
    EXPECT_EQ(form->FCurrentAlarm, form->AlarmAt(indexOf(alarm) == 0 ? 1 : 0));
}

TEST_F(SettingsForm, SaveSortsTheAlarmWhereTheNextStartLoadsItKeepsItSelectedAndSetsTheMark)
{
    form->BT_Add->click(); // "At 12:00am ..." lands before the default "From 8:00am ..."
    ASSERT_EQ(form->AlarmList->ItemIndex(), 0);
    TAlarmSetting* alarm = form->AlarmAt(0);
    form->ED_TimeStart->SetTime(EncodeTime(9, 0, 0, 0));
    form->ED_TimeEnd->SetTime(EncodeTime(12, 0, 0, 0));
    form->CB_Repeating->setChecked(true); // "From 9:00am ..." sorts after "From 8:00am ..."

    form->BT_Save->click();

    // The same record, in the place its new text sorts to, as the next start will list it.
    EXPECT_EQ(form->AlarmAt(1), alarm);
    EXPECT_EQ(form->AlarmList->Strings(1), alarm->Describe());
    EXPECT_TRUE(form->AlarmList->Strings(0).startsWith(QStringLiteral("From 8:00am")));
    EXPECT_TRUE(form->AlarmList->Strings(1).startsWith(QStringLiteral("From 9:00am")));
    EXPECT_EQ(form->AlarmList->ItemIndex(), 1);
    EXPECT_TRUE(form->AlarmList->Checked(1));
    EXPECT_TRUE(form->BT_Remove->isEnabled()) << "a row shown selected can be removed";
    // The quoted part of the format is literal text and nn stands for the minutes, giving text
    // such as "12:00am on 30 Dec".
    EXPECT_EQ(form->LB_NextAt->text(), FormatDateTime(QStringLiteral("h:nnam/pm\" on \"dd mmm"), alarm->FNextTime));
}

TEST_F(SettingsForm, ListIsInTextOrderNotTimeOrder)
{
    addAlarm(EncodeTime(10, 0, 0, 0), true, EncodeTime(11, 0, 0, 0));
    addAlarm(EncodeTime(23, 0, 0, 0), false);
    addAlarm(EncodeTime(7, 0, 0, 0), false);

    // Keeps the first two words of each row, such as "From 10:00am". The order is by characters:
    // "At" comes before "From", and within each group a leading 1 comes before 7 or 8, so 11:00pm
    // stands ahead of 7:00am.
    QStringList starts;
    for (int i = 0; i < form->AlarmList->Count(); ++i)
        starts << form->AlarmList->Strings(i).section(QLatin1Char(' '), 0, 1);
    // New items are placed by their "At 12:00am" text and keep that place after Save.
    EXPECT_EQ(starts.join(QStringLiteral(" | ")), QStringLiteral("At 11:00pm | At 7:00am | From 10:00am | From 8:00am"));
}

TEST_F(SettingsForm, UserSelectionShowsTheNextTimeAndDoubleClickEdits)
{
    // The blank record reads "At 12:00am ..." and so sorts ahead of the default "From 8:00am ...";
    // the default alarm moves to index 1.
    ASSERT_EQ(addBlankRecord(), 0);
    clickItem(0);
    const QString dec = FormatSettings.ShortMonthNames.value(11);
    EXPECT_EQ(form->LB_NextAt->text(), QStringLiteral("12:00am on 30 ") + dec);
    EXPECT_TRUE(form->BT_Remove->isEnabled());

    clickItem(1); // the default alarm
    EXPECT_EQ(form->LB_NextAt->text(),
              FormatDateTime(QStringLiteral("h:nnam/pm\" on \"dd mmm"), form->AlarmAt(1)->FNextTime));

    // Double-clicking does what Edit does for the selected row. The page then goes back to the
    // list when the dialog is shown again, so a showing does not begin in an editor left open
    // earlier.
    doubleClickItem(1);
    EXPECT_TRUE(onDetailPage());
    EXPECT_EQ(form->ED_Message->text(), QStringLiteral("Time to stretch"));

    form->show(); // every showing starts on the list
    form->hide();
    form->show();
    QApplication::processEvents();
    EXPECT_FALSE(onDetailPage());
}

TEST_F(SettingsForm, TestMakesTheSelectedAlarmDueHalfASecondLaterOnlyIfItIsEnabled)
{
    const struct
    {
        const char* name;
        bool enabled;
    } cases[] = {{"enabled", true}, {"disabled", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->AlarmList->SetChecked(0, c.enabled);
        form->AlarmList->SetItemIndex(0);
        TAlarmSetting* alarm = form->AlarmAt(0);

        form->BT_Test->click();

        // The whole part must be today's date. Subtracting Today then leaves the time of day,
        // 10:03:00.500 or 36,180,500 ms, for the comparison below.
        EXPECT_EQ(std::floor(alarm->FNextTime), Today);
        EXPECT_EQ(TimeToMSecs(alarm->FNextTime - Today), TimeToMSecs(EncodeTime(10, 3, 0, 500)));
        // Test schedules a disabled alarm as well, but the search for the current alarm passes
        // over it. It is the only one in the list, so nothing is current.
        EXPECT_EQ(form->FCurrentAlarm, c.enabled ? alarm : nullptr);
        if (c.enabled) {
            // For the length of this block the clock stands at 10:03:01, half a second past the
            // scheduled moment, so the alarm has become due.
            ScopedClock later(Morning + EncodeTime(0, 0, 1, 0));
            EXPECT_TRUE(alarm->IsDue());
        }
    }
}

TEST_F(SettingsForm, RemovingTheCurrentAlarmLeavesNoReferenceAndPicksTheNextAtOnce)
{
    TAlarmSetting* other = addAlarm(EncodeTime(13, 0, 0, 0), false);
    // There are just two rows, so the default alarm is at whichever index the added one is not.
    TAlarmSetting* first = form->AlarmAt(indexOf(other) == 0 ? 1 : 0);
    clickItem(indexOf(first));
    // Makes the default alarm due at 10:03:00.5, ahead of the other one at 13:00, so that the
    // alarm about to be removed is the current one.
    form->BT_Test->click();
    ASSERT_EQ(form->FCurrentAlarm, first);

    form->BT_Remove->click();

    EXPECT_EQ(form->AlarmList->Count(), 1);
    EXPECT_EQ(form->AlarmList->ItemIndex(), -1);
    // FCurrentAlarm is a plain pointer to a record in the list. Removing that record has to
    // replace it within the same click, here by the 13:00 alarm, and by null once the list is
    // empty.
    EXPECT_EQ(form->FCurrentAlarm, other);
    EXPECT_FALSE(form->BT_Remove->isEnabled());

    clickItem(0);
    form->BT_Remove->click();
    EXPECT_EQ(form->AlarmList->Count(), 0);
    EXPECT_EQ(form->FCurrentAlarm, nullptr);
}

TEST_F(SettingsForm, AClickOnAnItemsCheckBoxSelectsThatItemSoTheButtonsActOnIt)
{
    TAlarmSetting* other = addAlarm(EncodeTime(13, 0, 0, 0), false);
    ASSERT_EQ(indexOf(other), 0); // "At 1:00pm" before the default "From 8:00am"
    TAlarmSetting* preset = form->AlarmAt(1);
    // Selects the other row first, so that the click on the check box has a selection to move. If
    // it only toggled the mark, the Remove at the end would take out the wrong alarm.
    clickItem(0);
    ASSERT_EQ(form->AlarmList->ItemIndex(), 0);

    clickCheckBox(1);

    EXPECT_FALSE(form->AlarmList->Checked(1)) << "the click must still toggle the mark";
    EXPECT_EQ(form->AlarmList->ItemIndex(), 1);
    EXPECT_TRUE(form->BT_Remove->isEnabled());
    EXPECT_EQ(form->LB_NextAt->text(), FormatDateTime(QStringLiteral("h:nnam/pm\" on \"dd mmm"), preset->FNextTime));

    form->BT_Edit->click();
    EXPECT_EQ(form->ED_Message->text(), QStringLiteral("Time to stretch"));
    // Leaves the editor so that Remove acts on the list again. The record that goes is the one
    // whose box was clicked, and other is left as the single row.
    form->BT_Cancel->click();
    form->BT_Remove->click();
    ASSERT_EQ(form->AlarmList->Count(), 1);
    EXPECT_EQ(form->AlarmAt(0), other);
}

TEST_F(SettingsForm, LeavingTheEditorOfANewAlarmWithoutSaveLeavesNoEntryBehind)
{
    const struct
    {
        const char* how;
        std::function<void()> leave;
    } ways[] = {
        {"Cancel", [&] { form->BT_Cancel->click(); }},
        {"close box, its edit discarded", [&] {
             // The answer is queued before close is called, because the question is asked and
             // answered inside that call.
             messages.answerNext(TMsgDlgBtn::mbDiscard);
             form->close();
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        showDialog();
        // Selects the default alarm before Add. After leaving, the selection must be -1 and not
        // fall back to this row, so that neither Edit nor Remove acts on an alarm the user has not
        // picked.
        clickItem(0);
        form->BT_Add->click();
        ASSERT_EQ(form->AlarmList->Count(), 2);
        form->ED_Message->setText(QStringLiteral("half done"));

        w.leave();
        showDialog(); // the close box hid it

        EXPECT_EQ(form->AlarmList->Count(), 1);
        EXPECT_FALSE(listHoldsAText(QStringLiteral("At 12:00am")));
        EXPECT_EQ(form->AlarmAt(0)->FMessage, QStringLiteral("Time to stretch"));
        EXPECT_EQ(form->AlarmList->ItemIndex(), -1);
        EXPECT_FALSE(form->BT_Remove->isEnabled());
        EXPECT_FALSE(onDetailPage());
        EXPECT_FALSE(form->BT_Save->isEnabled());
        EXPECT_FALSE(form->BT_Revert->isEnabled());
        // Nothing is selected, so Edit does nothing.
        form->BT_Edit->click();
        EXPECT_FALSE(onDetailPage());
    }

    // Saved once, the new alarm is the user's: a later Cancel keeps it.
    form->BT_Add->click();
    form->ED_Message->setText(QStringLiteral("Stretch"));
    form->BT_Save->click();
    // The alarm was saved once before, so this Cancel drops only the edit. The close that follows
    // finds the list page in front and asks nothing.
    form->BT_Edit->click();
    form->BT_Cancel->click();
    form->close();
    EXPECT_EQ(form->AlarmList->Count(), 2);
    EXPECT_TRUE(form->AlarmAt(0)->FMessage == QStringLiteral("Stretch")
                || form->AlarmAt(1)->FMessage == QStringLiteral("Stretch"));
}

TEST_F(SettingsForm, ClosingWithUnsavedEditsAsksWhetherToSaveThemAndDoesWhatTheAnswerSays)
{
    const struct
    {
        const char* how;
        TMsgDlgBtn answer;
        bool closed;
        const char* recordMessage;
    } cases[] = {
        {"close box", TMsgDlgBtn::mbSave, true, "edited"},
        {"close box", TMsgDlgBtn::mbDiscard, true, "Time to stretch"},
        {"close box", TMsgDlgBtn::mbCancel, false, "Time to stretch"},
        {"Escape", TMsgDlgBtn::mbSave, true, "edited"},
        {"Escape", TMsgDlgBtn::mbDiscard, true, "Time to stretch"},
        {"Escape", TMsgDlgBtn::mbCancel, false, "Time to stretch"},
    };
    for (const auto& c : cases) {
        // The way of closing repeats with different answers, so the trace names both to tell the
        // cases apart.
        SCOPED_TRACE(std::string(c.how) + ", answered " + std::to_string(int(c.answer)));
        TAlarmSetting* alarm = form->AlarmAt(0);
        // Sets the message back, since the cases share one record and an earlier one answered with
        // Save has left "edited" in it.
        alarm->FMessage = QStringLiteral("Time to stretch");
        form->AlarmList->SetItemIndex(0);
        showDialog();
        form->BT_Edit->click();
        form->ED_Message->setText(QStringLiteral("edited"));
        messages.clear();
        messages.answerNext(c.answer);

        if (std::string(c.how) == "Escape")
            pressKey(form->ED_Message, Qt::Key_Escape);
        else
            form->close();

        ASSERT_EQ(messages.messages().size(), 1);
        const ShownMessage& box = messages.messages()[0];
        EXPECT_EQ(box.type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(box.buttons, (QList<TMsgDlgBtn>{TMsgDlgBtn::mbSave, TMsgDlgBtn::mbDiscard, TMsgDlgBtn::mbCancel}));
        EXPECT_EQ(box.defaultButton, TMsgDlgBtn::mbSave) << "Enter saves";
        // The two values must differ: the form is visible exactly when the case says it was not
        // closed.
        EXPECT_NE(form->isVisible(), c.closed);
        EXPECT_EQ(alarm->FMessage, QString::fromUtf8(c.recordMessage));
        if (!c.closed) {
            EXPECT_TRUE(onDetailPage()) << "Cancel goes back to the edit";
            EXPECT_EQ(form->ED_Message->text(), QStringLiteral("edited"));
            // The dialog is still open in the editor here. Cancel drops the edit without a
            // question and hide puts the form away, so the next case starts from a closed dialog.
            form->BT_Cancel->click();
            form->hide();
        }
    }

    // Nothing to ask: the editor shows what it was opened with, also after an edit typed back by
    // hand, and a new alarm nobody touched (which goes, as it never was saved).
    const struct
    {
        const char* what;
        std::function<void()> open;
    } unchanged[] = {
        {"opened and left", [&] { form->BT_Edit->click(); }},
        {"edited back",
         [&] {
             form->BT_Edit->click();
             form->ED_Message->setText(QStringLiteral("x"));
             // Typing back the saved text leaves nothing to save. The decision to ask therefore
             // rests on comparing the values, and an edit that took place in between does not
             // count.
             form->ED_Message->setText(form->AlarmAt(0)->FMessage);
         }},
        {"a new alarm untouched", [&] { form->BT_Add->click(); }},
    };
    for (const auto& u : unchanged) {
        SCOPED_TRACE(u.what);
        form->AlarmList->SetItemIndex(0);
        showDialog();
        u.open();
        ASSERT_TRUE(onDetailPage());
        messages.clear();
        form->close();
        EXPECT_TRUE(messages.messages().isEmpty());
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->AlarmList->Count(), 1);
    }

    // A new alarm with an edit, saved from the box: the user's, enabled.
    showDialog();
    form->BT_Add->click();
    form->ED_Message->setText(QStringLiteral("new one"));
    form->ED_Picture->setPlainText(QStringLiteral("elsewhere.bmp"));
    messages.clear();
    // No answer is queued for this closing. The edit is saved, which is what the box's default
    // button stands for.
    form->close();
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(form->AlarmList->Count(), 2);
    const int added = form->AlarmList->Strings(0).startsWith(QStringLiteral("At")) ? 0 : 1;
    EXPECT_EQ(form->AlarmAt(added)->FMessage, QStringLiteral("new one"));
    EXPECT_TRUE(form->AlarmList->Checked(added));
}

// The platform's own box, answered from the keyboard as a user would.
TEST(SettingsCloseBox, EnterInTheBoxSavesAndEscapeGoesBackToTheEdit)
{
    ScopedClock clock{Morning};
    // Captures messages only while the form loads and builds its controls. It sits in an optional
    // so that it can be ended by reset before the loop, where the real message box has to appear.
    std::optional<ScopedMessageCapture> loading(std::in_place);
    TSettings* form = CreateLoadedForm<TSettings>(nullptr, [](TSettings* s) { Settings = s; });
    form->BuildControls();
    loading.reset();
    const struct
    {
        int key;
        bool closed;
        const char* message;
    } cases[] = {{Qt::Key_Escape, false, "Time to stretch"}, {Qt::Key_Return, true, "by Enter"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        form->AlarmList->SetItemIndex(0);
        form->show();
        form->BT_Edit->click();
        form->ED_Message->setText(QStringLiteral("by Enter"));
        QString asked;
        QList<QString> buttons;
        // close does not return until the box is answered, so the key press has to be set up
        // beforehand. The timer fires inside the box's own event loop, when the box is the active
        // modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // If another widget or none is active, asked stays empty and the check after close
            // reports it.
            if (!box)
                return;
            asked = box->text();
            // The ampersand that marks a button's shortcut letter is taken out, so that the names
            // compare as plain words.
            for (QAbstractButton* b : box->buttons())
                buttons << b->text().remove(u'&');
            pressKey(box, c.key);
        });
        // Closes a box that is still open after five seconds, so that the test fails instead of
        // waiting for ever.
        QTimer::singleShot(5000, [] { // only if the box was not answered
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        form->close();
        EXPECT_FALSE(asked.isEmpty());
        EXPECT_TRUE(buttons.contains(QStringLiteral("Save")) && buttons.contains(QStringLiteral("Cancel")))
            << buttons.join(u',').toStdString();
        EXPECT_NE(form->isVisible(), c.closed);
        EXPECT_EQ(form->AlarmAt(0)->FMessage, QString::fromUtf8(c.message));
    }
    // Captures messages again for the end of the test, so that hiding and freeing the form cannot
    // open a real box that nobody answers.
    ScopedMessageCapture closing;
    form->hide();
    form->Free();
    Settings = nullptr;
}

TEST_F(SettingsForm, RevertPutsBackTheSavedValuesAndStaysInTheEditorWhileCancelLeavesIt)
{
    TAlarmSetting* alarm = form->AlarmAt(0);
    // Kept to show at the end that Revert has changed the editor alone; the record's own
    // description has to stay the same.
    const QString describedBefore = alarm->Describe();
    form->AlarmList->SetItemIndex(0);
    showDialog();
    form->BT_Edit->click();
    form->ED_TimeStart->SetTime(EncodeTime(6, 45, 0, 0));
    form->CB_Repeating->setChecked(false);
    form->CB_Saturday->setChecked(true);
    form->CB_Dismiss->setChecked(true);
    form->ED_Message->setText(QStringLiteral("edited"));
    form->ED_Picture->setPlainText(QStringLiteral("other.bmp"));
    // Makes sure the edits count as changes, since the same question answered with false after
    // Revert would otherwise prove nothing.
    ASSERT_TRUE(form->EditorChanged());

    form->BT_Revert->click();

    EXPECT_TRUE(onDetailPage());
    EXPECT_FALSE(form->EditorChanged());
    EXPECT_EQ(TimeToMSecs(form->ED_TimeStart->Time()), TimeToMSecs(alarm->FStartTime));
    EXPECT_TRUE(form->CB_Repeating->isChecked());
    EXPECT_TRUE(form->ED_Interval->isEnabled()) << "the dependent fields follow the values put back";
    EXPECT_FALSE(form->CB_Saturday->isChecked());
    EXPECT_FALSE(form->CB_Dismiss->isChecked());
    EXPECT_EQ(form->ED_Message->text(), alarm->FMessage);
    EXPECT_EQ(form->ED_Picture->toPlainText(), alarm->FPictureFile);
    EXPECT_FALSE(form->BT_Save->isEnabled());
    EXPECT_FALSE(form->BT_Revert->isEnabled());
    EXPECT_TRUE(form->BT_Cancel->isEnabled());
    EXPECT_EQ(alarm->Describe(), describedBefore);

    // Editing goes on from the values put back.
    form->ED_Message->setText(QStringLiteral("after revert"));
    EXPECT_TRUE(form->BT_Save->isEnabled());
    form->BT_Cancel->click();
    EXPECT_FALSE(onDetailPage());
    // Cancel after further typing must not let the text reach the record: Revert ends neither the
    // editing nor the protection of the saved values.
    EXPECT_NE(alarm->FMessage, QStringLiteral("after revert"));

    // A new alarm goes back to its defaults and stays, still unsaved; Cancel takes it out.
    form->BT_Add->click();
    form->ED_Message->setText(QStringLiteral("half done"));
    form->BT_Revert->click();
    EXPECT_TRUE(onDetailPage());
    EXPECT_EQ(form->ED_Message->text(), QString());
    // Reverting a new alarm clears the typed text but keeps its row, as the editor is still open
    // on it. It goes with the Cancel that follows, and the count returns to 1.
    EXPECT_EQ(form->AlarmList->Count(), 2);
    form->BT_Cancel->click();
    EXPECT_EQ(form->AlarmList->Count(), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(SettingsForm, RemoveCanBeUndoneForAWhileByUndoOrCtrlZ)
{
    TAlarmSetting* other = addAlarm(EncodeTime(13, 0, 0, 0), false);
    TAlarmSetting* preset = form->AlarmAt(indexOf(other) == 0 ? 1 : 0);
    // The mark is cleared so that Undo has something other than the usual enabled state to
    // restore. It also leaves the 13:00 alarm as the current one throughout the cases below.
    form->AlarmList->SetChecked(indexOf(preset), false);
    showDialog();
    const struct
    {
        const char* how;
        std::function<void()> undo;
    } ways[] = {
        {"Undo", [&] { form->BT_Undo->click(); }},
        {"Ctrl+Z on the list", [&] { pressKey(form->AlarmList, Qt::Key_Z, Qt::ControlModifier); }},
        {"Ctrl+Z on a radio item",
         [&] { pressKey(form->WindowCaptionRG->findChildren<QRadioButton*>().value(0), Qt::Key_Z, Qt::ControlModifier); }},
        {"Undo just before the time is up", [&] {
             // Advances the clock to one millisecond before the limit and fires the timer by hand.
             // The handler has to look at the clock and not take the timer's word that the time is
             // up.
             clock.advanceMs(TSettings::UndoMs - 1);
             form->TM_Undo->Fire(); // a timer that comes early ends nothing
             form->BT_Undo->click();
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        clickItem(indexOf(preset));
        form->BT_Remove->click();
        ASSERT_EQ(indexOf(preset), -1);
        EXPECT_TRUE(form->BT_Undo->isVisible());
        EXPECT_FALSE(form->LB_NextAt->isVisible()) << "the Undo takes the label's place";
        // The record is out of the list but still exists, since it must be able to come back. That
        // is why preset can be read here.
        EXPECT_TRUE(form->BT_Undo->toolTip().contains(preset->Describe()));
        EXPECT_EQ(form->FCurrentAlarm, other);

        w.undo();

        ASSERT_GE(indexOf(preset), 0) << "the same record is back";
        EXPECT_FALSE(form->AlarmList->Checked(indexOf(preset))) << "with its mark";
        EXPECT_EQ(form->AlarmList->ItemIndex(), indexOf(preset));
        EXPECT_FALSE(form->BT_Undo->isVisible());
        EXPECT_TRUE(form->LB_NextAt->isVisible());
        EXPECT_EQ(form->LB_NextAt->text(), FormatDateTime(QStringLiteral("h:nnam/pm\" on \"dd mmm"), preset->FNextTime));
    }

    // A removed enabled alarm that comes first is the current alarm again.
    form->AlarmList->SetChecked(indexOf(preset), true);
    clickItem(indexOf(preset));
    // Test schedules preset half a second ahead, so it comes before the 13:00 alarm. Removing it
    // passes the current place to the other, and Undo has to search again and give it back.
    form->BT_Test->click();
    ASSERT_EQ(form->FCurrentAlarm, preset);
    form->BT_Remove->click();
    EXPECT_EQ(form->FCurrentAlarm, other);
    form->BT_Undo->click();
    EXPECT_EQ(form->FCurrentAlarm, preset);

    // Once the time is up, closing the dialog or removing another, it is final.
    const struct
    {
        const char* how;
        std::function<void()> end;
    } ends[] = {
        {"the time is up", [&] {
             // At exactly UndoMs the offer is over; one millisecond less, as in the case above,
             // still counts as in time.
             clock.advanceMs(TSettings::UndoMs);
             form->TM_Undo->Fire();
         }},
        {"the dialog closed", [&] {
             form->close();
             showDialog();
         }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.how);
        const int before = form->AlarmList->Count();
        clickItem(0);
        form->BT_Remove->click();
        e.end();
        EXPECT_FALSE(form->CanUndoRemove());
        EXPECT_FALSE(form->BT_Undo->isVisible());
        // The shortcut must be dead together with the button. The count stays one lower than
        // before the removal, so the two cases empty the list of its two alarms.
        pressKey(form->AlarmList, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(form->AlarmList->Count(), before - 1);
    }
    EXPECT_EQ(form->AlarmList->Count(), 0);

    // Only the last removal can be undone.
    TAlarmSetting* first = addAlarm(EncodeTime(9, 0, 0, 0), false);
    TAlarmSetting* second = addAlarm(EncodeTime(10, 0, 0, 0), false);
    clickItem(indexOf(first));
    form->BT_Remove->click();
    clickItem(indexOf(second));
    form->BT_Remove->click();
    form->BT_Undo->click();
    EXPECT_EQ(indexOf(first), -1);
    EXPECT_GE(indexOf(second), 0);
    EXPECT_FALSE(form->BT_Undo->isVisible());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(SettingsForm, RemoveClearsTheNextTimeShownForTheRemovedAlarm)
{
    // Selecting the row fills the label, so the empty text after the removal is the work of
    // Remove.
    clickItem(0);
    ASSERT_FALSE(form->LB_NextAt->text().isEmpty());

    form->BT_Remove->click();

    EXPECT_EQ(form->AlarmList->Count(), 0);
    EXPECT_EQ(form->LB_NextAt->text(), QString());
}

// --- keyboard -------------------------------------------------------------------------------


TEST_F(SettingsForm, EscapeClosesTheDialogAsItsCloseBoxDoesWhereverTheFocusIs)
{
    const struct
    {
        const char* where;
        bool editor;
        // A function for each place, called once the dialog is shown and, where the case needs it,
        // the editor is open on a new alarm. That alarm has not been touched, so Escape closes
        // without asking and its row has to disappear.
        std::function<QWidget*()> focus;
    } places[] = {
        {"the list", false, [&] { return form->AlarmList; }},
        {"a radio item", false, [&] { return form->WindowCaptionRG->findChildren<QRadioButton*>().value(1); }},
        {"the start time", true, [&] { return form->ED_TimeStart; }},
        {"the message", true, [&] { return form->ED_Message; }},
        {"the dismiss seconds", true, [&] { return form->ED_Dismiss; }},
        {"the picture path", true, [&] { return form->ED_Picture; }},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.where);
        showDialog();
        if (p.editor)
            form->BT_Add->click();
        QWidget* target = p.focus();
        ASSERT_NE(target, nullptr);

        pressKey(target, Qt::Key_Escape);

        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->AlarmList->Count(), 1) << "closed as by the close box, a new alarm goes";
    }

    // Shown modally, as the clock window shows it: Escape ends it with the close box's result.
    bool answered = false;
    // ShowModal blocks until the dialog ends, so the key press has to come from a timer running in
    // its event loop.
    QTimer::singleShot(0, form, [&] {
        answered = true;
        pressKey(form->AlarmList, Qt::Key_Escape);
    });
    // A way out if Escape does nothing: mrOk differs from the expected mrCancel, so the test fails
    // instead of hanging. With form as the context object, Qt drops the timer when the form is
    // freed, and the lambda does not run after the test.
    QTimer::singleShot(5000, form, [&] { form->SetModalResult(mrOk); }); // only if Escape failed
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(answered);
}

TEST_F(SettingsForm, TabFollowsTheScreenOnBothPages)
{
    addAlarm(EncodeTime(13, 0, 0, 0), true, EncodeTime(14, 0, 0, 0)); // so the repeat fields are enabled
    const auto radios = [](TRadioGroup* group) { return group->findChildren<QRadioButton*>(); };
    const QList<QRadioButton*> taskbar = radios(form->ApplicationCaptionRG);
    const QList<QRadioButton*> window = radios(form->WindowCaptionRG);
    ASSERT_EQ(taskbar.size(), 4);
    ASSERT_EQ(window.size(), 4);
    const std::map<QWidget*, std::string> names = {
        {form->AlarmList, "AlarmList"},     {form->BT_Add, "BT_Add"},         {form->BT_Edit, "BT_Edit"},
        {form->BT_Remove, "BT_Remove"},     {form->BT_Test, "BT_Test"},       {taskbar[0], "Taskbar 0"},
        {taskbar[1], "Taskbar 1"},          {taskbar[2], "Taskbar 2"},        {taskbar[3], "Taskbar 3"},
        {window[0], "Window 0"},            {window[1], "Window 1"},          {window[2], "Window 2"},
        {window[3], "Window 3"},            {form->CB_AlarmInFront, "CB_AlarmInFront"},
        {form->CB_Agressive, "CB_Agressive"}, {form->ED_TimeStart, "ED_TimeStart"},
        {form->CB_Repeating, "CB_Repeating"}, {form->ED_Interval, "ED_Interval"},
        {form->ED_TimeEnd, "ED_TimeEnd"},   {form->CB_Monday, "CB_Monday"},   {form->CB_Tuesday, "CB_Tuesday"},
        {form->CB_Wednesday, "CB_Wednesday"}, {form->CB_Thursday, "CB_Thursday"}, {form->CB_Friday, "CB_Friday"},
        {form->CB_Saturday, "CB_Saturday"}, {form->CB_Sunday, "CB_Sunday"},   {form->ED_Message, "ED_Message"},
        {form->CB_Dismiss, "CB_Dismiss"},   {form->ED_Dismiss, "ED_Dismiss"}, {form->ED_Picture, "ED_Picture"},
        {form->BT_ChoosePicture, "BT_ChoosePicture"}, {form->BT_Save, "BT_Save"}, {form->BT_Revert, "BT_Revert"},
        {form->BT_Cancel, "BT_Cancel"},
    };
    // A widget that is not in the table appears under its class name, and no focus at all as
    // "nothing", so a failed comparison shows where Tab went astray.
    const auto nameOf = [&names](QWidget* w) {
        const auto it = names.find(w);
        return it == names.end() ? std::string(w ? w->metaObject()->className() : "nothing") : it->second;
    };
    // Tab from the page's first control round to it again.
    const auto walk = [&](QWidget* first) {
        std::vector<std::string> seen{nameOf(QApplication::focusWidget())};
        // Limits the walk to 60 steps, so a tab order that never comes back to its first control
        // ends in a failed comparison and not in an endless loop.
        for (int i = 0; i < 60; ++i) {
            pressKey(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == first)
                break;
            seen.push_back(nameOf(QApplication::focusWidget()));
        }
        return seen;
    };

    showDialog();
    // Qt reports a focus widget only for the active window, so the form has to be activated and
    // the events processed before the walk.
    form->activateWindow();
    QApplication::processEvents();
    clickItem(0); // Remove is enabled with a selection
    // Each radio group is a single stop, and it is the item that is checked: index 3 in Taskbar
    // and index 2 in Window, the initial choices.
    const std::vector<std::string> alarmsPage = {
        "AlarmList", "BT_Add",    "BT_Edit",  "BT_Remove", "BT_Test",   "Taskbar 3",
        "Window 2",  "CB_AlarmInFront", "CB_Agressive"};
    EXPECT_EQ(nameOf(QApplication::focusWidget()), "AlarmList");
    EXPECT_EQ(walk(form->AlarmList), alarmsPage);

    form->BT_Edit->click(); // the repeating alarm: every field of the editor is enabled
    // Enables ED_Dismiss, which Tab would otherwise pass over as a disabled field.
    form->CB_Dismiss->setChecked(true);
    form->ED_Message->setText(QStringLiteral("changed")); // Save, Revert and Cancel enabled
    EXPECT_EQ(nameOf(QApplication::focusWidget()), "ED_TimeStart") << "the editor starts at its first field";
    // ED_Picture takes several lines, and in such a field Tab normally types a tab character. The
    // order expected here needs it to move on to BT_ChoosePicture instead. The end time follows
    // the interval, as it stands to the right of it.
    const std::vector<std::string> editor = {
        "ED_TimeStart", "CB_Repeating", "ED_Interval", "ED_TimeEnd", "CB_Monday",   "CB_Tuesday",
        "CB_Wednesday", "CB_Thursday",  "CB_Friday",   "CB_Saturday", "CB_Sunday",  "ED_Message",
        "CB_Dismiss",   "ED_Dismiss",   "ED_Picture",  "BT_ChoosePicture", "BT_Save", "BT_Revert",
        "BT_Cancel"};
    EXPECT_EQ(walk(form->ED_TimeStart), editor);

    form->BT_Cancel->click();
    EXPECT_EQ(nameOf(QApplication::focusWidget()), "AlarmList") << "back on the list";
}

// --- display options ------------------------------------------------------------------------

TEST_F(SettingsForm, AgressiveFollowsAlarmInFrontAndKeepsItsMark)
{
    const struct
    {
        bool inFront;
        bool agressiveEnabled;
    } steps[] = {{true, true}, {false, false}, {true, true}};
    // Set before the steps so that the mark is there to lose. Disabling the box must not clear it,
    // so the user's choice returns when CB_AlarmInFront is set again.
    form->CB_Agressive->setChecked(true);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.inFront);
        form->CB_AlarmInFront->setChecked(s.inFront);
        EXPECT_EQ(form->CB_Agressive->isEnabled(), s.agressiveEnabled);
        EXPECT_TRUE(form->CB_Agressive->isChecked());
    }
    // The last step left the box checked, so this click clears it. It shows that the dependence
    // also follows a click and not just setChecked.
    form->CB_AlarmInFront->click(); // the user's click as well
    EXPECT_FALSE(form->CB_Agressive->isEnabled());
}

// The store reads back at most 1023 characters of a value: the editor takes no more, so what Save
// keeps is what the next start shows.
TEST_F(SettingsForm, TheMessageFieldTakesAtMost1023CharactersAndSaysSoWhenFull)
{
    const QString full(1023, u'a');
    showDialog();
    form->BT_Add->click();
    form->ED_Message->setFocus();

    form->ED_Message->clear();
    // The clipboard holds 1023 + 608 = 1631 characters. The paste is cut at the limit and not
    // refused, so the first 1023, the letters a, remain.
    QApplication::clipboard()->setText(full + QString(608, u'b')); // 1631, as pasted
    form->ED_Message->paste();
    EXPECT_EQ(form->ED_Message->text().size(), 1023);
    EXPECT_TRUE(form->ED_Message->text() == full);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QLatin1String("1023"))) << qPrintable(QToolTip::text());
    // The notice is shown through QToolTip on its own; the hint that belongs to the field must not
    // be overwritten by it.
    EXPECT_EQ(form->ED_Message->toolTip(), QStringLiteral("Alarm Message"));

    // Hides the first notice so that the next visibility check can be met only by a new one.
    QToolTip::hideText();
    // Built by hand because pressKey sends no text, and without text the field would have nothing
    // to insert.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    QApplication::sendEvent(form->ED_Message, &press);
    EXPECT_TRUE(form->ED_Message->text() == full);
    EXPECT_TRUE(QToolTip::isVisible()) << "a key typed into a full field";

    form->BT_Save->click();
    EXPECT_TRUE(form->AlarmAt(form->AlarmList->ItemIndex())->FMessage == full);
    // QToolTip is shared by the whole application, so the notice is hidden before the next test
    // runs.
    QToolTip::hideText();
}

// --- the picture preview --------------------------------------------------------------------

struct PreviewCase
{
    int w, h;
    // The geometry IM_Picture should have, in the coordinates of its panel.
    QRect expected;
};

// GoogleTest finds this function by the type of its argument and uses it to print the parameter in
// failure messages.
void PrintTo(const PreviewCase& c, std::ostream* os)
{
    *os << c.w << "x" << c.h;
}

// Adds a parameter to the fixture, so each preview case gets a freshly built form and directory of
// its own.
class SettingsPreview : public SettingsForm, public ::testing::WithParamInterface<PreviewCase>
{
};

TEST_P(SettingsPreview, FitsThePictureIntoThePanel)
{
    const PreviewCase& c = GetParam();
    const QString path = dir.filePath(QStringLiteral("picture.bmp"));
    writeBitmap(path, c.w, c.h);
    form->ED_Picture->setPlainText(path);

    form->UpdatePicturePreview();

    // The control itself is resized and scales its contents, while Picture keeps the size of the
    // file. That is why the geometry and the picture's width and height are checked separately.
    EXPECT_EQ(form->IM_Picture->geometry(), c.expected);
    EXPECT_EQ(form->IM_Picture->Picture().Width(), c.w);
    EXPECT_EQ(form->IM_Picture->Picture().Height(), c.h);
    EXPECT_TRUE(form->IM_Picture->hasScaledContents());
}

// The panel is 234 x 175. A picture wider than tall gets width 232 and height 234 * h / w: 200x100
// gives 117, with top (175 - 117) / 2 = 29. Others get height 173 and width 175 * w / h: 100x200
// gives 87, with left 73. The shape alone decides, so 200x180 becomes 210 high and starts at -17.
// Fractions are dropped, so 2000x1 ends with height 0.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsPreview,
                         ::testing::Values(PreviewCase{200, 100, {1, 29, 232, 117}},
                                           PreviewCase{100, 200, {73, 1, 87, 173}},
                                           PreviewCase{100, 100, {29, 1, 175, 173}},
                                           PreviewCase{200, 180, {1, -17, 232, 210}},
                                           PreviewCase{1, 1, {29, 1, 175, 173}},
                                           PreviewCase{2000, 1, {1, 87, 232, 0}}),
                         [](const auto& info) {
                             // Becomes the last part of the test's name, such as 200x100. Such
                             // names may hold letters, digits and underscores and must be unique,
                             // so no size can appear twice in the list.
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

/** Whether the preview shows no picture, as the alarm window shows none for such a path. */
bool previewIsEmpty(const TSettings* form)
{
    // The picture object and the label's pixmap are both looked at, because either one could still
    // hold the image shown before.
    return form->IM_Picture->Picture().Empty() && form->IM_Picture->pixmap().isNull();
}

TEST_F(SettingsForm, PreviewShowsNothingForAPathItCannotShow)
{
    const QString good = dir.filePath(QStringLiteral("good.bmp"));
    writeBitmap(good, 200, 100);
    QFile::copy(good, dir.filePath(QStringLiteral("zero-width.bmp")));
    QFile::copy(good, dir.filePath(QStringLiteral("zero-height.bmp")));
    // Overwrites four bytes with zeros. In a bitmap file the width is stored at offset 18 and the
    // height at offset 22, so each copy stays a valid file apart from one dimension of 0.
    const auto patch = [](const QString& path, int offset) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(offset);
        file.write(QByteArray(4, '\0'));
    };
    patch(dir.filePath(QStringLiteral("zero-width.bmp")), 18);
    patch(dir.filePath(QStringLiteral("zero-height.bmp")), 22);
    {
        // The block closes the file at its end, so the text has been written out before the
        // preview reads it.
        QFile garbage(dir.filePath(QStringLiteral("garbage.bmp")));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("this is not a picture at all");
    }
    for (const char* name : {"missing.bmp", "garbage.bmp", "zero-width.bmp", "zero-height.bmp", ""}) {
        SCOPED_TRACE(name);
        // A good picture is shown before each case, so that an empty preview means the old image
        // was taken away and not that there was none.
        form->ED_Picture->setPlainText(good);
        form->UpdatePicturePreview();
        ASSERT_EQ(form->IM_Picture->Picture().Width(), 200);
        form->ED_Picture->setPlainText(name[0] ? dir.filePath(QString::fromLatin1(name)) : QString());
        form->UpdatePicturePreview();
        EXPECT_TRUE(previewIsEmpty(form));
    }

    // Edit of an alarm whose picture is no bitmap still opens the editor, quietly.
    form->ED_Picture->setPlainText(good);
    form->UpdatePicturePreview();
    form->AlarmList->SetItemIndex(0);
    // Written straight into the field, so the record names a file that is no picture when Edit
    // fills the editor. The good image shown just before has to go, without a message box.
    form->AlarmAt(0)->FPictureFile = dir.filePath(QStringLiteral("garbage.bmp"));
    form->BT_Edit->click();
    EXPECT_TRUE(onDetailPage());
    EXPECT_TRUE(previewIsEmpty(form));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(SettingsForm, AddShowsThePictureTheNewAlarmWillHave)
{
    const QString path = dir.filePath(QStringLiteral("wide.bmp"));
    writeBitmap(path, 200, 100);
    form->AlarmList->SetItemIndex(0);
    TAlarmSetting* const edited = form->AlarmAt(0);
    // Gives the default alarm a picture and opens it once, so that the preview has an image left
    // over when Add is clicked.
    edited->SetPictureFile(path);
    form->BT_Edit->click();
    ASSERT_EQ(form->IM_Picture->Picture().Width(), 200);
    form->BT_Cancel->click();

    form->BT_Add->click();
    const TAlarmSetting* const added = form->AlarmAt(form->AlarmList->ItemIndex());
    ASSERT_NE(added, edited);
    EXPECT_TRUE(form->ED_Picture->toPlainText().isEmpty());
    EXPECT_TRUE(previewIsEmpty(form)) << "the alarm edited before still shows";
    messages.clear();
    form->ED_TimeStartChange(form);
    form->BT_Save->click();
    // The preview and the record have to agree: an alarm saved without a path gets no picture,
    // just as the editor showed.
    EXPECT_TRUE(added->FPicture->Empty()) << "the alarm shows no picture either";
}

TEST_F(SettingsForm, ChoosingAPictureFillsPathAndPreviewButNotSave)
{
    const QString path = dir.filePath(QStringLiteral("portrait.bmp"));
    writeBitmap(path, 100, 200);
    form->AlarmList->SetItemIndex(addBlankRecord());
    // Filling the editor for the first time changes its controls and can enable Save. Opening the
    // same record again changes nothing, so the test starts with Save disabled.
    form->BT_Edit->click();
    form->BT_Cancel->click();
    form->BT_Edit->click();
    ASSERT_FALSE(form->BT_Save->isEnabled());

    // An answer of nullopt stands for a dialog the user cancels; the path must then stay as it
    // was.
    ScopedOpenDialogAnswer answer(std::nullopt);
    form->BT_ChoosePicture->click(); // cancelled
    EXPECT_TRUE(form->ED_Picture->toPlainText().isEmpty());

    answer.setAnswer(path);
    form->BT_ChoosePicture->click();
    // Both clicks opened the dialog, the cancelled one included, so the count is 2.
    EXPECT_EQ(answer.executed(), 2);
    EXPECT_EQ(form->ED_Picture->toPlainText(), path);
    EXPECT_EQ(form->IM_Picture->geometry(), QRect(73, 1, 87, 173));
    // The path came from the dialog and not from typing, and Save and Revert stay disabled after
    // it.
    EXPECT_FALSE(form->BT_Save->isEnabled());
    EXPECT_FALSE(form->BT_Revert->isEnabled());
}

TEST_F(SettingsForm, ThePictureDialogOffersEveryFormatAndAPngIsPreviewed)
{
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    ASSERT_TRUE(wide.save(path, "PNG"));
    form->BT_Add->click();

    ScopedOpenDialogAnswer answer(path);
    form->BT_ChoosePicture->click();
    // Read after the dialog has run, since the filter set when the form is built names only
    // bitmaps.
    const QString filter = form->DL_SelectPicture->QtFilter();
    EXPECT_TRUE(filter.startsWith(QStringLiteral("Pictures (*.bmp "))) << qPrintable(filter);
    // The patterns are separated by spaces, and the leading space makes each match begin at a
    // pattern of its own.
    for (const char* pattern : {" *.png", " *.jpg", " *.gif"})
        EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << pattern;
    EXPECT_TRUE(filter.endsWith(QStringLiteral(";;Bitmap Files (*.bmp)"))) << qPrintable(filter);
    EXPECT_EQ(form->IM_Picture->geometry(), QRect(1, 29, 232, 117));

    messages.clear();
    form->BT_Save->click();
    const TAlarmSetting* alarm = form->AlarmAt(form->AlarmList->ItemIndex());
    EXPECT_EQ(alarm->FPictureFile, path);
    // Save has loaded the file into the record, so the alarm holds the same 200-pixel picture that
    // the preview showed.
    EXPECT_EQ(alarm->FPicture->Width(), 200);
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace

TEST_F(SettingsForm, APicturePathTypedOverSeveralLinesIsTakenAsOnePath)
{
    const QString path = dir.filePath(QStringLiteral("wide.bmp"));
    writeBitmap(path, 200, 100);
    // Cuts the path in front of its last four characters, ".bmp", so the line break falls inside
    // the file name.
    const qsizetype cut = path.size() - 4;
    form->BT_Add->click();
    // The path broken in two, with a stray line break at the end as well.
    form->ED_Picture->setPlainText(path.left(cut) + QStringLiteral("\n") + path.mid(cut) + QStringLiteral("\r\n"));
    form->UpdatePicturePreview();
    EXPECT_EQ(form->IM_Picture->Picture().Width(), 200);
    messages.clear();
    form->BT_Save->click();

    const TAlarmSetting* alarm = form->AlarmAt(form->AlarmList->ItemIndex());
    // The stored path has to be the original one, with the break in the middle and the one at the
    // end both taken out. Otherwise the preview could show a picture that the alarm itself fails
    // to find.
    EXPECT_EQ(alarm->FPictureFile, path);
    EXPECT_EQ(alarm->FPicture->Width(), 200);
    EXPECT_TRUE(messages.messages().isEmpty());
}
