// SPDX-License-Identifier: MIT
#include "platform/Bitmap.h"
#include "platform/Controls.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <cctype>
#include <memory>
#include <optional>
#include <vector>

using namespace vcl;

namespace
{

// Exercises the list box, radio group, spin edit, time picker, open dialog and colour helpers the
// way a user or the program would. The small helpers at the top send mouse, key and focus events
// straight to a widget, and the handlers have run by the time they return, so a test can compare
// its counters at once. Much of the checking is about the split between changes from code and
// changes by the user, and about who owns the objects attached to list items.
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos)
{
    // In a release event the button is no longer among those held down, while press and
    // double-click events include it.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void mouseClick(QWidget* target, QPoint pos)
{
    sendMouse(target, QEvent::MouseButtonPress, pos);
    sendMouse(target, QEvent::MouseButtonRelease, pos);
}

void mouseDoubleClick(QWidget* target, QPoint pos)
{
    mouseClick(target, pos);
    // Qt delivers the second press of a double click as this event type in place of a plain press,
    // so a widget sees press, release, double click, release.
    sendMouse(target, QEvent::MouseButtonDblClick, pos);
    sendMouse(target, QEvent::MouseButtonRelease, pos);
}

// The key code serves navigation and shortcuts, while an edit field inserts the text. Callers that
// type characters must therefore pass both.
void keyClick(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void typeText(QWidget* target, const QString& text)
{
    // Each character that is not a digit goes out with the key code of A, because the fields typed
    // into here go by the text.
    for (QChar c : text)
        keyClick(target, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
}

void loseFocus(QWidget* target)
{
    // Sent directly, so the field need not have had the focus and no second widget is needed to
    // take it.
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(target, &event);
}

/** An object that counts its destructions, to see who frees what. */
struct Tracked : TObject
{
    explicit Tracked(int* deaths)
        : deaths(deaths)
    {
    }
    // Runs for each way an object can go: deleted with its item, freed with the list, or released
    // by a test that took it out.
    ~Tracked() override { ++*deaths; }
    // The test's own counter, shared by all objects it creates.
    int* deaths;
};

// --- check-list box -------------------------------------------------------------------------

struct SortCase
{
    const char* name;
    // Texts in the order they are added, which differs from the sorted order.
    QStringList adds;
    QList<int> positions; // what each Add returned
    // The texts from top to bottom once all have been added.
    QStringList order;
};

// Short parameter texts keep the test list readable.
void PrintTo(const SortCase& c, std::ostream* os)
{
    *os << c.name;
}

class CheckListSort : public ::testing::TestWithParam<SortCase>
{
};

TEST_P(CheckListSort, InsertsWhereTheTextSortsIgnoringCaseAndReturnsThePosition)
{
    const SortCase& c = GetParam();
    TCheckListBox list;
    // Positions are noted at the moment of each Add. Later insertions move items down, so these
    // are not the final places.
    QList<int> positions;
    for (const QString& text : c.adds)
        positions << list.Add(text);
    EXPECT_EQ(positions, c.positions);
    QStringList order;
    for (int i = 0; i < list.Count(); ++i)
        order << list.Strings(i);
    EXPECT_EQ(order, c.order);
}

// The third case traced: b goes to 0, a to 0 in front of it, B to 2 behind its equal b, and A to 1
// behind a. In the second case "From 10" sorts before "From 8" because characters are compared,
// not times.
INSTANTIATE_TEST_SUITE_P(
    Controls, CheckListSort,
    ::testing::Values(
        SortCase{"letter_case_ignored", {"beta", "Alpha", "gamma", "ALPHA2"}, {0, 0, 2, 1}, {"Alpha", "ALPHA2", "beta", "gamma"}},
        SortCase{"text_not_time_order",
                 {"From 8:00am to 5:00pm", "At 9:00am", "From 10:00am to 11:00am", "at 7:00pm"},
                 {0, 0, 1, 0},
                 {"at 7:00pm", "At 9:00am", "From 10:00am to 11:00am", "From 8:00am to 5:00pm"}},
        SortCase{"equal_texts_keep_arrival_order", {"b", "a", "B", "A"}, {0, 0, 2, 1}, {"a", "A", "b", "B"}}),
    [](const auto& info) { return std::string(info.param.name); });

/** An object that tells which Add brought it. */
struct Numbered : TObject
{
    explicit Numbered(int number)
        : number(number)
    {
    }
    int number;
};

// The loader and the Add button act on the item at the index Add returns: it must be the item just
// added, and the list must stay in order around it, also for many items and duplicate texts.
TEST(Controls, TheIndexAddReturnsHoldsTheNewItemInItsSortedPlace)
{
    TCheckListBox list;
    std::vector<QString> texts;
    std::vector<bool> marks;
    // Adds one item and checks its neighbourhood at once. An ASSERT in here leaves only this
    // lambda, not the test.
    auto add = [&](const QString& text) {
        // The item's number is its index in texts and marks, so an item can be matched with its
        // record wherever it has moved to.
        const int number = static_cast<int>(texts.size());
        texts.push_back(text);
        // Every third item stays unmarked. If all marks were alike, one set on the wrong item
        // would go unnoticed.
        marks.push_back(number % 3 != 0);
        const int index = list.Add(text, std::make_unique<Numbered>(number));
        ASSERT_GE(index, 0);
        ASSERT_LT(index, list.Count());
        // Text alone cannot prove the index right when there are duplicates, so the attached
        // number is compared too.
        EXPECT_EQ(list.Strings(index), text);
        EXPECT_EQ(static_cast<Numbered*>(list.Objects(index))->number, number);
        list.SetChecked(index, marks.back());
        // The place the search found, even where replaced texts have left the list out of order.
        if (index > 0) {
            EXPECT_LE(QString::compare(list.Strings(index - 1), text, Qt::CaseInsensitive), 0) << index;
        }
        if (index + 1 < list.Count()) {
            // Strictly greater, where the item before may be equal: a new item goes behind all its
            // equals.
            EXPECT_GT(QString::compare(list.Strings(index + 1), text, Qt::CaseInsensitive), 0) << index;
        }
    };
    // Alarm summaries in a scrambled order, with case variants and exact repeats.
    for (int i = 0; i < 300; ++i) {
        // 97 is prime and does not divide 7919, so each run of 97 steps visits every value from 0
        // to 96 once, in a scrambled order. With 300 items each value comes at least three times,
        // which gives the repeats.
        const int k = (i * 7919) % 97;
        const QString text = k % 2 ? QStringLiteral("At %1:%2am on 03 Mar 2025").arg(1 + k % 12).arg(k % 60, 2, 10, QChar(u'0'))
                                   : QStringLiteral("From %1:00am to 5:00pm").arg(1 + k % 12);
        // Every fifth text is in capitals, so equal texts also meet in different letter case.
        add(i % 5 == 0 ? text.toUpper() : text);
    }
    for (int i = 1; i < list.Count(); ++i) {
        const int order = QString::compare(list.Strings(i - 1), list.Strings(i), Qt::CaseInsensitive);
        ASSERT_LE(order, 0) << i;
        if (order == 0) { // equal texts stand in the order they were added
            EXPECT_LT(static_cast<Numbered*>(list.Objects(i - 1))->number, static_cast<Numbered*>(list.Objects(i))->number);
        }
    }
    // Replaced texts stay where they are; adding afterwards still lands where Add says.
    list.SetStrings(10, QStringLiteral("zzz"));
    // Replacing does not sort again, so "zzz" at 10 and "AAA" at 200 now break the order that the
    // search for a place relies on.
    list.SetStrings(200, QStringLiteral("AAA"));
    // A new text clears the item's mark, so the records of both items have to follow before the
    // final comparison.
    marks[static_cast<Numbered*>(list.Objects(10))->number] = false;
    marks[static_cast<Numbered*>(list.Objects(200))->number] = false;
    for (const char* text : {"zzz", "AAA", "m", "At 5:30am on 03 Mar 2025", "Zzz"})
        add(QString::fromLatin1(text));
    ASSERT_EQ(list.Count(), static_cast<int>(texts.size()));
    // Compares through the attached numbers, which shows that each mark has travelled with its
    // item through all later insertions.
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Checked(i), marks[static_cast<Numbered*>(list.Objects(i))->number]) << i;
}

class CheckListFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is the list's parent and deletes it, so the fixture has no delete of its own.
        list = new TCheckListBox(&window);
        list->setGeometry(0, 0, 300, 200);
        window.resize(300, 200);
        // Added in sorted order, so apple, banana and cherry stand at 0, 1 and 2 in the tests.
        for (const char* text : {"apple", "banana", "cherry"})
            list->Add(QString::fromLatin1(text), std::make_unique<Tracked>(&deaths));
        list->OnClick = [this](TObject*) { ++clicks; };
        list->OnDblClick = [this](TObject*) { ++doubleClicks; };
        // The item rectangles used for clicking come from the layout, so the window is shown and
        // its pending events are handled first.
        window.show();
        QApplication::processEvents();
    }

    // In the coordinates of the viewport, the inner widget that gets the mouse events. Clicks must
    // be sent there and not to the list itself.
    QPoint centreOf(int index) const { return list->ItemRect(index).center(); }

    // Asks the style where it draws the check box for this item, using the same features, text and
    // state as the view. A fixed offset would miss the box under another style.
    QPoint checkBoxOf(int index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->ItemRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = list->Strings(index);
        option.checkState = list->Checked(index) ? Qt::Checked : Qt::Unchecked;
        return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
    }

    QWidget window;
    TCheckListBox* list = nullptr;
    int deaths = 0;
    int clicks = 0;
    int doubleClicks = 0;
};

TEST_F(CheckListFixture, SelectionFromCodeRunsNoHandlerButTheUsersSelectionDoes)
{
    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);
    list->SetItemIndex(-1);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(clicks, 0);

    // Two selections from code have left the count at 0. The same change made by a click counts
    // once.
    mouseClick(list->viewport(), centreOf(2));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);

    // Moving the selection by key counts like a click: from item 2 to item 1, one more call.
    keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(clicks, 2);

    keyClick(list, Qt::Key_Space); // toggles the mark, does not select anew
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(doubleClicks, 0);
}

TEST_F(CheckListFixture, DoubleClickRunsTheDoubleClickHandlerOnceAfterOneClick)
{
    mouseDoubleClick(list->viewport(), centreOf(0));
    EXPECT_EQ(doubleClicks, 1);
    // The second press must not count as another click, so two presses give one click and one
    // double click.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list->ItemIndex(), 0);
}

TEST_F(CheckListFixture, TheUserTogglesMarksByTheBoxOrTheSpaceBar)
{
    // Hits the box and not the text, and only the item under the pointer may change.
    mouseClick(list->viewport(), checkBoxOf(1));
    EXPECT_TRUE(list->Checked(1));
    EXPECT_FALSE(list->Checked(0));

    // The space bar acts on the selected item, so one is selected first.
    list->SetItemIndex(2);
    keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(list->Checked(2));
    keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(list->Checked(2));

    list->SetChecked(0, true);
    EXPECT_TRUE(list->Checked(0));
}

// The list gets the focus with its first item current but none selected (the dialog opens so): a
// key that moves to where the focus already is must still select it, or Tab then finds Remove off.
TEST_F(CheckListFixture, AMovingKeyOnTheFocusedItemSelectsItWhenNoneIsSelected)
{
    for (const int key : {Qt::Key_Home, Qt::Key_Up}) {
        SCOPED_TRACE(key);
        list->SetItemIndex(-1);
        // NoUpdate moves the current item without selecting it, which is the state after the list
        // has received the focus.
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
        ASSERT_EQ(list->ItemIndex(), -1);
        // The counter runs on through both rounds, so each round compares with its own starting
        // value.
        const int before = clicks;

        keyClick(list, key);

        EXPECT_EQ(list->ItemIndex(), 0);
        EXPECT_EQ(clicks, before + 1);
        // A key that moves may select the item but must leave its mark alone.
        EXPECT_FALSE(list->Checked(0));
    }
    keyClick(list, Qt::Key_Home); // already selected: nothing new happens
    // Still the two calls from the loop, one for each key.
    EXPECT_EQ(clicks, 2);
}

TEST_F(CheckListFixture, ReplacingATextKeepsPositionObjectAndSelectionAndClearsTheMark)
{
    // Kept to compare the pointer afterwards: the same object must stay attached, not a copy of
    // it.
    TObject* object = list->Objects(0);
    list->SetChecked(0, true);
    list->SetItemIndex(0);

    // By its text the item would now belong at the end behind cherry, yet it keeps its place, so
    // an index held by a caller stays valid.
    list->SetStrings(0, QStringLiteral("zucchini"));

    EXPECT_EQ(list->Strings(0), QStringLiteral("zucchini"));
    EXPECT_EQ(list->Objects(0), object);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_FALSE(list->Checked(0));
    EXPECT_EQ(clicks, 0);
}

TEST_F(CheckListFixture, DeletingFreesTheObjectAndASelectedItemLeavesNoSelection)
{
    list->SetItemIndex(1);
    list->Delete(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->ItemIndex(), -1); // not moved on to a neighbour

    list->SetItemIndex(1); // "cherry"
    // The item in front of the selected one goes. The selection stays with cherry, whose index
    // drops from 1 to 0.
    list->Delete(0);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(list->Strings(0), QStringLiteral("cherry"));

    // Ownership passes to the caller. The item stays in the list with a null object, and the later
    // Delete must not free anything a second time.
    std::unique_ptr<TObject> taken = list->TakeObject(0);
    EXPECT_EQ(list->Objects(0), nullptr);
    taken.reset();
    // One for banana, one for apple and one for the object taken from cherry.
    EXPECT_EQ(deaths, 3);
    list->Delete(0); // no object left to free
    EXPECT_EQ(deaths, 3);
}

TEST(Controls, CheckListFreesItsObjectsWithItselfAndRefusesBadIndexes)
{
    int deaths = 0;
    {
        TCheckListBox list;
        list.Add(QStringLiteral("a"), std::make_unique<Tracked>(&deaths));
        list.Add(QStringLiteral("b"), std::make_unique<Tracked>(&deaths));
        // With two items the valid indexes are 0 and 1. Reading or replacing outside them throws,
        // while selecting a bad index just clears the selection.
        EXPECT_THROW(list.Objects(2), Exception);
        EXPECT_THROW(list.SetStrings(-1, QStringLiteral("x")), Exception);
        list.SetItemIndex(7); // out of range selects nothing
        EXPECT_EQ(list.ItemIndex(), -1);
    }
    // Read after the inner block, once the list is gone. The refused calls must not have cost an
    // object.
    EXPECT_EQ(deaths, 2);
}

// --- radio group ----------------------------------------------------------------------------

TEST(Controls, RadioGroupClampsItsItemIndex)
{
    TRadioGroup group;
    group.SetItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    // Each row sets an index and names the one that must be read back. With four buttons, anything
    // below zero becomes -1, no choice, and anything above 3 becomes 3.
    const struct
    {
        int set;
        int expected;
    } cases[] = {{2, 2}, {-1, -1}, {-7, -1}, {0, 0}, {3, 3}, {4, 3}, {1000, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        group.SetItemIndex(c.set);
        EXPECT_EQ(group.ItemIndex(), c.expected);
        // Counts the buttons that are really on, since the index could be right while two buttons,
        // or none, were shown as chosen.
        int checked = 0;
        for (QRadioButton* button : group.findChildren<QRadioButton*>())
            checked += button->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, c.expected < 0 ? 0 : 1);
    }

    // A click by the user must reach the stored index too, not just the button.
    group.findChildren<QRadioButton*>().at(1)->click();
    EXPECT_EQ(group.ItemIndex(), 1);
}

// --- spin edit ------------------------------------------------------------------------------

class SpinEditFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The limits come before the value, which is clamped to them, and the handler is attached
        // last so that these steps do not count as changes.
        spin.SetMinValue(1);
        spin.SetMaxValue(600);
        spin.SetValue(15);
        spin.OnChange = [this](TObject*) { ++changes; };
    }
    TSpinEdit spin;
    int changes = 0;
};

TEST_F(SpinEditFixture, ValuesFromCodeAreClamped)
{
    // Covers both limits, one step beyond each, and the largest int, which must not overflow on
    // the way to 600.
    const struct
    {
        int set;
        int expected;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {600, 600}, {601, 600}, {2147483647, 600}, {42, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        spin.SetValue(c.set);
        EXPECT_EQ(spin.Value(), c.expected);
        // The text is checked as well, because the number is read back through a clamp and could
        // hide a wrong text.
        EXPECT_EQ(spin.Text(), QString::number(c.expected));
    }
}

TEST_F(SpinEditFixture, ReadingATextGivesItsClampedNumberOrTheMinimum)
{
    // Text that is no whole number gives the minimum. A number too long for an int still counts as
    // too large and gives 600, not the minimum, and blanks around a number are ignored.
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"42", 42}, {" 7 ", 7}, {"", 1}, {"-", 1}, {"abc", 1}, {"12x", 1}, {"4.5", 1},
                 {"0", 1},   {"-3", 1},  {"700", 600}, {"99999999999999999999999", 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        spin.SetText(QString::fromLatin1(c.text));
        EXPECT_EQ(spin.Value(), c.value);
    }
}

TEST_F(SpinEditFixture, LeavingTheFieldReplacesAnOutOfRangeOrEmptyText)
{
    // Until the field is left, the user may have any number in it, or nothing. Leaving it writes
    // the clamped value back as text.
    const struct
    {
        const char* typed;
        const char* after;
    } cases[] = {{"700", "600"}, {"0", "1"}, {"", "1"}, {"250", "250"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        spin.SetText(QString::fromLatin1(c.typed));
        loseFocus(&spin);
        EXPECT_EQ(spin.Text(), QString::fromLatin1(c.after));
    }
}

TEST_F(SpinEditFixture, TheChangeHandlerRunsWhenAndOnlyWhenTheTextChanges)
{
    spin.SetValue(15);
    // The field already held 15 from the set-up, so nothing has changed.
    EXPECT_EQ(changes, 0);
    spin.SetValue(900); // clamps to 600: a change
    EXPECT_EQ(changes, 1);
    spin.SetValue(700); // clamps to 600 again: no change
    EXPECT_EQ(changes, 1);

    spin.SetText(QString());
    // Emptying the field may have called the handler, so counting starts here.
    changes = 0;
    typeText(&spin, QStringLiteral("3a4")); // the letter is refused
    EXPECT_EQ(spin.Text(), QStringLiteral("34"));
    // The text went from empty to 3 and then to 34. The refused letter left it alone and so caused
    // no call.
    EXPECT_EQ(changes, 2);

    keyClick(&spin, Qt::Key_Up);
    // The arrow key steps the number by one and reports it as a change.
    EXPECT_EQ(spin.Value(), 35);
    EXPECT_EQ(changes, 3);
}

// --- time picker ----------------------------------------------------------------------------

TEST(Controls, TimePickerFromCodeKeepsTheDateAndRunsNoHandler)
{
    const TDateTime day = EncodeDate(2024, 3, 4);
    // A new picker starts at the present moment, so the clock is fixed to make its date and time
    // known.
    ScopedClock clock(day + EncodeTime(9, 30, 0, 0));
    TDateTimePicker picker;
    int changes = 0;
    picker.OnChange = [&changes](TObject*) { ++changes; };
    EXPECT_DOUBLE_EQ(picker.DateTime(), day + EncodeTime(9, 30, 0, 0));

    // Each row gives a value to set and the time of day that must result. A date-time is a number
    // of days whose fraction is the time, so only the fraction is taken over.
    const struct
    {
        TDateTime given;
        TDateTime time;
    } cases[] = {
        {EncodeTime(17, 0, 0, 0), EncodeTime(17, 0, 0, 0)},
        {0, 0},
        {EncodeDate(1999, 1, 1) + EncodeTime(6, 15, 0, 0), EncodeTime(6, 15, 0, 0)}, // its date is dropped
        {1 + EncodeTime(8, 0, 0, 0), EncodeTime(8, 0, 0, 0)},                       // a day later is that time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        picker.SetTime(c.given);
        // The tolerance is in days: 1e-9 is less than a tenth of a millisecond, enough for
        // rounding but not for a wrong time.
        EXPECT_NEAR(picker.Time(), c.time, 1e-9);
        EXPECT_NEAR(picker.DateTime(), day + c.time, 1e-9);
        EXPECT_EQ(picker.time(), QTime::fromMSecsSinceStartOfDay(static_cast<int>(TimeToMSecs(c.time))));
    }
    // Setting date and time together must also leave the handler silent, so the count is checked
    // after it.
    picker.SetDateTime(EncodeDate(2025, 1, 2) + EncodeTime(23, 59, 0, 0));
    EXPECT_EQ(picker.text(), QStringLiteral("11:59 pm"));
    EXPECT_EQ(changes, 0);
}

TEST(Controls, TimePickerUserEditChangesTheTimeOfDayAndRunsTheHandler)
{
    const TDateTime day = EncodeDate(2024, 3, 4);
    ScopedClock clock(day);
    TDateTimePicker picker;
    picker.SetTime(EncodeTime(10, 30, 0, 0));
    int changes = 0;
    picker.OnChange = [&changes](TObject*) { ++changes; };

    // The cursor starts in the hour section, so the key turns 10:30 into 11:30.
    keyClick(&picker, Qt::Key_Up); // the hour section

    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(picker.DateTime(), day + EncodeTime(11, 30, 0, 0), 1e-9);
}

/** Types as a keyboard does: each character with the key that makes it. */
void typeKeys(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        // Stays in use for characters without a case below, which the field then knows by their
        // text alone.
        int key = Qt::Key_unknown;
        if (c.isDigit())
            key = Qt::Key_0 + c.digitValue();
        else if (c.isLetter())
            key = Qt::Key_A + (c.toUpper().unicode() - 'A');
        else if (c == u':')
            key = Qt::Key_Colon;
        else if (c == u' ')
            key = Qt::Key_Space;
        else if (c == u'.')
            key = Qt::Key_Period;
        keyClick(target, key, QString(c));
    }
}

void selectAllText(QWidget* target)
{
    // Ctrl+A carries the control character 1 as its text, as a real keyboard event does. The field
    // must take it as a shortcut and not insert it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    QApplication::sendEvent(target, &release);
}

// A text as typed, with the time it stands for on the 24-hour clock.
struct TypedTime
{
    const char* typed;
    int hour; // -1: not a time; the picker keeps what it held
    int minute;
};

void PrintTo(const TypedTime& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

class TimePickerTyping : public ::testing::TestWithParam<TypedTime>
{
};

TEST_P(TimePickerTyping, ATypedTimeIsTakenOnLeavingTheFieldAndShownInTheFieldsOwnForm)
{
    const TypedTime& c = GetParam();
    const TDateTime day = EncodeDate(2024, 3, 4);
    ScopedClock clock(day);
    // Return and loss of focus must both complete the entry in the same way, each with a fresh
    // picker set to 10:30.
    for (const bool byReturn : {false, true}) {
        SCOPED_TRACE(byReturn ? "Return" : "focus out");
        TDateTimePicker picker;
        picker.SetTime(EncodeTime(10, 30, 0, 0));
        int changes = 0;
        picker.OnChange = [&changes](TObject*) { ++changes; };

        // Typing then replaces the whole text, instead of being fitted into the section under the
        // cursor.
        selectAllText(&picker);
        typeKeys(&picker, QString::fromLatin1(c.typed));
        // Some texts, such as "13:00 pm", pass through a valid time on the way, so for texts that
        // are refused nothing is asked about the state while typing.
        if (c.hour >= 0) {
            // Taken while typing already, so that Save is enabled before the field is left.
            EXPECT_EQ(picker.time(), QTime(c.hour, c.minute));
            EXPECT_GE(changes, 1);
        }
        if (byReturn)
            keyClick(&picker, Qt::Key_Return, QStringLiteral("\r"));
        else
            loseFocus(&picker);

        // A refused text is thrown away: both the value and the shown text return to 10:30 am.
        if (c.hour < 0) {
            EXPECT_NEAR(picker.DateTime(), day + EncodeTime(10, 30, 0, 0), 1e-9);
            EXPECT_EQ(picker.text(), QStringLiteral("10:30 am"));
        } else {
            EXPECT_NEAR(picker.DateTime(), day + EncodeTime(c.hour, c.minute, 0, 0), 1e-9) << "date kept";
            EXPECT_EQ(picker.time(), QTime(c.hour, c.minute));
            // Whatever way the time was typed, the field shows its own form, so "17:20" becomes
            // "5:20 pm".
            EXPECT_EQ(picker.text(), QTime(c.hour, c.minute).toString(QStringLiteral("h:mm ap")));
        }
    }
}

// Twelve is the special hour: 12:00 am is 0:00 and 12:00 pm is 12:00. Hours up to 23 are accepted
// without am or pm, but "13:00 pm" and "0:30 am" mix the two clocks. A bare "9" is not enough,
// while "7pm" is.
INSTANTIATE_TEST_SUITE_P(Controls, TimePickerTyping,
                         ::testing::Values(TypedTime{"11:30 pm", 23, 30}, TypedTime{"9:05am", 9, 5},
                                           TypedTime{"12:00 am", 0, 0}, TypedTime{"12:00 pm", 12, 0},
                                           TypedTime{"12:45am", 0, 45}, TypedTime{"12:01 PM", 12, 1},
                                           TypedTime{"7pm", 19, 0}, TypedTime{" 9:05 a.m. ", 9, 5},
                                           TypedTime{"1:00 pm", 13, 0}, TypedTime{"17:20", 17, 20},
                                           TypedTime{"0:10", 0, 10}, TypedTime{"13:00 pm", -1, 0},
                                           TypedTime{"0:30 am", -1, 0}, TypedTime{"11:60 pm", -1, 0},
                                           TypedTime{"24:00", -1, 0}, TypedTime{"9", -1, 0},
                                           TypedTime{"", -1, 0}, TypedTime{"noon", -1, 0}),
                         [](const auto& info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so other
                             // characters are replaced. The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (const char* p = info.param.typed; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             // The index in front keeps names apart that become alike after the
                             // replacement, and gives the empty text a name too.
                             return std::to_string(info.index) + "_" + name;
                         });

TEST(Controls, TimePickerArrowsStepTheSectionUnderTheCursor)
{
    const TDateTime day = EncodeDate(2024, 3, 4);
    ScopedClock clock(day);
    TDateTimePicker picker;
    picker.SetTime(EncodeTime(10, 30, 0, 0));
    int changes = 0;
    picker.OnChange = [&changes](TObject*) { ++changes; };
    // The steps build on one another: each row is a key and the time the picker must show after
    // it.
    const struct
    {
        int key;
        int hour, minute;
    } steps[] = {
        {Qt::Key_Up, 11, 30},   // the hour, where a new value leaves the cursor
        {Qt::Key_Right, 11, 30}, {Qt::Key_Right, 11, 30}, {Qt::Key_Right, 11, 30},
        {Qt::Key_Down, 11, 29}, // now in the minutes
        {Qt::Key_End, 11, 29},  {Qt::Key_Up, 23, 29}, // the am/pm part
        {Qt::Key_Up, 23, 29},   // already pm
        {Qt::Key_Down, 11, 29},
    };
    int expectedChanges = 0;
    QTime before = picker.time();
    for (const auto& s : steps) {
        keyClick(&picker, s.key);
        SCOPED_TRACE(picker.text().toStdString());
        EXPECT_EQ(picker.time(), QTime(s.hour, s.minute));
        // Adds one when the time differs from that before the key. Cursor moves and the second Up
        // on pm add nothing, so four of the nine keys count.
        expectedChanges += picker.time() != before;
        before = picker.time();
    }
    EXPECT_EQ(changes, expectedChanges);
    EXPECT_NEAR(picker.DateTime(), day + EncodeTime(11, 29, 0, 0), 1e-9);
}

// --- open dialog, colours -------------------------------------------------------------------

TEST(Controls, OpenDialogTranslatesItsFilterAndExtension)
{
    TOpenDialog dialog(nullptr);
    // The filter is a list of description and pattern pairs separated by bars. Qt wants each
    // pattern list in brackets, separated by blanks, and double semicolons between entries. A
    // description that already names its pattern must not get it twice.
    const struct
    {
        const char* filter;
        const char* shown;
    } filters[] = {
        {"Bitmap Files|*.bmp", "Bitmap Files (*.bmp)"},
        {"Pictures|*.bmp;*.dib|All files|*.*", "Pictures (*.bmp *.dib);;All files (*.*)"},
        {"Bitmaps (*.bmp)|*.bmp", "Bitmaps (*.bmp)"},
        {"", ""},
    };
    for (const auto& f : filters) {
        SCOPED_TRACE(f.filter);
        dialog.SetFilter(QString::fromLatin1(f.filter));
        EXPECT_EQ(dialog.QtFilter(), QString::fromLatin1(f.shown));
    }
    // A leading star and dot are removed, so all three spellings give the same extension.
    for (const char* ext : {"*.bmp", ".bmp", "bmp"}) {
        SCOPED_TRACE(ext);
        dialog.SetDefaultExt(QString::fromLatin1(ext));
        EXPECT_EQ(dialog.DefaultExt(), QStringLiteral("bmp"));
    }
}

TEST(Controls, OpenDialogTakesTheTestsAnswer)
{
    TOpenDialog dialog(nullptr);
    // Answers in place of a real dialog, which would wait for a user.
    ScopedOpenDialogAnswer answer(QStringLiteral("/tmp/picture.bmp"));
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/tmp/picture.bmp"));

    answer.setAnswer(QStringLiteral("relative.bmp"));
    EXPECT_TRUE(dialog.Execute());
    // A relative answer is made absolute against the current folder, so the name stays valid if
    // the folder changes later.
    EXPECT_EQ(dialog.FileName(), QDir::current().absoluteFilePath(QStringLiteral("relative.bmp")));

    answer.setAnswer(std::nullopt); // cancelled
    EXPECT_FALSE(dialog.Execute());
    // Cancelling keeps the name chosen before.
    EXPECT_EQ(dialog.FileName(), QDir::current().absoluteFilePath(QStringLiteral("relative.bmp")));
    // The cancelled call counts as well.
    EXPECT_EQ(answer.executed(), 3);
}

TEST(Controls, ControlColourPaintsTheFieldBackground)
{
    QLineEdit edit;
    // Taken before any colour is set, as the reference for both comparisons.
    const QPalette system = QApplication::palette(&edit);
    SetControlColor(&edit, clBtnFace);
    EXPECT_EQ(ControlColor(&edit), clBtnFace);
    // The field's background is the Base role, and it must take the system's Button colour, as the
    // named colour asks.
    EXPECT_EQ(edit.palette().color(QPalette::Base), system.color(QPalette::Button));
    SetControlColor(&edit, clWindow);
    // Going back to the window colour has to restore the normal field background, not keep the
    // earlier one.
    EXPECT_EQ(ControlColor(&edit), clWindow);
    EXPECT_EQ(edit.palette().color(QPalette::Base), system.color(QPalette::Base));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The style's own pictures

TEST(StylePictures, AGroupBoxIsDrawnWithoutLoadingImagePlugins)
{
    // On Linux this file lists the libraries mapped into the process, and Qt keeps its image
    // plugins in a folder named imageformats, so a loaded plugin shows by its path.
    const auto pluginsLoaded = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
    };
    // Only Fusion is examined here, so under another style the test is skipped instead of passing
    // without meaning.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        GTEST_SKIP() << "the style draws no pictures of its own";
    if (pluginsLoaded())
        GTEST_SKIP() << "another test in this process has loaded an image plugin";
    // Has to run before the first drawing, since afterwards the style would already have fetched
    // its picture by itself.
    vcl::PreloadStylePictures();
    QWidget window;
    auto* box = new QGroupBox(QStringLiteral("Title"), &window);
    box->setGeometry(0, 0, 120, 60);
    // Grabbing draws the window and its children into a picture without showing it, which makes
    // the style draw the frame.
    const QImage drawn = window.grab().toImage();
    ASSERT_FALSE(drawn.isNull());
    // The frame is there: the group box's edge is not the window's background.
    EXPECT_NE(drawn.pixel(0, 40), drawn.pixel(60, 40));
    EXPECT_FALSE(pluginsLoaded()) << "the style read its picture through the image plugins";
}
