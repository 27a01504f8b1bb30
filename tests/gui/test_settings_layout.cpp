// SPDX-License-Identifier: MIT
// The settings dialog as laid out with the fonts and style at hand: every caption fits its control,
// no control covers another, and the designed arrangement is kept. Run at several scale factors.
#include "settings/Settings_Form.h"

#include "platform/Controls.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QToolButton>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace
{

// Fixture that gives a test its own loaded and shown dialog, with a capture for message boxes and
// a table of control names for the failure texts. The dialog is a raw pointer created in SetUp and
// freed in TearDown, so nothing taken from it may be kept beyond one test.
class SettingsLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callback puts the new dialog into the global Settings, which TearDown clears again
        // once the dialog is freed.
        form = CreateLoadedForm<TSettings>(nullptr, [](TSettings* s) { Settings = s; });
        form->show();
        // Running the event loop lets the layout requests posted by loading and showing take
        // effect; geometry read before that could be stale.
        QApplication::processEvents();
        // Built only now because the keys are the control pointers, which exist once the form is
        // loaded. A control left out of the table still gets a name from the fallbacks in nameOf.
        names = {
            {form->GroupBox3, "GroupBox3"},       {form->AlarmList, "AlarmList"},
            {form->LB_NextAt, "LB_NextAt"},       {form->BT_Add, "BT_Add"},
            {form->BT_Edit, "BT_Edit"},           {form->BT_Remove, "BT_Remove"},
            {form->BT_Test, "BT_Test"},           {form->GB_Settings, "GB_Settings"},
            {form->ApplicationCaptionRG, "ApplicationCaptionRG"}, {form->WindowCaptionRG, "WindowCaptionRG"},
            {form->CurrentStatusGB, "CurrentStatusGB"}, {form->CB_AlarmInFront, "CB_AlarmInFront"},
            {form->CB_Agressive, "CB_Agressive"}, {form->LB_NextAlarm, "LB_NextAlarm"},
            {form->GB_Timing, "GB_Timing"},       {form->Label3, "Label3"},
            {form->ED_TimeStart, "ED_TimeStart"}, {form->CB_Repeating, "CB_Repeating"},
            {form->GB_Repeating, "GB_Repeating"}, {form->Label4, "Label4"},
            {form->ED_Interval, "ED_Interval"},   {form->Label2, "Label2"},
            {form->ED_TimeEnd, "ED_TimeEnd"},     {form->CB_Monday, "CB_Monday"},
            {form->CB_Tuesday, "CB_Tuesday"},     {form->CB_Wednesday, "CB_Wednesday"},
            {form->CB_Thursday, "CB_Thursday"},   {form->CB_Friday, "CB_Friday"},
            {form->CB_Saturday, "CB_Saturday"},   {form->CB_Sunday, "CB_Sunday"},
            {form->GB_Message, "GB_Message"},     {form->ED_Message, "ED_Message"},
            {form->CB_Dismiss, "CB_Dismiss"},     {form->ED_Dismiss, "ED_Dismiss"},
            {form->GroupBox1, "GroupBox1"},       {form->ED_Picture, "ED_Picture"},
            {form->BT_ChoosePicture, "BT_ChoosePicture"}, {form->PA_Image, "PA_Image"},
            {form->BT_Save, "BT_Save"},           {form->BT_Revert, "BT_Revert"},
            {form->BT_Cancel, "BT_Cancel"},
        };
    }

    void TearDown() override
    {
        // Free destroys the dialog, so the global is reset right after it and does not point at a
        // dead object in the next test.
        form->Free();
        Settings = nullptr;
    }

    // Looks the widget up by address first. A radio button, which has no entry of its own, is
    // described through its parent, giving for example: ApplicationCaptionRG item "text". Whatever
    // is left is reported by its class name.
    std::string nameOf(const QWidget* w) const
    {
        const auto it = names.find(w);
        if (it != names.end())
            return it->second;
        if (auto* radio = qobject_cast<const QRadioButton*>(w))
            return nameOf(w->parentWidget()) + " item \"" + radio->text().toStdString() + "\"";
        return w->metaObject()->className();
    }

    /** The controls of a page as the user sees them: its children and those of its group boxes,
     *  not the parts a control is made of. */
    static std::vector<QWidget*> controlsOf(QWidget* page)
    {
        // A depth-first walk with its own stack. Group boxes are both listed and entered, while
        // other controls are listed but not entered, so the line edit inside a spin box does not
        // turn up as a control.
        std::vector<QWidget*> out;
        std::vector<QWidget*> parents{page};
        while (!parents.empty()) {
            QWidget* parent = parents.back();
            parents.pop_back();
            for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // isVisibleTo asks whether the control would show if the page did, so the state of
                // the page's own parents does not matter. Skipping here also keeps the contents of
                // a hidden group box off the stack.
                if (!w->isVisibleTo(page))
                    continue;
                out.push_back(w);
                if (qobject_cast<QGroupBox*>(w))
                    parents.push_back(w);
            }
        }
        return out;
    }

    /** The geometry of `w` in the coordinates of `ancestor`. */
    static QRect placeIn(const QWidget* w, const QWidget* ancestor)
    {
        // mapTo needs `ancestor` to be a real ancestor of `w`, so both must belong to the same
        // page.
        return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
    }

    /** Walks every control of both pages: each caption fits, each group's contents are below
     *  its title, and no control covers a sibling or is cut off by its parent. */
    void expectEverythingFits();

    TSettings* form = nullptr;
    ScopedMessageCapture messages; // the default alarm's picture is missing here
    std::map<const QWidget*, std::string> names;
};

// Returns the text a control shows as its caption, or an empty string for kinds without one, such
// as edit fields. The group box has its own branch because it is no QAbstractButton and keeps its
// text in title().
QString captionOf(const QWidget* w)
{
    if (auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    return {};
}

void SettingsLayout::expectEverythingFits()
{
    // Texts the dialog shows later, the widest it can get.
    const QStringList nextAt = {FormatDateTime(QStringLiteral("h:nnam/pm\" on \"dd mmm"), EncodeDate(2024, 5, 28) + EncodeTime(10, 58, 0, 0)),
                                FormatDateTime(QStringLiteral("h:nnam/pm\" on \"dd mmm"), EncodeDate(2024, 12, 30) + EncodeTime(12, 0, 0, 0))};
    // Put into LB_NextAlarm after the page loop: two fixed texts and a time with two digits in
    // each part, 10:58:58.
    const QStringList nextAlarm = {QStringLiteral("Time of Next Alarm"), QStringLiteral("No Alarm Set"),
                                   FormatDateTime(QStringLiteral("tt"), EncodeTime(10, 58, 58, 0))};
    // Both pages are made current in turn and events are run before measuring, because the layout
    // of a page that is not showing may be out of date.
    for (QWidget* page : {form->TS_Alarms, form->TS_AlarmDetail}) {
        form->PC_Pages->setCurrentWidget(page);
        QApplication::processEvents();
        SCOPED_TRACE(page->windowTitle().toStdString());
        EXPECT_TRUE(form->PC_Pages->contentsRect().contains(page->geometry())) << "the page is cut off";
        EXPECT_TRUE(form->rect().contains(form->PC_Pages->geometry()));

        const std::vector<QWidget*> controls = controlsOf(page);
        // Guards against a walk that finds next to nothing, which would let the loop below pass
        // without checking. As an ASSERT in a helper it leaves this function, not the whole test.
        ASSERT_GT(controls.size(), 10u);
        for (QWidget* w : controls) {
            SCOPED_TRACE(nameOf(w));
            QWidget* parent = w->parentWidget();
            // geometry() is in the parent's coordinates, which is why it is compared with the
            // parent's rect(), whose origin is 0,0, and not with the parent's geometry().
            const QRect place = w->geometry();
            EXPECT_TRUE(parent->rect().contains(place)) << "cut off by its parent: " << place.x() << "," << place.y()
                                                        << " " << place.width() << "x" << place.height();
            const QString caption = captionOf(w);
            const QSize hint = w->sizeHint();
            // A button without text still goes through the size checks, since its hint also covers
            // an icon or indicator. A label or field without a caption is skipped here.
            if (!caption.isEmpty() || qobject_cast<QAbstractButton*>(w)) {
                const int advance = w->fontMetrics().horizontalAdvance(caption);
                EXPECT_LE(advance, w->contentsRect().width()) << caption.toStdString();
                // A group box is held to its minimum width, which has to take the title. The other
                // captioned controls must reach their full size hint in both directions.
                if (qobject_cast<QGroupBox*>(w)) {
                    EXPECT_GE(w->width(), w->minimumSizeHint().width()) << caption.toStdString();
                } else {
                    EXPECT_GE(w->width(), hint.width()) << "\"" << caption.toStdString() << "\" loses letters";
                    EXPECT_GE(w->height(), hint.height()) << "\"" << caption.toStdString() << "\" is cut at the bottom";
                }
            }
            // Height matters for both kinds of field. The width is checked for spin boxes alone,
            // because their hint is computed from the range of values, while a line edit's hint
            // says nothing about the text it holds.
            if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w)) {
                EXPECT_GE(w->height(), hint.height()) << "the field's text is cut";
                if (qobject_cast<QAbstractSpinBox*>(w)) {
                    EXPECT_GE(w->width(), hint.width()) << "the widest value does not fit";
                }
            }
            // What sits in a group starts below the group's title.
            if (auto* box = qobject_cast<QGroupBox*>(parent); box && !box->title().isEmpty()) {
                // A titled group box keeps its contents rectangle below the title, and `place` is
                // in the coordinates of that same box, so the two tops can be compared directly.
                EXPECT_GE(place.top(), box->contentsRect().top()) << "in the title of " << nameOf(box);
            }
            // The repeat group takes its title from CB_Repeating, a sibling check box, so the
            // title test above cannot speak for it. Both sides are brought into the coordinates of
            // GB_Timing before they are compared.
            if (parent == form->GB_Repeating) {
                EXPECT_GE(placeIn(w, form->GB_Timing).top(), form->CB_Repeating->geometry().bottom())
                    << "in the Repeating title";
            }

            // Only siblings are compared, because their geometries share one coordinate system.
            // Each pair comes up twice, once from either side, so one overlap is reported for both
            // controls.
            for (QWidget* other : controls) {
                if (other == w || other->parentWidget() != parent)
                    continue;
                // The one overlap that belongs to the design, the check box standing over the edge
                // of its group, is let through in both orders of the pair.
                const bool titleOverItsGroup = (w == form->CB_Repeating && other == form->GB_Repeating)
                    || (w == form->GB_Repeating && other == form->CB_Repeating);
                if (!titleOverItsGroup) {
                    EXPECT_FALSE(place.intersects(other->geometry())) << "covers " << nameOf(other);
                }
            }
        }
    }
    // These two labels change while the dialog is in use. No events are run between setText and
    // the measurement, so a posted relayout cannot widen the label first: the room has to be there
    // already.
    for (const auto& [label, texts] : {std::pair{form->LB_NextAt, nextAt}, std::pair{form->LB_NextAlarm, nextAlarm}}) {
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            label->setText(text);
            EXPECT_GE(label->width(), label->sizeHint().width());
            EXPECT_GE(label->height(), label->sizeHint().height());
        }
    }
    // The preview arithmetic works on the panel's designed size.
    EXPECT_EQ(form->PA_Image->size(), QSize(234, 175));
}

// Covers the dialog with the font it was loaded with; the next test repeats the same walk after a
// change of font.
TEST_F(SettingsLayout, EveryCaptionFitsItsControlAndNoControlCoversAnother)
{
    expectEverythingFits();
}

TEST_F(SettingsLayout, AFontFromThePreferencesIsLaidOutAsWell)
{
    // Taken before the font changes, since the form grows in place and the old size could not be
    // read afterwards.
    const QSize before = form->size();
    // As loading a hand-edited file sets it: another face, 12 points.
    form->Font()->SetName(QStringLiteral("Tahoma"));
    // The size follows the name, and events are run once after both, so what is measured is the
    // layout for the final font.
    form->Font()->SetSize(12);
    QApplication::processEvents();
    // Without real growth in both directions the walk below could pass on a layout that still uses
    // the old font.
    EXPECT_GT(form->width(), before.width());
    EXPECT_GT(form->height(), before.height());
    expectEverythingFits();
}

// Checks relations between controls, such as left of, below or aligned with, and hardly any fixed
// pixel positions, so that the same test holds for other fonts and scale factors.
TEST_F(SettingsLayout, TheDesignedArrangementIsKept)
{
    // Members of one row or column may sit in different group boxes, so their places are mapped to
    // the page before they are compared.
    const auto g = [this](QWidget* w, QWidget* in) { return placeIn(w, in); };
    QWidget* a = form->TS_Alarms;
    QWidget* d = form->TS_AlarmDetail;
    // Left to right in one row, same top: the list's buttons, the three option groups, the days.
    const std::vector<std::vector<QWidget*>> rows = {
        {form->LB_NextAt, form->BT_Add, form->BT_Edit, form->BT_Remove, form->BT_Test},
        {form->ApplicationCaptionRG, form->WindowCaptionRG, form->CurrentStatusGB},
        {form->Label3, form->GB_Repeating, form->CB_Monday, form->CB_Saturday},
        {form->Label4, form->Label2},
        {form->ED_Interval, form->ED_TimeEnd},
        {form->BT_Save, form->BT_Revert, form->BT_Cancel},
        {form->ED_Picture, form->PA_Image},
    };
    // Neighbours are compared pair by pair. QRect::right() is the last pixel inside, so controls
    // may touch: one at x 10 with width 20 has right() 29, and the next may start at 30.
    for (const auto& row : rows) {
        SCOPED_TRACE(nameOf(row.front()));
        for (size_t i = 1; i < row.size(); ++i) {
            // The page is chosen by the right-hand member and used for both, so a row must not mix
            // controls of the two pages: mapTo would be given a widget that is no ancestor.
            QWidget* page = row[i]->window() == form && form->TS_Alarms->isAncestorOf(row[i]) ? a : d;
            EXPECT_LT(g(row[i - 1], page).right(), g(row[i], page).left()) << nameOf(row[i - 1]) << " | " << nameOf(row[i]);
        }
    }
    // Top to bottom in one column.
    const std::vector<std::vector<QWidget*>> columns = {
        {form->GroupBox3, form->GB_Settings},
        {form->AlarmList, form->BT_Add},
        {form->CB_AlarmInFront, form->CB_Agressive, form->LB_NextAlarm},
        {form->GB_Timing, form->GB_Message, form->GroupBox1, form->BT_Save},
        {form->Label3, form->ED_TimeStart},
        {form->CB_Repeating, form->Label4, form->ED_Interval},
        {form->CB_Monday, form->CB_Tuesday, form->CB_Wednesday, form->CB_Thursday, form->CB_Friday},
        {form->CB_Saturday, form->CB_Sunday},
        {form->ED_Message, form->CB_Dismiss},
        {form->ED_Picture, form->BT_ChoosePicture},
    };
    // The same pairwise walk downwards, with the page again taken from the later member. The
    // comparison here admits equality of bottom() and the next top().
    for (const auto& column : columns) {
        SCOPED_TRACE(nameOf(column.front()));
        for (size_t i = 1; i < column.size(); ++i) {
            QWidget* page = form->TS_Alarms->isAncestorOf(column[i]) ? a : d;
            EXPECT_LE(g(column[i - 1], page).bottom(), g(column[i], page).top()) << nameOf(column[i - 1]) << " / "
                                                                                   << nameOf(column[i]);
        }
    }
    // The same left edge within a column, the same top within a row.
    for (QWidget* day : {form->CB_Tuesday, form->CB_Wednesday, form->CB_Thursday, form->CB_Friday})
        EXPECT_EQ(day->x(), form->CB_Monday->x()) << nameOf(day);
    EXPECT_EQ(form->CB_Sunday->x(), form->CB_Saturday->x());
    EXPECT_EQ(form->CB_Saturday->y(), form->CB_Monday->y());
    EXPECT_EQ(form->ApplicationCaptionRG->y(), form->CurrentStatusGB->y());
    EXPECT_GT(form->CB_Agressive->x(), form->CB_AlarmInFront->x()) << "Agressive is indented under Alarm In Front";
    // The distance from caption to field is the same for the start time and the end time. The
    // second pair is mapped to the page because x() and y() are relative to a widget's own parent.
    EXPECT_EQ(form->ED_TimeStart->y() - form->Label3->y(), g(form->ED_TimeEnd, d).y() - g(form->Label2, d).y());
    // The repeat box's title is the Repeating check box, drawn over its top edge.
    const QRect repeating = form->CB_Repeating->geometry();
    const QRect group = form->GB_Repeating->geometry();
    // Together with the next line this puts the group's top edge strictly inside the height of the
    // check box. With a box from y 40 to 55, a group top of 47 passes, while 40 or 55 does not.
    EXPECT_LT(group.top(), repeating.bottom());
    EXPECT_GT(group.top(), repeating.top());
    EXPECT_GT(repeating.left(), group.left());
    // Right-aligned: the list's last button with the list, the dismiss seconds with the message,
    // the editor's buttons with the page.
    EXPECT_EQ(g(form->BT_Test, a).right(), g(form->AlarmList, a).right());
    // ED_Dismiss and ED_Message are compared by their right edges in page coordinates, so the
    // check does not depend on which box holds them.
    EXPECT_EQ(g(form->ED_Dismiss, d).right(), g(form->ED_Message, d).right());
    EXPECT_LT(g(form->CB_Dismiss, d).right(), g(form->ED_Dismiss, d).left());
    EXPECT_EQ(g(form->BT_Cancel, d).right(), g(form->GroupBox1, d).right());
    // Every group of a page is as wide as the page's others.
    for (QWidget* box : {form->GB_Settings})
        EXPECT_EQ(box->width(), form->GroupBox3->width());
    for (QWidget* box : {form->GB_Message, form->GroupBox1})
        EXPECT_EQ(box->width(), form->GB_Timing->width());
    // Grown, never shrunk.
    EXPECT_GE(form->ClientWidth(), 427);
    EXPECT_GE(form->ClientHeight(), 389);
}

} // namespace

// The units sit inside the fields after the number, the widest number of each range has room
// beside its unit, and the text read back is the number alone.
TEST_F(SettingsLayout, TheSpinBoxesShowTheirUnitAfterTheWidestValue)
{
    // With the first alarm selected, Edit brings up the page that holds both fields. That page has
    // to be the current one, because isVisibleTo(form) below is false for a label on a hidden
    // page.
    form->AlarmList->SetItemIndex(0);
    form->BT_Edit->click();
    form->CB_Repeating->setChecked(true);
    form->CB_Dismiss->setChecked(true);
    QApplication::processEvents();
    const struct
    {
        TSpinEdit* spin;
        const char* unit;
        int widest;
    } cases[] = {{form->ED_Interval, "min", 600}, {form->ED_Dismiss, "s", 999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        // The unit is reported by Suffix() and drawn by a separate label, so it must not come back
        // as part of Text(), which is compared with the bare number below.
        EXPECT_EQ(c.spin->Suffix(), QString::fromLatin1(c.unit));
        c.spin->SetValue(c.widest);
        EXPECT_EQ(c.spin->Text(), QString::number(c.widest));
        EXPECT_EQ(c.spin->Value(), c.widest);

        // The spin box's inner line edit holds the number, and the unit's label is looked up
        // inside that edit. Both pointers are used right away, hence the ASSERTs.
        const QLineEdit* edit = c.spin->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        const QLabel* unit = edit->findChild<QLabel*>();
        ASSERT_NE(unit, nullptr);
        EXPECT_TRUE(unit->isVisibleTo(form));
        EXPECT_EQ(unit->text(), QString::fromLatin1(c.unit));
        const QRect contents = edit->contentsRect();
        EXPECT_TRUE(contents.contains(unit->geometry())) << "the unit is inside the field";
        EXPECT_GE(unit->width(), unit->fontMetrics().horizontalAdvance(unit->text())) << "the unit is cut off";
        // The number is kept to the field's text area, left of the unit.
        const int textRight = contents.right() + 1 - edit->textMargins().right();
        // right() is the last pixel inside, so one is added to get the first pixel past the text
        // area. With contents from 0 to 79 and a right text margin of 20, textRight is 60 and the
        // unit may start at 60.
        EXPECT_LE(textRight, unit->x());
        // Four pixels are held back from the text area, and the rest must take the widest number.
        // In the example above that leaves 56 pixels for the digits.
        EXPECT_GE(textRight - contents.left() - 4, edit->fontMetrics().horizontalAdvance(c.spin->Text()))
            << "no room for " << c.widest;
    }
}

// Under every style this Qt has, the frame of the repeat group leaves a gap for its title, the
// Repeating box, and is drawn elsewhere along its top.
TEST_F(SettingsLayout, TheRepeatingCaptionIsClearOfTheFrameLineUnderEveryStyle)
{
    form->AlarmList->SetItemIndex(0);
    form->BT_Edit->click();
    QApplication::processEvents();
    QWidget* group = form->GB_Repeating;
    // The box is the group's sibling, in the same parent.
    ASSERT_EQ(form->CB_Repeating->parentWidget(), group->parentWidget());
    // The check box's place is moved into the group's coordinates and cut to the group. A group at
    // 10,50 and a box at 20,42 of 80x16 give 10,-8 first and then, cut, a title of 80x8 at 10,0.
    const QRect title =
        QRect(group->mapFromParent(form->CB_Repeating->pos()), form->CB_Repeating->size()).intersected(group->rect());
    ASSERT_FALSE(title.isEmpty()) << "the box stands over the group's top edge";
    const QStringList styles = QStyleFactory::keys();
    // Both are expected in this Qt, which also makes sure the loop below has something to run
    // over.
    EXPECT_TRUE(styles.contains(QStringLiteral("Fusion")));
    EXPECT_TRUE(styles.contains(QStringLiteral("Windows")));
    for (const QString& key : styles) {
        SCOPED_TRACE(key.toStdString());
        std::unique_ptr<QStyle> style(QStyleFactory::create(key));
        ASSERT_NE(style, nullptr);
        // setStyle does not take ownership. The style is therefore taken off again with nullptr
        // before the unique_ptr destroys it at the end of this pass.
        group->setStyle(style.get());
        // An image with alpha, filled transparent, so that afterwards a pixel with non-zero alpha
        // is one the group has drawn.
        QImage image(group->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Empty render flags leave out the window background and the children. With either of them
        // drawn, pixels that are no part of the frame would be counted.
        group->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        group->setStyle(nullptr);

        // Only the rows from the group's top to the bottom of the title are scanned, and their
        // drawn pixels are split into those behind the title and those beside it.
        int underTitle = 0;
        int alongTop = 0;
        for (int y = 0; y <= title.bottom(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) == 0)
                    continue;
                if (title.contains(x, y))
                    ++underTitle;
                else
                    ++alongTop;
            }
        EXPECT_EQ(underTitle, 0) << "the frame is drawn behind the Repeating box";
        EXPECT_GT(alongTop, 0) << "no frame along the group's top";
    }
}

// The default picture fills the preview to its top and bottom edges: the outline still shows on
// all four sides, over the picture.
TEST_F(SettingsLayout, ThePreviewsOutlineIsWholeOverAPictureThatFillsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fills.bmp"));
    // Made in exactly the panel's size, so that it can reach the edges where the outline is drawn.
    QImage picture(form->PA_Image->size(), QImage::Format_RGB32);
    picture.fill(Qt::red);
    // BMP keeps the colour exactly, which the comparison with pure red below depends on.
    ASSERT_TRUE(picture.save(path, "BMP"));
    form->ED_Picture->setPlainText(path);
    form->UpdatePicturePreview();
    // These two are preconditions: a picture that stopped short of the edges would leave the
    // outline visible anyway, and the test would show nothing.
    ASSERT_EQ(form->IM_Picture->geometry().top(), 0);
    ASSERT_EQ(form->IM_Picture->geometry().bottom(), form->PA_Image->height() - 1);

    const QColor background = form->palette().color(QPalette::Window);
    QImage image(form->PA_Image->size(), QImage::Format_RGB32);
    image.fill(background);
    // Only the children are drawn onto the prepared image, so the fill above stands in for the
    // panel's background and is also the colour the line is measured against.
    form->PA_Image->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect r = form->PA_Image->rect();
    const struct
    {
        const char* name;
        // The middle of a side, away from the corners. QRect's right() and bottom() are the last
        // pixels inside, so the points lie on the outermost row or column.
        QPoint middle;
    } sides[] = {
        {"top", QPoint(r.center().x(), r.top())},
        {"left", QPoint(r.left(), r.center().y())},
        {"bottom", QPoint(r.center().x(), r.bottom())},
        {"right", QPoint(r.right(), r.center().y())},
    };
    for (const auto& side : sides) {
        SCOPED_TRACE(side.name);
        const QColor drawn = image.pixelColor(side.middle);
        // Two ways to fail are told apart: still red means the picture lies over the line, and a
        // colour near the background means there is no line. With a background lightness of 239
        // the drawn pixel must be at 218 or below.
        EXPECT_NE(drawn, QColor(Qt::red)) << "the picture covers the outline";
        EXPECT_GT(qAbs(drawn.lightness() - background.lightness()), 20) << "no line against the background";
    }
}
