// SPDX-License-Identifier: MIT
#include "Settings_Form.h"

#include "alarm/TAlarmSettings_Unit.h"
#include "persist/KVIniComponents.h"
#include "persist/KVIniCore.h"
#include "platform/Accessibility.h"
#include "platform/Bitmap.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "reminder/PreferencesStore.h"
#include "reminder/Reminder.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <numeric>
#include <utility>
#include <vector>

// Builds and runs the settings dialog of an alarm program, with one page for the alarm list and
// display options and another for editing a single alarm. The constructor creates the controls and
// binds their events, FormCreate then fills them from the preferences source, and ArrangeControls
// measures and places everything when the dialog is shown. The rows of AlarmList own the alarm
// objects, while FCurrentAlarm and FNewAlarm are bare pointers into them that must not outlive
// their row. Edit copies an alarm into the controls and nothing flows back until Save. Later
// changes are reported through PreferencesChanged, and KV_IniAlarmsAfterSave writes the list out.
TSettings* Settings = nullptr;

QString NextAtText(vcl::TDateTime time)
{
    //: A date pattern for an alarm's next time under the list. Letters: h the hour (hh with a
    //: leading zero; without am/pm the hour runs 0-23), nn the minutes, am/pm the morning or
    //: afternoon mark, d the day of the month (dd with a leading zero), mmm the month's short
    //: name (mmmm its full name), ddd the day's short name (dddd its full name). Text in double
    //: quotes is written as it stands.
    return vcl::FormatDateTime(QCoreApplication::translate("TSettings", "h:nnam/pm\" on \"dd mmm"), time);
}

namespace
{
const char* const CaptionModes[] = {
    QT_TRANSLATE_NOOP("TSettings", "Application Name"),
    QT_TRANSLATE_NOOP("TSettings", "Current Time"),
    QT_TRANSLATE_NOOP("TSettings", "Time of next alarm"),
    QT_TRANSLATE_NOOP("TSettings", "Time til next alarm"),
};

QStringList captionModes()
{
    QStringList modes;
    for (const char* mode : CaptionModes)
        modes << QCoreApplication::translate("TSettings", mode);
    return modes;
}

// Week-day bits of the record, in the order of the editor's boxes Monday .. Sunday.
constexpr int MondayBit = 1;
// Sunday has the lowest bit although its box comes last, so the loops over the boxes treat it
// apart from Monday to Saturday, which take bits 1 to 6.
constexpr int SundayBit = 0;

template<class W> W* place(W* widget, int x, int y, int w, int h)
{
    // Coordinates are relative to the widget's parent, so the same numbers mean different places
    // on a page and inside a group box. The widget is returned to let creation and placing stand
    // in one expression.
    widget->setGeometry(x, y, w, h);
    return widget;
}

QPushButton* button(QWidget* parent, const QString& caption, int x, int y)
{
    auto* b = place(new QPushButton(caption, parent), x, y, 65, 17);
    // In a dialog, Enter pressed in a text field would otherwise click an auto-default button, and
    // the user would add or save something by accident.
    b->setAutoDefault(false);
    return b;
}

QCheckBox* checkBox(QWidget* parent, const QString& caption, int x, int y, int w)
{
    return place(new QCheckBox(caption, parent), x, y, w, 17);
}

QLabel* label(QWidget* parent, const QString& caption, int x, int y, int w)
{
    return place(new QLabel(caption, parent), x, y, w, 13);
}

/** A group box whose title is a sibling control over its top edge: the frame leaves a gap behind
 *  it, so the control shows on the background it stands on, as a title does. */
class TitledByGroupBox : public QGroupBox
{
public:
    TitledByGroupBox(QWidget* parent, QWidget* title)
        : QGroupBox(parent)
        , m_title(title)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        if (!m_title || !m_title->isVisible()) {
            QStylePainter(this).drawComplexControl(QStyle::CC_GroupBox, option);
            return;
        }
        // Drawn aside first: a style may set its own clip for the frame (the common styles do, to
        // leave room for a title of text), which would paint over the gap set on this painter.
        const qreal ratio = devicePixelRatioF();
        QPixmap frame(size() * ratio);
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        {
            QStylePainter framePainter(&frame, this);
            framePainter.drawComplexControl(QStyle::CC_GroupBox, option);
        }
        QPainter painter(this);
        const QRect gap(mapFromParent(m_title->pos()) - QPoint(2, 0), m_title->size() + QSize(4, 0));
        painter.setClipRegion(QRegion(rect()).subtracted(gap));
        painter.drawPixmap(0, 0, frame);
    }

private:
    // Guarded, since the title is a sibling that this box does not own: if it is deleted first the
    // pointer turns null and the frame is drawn without a gap.
    QPointer<QWidget> m_title;
};

/** The outline of a sunken panel drawn over the panel's children, so that a picture filling the
 *  panel to its edges leaves the outline whole; the lower and right edges in a shade that shows on
 *  the dialog's light background, which the style's white highlight does not. */
class PanelOutline : public QWidget
{
public:
    explicit PanelOutline(QFrame* panel)
        : QWidget(panel)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(panel->rect());
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        vcl::DrawLoweredBevel(painter, rect(), palette());
    }
};
} // namespace

namespace
{
/** The program's reminder, which the clock window holds, or null. */
Reminder* programModel()
{
    vcl::TForm* clock = vcl::Application ? vcl::Application->FindForm(QStringLiteral("Main_Form")) : nullptr;
    return clock ? clock->findChild<Reminder*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
} // namespace

TSettings::TSettings(vcl::TComponent* owner)
    : vcl::TForm(owner)
    , m_ownModel(programModel() ? nullptr : std::make_unique<Reminder>())
    , m_model(m_ownModel ? m_ownModel.get() : programModel())
    , FCurrentAlarm(m_model->currentAlarm())
{
    SetCaption(tr("Tovra Alarm Settings"));
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    SetClientSize(427, 389);
    Font()->SetName(QStringLiteral("MS Sans Serif"));
    Font()->SetHeight(11);
    SetPosition(vcl::poScreenCenter);
    // The designed place; the first showing centres the dialog, and this is what a first run stores.
    SetLeft(348);
    SetTop(213);

    DL_SelectPicture = new vcl::TOpenDialog(this);
    DL_SelectPicture->SetName(QStringLiteral("DL_SelectPicture"));
    DL_SelectPicture->SetFilter(tr("Bitmap Files|*.bmp"));
    DL_SelectPicture->SetDefaultExt(QStringLiteral("*.bmp"));
    DL_SelectPicture->SetOptions(vcl::ofHideReadOnly | vcl::ofPathMustExist | vcl::ofFileMustExist);

    // Options and alarms live in the clock window's preferences file.
    KV_IniFormSource = new TKVIniFormSource(this);
    KV_IniFormSource->SetName(QStringLiteral("KV_IniFormSource"));
    KV_IniFormSource->SetAutoLink(true);
    KV_IniFormSource->SetPrefSource(
        dynamic_cast<TKVIniPrefSource*>(vcl::FindGlobalComponent(QStringLiteral("Main_Form.KV_IniFile"))));
    KV_IniFormSource->AfterLoad = [this](vcl::TObject* s) { KV_IniAlarmsAfterLoad(s); };
    KV_IniFormSource->AfterSave = [this](vcl::TObject* s) { KV_IniAlarmsAfterSave(s); };
    KV_IniForm = new TKVIniForm(this);
    KV_IniForm->SetName(QStringLiteral("KV_IniForm"));
    KV_IniForm->SetIniSection(QStringLiteral("Settings"));
    KV_IniForm->SetIniSource(KV_IniFormSource);
    for (TKVIniSimpleProperty* unused : {KV_IniForm->PrefWidth(), KV_IniForm->PrefHeight(), KV_IniForm->PrefCaption(),
                                         KV_IniForm->PrefCtl3D(), KV_IniForm->PrefPosition()}) {
        unused->SetStorePref(false);
        unused->SetRecallPref(false);
    }

    OnCreate = [this](vcl::TObject* sender) { FormCreate(sender); };
    OnDestroy = [this](vcl::TObject* sender) { FormDestroy(sender); };
    OnShow = [this](vcl::TObject* sender) { FormShow(sender); };
    OnHide = [this](vcl::TObject* sender) { FormHide(sender); };
    // The controls are made when the dialog is first shown: until then the model holds everything
    // they would show, and the program starts sooner and smaller without them.
}

void TSettings::BuildControls()
{
    if (PC_Pages)
        return;

    // The pages sit inside the page control's frame, as a page control with hidden tabs shows them.
    PC_Pages = place(new QStackedWidget(this), 0, 0, 427, 389);
    PC_Pages->setContentsMargins(4, 4, 4, 4);
    TS_Alarms = new QWidget(PC_Pages);
    TS_Alarms->setWindowTitle(tr("Alarms"));
    PC_Pages->addWidget(TS_Alarms);

    GroupBox3 = place(new QGroupBox(tr("Alarms"), TS_Alarms), 0, 0, 417, 281);
    AlarmList = place(new vcl::TCheckListBox(GroupBox3), 8, 16, 401, 233);
    AlarmList->SetItems(m_model->alarms());
    BT_Add = button(GroupBox3, tr("Add"), 128, 256);
    BT_Remove = button(GroupBox3, tr("Remove"), 272, 256);
    BT_Remove->setEnabled(false);
    BT_Test = button(GroupBox3, tr("Test"), 344, 256);

    TS_AlarmDetail = new QWidget(PC_Pages);
    TS_AlarmDetail->setWindowTitle(tr("Alarm Detail"));
    PC_Pages->addWidget(TS_AlarmDetail);

    GroupBox1 = place(new QGroupBox(tr("Alarm Image"), TS_AlarmDetail), 0, 168, 417, 188);
    GB_Timing = place(new QGroupBox(tr("Timing"), TS_AlarmDetail), 0, 0, 417, 105);
    Label3 = label(GB_Timing, tr("Start"), 8, 24, 22);
    ED_TimeStart = place(new vcl::TDateTimePicker(GB_Timing), 8, 37, 89, 21);
    ED_TimeStart->setToolTip(tr("Time to Start Alarm signals"));
    CB_Repeating = checkBox(GB_Timing, tr("Repeating"), 107, 7, 68);
    GB_Repeating = place(new TitledByGroupBox(GB_Timing, CB_Repeating), 101, 10, 161, 57);
    CB_Repeating->raise(); // drawn over the group's top edge as its title
    Label2 = label(GB_Repeating, tr("End Time"), 64, 13, 45);
    Label4 = label(GB_Repeating, tr("Repeat"), 8, 13, 35);
    ED_TimeEnd = place(new vcl::TDateTimePicker(GB_Repeating), 64, 26, 89, 21);
    ED_TimeEnd->setToolTip(tr("Time to end Alarm signals"));
    ED_TimeEnd->setEnabled(false);
    vcl::SetControlColor(ED_TimeEnd, vcl::clBtnFace);
    ED_Interval = place(new vcl::TSpinEdit(GB_Repeating), 8, 26, 49, 22);
    ED_Interval->setToolTip(tr("Minutes between alarms"));
    ED_Interval->SetMinValue(1);
    ED_Interval->SetMaxValue(600);
    ED_Interval->SetValue(15);
    ED_Interval->SetSuffix(tr("min"));
    ED_Interval->setEnabled(false);
    vcl::SetControlColor(ED_Interval, vcl::clBtnFace);

    GB_Message = place(new QGroupBox(tr("Message"), TS_AlarmDetail), 0, 104, 417, 65);
    ED_Message = place(new QLineEdit(GB_Message), 8, 14, 401, 21);
    ED_Message->setToolTip(tr("Alarm Message"));
    // The store reads back at most 1023 characters of a value: a longer message would be cut at the
    // next start, so the field takes no more and says so where the rest is refused.
    ED_Message->setMaxLength(1023);
    vcl::Connect(ED_Message, &QLineEdit::inputRejected, this, [this] {
        if (ED_Message->text().size() >= ED_Message->maxLength())
            QToolTip::showText(ED_Message->mapToGlobal(QPoint(0, ED_Message->height())),
                               tr("A message holds at most 1023 characters."), ED_Message);
    });
    CB_Dismiss = checkBox(GB_Message, tr("Auto Dismiss"), 280, 42, 81);
    CB_Dismiss->setToolTip(tr("Should this Alarm automatically dismiss itself?"));
    ED_Dismiss = place(new vcl::TSpinEdit(GB_Message), 368, 40, 41, 22);
    ED_Dismiss->setToolTip(tr("How many seconds before Alarm is dismissed?"));
    ED_Dismiss->SetMinValue(1);
    ED_Dismiss->SetMaxValue(999);
    ED_Dismiss->SetValue(1);
    ED_Dismiss->SetSuffix(tr("s"));
    vcl::SetControlColor(ED_Dismiss, vcl::clWindow);

    CB_Monday = checkBox(GB_Timing, tr("Monday"), 272, 16, 73);
    CB_Tuesday = checkBox(GB_Timing, tr("Tuesday"), 272, 32, 73);
    CB_Wednesday = checkBox(GB_Timing, tr("Wednesday"), 272, 48, 81);
    CB_Thursday = checkBox(GB_Timing, tr("Thursday"), 272, 64, 73);
    CB_Friday = checkBox(GB_Timing, tr("Friday"), 272, 80, 73);
    CB_Saturday = checkBox(GB_Timing, tr("Saturday"), 352, 16, 60);
    CB_Sunday = checkBox(GB_Timing, tr("Sunday"), 352, 32, 57);

    BT_ChoosePicture = place(new QToolButton(GroupBox1), 104, 116, 64, 21);
    BT_ChoosePicture->setText(tr("Choose ..."));
    BT_ChoosePicture->setAutoRaise(true);
    BT_Revert = button(TS_AlarmDetail, tr("Revert"), 280, 360);
    BT_Revert->setEnabled(false);
    BT_Save = button(TS_AlarmDetail, tr("Save"), 208, 360);
    BT_Save->setEnabled(false);
    BT_Cancel = button(TS_AlarmDetail, tr("Cancel"), 352, 360);
    BT_Cancel->setEnabled(false);

    GB_Settings = place(new QGroupBox(tr("Settings"), TS_Alarms), 0, 280, 417, 97);
    WindowCaptionRG = place(new vcl::TRadioGroup(GB_Settings), 144, 16, 129, 73);
    WindowCaptionRG->SetCaption(tr("Window"));
    WindowCaptionRG->SetItems(captionModes());
    WindowCaptionRG->SetItemIndex(2);
    ApplicationCaptionRG = place(new vcl::TRadioGroup(GB_Settings), 8, 16, 129, 73);
    ApplicationCaptionRG->SetCaption(tr("Taskbar"));
    ApplicationCaptionRG->SetItems(captionModes());
    ApplicationCaptionRG->SetItemIndex(3);
    CurrentStatusGB = place(new QGroupBox(tr("Alert Settings"), GB_Settings), 280, 16, 129, 73);
    BT_Edit = button(GroupBox3, tr("Edit"), 200, 256);
    LB_NextAt = label(GroupBox3, QString(), 8, 256, 105);

    PA_Image = place(new QFrame(GroupBox1), 178, 9, 234, 175);
    PA_Image->setFrameShape(QFrame::Panel);
    PA_Image->setFrameShadow(QFrame::Sunken);
    IM_Picture = place(new vcl::TImage(PA_Image), 88, 24, 77, 121);
    new PanelOutline(PA_Image);
    ED_Picture = place(new QPlainTextEdit(GroupBox1), 8, 24, 161, 89);

    LB_NextAlarm = label(CurrentStatusGB, tr("Time of Next Alarm"), 2, 58, 125);
    LB_NextAlarm->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    CB_AlarmInFront = checkBox(CurrentStatusGB, tr("Alarm In Front"), 8, 16, 97);
    CB_Agressive = checkBox(CurrentStatusGB, tr("Agressive"), 24, 32, 97);

    // In the label's place, which shows nothing for an alarm just removed.
    BT_Undo = button(GroupBox3, tr("Undo"), 8, 256);
    BT_Undo->setVisible(false);
    TM_Undo = new vcl::TTimer(this);
    TM_Undo->SetName(QStringLiteral("TM_Undo"));
    TM_Undo->SetEnabled(false);
    TM_Undo->SetInterval(UndoMs);

    // A path has no tabs: Tab leaves the field, as in every other one.
    ED_Picture->setTabChangesFocus(true);
    // Tab follows the screen: each page top to bottom, a row or a column of a group left to right.
    QList<QWidget*> tabOrder = {AlarmList, BT_Undo, BT_Add, BT_Edit, BT_Remove, BT_Test};
    for (QWidget* group : {static_cast<QWidget*>(ApplicationCaptionRG), static_cast<QWidget*>(WindowCaptionRG)})
        for (QRadioButton* item : group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            tabOrder << item;
    tabOrder << CB_AlarmInFront << CB_Agressive;
    tabOrder << ED_TimeStart << CB_Repeating << ED_Interval << ED_TimeEnd << CB_Monday << CB_Tuesday << CB_Wednesday
             << CB_Thursday << CB_Friday << CB_Saturday << CB_Sunday << ED_Message << CB_Dismiss << ED_Dismiss
             << ED_Picture << BT_ChoosePicture << BT_Save << BT_Revert << BT_Cancel;
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    SetAccessibleTexts();

    // Handlers are bound last, as a form description binds them once every control exists.
    auto on = [this](auto* sender, auto signal, void (TSettings::*handler)(vcl::TObject*)) {
        vcl::Connect(sender, signal, this, [this, handler]() { (this->*handler)(this); });
    };
    AlarmList->OnClick = [this](vcl::TObject*) { AlarmListClick(this); };
    AlarmList->OnDblClick = [this](vcl::TObject*) { BT_EditClick(this); };
    on(BT_Add, &QPushButton::clicked, &TSettings::BT_AddClick);
    on(BT_Edit, &QPushButton::clicked, &TSettings::BT_EditClick);
    on(BT_Remove, &QPushButton::clicked, &TSettings::BT_RemoveClick);
    on(BT_Test, &QPushButton::clicked, &TSettings::BT_TestClick);
    on(CB_AlarmInFront, &QCheckBox::toggled, &TSettings::CB_AlarmInFrontClick);
    on(CB_Repeating, &QCheckBox::toggled, &TSettings::CB_RepeatingClick);
    on(CB_Dismiss, &QCheckBox::toggled, &TSettings::CB_DismissClick);
    for (QCheckBox* day : {CB_Monday, CB_Tuesday, CB_Wednesday, CB_Thursday, CB_Friday, CB_Saturday, CB_Sunday})
        on(day, &QCheckBox::toggled, &TSettings::ED_TimeStartChange);
    ED_TimeStart->OnChange = [this](vcl::TObject*) { ED_TimeStartChange(this); };
    ED_TimeEnd->OnChange = [this](vcl::TObject*) { ED_TimeStartChange(this); };
    ED_Interval->OnChange = [this](vcl::TObject*) { ED_TimeStartChange(this); };
    ED_Dismiss->OnChange = [this](vcl::TObject*) { ED_TimeStartChange(this); };
    on(ED_Message, &QLineEdit::textChanged, &TSettings::ED_TimeStartChange);
    on(BT_ChoosePicture, &QToolButton::clicked, &TSettings::BT_ChoosePictureClick);
    on(BT_Save, &QPushButton::clicked, &TSettings::BT_SaveClick);
    on(BT_Revert, &QPushButton::clicked, &TSettings::BT_RevertClick);
    on(BT_Cancel, &QPushButton::clicked, &TSettings::BT_CancelClick);
    on(BT_Undo, &QPushButton::clicked, &TSettings::BT_UndoClick);
    TM_Undo->OnTimer = [this](vcl::TObject* s) { TM_UndoTimer(s); };
    // Arranged when first shown: measuring needs the fonts, which start-up does not wait for.

    // What the model holds now, before the options' controls report their changes to it. A dialog
    // that never loaded nor saw a change keeps the designed states, as its controls had them.
    if (FOptionsToShow)
        ShowOptions();
    if (FNextAlarmText)
        LB_NextAlarm->setText(*FNextAlarmText);
    for (vcl::TRadioGroup* group : {ApplicationCaptionRG, WindowCaptionRG}) {
        for (QRadioButton* item : group->findChildren<QRadioButton*>())
            vcl::Connect(item, &QRadioButton::toggled, this, [this] { m_model->setOptions(OptionsFromControls()); });
    }
    for (QCheckBox* option : {CB_AlarmInFront, CB_Agressive})
        vcl::Connect(option, &QCheckBox::toggled, this, [this] { m_model->setOptions(OptionsFromControls()); });
}

void TSettings::setVisible(bool visible)
{
    if (visible)
        BuildControls();
    vcl::TForm::setVisible(visible);
}

void TSettings::ShowNextAlarm(const QString& text)
{
    FNextAlarmText = text;
    if (LB_NextAlarm)
        LB_NextAlarm->setText(text);
}

void TSettings::showEvent(QShowEvent* event)
{
    // Before the window is placed: a font loaded with the preferences may need more room.
    ArrangeControls();
    vcl::TForm::showEvent(event);
}

void TSettings::changeEvent(QEvent* event)
{
    vcl::TForm::changeEvent(event);
    // A hidden dialog is left alone, because showEvent arranges it before it is next seen. The
    // base class handles the event first, so the measuring comes after its work.
    if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) && isVisible())
        ArrangeControls();
}

namespace
{
/** The designed size, or more where the control needs more. */
QSize atLeast(const QWidget* w, int designedWidth, int designedHeight)
{
    // The larger value is taken for each dimension by itself: a hint of 90 by 15 against a
    // designed 65 by 17 gives 90 by 17.
    return w->sizeHint().expandedTo(QSize(designedWidth, designedHeight));
}

/** The designed top of a group's first control, or lower where the group's title needs more room. */
int contentsTop(const QGroupBox* box, int designedTop)
{
    return std::max(designedTop, box->contentsRect().top());
}

int widestText(const QWidget* w, const QStringList& texts)
{
    // Starts at 0, so an empty list gives 0. The texts are measured in the widget's own font,
    // which makes the result valid only until that font changes.
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(text));
    return widest;
}
} // namespace

void TSettings::SetAccessibleTexts()
{
    using vcl::SetAccessibleTexts;
    SetAccessibleTexts(TS_Alarms, tr("Alarms"));
    SetAccessibleTexts(TS_AlarmDetail, tr("Alarm Detail"));
    SetAccessibleTexts(AlarmList, tr("Alarms"),
                       tr("Each alarm with a tick box: ticked, the alarm is on; unticked, it is off"));
    AlarmList->Items().SetItemDescription(tr("Tick to turn this alarm on, untick to turn it off"));
    SetAccessibleTexts(BT_Add, tr("Add"), tr("Add a new alarm and edit it"));
    SetAccessibleTexts(BT_Edit, tr("Edit"), tr("Edit the selected alarm"));
    SetAccessibleTexts(BT_Remove, tr("Remove"), tr("Remove the selected alarm; Undo brings it back for a while"));
    SetAccessibleTexts(BT_Test, tr("Test"), tr("Show the selected alarm's window now"));
    SetAccessibleTexts(BT_Undo, tr("Undo"), tr("Bring back the alarm just removed"));
    SetAccessibleTexts(ApplicationCaptionRG, tr("Taskbar"), tr("What the taskbar entry shows"));
    SetAccessibleTexts(WindowCaptionRG, tr("Window"), tr("What the clock window shows"));
    SetAccessibleTexts(CB_AlarmInFront, tr("Alarm In Front"), tr("Bring the program to the front when an alarm fires"));
    SetAccessibleTexts(CB_Agressive, tr("Agressive"), tr("The alarm window makes itself the window in front, with the keyboard"));
    SetAccessibleTexts(LB_NextAlarm, QString(), tr("The time of the next alarm"));

    SetAccessibleTexts(ED_TimeStart, tr("Start time"), tr("Time to Start Alarm signals"));
    SetAccessibleTexts(CB_Repeating, tr("Repeating"), tr("The alarm comes again at every interval until the end time"));
    SetAccessibleTexts(ED_Interval, tr("Repeat every"), tr("Minutes between alarms, in minutes"));
    SetAccessibleTexts(ED_TimeEnd, tr("End Time"), tr("Time to end Alarm signals"));
    const QString onDay = tr("The alarm comes on this day of the week");
    for (QCheckBox* day : {CB_Monday, CB_Tuesday, CB_Wednesday, CB_Thursday, CB_Friday, CB_Saturday, CB_Sunday})
        SetAccessibleTexts(day, day->text(), onDay);
    SetAccessibleTexts(ED_Message, tr("Message"), tr("Alarm Message"));
    SetAccessibleTexts(CB_Dismiss, tr("Auto Dismiss"), tr("Should this Alarm automatically dismiss itself?"));
    SetAccessibleTexts(ED_Dismiss, tr("Auto Dismiss after"), tr("How many seconds before Alarm is dismissed, in seconds"));
    SetAccessibleTexts(ED_Picture, tr("Picture file"), tr("The bitmap file the alarm window shows"));
    SetAccessibleTexts(BT_ChoosePicture, tr("Choose picture"), tr("Choose the alarm's bitmap file"));
    SetAccessibleTexts(IM_Picture, tr("Picture preview"), tr("The alarm's picture as the alarm window shows it"));
    SetAccessibleTexts(BT_Save, tr("Save"), tr("Store the changes to this alarm"));
    SetAccessibleTexts(BT_Revert, tr("Revert"), tr("Put back the alarm's saved values"));
    SetAccessibleTexts(BT_Cancel, tr("Cancel"), tr("Leave the editor without storing the changes"));
}

void TSettings::ArrangeControls()
{
    // The designed numbers are the least each place gets: margins of 8 inside a group, gaps of 7
    // between buttons and between the option groups.
    constexpr int margin = 8;
    constexpr int gap = 7;

    // One size for every push button, as designed.
    QSize button(65, 17);
    for (QWidget* b : {BT_Add, BT_Edit, BT_Remove, BT_Test, BT_Save, BT_Revert, BT_Cancel, BT_Undo})
        button = button.expandedTo(b->sizeHint());

    // Texts shown later: the next time of the selected alarm, and the clock window's line.
    QStringList nextAtTexts;
    for (int month = 1; month <= 12; ++month)
        for (int hour : {10, 22})
            nextAtTexts << NextAtText(vcl::EncodeDate(2024, month, 28) + vcl::EncodeTime(hour, 58, 0, 0));
    const QSize nextAt(std::max(105, widestText(LB_NextAt, nextAtTexts) + 2),
                       std::max(13, LB_NextAt->fontMetrics().height() + 1));
    const QStringList nextAlarmTexts = {LB_NextAlarm->text(), tr("Time of Next Alarm"),
                                        tr("No Alarm Set"),
                                        vcl::FormatDateTime(QStringLiteral("tt"), vcl::EncodeTime(10, 58, 58, 0)),
                                        vcl::FormatDateTime(QStringLiteral("tt"), vcl::EncodeTime(22, 58, 58, 0))};
    const QSize nextAlarm(std::max(125, widestText(LB_NextAlarm, nextAlarmTexts) + 2),
                          std::max(13, LB_NextAlarm->fontMetrics().height() + 1));

    // --- widths --------------------------------------------------------------------------------
    // "Alarms": the label and four buttons below the list; three option groups side by side.
    const int listWidth = std::max(401, nextAt.width() + 15 + 4 * button.width() + 3 * gap);
    const QSize inFront = atLeast(CB_AlarmInFront, 97, 17);
    const QSize agressive = atLeast(CB_Agressive, 97, 17);
    const QSize taskbar = atLeast(ApplicationCaptionRG, 129, 73);
    const QSize window = atLeast(WindowCaptionRG, 129, 73);
    const int alertWidth = std::max({129, CurrentStatusGB->minimumSizeHint().width(), margin + inFront.width() + 4,
                                     24 + agressive.width() + 4, nextAlarm.width() + 4});
    const int alarmsWidth = std::max(listWidth + 2 * margin,
                                     margin + taskbar.width() + gap + window.width() + gap + alertWidth + margin);

    // "Alarm Detail": the start column, the repeat group, two columns of days.
    const QSize startLabel = atLeast(Label3, 22, 13);
    const QSize start = atLeast(ED_TimeStart, 89, 21);
    const int startWidth = std::max(start.width(), startLabel.width());
    const QSize repeating = atLeast(CB_Repeating, 68, 17);
    const QSize repeatLabel = atLeast(Label4, 35, 13);
    const QSize endLabel = atLeast(Label2, 45, 13);
    const QSize interval = atLeast(ED_Interval, 49, 22);
    const QSize end = atLeast(ED_TimeEnd, 89, 21);
    const int intervalWidth = std::max(interval.width(), repeatLabel.width());
    const int endWidth = std::max(end.width(), endLabel.width());
    const int repeatX = margin + startWidth + 4;
    const int repeatWidth = std::max(margin + intervalWidth + gap + endWidth + margin, 6 + repeating.width() + 6);
    const int dayX = repeatX + repeatWidth + 10;
    QSize day(73, 17);
    for (QWidget* box : {CB_Monday, CB_Tuesday, CB_Wednesday, CB_Thursday, CB_Friday})
        day = day.expandedTo(box->sizeHint());
    QSize weekend(60, 17);
    for (QWidget* box : {CB_Saturday, CB_Sunday})
        weekend = weekend.expandedTo(box->sizeHint());
    const int weekendX = dayX + std::max(80, day.width() + 4);
    const QSize dismissBox = atLeast(CB_Dismiss, 81, 17);
    const QSize dismiss = atLeast(ED_Dismiss, 41, 22);
    const QSize choose = atLeast(BT_ChoosePicture, 64, 21);
    const int pictureWidth = std::max(161, choose.width());
    const int detailWidth = std::max({weekendX + weekend.width() + 5, margin + dismissBox.width() + gap + dismiss.width() + margin,
                                      margin + pictureWidth + 9 + PA_Image->width() + 5, 3 * button.width() + 2 * gap});

    const int w = std::max({417, alarmsWidth, detailWidth});

    // --- page "Alarms" ---------------------------------------------------------------------------
    const int listTop = contentsTop(GroupBox3, 16);
    AlarmList->setGeometry(margin, listTop, w - 2 * margin, 233);
    const int rowY = listTop + 233 + gap;
    int x = w - margin;
    for (QWidget* b : {BT_Test, BT_Remove, BT_Edit, BT_Add}) {
        x -= button.width();
        b->setGeometry(x, rowY, button.width(), button.height());
        x -= gap;
    }
    LB_NextAt->setGeometry(margin, rowY + (button.height() - nextAt.height()) / 2, nextAt.width(), nextAt.height());
    BT_Undo->setGeometry(margin, rowY, button.width(), button.height());
    GroupBox3->setGeometry(0, 0, w, rowY + button.height() + 8);

    const int optionsTop = contentsTop(GB_Settings, 16);
    const int alertTop = contentsTop(CurrentStatusGB, 16);
    const int agressiveY = alertTop + inFront.height();
    const int alertHeight = agressiveY + agressive.height() + 1 + nextAlarm.height() + 2;
    const int optionsHeight = std::max({taskbar.height(), window.height(), alertHeight});
    // The three groups fill the row, as designed, sharing what a wider dialog leaves over.
    const int spare = w - (margin + taskbar.width() + gap + window.width() + gap + alertWidth + margin);
    const int taskbarWidth = taskbar.width() + spare / 3;
    const int windowWidth = window.width() + spare / 3;
    const int alertFull = alertWidth + spare - 2 * (spare / 3);
    ApplicationCaptionRG->setGeometry(margin, optionsTop, taskbarWidth, optionsHeight);
    WindowCaptionRG->setGeometry(margin + taskbarWidth + gap, optionsTop, windowWidth, optionsHeight);
    CurrentStatusGB->setGeometry(WindowCaptionRG->geometry().right() + 1 + gap, optionsTop, alertFull, optionsHeight);
    CB_AlarmInFront->setGeometry(margin, alertTop, inFront.width(), inFront.height());
    CB_Agressive->setGeometry(24, agressiveY, agressive.width(), agressive.height());
    LB_NextAlarm->setGeometry(2, optionsHeight - 2 - nextAlarm.height(), alertFull - 4, nextAlarm.height());
    GB_Settings->setGeometry(0, GroupBox3->height(), w, optionsTop + optionsHeight + 8);
    const int alarmsHeight = GB_Settings->geometry().bottom() + 1;

    // --- page "Alarm Detail" ---------------------------------------------------------------------
    // Timing: the Repeating box is the repeat group's title, its frame line through the box's middle.
    const int timingTop = contentsTop(GB_Timing, 16);
    CB_Repeating->setGeometry(repeatX + 6, timingTop, repeating.width(), repeating.height());
    const int repeatY = timingTop + repeating.height() / 2;
    const int labelsY = timingTop + repeating.height() + 1 - repeatY;
    const int labelHeight = std::max(repeatLabel.height(), endLabel.height());
    const int fieldsY = labelsY + labelHeight;
    Label4->setGeometry(margin, labelsY, intervalWidth, labelHeight);
    Label2->setGeometry(margin + intervalWidth + gap, labelsY, endWidth, labelHeight);
    ED_Interval->setGeometry(margin, fieldsY, interval.width(), interval.height());
    ED_TimeEnd->setGeometry(margin + intervalWidth + gap, fieldsY, end.width(), end.height());
    GB_Repeating->setGeometry(repeatX, repeatY, repeatWidth,
                              std::max(57, fieldsY + std::max(interval.height(), end.height()) + 9));
    Label3->setGeometry(margin, repeatY + labelsY, startWidth, std::max(startLabel.height(), labelHeight));
    ED_TimeStart->setGeometry(margin, repeatY + fieldsY, start.width(), start.height());
    const int dayStep = std::max({16, day.height(), weekend.height()});
    QCheckBox* const weekdays[] = {CB_Monday, CB_Tuesday, CB_Wednesday, CB_Thursday, CB_Friday};
    for (int i = 0; i < 5; ++i)
        weekdays[i]->setGeometry(dayX, timingTop + i * dayStep, day.width(), day.height());
    CB_Saturday->setGeometry(weekendX, timingTop, weekend.width(), weekend.height());
    CB_Sunday->setGeometry(weekendX, timingTop + dayStep, weekend.width(), weekend.height());
    const int timingBottom = std::max({timingTop + 4 * dayStep + day.height(), GB_Repeating->geometry().bottom() + 1,
                                       ED_TimeStart->geometry().bottom() + 1});
    GB_Timing->setGeometry(0, 0, w, timingBottom + 8);

    // Message: the text across the group; Auto Dismiss and its seconds at the right below it.
    const int messageTop = contentsTop(GB_Message, 14);
    const int messageHeight = atLeast(ED_Message, 401, 21).height();
    ED_Message->setGeometry(margin, messageTop, w - 2 * margin, messageHeight);
    const int dismissY = messageTop + messageHeight + 5;
    ED_Dismiss->setGeometry(w - margin - dismiss.width(), dismissY, dismiss.width(), dismiss.height());
    CB_Dismiss->setGeometry(ED_Dismiss->x() - gap - dismissBox.width(), dismissY + (dismiss.height() - dismissBox.height()) / 2,
                            dismissBox.width(), dismissBox.height());
    GB_Message->setGeometry(0, GB_Timing->height(), w, dismissY + dismiss.height() + 3);

    // Alarm Image: the path and Choose at the left; the preview panel, of its designed size, at the right.
    const int imageTop = contentsTop(GroupBox1, 9);
    PA_Image->move(w - 5 - PA_Image->width(), imageTop);
    ED_Picture->setGeometry(margin, std::max(24, imageTop), pictureWidth, 89);
    BT_ChoosePicture->setGeometry(ED_Picture->geometry().right() + 1 - choose.width(), ED_Picture->geometry().bottom() + 4,
                                  choose.width(), choose.height());
    const int imageBottom = std::max(PA_Image->geometry().bottom(), BT_ChoosePicture->geometry().bottom()) + 1;
    GroupBox1->setGeometry(0, GB_Message->geometry().bottom() + 1, w, imageBottom + 4);

    const int saveY = GroupBox1->geometry().bottom() + 1 + 4;
    x = w;
    for (QWidget* b : {BT_Cancel, BT_Revert, BT_Save}) {
        x -= button.width();
        b->setGeometry(x, saveY, button.width(), button.height());
        x -= gap;
    }
    const int detailHeight = saveY + button.height();

    // The window holds both pages, with the page control's frame and the designed spare room.
    const int h = std::max(alarmsHeight, detailHeight);
    const QSize client(std::max(427, w + 10), std::max(389, h + 12));
    PC_Pages->setGeometry(0, 0, client.width(), client.height());
    if (client != size())
        SetClientSize(client.width(), client.height());
}

TSettings::~TSettings()
{
    // The controls outlive this body (Qt deletes children later); their handlers capture this.
    OnCreate = nullptr;
    OnDestroy = nullptr;
    OnShow = nullptr;
    OnHide = nullptr;
    if (PC_Pages) {
        AlarmList->OnClick = nullptr;
        AlarmList->OnDblClick = nullptr;
        for (vcl::TSpinEdit* spin : {ED_Interval, ED_Dismiss})
            spin->OnChange = nullptr;
        for (vcl::TDateTimePicker* picker : {ED_TimeStart, ED_TimeEnd})
            picker->OnChange = nullptr;
    }
    FCurrentAlarm = nullptr;
    FNewAlarm = nullptr;
    FEditedAlarm = nullptr;
}

TAlarmSetting* TSettings::AlarmAt(int index) const
{
    return m_model->alarmAt(index);
}

void TSettings::FormCreate(vcl::TObject*)
{
    // Without the clock window's file (a dialog made on its own) it starts from the defaults.
    if (KV_IniFormSource->PrefSource())
        KV_IniFormSource->Load();
    if (m_model->alarms().Count() == 0)
        AddDefaultAlarm();

    // From here on, what the user changes is stored soon after: a tick or untick, and a display
    // option. Saving and removing an alarm and closing the dialog say so themselves. A tick or an
    // untick chooses the current alarm again at once, so the clock window shows it at its next tick.
    QObject::connect(&m_model->alarms(), &QAbstractItemModel::dataChanged, this,
                     [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                         if (roles.isEmpty() || roles.contains(Qt::CheckStateRole))
                             vcl::RunGuarded([this] { m_model->alarmsEdited(); });
                     });
    QObject::connect(m_model, &Reminder::optionsChanged, this, [this] {
        FOptionsToShow = true;
        if (PC_Pages)
            ShowOptions();
        PreferencesChanged();
    });
    QObject::connect(m_model, &Reminder::storeRequested, this, [this] { PreferencesChanged(); });
    // The program's one store runs this dialog's pass with the clock window's.
    if (auto* file = dynamic_cast<TKVIniFile*>(KV_IniFormSource->PrefSource()))
        if (PreferencesStore* store = PreferencesStore::Of(file))
            store->addPass(this, [this] { KV_IniFormSource->Save(); });
}

void TSettings::FormDestroy(vcl::TObject*)
{
    if (FRemoved) {
        FRemoved.reset();
        if (PC_Pages)
            ShowUndo(false);
    }
    auto* file = dynamic_cast<TKVIniFile*>(KV_IniFormSource->PrefSource());
    PreferencesStore* store = file ? PreferencesStore::Of(file) : nullptr;
    if (store)
        store->removePass(this);
    // The program's exit store has already stored what this pass would.
    if (KV_IniFormSource->PrefSource() && !(store && store->storedAtExit()))
        KV_IniFormSource->Save();
}

void TSettings::ShowOptions()
{
    const ReminderOptions& options = m_model->options();
    ApplicationCaptionRG->SetItemIndex(options.taskbarCaption);
    WindowCaptionRG->SetItemIndex(options.windowCaption);
    CB_AlarmInFront->setChecked(options.alarmInFront);
    CB_Agressive->setChecked(options.agressive);
}

ReminderOptions TSettings::OptionsFromControls() const
{
    ReminderOptions options = m_model->options();
    options.taskbarCaption = ApplicationCaptionRG->ItemIndex();
    options.windowCaption = WindowCaptionRG->ItemIndex();
    options.alarmInFront = CB_AlarmInFront->isChecked();
    options.agressive = CB_Agressive->isChecked();
    return options;
}

namespace
{
// The numbers N of the file's sections "Alarm.N", in rising order: only N from 1 on, spelt as the
// program writes them, since those are the sections a read by number finds.
std::vector<int> storedAlarmNumbers(TKVIniFormSource* source)
{
    // A missing source, or one that is not a TKVIniFile, gives an empty result, and
    // alarmNumbersToLoad then loads no alarms at all.
    auto* file = dynamic_cast<TKVIniFile*>(source->PrefSource());
    if (!file)
        return {};
    const QString prefix = QStringLiteral("Alarm.");
    std::vector<int> numbers;
    for (const QString& name : file->ReadSections()) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // startsWith has shown that the name is at least as long as the prefix, so the cut is
        // within range. The view points into name and must not be kept beyond this pass.
        const QStringView digits = QStringView(name).sliced(prefix.size());
        // INT_MAX has ten digits, so anything longer cannot be a valid number. A leading zero is
        // refused because "Alarm.01" would be counted as 1, while a read by number looks for
        // "Alarm.1".
        if (digits.isEmpty() || digits.size() > 10 || digits.front() == u'0')
            continue;
        // Ten digits can reach 9999999999, which is more than an int holds. The sum is therefore
        // kept in 64 bits and compared with INT_MAX before it is narrowed.
        qint64 n = 0;
        for (const QChar c : digits)
            n = c >= u'0' && c <= u'9' ? n * 10 + (c.unicode() - u'0') : -1LL << 40;
        if (n >= 1 && n <= INT_MAX)
            numbers.push_back(static_cast<int>(n));
    }
    // std::unique drops only neighbours that are equal, so the sort has to come first. Equal
    // numbers can occur because the prefix is matched without regard to case.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// The alarms to load, by section number. A count the program wrote (0 or more) is followed up to
// the last section present: numbers past it would only make alarms of defaults. A count it never
// writes (no whole number, or negative) must not orphan the sections present: they are all loaded.
std::vector<int> alarmNumbersToLoad(TKVIniFormSource* source)
{
    const QString settings = QStringLiteral("Settings");
    const QString key = QStringLiteral("AlarmCount");
    const QString absent = QStringLiteral("\x01absent\x01");
    // A text that no stored value is expected to equal serves as the default, which tells a
    // missing key apart from one that is present but empty or malformed.
    if (source->ReadString(settings, key, absent) == absent)
        return {};
    const int count = source->ReadInteger(settings, key, 0);
    // The key is read twice with different defaults. Text that is not a number yields 0 the first
    // time and -1 the second, and the mismatch gives it away; a real number comes back the same
    // both times.
    const bool whole = source->ReadInteger(settings, key, -1) == count;
    if (whole && count == 0)
        return {};
    std::vector<int> stored = storedAlarmNumbers(source);
    if (!whole || count < 0)
        return stored;
    // With a count of 5 and sections 1, 2 and 4, last is 4 and the numbers 1 to 4 are loaded, the
    // gap at 3 included. With a count of 2 and sections 1 to 4, only 1 and 2 are loaded.
    const int last = stored.empty() ? 0 : std::min(count, stored.back());
    std::vector<int> numbers(static_cast<size_t>(last));
    std::iota(numbers.begin(), numbers.end(), 1);
    return numbers;
}
} // namespace

namespace
{
const QString kPostponedUntil = QStringLiteral("PostponedUntil");

bool hasKey(TKVIniFormSource* source, const QString& section, const QString& key)
{
    const QString absent = QStringLiteral("\x01absent\x01");
    return source->ReadString(section, key, absent) != absent;
}
} // namespace

void TSettings::KV_IniAlarmsAfterLoad(vcl::TObject*)
{
    // One look for changes on disk for the whole list, not one per key.
    const TKVIniBatch batch(KV_IniFormSource->PrefSource());
    const QString settings = QStringLiteral("Settings");
    ReminderOptions options = m_model->options();
    options.taskbarCaption = KV_IniFormSource->ReadInteger(settings, QStringLiteral("ApplicationCaption"), options.taskbarCaption);
    options.windowCaption = KV_IniFormSource->ReadInteger(settings, QStringLiteral("WindowCaption"), options.windowCaption);
    options.alarmInFront = KV_IniFormSource->ReadBool(settings, QStringLiteral("AlarmInFront"), true);
    options.agressive = KV_IniFormSource->ReadBool(settings, QStringLiteral("AlarmAgressive"), true);
    options.naturalBreaks = KV_IniFormSource->ReadBool(settings, QStringLiteral("NaturalBreaks"), false);
    options.naturalBreakMinutes = KV_IniFormSource->ReadInteger(settings, QStringLiteral("NaturalBreakMinutes"), 5);
    options.playSound = KV_IniFormSource->ReadBool(settings, QStringLiteral("AlarmSound"), false);
    options.onAlarm = KV_IniFormSource->ReadString(settings, QStringLiteral("OnAlarm"), {});
    options.onAnswer = KV_IniFormSource->ReadString(settings, QStringLiteral("OnAnswer"), {});
    options.holdFullScreen = KV_IniFormSource->ReadBool(settings, QStringLiteral("HoldFullScreen"), false);
    options.holdLocked = KV_IniFormSource->ReadBool(settings, QStringLiteral("HoldLocked"), false);
    options.holdDoNotDisturb = KV_IniFormSource->ReadBool(settings, QStringLiteral("HoldDoNotDisturb"), false);
    options.holdCalls = KV_IniFormSource->ReadBool(settings, QStringLiteral("HoldCalls"), false);
    options.holdCalendar = KV_IniFormSource->ReadString(settings, QStringLiteral("HoldCalendar"), {});
    options.headsUpSeconds = KV_IniFormSource->ReadInteger(settings, QStringLiteral("HeadsUpSeconds"), 0);
    // A caption mode is one the radio groups can show (7 reads as 3, -5 as none), as they clamp it.
    for (int* mode : {&options.taskbarCaption, &options.windowCaption})
        *mode = std::clamp(*mode, -1, static_cast<int>(std::size(CaptionModes)) - 1);
    m_model->setOptions(options);
    FOptionsToShow = true;
    if (PC_Pages)
        ShowOptions();
    // A pause that ended while the program was not running is over; a damaged one is no pause.
    if (const auto until = vcl::MomentFromText(KV_IniFormSource->ReadString(settings, QStringLiteral("PausedUntil"), {})))
        m_model->restorePause(*until);

    const std::vector<int> numbers = alarmNumbersToLoad(KV_IniFormSource);
    for (const int n : numbers) {
        const QString section = vcl::Format(QStringLiteral("Alarm.%d"), {n});
        auto alarm = std::make_unique<TAlarmSetting>();
        alarm->LoadFromIni(KV_IniFormSource, section);
        if (const auto until = vcl::MomentFromText(KV_IniFormSource->ReadString(section, kPostponedUntil, {})))
            m_model->restorePostponement(alarm.get(), *until);
        const QString text = alarm->Describe();
        const int index = m_model->alarms().Add(text, std::move(alarm));
        const bool mark = KV_IniFormSource->ReadBool(settings, vcl::Format(QStringLiteral("Alarm%dOn"), {n}), true);
        m_model->alarms().SetChecked(index, mark);
    }
    FStoredAlarmCount = std::max(numbers.empty() ? 0 : numbers.back(),
                                 KV_IniFormSource->ReadInteger(settings, QStringLiteral("AlarmCount"), 0));
}

void TSettings::AdoptHandAddedAlarms()
{
    const QString settings = QStringLiteral("Settings");
    const int count = KV_IniFormSource->ReadInteger(settings, QStringLiteral("AlarmCount"), 0);
    if (count <= FStoredAlarmCount)
        return;
    for (const int n : storedAlarmNumbers(KV_IniFormSource)) {
        if (n <= FStoredAlarmCount || n > count)
            continue;
        const QString section = vcl::Format(QStringLiteral("Alarm.%d"), {n});
        auto alarm = std::make_unique<TAlarmSetting>();
        alarm->LoadFromIni(KV_IniFormSource, section);
        const QString text = alarm->Describe();
        const int index = m_model->alarms().Add(text, std::move(alarm));
        m_model->alarms().SetChecked(index, KV_IniFormSource->ReadBool(settings, vcl::Format(QStringLiteral("Alarm%dOn"), {n}), true));
    }
    m_model->updateCurrentAlarm();
}

void TSettings::KV_IniAlarmsAfterSave(vcl::TObject*)
{
    const TKVIniBatch batch(KV_IniFormSource->PrefSource());
    const QString settings = QStringLiteral("Settings");
    // Before the count is written over: it may cover sections added by hand since the last store.
    AdoptHandAddedAlarms();
    const ReminderOptions& options = m_model->options();
    KV_IniFormSource->WriteInteger(settings, QStringLiteral("ApplicationCaption"), options.taskbarCaption);
    KV_IniFormSource->WriteInteger(settings, QStringLiteral("WindowCaption"), options.windowCaption);
    KV_IniFormSource->WriteBool(settings, QStringLiteral("AlarmInFront"), options.alarmInFront);
    KV_IniFormSource->WriteBool(settings, QStringLiteral("AlarmAGressive"), options.agressive);
    // At their defaults these keys are written only where the file has them already: a program
    // that never used them writes the file it always wrote.
    const auto present = [this, &settings](const QString& key) { return hasKey(KV_IniFormSource, settings, key); };
    if (options.naturalBreaks || present(QStringLiteral("NaturalBreaks")))
        KV_IniFormSource->WriteBool(settings, QStringLiteral("NaturalBreaks"), options.naturalBreaks);
    if (options.naturalBreakMinutes != 5 || present(QStringLiteral("NaturalBreakMinutes")))
        KV_IniFormSource->WriteInteger(settings, QStringLiteral("NaturalBreakMinutes"), options.naturalBreakMinutes);
    if (options.playSound || present(QStringLiteral("AlarmSound")))
        KV_IniFormSource->WriteBool(settings, QStringLiteral("AlarmSound"), options.playSound);
    for (const auto& [key, command] : {std::pair{QStringLiteral("OnAlarm"), options.onAlarm},
                                       std::pair{QStringLiteral("OnAnswer"), options.onAnswer}})
        if (!command.isEmpty() || present(key))
            KV_IniFormSource->WriteString(settings, key, command);
    for (const auto& [key, on] : {std::pair{QStringLiteral("HoldFullScreen"), options.holdFullScreen},
                                  std::pair{QStringLiteral("HoldLocked"), options.holdLocked},
                                  std::pair{QStringLiteral("HoldDoNotDisturb"), options.holdDoNotDisturb},
                                  std::pair{QStringLiteral("HoldCalls"), options.holdCalls}})
        if (on || present(key))
            KV_IniFormSource->WriteBool(settings, key, on);
    if (!options.holdCalendar.isEmpty() || present(QStringLiteral("HoldCalendar")))
        KV_IniFormSource->WriteString(settings, QStringLiteral("HoldCalendar"), options.holdCalendar);
    if (options.headsUpSeconds != 0 || present(QStringLiteral("HeadsUpSeconds")))
        KV_IniFormSource->WriteInteger(settings, QStringLiteral("HeadsUpSeconds"), options.headsUpSeconds);
    if (m_model->paused() || present(QStringLiteral("PausedUntil")))
        KV_IniFormSource->WriteString(settings, QStringLiteral("PausedUntil"),
                                      m_model->paused() ? vcl::MomentToText(*m_model->pauseEndUtcMs()) : QString());
    // An alarm still in the editor after Add was never saved by the user: it is not theirs yet. One
    // removed a moment ago is still theirs while the removal can be undone.
    const auto* removed = FRemoved ? dynamic_cast<const TAlarmSetting*>(FRemoved->record.get()) : nullptr;
    KV_IniFormSource->WriteInteger(settings, QStringLiteral("AlarmCount"),
                                   m_model->alarms().Count() - (FNewAlarm ? 1 : 0) + (removed ? 1 : 0));
    int n = 0;
    const auto write = [&](const TAlarmSetting* alarm, bool checked, std::optional<std::int64_t> postponed) {
        ++n;
        const QString section = vcl::Format(QStringLiteral("Alarm.%d"), {n});
        alarm->SaveToIni(KV_IniFormSource, section);
        KV_IniFormSource->WriteBool(settings, vcl::Format(QStringLiteral("Alarm%dOn"), {n}), checked);
        // Sections are numbered afresh at each store: a postponement left in one would fall to
        // another alarm.
        if (postponed || hasKey(KV_IniFormSource, section, kPostponedUntil))
            KV_IniFormSource->WriteString(section, kPostponedUntil, postponed ? vcl::MomentToText(*postponed) : QString());
    };
    for (int p = 0; p < m_model->alarms().Count(); ++p) {
        const TAlarmSetting* alarm = AlarmAt(p);
        if (alarm != FNewAlarm)
            write(alarm, m_model->alarms().Checked(p), m_model->postponedUntilUtcMs(alarm));
    }
    if (removed)
        write(removed, FRemoved->checked, FRemoved->postponedUntilUtcMs);
    FStoredAlarmCount = n;
}

void TSettings::AddDefaultAlarm()
{
    auto alarm = std::make_unique<TAlarmSetting>();
    alarm->SetStartTime(vcl::EncodeTime(8, 0, 0, 0));
    alarm->SetEndTime(vcl::EncodeTime(17, 0, 0, 0));
    alarm->SetInterval(15);
    // Only the first start's alarm: from then on the message is the user's own text, stored as it stands.
    //: The message of the alarm made at the first start.
    alarm->FMessage = tr("Time to stretch");
    alarm->FRepeating = true;
    alarm->SetPictureFile(QStringLiteral("Alarm.bmp"));
    alarm->Reset();
    const QString text = alarm->Describe();
    const int index = m_model->alarms().Add(text, std::move(alarm));
    m_model->alarms().SetChecked(index, true);
}

void TSettings::UpdateCurrentAlarm()
{
    m_model->updateCurrentAlarm();
}

void TSettings::FormShow(vcl::TObject*)
{
    ShowPage(TS_Alarms);
}

void TSettings::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the dialog as its close box does; the page's controls pass it up unused.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Close();
        return;
    }
    // On the list page; the editor's fields keep Ctrl+Z for their own text.
    if (event->matches(QKeySequence::Undo) && PC_Pages->currentWidget() == TS_Alarms && FRemoved) {
        event->accept();
        BT_UndoClick(this);
        return;
    }
    vcl::TForm::keyPressEvent(event);
}

void TSettings::ShowPage(QWidget* page)
{
    BuildControls();
    PC_Pages->setCurrentWidget(page);
    // Back on the list, what it shows follows the selection.
    if (page == TS_Alarms)
        UpdateSelection();
    // The focus would stay on a control of the page now hidden; each page starts at its first field.
    if (page == TS_AlarmDetail)
        ED_TimeStart->setFocus(Qt::OtherFocusReason);
    else
        AlarmList->setFocus(Qt::OtherFocusReason);
}

void TSettings::closeEvent(QCloseEvent* event)
{
    if (!EditLeftByClose()) {
        event->ignore();
        return;
    }
    vcl::TForm::closeEvent(event);
}

bool TSettings::EditLeftByClose()
{
    if (!EditorChanged())
        return true;
    const vcl::TMsgDlgBtn answer =
        vcl::MessageDlg(tr("This alarm has changes that are not saved. Save them before closing?"),
                        vcl::TMsgDlgType::mtConfirmation,
                        {vcl::TMsgDlgBtn::mbSave, vcl::TMsgDlgBtn::mbDiscard, vcl::TMsgDlgBtn::mbCancel},
                        vcl::TMsgDlgBtn::mbSave);
    // The box ran the event loop: the dialog may have been closed meanwhile (the program ending,
    // which kept the edit).
    if (!isVisible())
        return true;
    switch (answer) {
    case vcl::TMsgDlgBtn::mbSave:
        BT_SaveClick(this);
        return true;
    case vcl::TMsgDlgBtn::mbDiscard:
        BT_CancelClick(this);
        return true;
    default:
        return false;
    }
}

bool TSettings::EditLeftByExit()
{
    // A dialog that is not open has no edit to lose: the editor is left when it closes.
    if (!isVisible())
        return true;
    return EditLeftByClose();
}

void TSettings::KeepEditForExit()
{
    // A Save whose picture warning is open finishes once the exit has closed the box.
    if (isVisible() && EditorChanged() && !FSaving)
        SaveEdit(false);
}

TSettings::EditorValues TSettings::CurrentEditorValues() const
{
    EditorValues values;
    values.startMs = vcl::TimeToMSecs(ED_TimeStart->Time());
    values.endMs = vcl::TimeToMSecs(ED_TimeEnd->Time());
    values.interval = ED_Interval->Value();
    values.repeating = CB_Repeating->isChecked();
    const QCheckBox* const days[] = {CB_Sunday, CB_Monday, CB_Tuesday, CB_Wednesday, CB_Thursday, CB_Friday, CB_Saturday};
    for (unsigned bit = 0; bit < 7; ++bit)
        if (days[bit]->isChecked())
            values.days |= 1u << bit;
    values.autoDismiss = CB_Dismiss->isChecked();
    values.dismissSeconds = ED_Dismiss->Value();
    values.message = ED_Message->text();
    values.picture = PicturePathFromText(ED_Picture->toPlainText());
    return values;
}

bool TSettings::EditorChanged() const
{
    return PC_Pages && PC_Pages->currentWidget() == TS_AlarmDetail && FEditedAlarm && CurrentEditorValues() != FEditorShown;
}

void TSettings::FormHide(vcl::TObject*)
{
    // Closing the dialog in the editor of a new alarm discards it, as Cancel would.
    DiscardNewAlarm();
    CommitRemoval();
    PreferencesChanged();
}

void TSettings::PreferencesChanged()
{
    // Tells the file that something changed and writes no values itself. Without a source, or with
    // one of another kind, the cast gives null and the call does nothing.
    if (auto* file = dynamic_cast<TKVIniFile*>(KV_IniFormSource->PrefSource()))
        file->Changed();
}

bool TSettings::DiscardNewAlarm()
{
    if (!FNewAlarm)
        return false;
    for (int p = 0; p < AlarmList->Count(); ++p) {
        if (AlarmAt(p) != FNewAlarm)
            continue;
        AlarmList->TakeObject(p).reset();
        AlarmList->Delete(p);
        break;
    }
    if (FEditedAlarm == FNewAlarm)
        FEditedAlarm = nullptr;
    m_model->forget(FNewAlarm);
    FNewAlarm = nullptr;
    AlarmList->SetItemIndex(-1);
    UpdateSelection();
    return true;
}

void TSettings::BT_AddClick(vcl::TObject*)
{
    BuildControls();
    DiscardNewAlarm();
    auto alarm = std::make_unique<TAlarmSetting>();
    FNewAlarm = alarm.get();
    const QString text = alarm->Describe();
    const int index = AlarmList->Add(text, std::move(alarm));
    AlarmList->SetItemIndex(index);
    BT_Edit->click();
}

void TSettings::BT_EditClick(vcl::TObject*)
{
    BuildControls();
    const int index = AlarmList->ItemIndex();
    if (index < 0)
        return;
    TAlarmSetting* alarm = AlarmAt(index);
    if (!alarm)
        return;
    FEditedAlarm = alarm;
    FillEditor(alarm);
    ShowPage(TS_AlarmDetail);
}

void TSettings::FillEditor(const TAlarmSetting* alarm)
{
    ED_TimeStart->SetTime(alarm->FStartTime);
    ED_TimeEnd->SetTime(alarm->FEndTime);
    ED_Interval->SetValue(alarm->FInterval);
    CB_Repeating->setChecked(alarm->FRepeating);
    QCheckBox* const weekDays[] = {CB_Monday, CB_Tuesday, CB_Wednesday, CB_Thursday, CB_Friday, CB_Saturday};
    for (int i = 0; i < 6; ++i)
        weekDays[i]->setChecked(alarm->FDays & (1u << (MondayBit + i)));
    CB_Sunday->setChecked(alarm->FDays & (1u << SundayBit));
    ED_Dismiss->SetValue(alarm->FDismissSeconds);
    CB_Dismiss->setChecked(alarm->FAutoDismiss);
    ED_Message->setText(alarm->FMessage);
    ED_Picture->setPlainText(alarm->FPictureFile);
    UpdatePicturePreview();
    FEditorShown = CurrentEditorValues();
}

void TSettings::BT_SaveClick(vcl::TObject*)
{
    SaveEdit(true);
}

void TSettings::SaveEdit(bool warn)
{
    BuildControls();
    FSaving = true;
    const auto saved = qScopeGuard([this] { FSaving = false; });
    // Into the alarm the editor was opened on. The edit goes into a copy first: the picture's
    // warning box runs the clock's ticks, which must not meet a half-edited alarm.
    TAlarmSetting edited;
    if (const TAlarmSetting* alarm = m_model->indexOf(FEditedAlarm) >= 0 ? FEditedAlarm : nullptr) {
        edited.FPictureFile = alarm->FPictureFile;
        edited.FPicture->Assign(*alarm->FPicture);
        edited.FNextTime = alarm->FNextTime;
    }
    edited.SetStartTime(ED_TimeStart->Time());
    edited.SetEndTime(ED_TimeEnd->Time());
    edited.SetInterval(ED_Interval->Value());
    edited.FRepeating = CB_Repeating->isChecked();
    edited.SetPictureFile(PicturePathFromText(ED_Picture->toPlainText()), warn);
    edited.SetAutoDismiss(CB_Dismiss->isChecked());
    edited.FDismissSeconds = ED_Dismiss->Value();
    edited.FMessage = ED_Message->text();
    edited.SetDays(0);
    const QCheckBox* const days[] = {CB_Monday, CB_Tuesday, CB_Wednesday, CB_Thursday, CB_Friday, CB_Saturday, CB_Sunday};
    const int bits[] = {1, 2, 3, 4, 5, 6, SundayBit};
    for (int i = 0; i < 7; ++i)
        if (days[i]->isChecked())
            edited.SetDays(static_cast<TDaySet>(edited.FDays | (1u << bits[i])));

    // Looked up again: the alarm may have gone while the box was open.
    const int index = m_model->indexOf(FEditedAlarm);
    if (index >= 0) {
        TAlarmSetting* alarm = FEditedAlarm;
        if (alarm == FNewAlarm)
            FNewAlarm = nullptr;
        alarm->FStartTime = edited.FStartTime;
        alarm->FEndTime = edited.FEndTime;
        alarm->FInterval = edited.FInterval;
        alarm->FRepeating = edited.FRepeating;
        alarm->FPictureFile = edited.FPictureFile;
        std::swap(alarm->FPicture, edited.FPicture);
        alarm->FAutoDismiss = edited.FAutoDismiss;
        alarm->FDismissSeconds = edited.FDismissSeconds;
        alarm->FMessage = edited.FMessage;
        alarm->FDays = edited.FDays;
        ShowPage(TS_Alarms);
        alarm->Reset();
        BT_Save->setEnabled(false);
        BT_Revert->setEnabled(false);
        // Put where its new text sorts, as the next start will load it.
        std::unique_ptr<vcl::TObject> record = AlarmList->TakeObject(index);
        AlarmList->Delete(index);
        const int placed = AlarmList->Add(alarm->Describe(), std::move(record));
        AlarmList->SetChecked(placed, true);
        AlarmList->SetItemIndex(placed);
        UpdateSelection();
        m_model->alarmsEdited();
    }
    UpdateCurrentAlarm();
}

void TSettings::BT_RevertClick(vcl::TObject*)
{
    BuildControls();
    // Revert and Cancel would otherwise do the same: Revert goes back to what was saved and lets the
    // user edit on, Cancel leaves.
    if (m_model->indexOf(FEditedAlarm) < 0) {
        BT_CancelClick(this);
        return;
    }
    FillEditor(FEditedAlarm);
    BT_Save->setEnabled(false);
    BT_Revert->setEnabled(false);
    BT_Cancel->setEnabled(true);
    ED_TimeStart->setFocus(Qt::OtherFocusReason);
}

void TSettings::BT_CancelClick(vcl::TObject*)
{
    BuildControls();
    // A new alarm has nothing to go back to: it goes, and Edit then finds nothing selected.
    DiscardNewAlarm();
    if (m_model->indexOf(FEditedAlarm) >= 0)
        FillEditor(FEditedAlarm);
    BT_Save->setEnabled(false);
    BT_Revert->setEnabled(false);
    BT_Cancel->setEnabled(true);
    ShowPage(TS_Alarms);
}

void TSettings::BT_RemoveClick(vcl::TObject*)
{
    BuildControls();
    const int index = AlarmList->ItemIndex();
    if (index >= 0) {
        // One removal can be undone at a time: the one before is final now.
        CommitRemoval();
        TAlarmSetting* alarm = AlarmAt(index);
        RemovedAlarm removed;
        removed.checked = AlarmList->Checked(index);
        removed.postponedUntilUtcMs = m_model->postponedUntilUtcMs(alarm);
        removed.removedAtMs = vcl::MonotonicMs();
        m_model->forget(alarm);
        if (alarm == FNewAlarm)
            FNewAlarm = nullptr;
        if (alarm == FEditedAlarm)
            FEditedAlarm = nullptr;
        removed.record = AlarmList->TakeObject(index);
        AlarmList->Delete(index);
        AlarmList->SetItemIndex(-1);
        if (alarm)
            FRemoved = std::move(removed);
        // The time shown belonged to the alarm just removed.
        UpdateSelection();
        if (FRemoved) {
            BT_Undo->setToolTip(tr("Put back the alarm just removed: %1").arg(alarm->Describe()));
            ShowUndo(true);
            TM_Undo->SetInterval(UndoMs);
            TM_Undo->SetEnabled(true);
        }
    }
    UpdateCurrentAlarm();
}

void TSettings::BT_UndoClick(vcl::TObject*)
{
    BuildControls();
    if (!FRemoved)
        return;
    RemovedAlarm removed = std::move(*FRemoved);
    FRemoved.reset();
    ShowUndo(false);
    auto* alarm = dynamic_cast<TAlarmSetting*>(removed.record.get());
    if (!alarm)
        return;
    const int index = AlarmList->Add(alarm->Describe(), std::move(removed.record));
    AlarmList->SetChecked(index, removed.checked);
    if (removed.postponedUntilUtcMs)
        m_model->restorePostponement(alarm, *removed.postponedUntilUtcMs);
    AlarmList->SetItemIndex(index);
    UpdateSelection();
    AlarmList->setFocus(Qt::OtherFocusReason);
    UpdateCurrentAlarm();
}

void TSettings::TM_UndoTimer(vcl::TObject*)
{
    // A timer may come a little early: the time is the clock's.
    const std::int64_t left = FRemoved ? UndoMs - (vcl::MonotonicMs() - FRemoved->removedAtMs) : 0;
    if (left > 0) {
        TM_Undo->SetEnabled(false);
        TM_Undo->SetInterval(static_cast<int>(left));
        TM_Undo->SetEnabled(true);
        return;
    }
    CommitRemoval();
}

void TSettings::CommitRemoval()
{
    if (TM_Undo)
        TM_Undo->SetEnabled(false);
    if (!FRemoved)
        return;
    FRemoved.reset();
    ShowUndo(false);
    PreferencesChanged();
}

void TSettings::ShowUndo(bool shown)
{
    if (!PC_Pages)
        return;
    // The focus stays in the row of buttons when the one that had it goes.
    if (!shown && BT_Undo->hasFocus())
        AlarmList->setFocus(Qt::OtherFocusReason);
    BT_Undo->setVisible(shown);
    LB_NextAt->setVisible(!shown);
}

void TSettings::BT_TestClick(vcl::TObject*)
{
    // Unbuilt, nothing is selected to test.
    if (!AlarmList)
        return;
    const int index = AlarmList->ItemIndex();
    if (index < 0)
        return;
    m_model->test(AlarmAt(index));
}

void TSettings::AlarmListClick(vcl::TObject*)
{
    BuildControls();
    UpdateSelection();
}

void TSettings::UpdateSelection()
{
    // Made later, the controls show the selection as it then is.
    if (!PC_Pages)
        return;
    const int index = AlarmList->ItemIndex();
    BT_Remove->setEnabled(index >= 0);
    const TAlarmSetting* alarm = AlarmAt(index);
    if (alarm && alarm != FNewAlarm)
        LB_NextAt->setText(NextAtText(alarm->FNextTime));
    else
        LB_NextAt->clear();
}

void TSettings::CB_RepeatingClick(vcl::TObject* Sender)
{
    BuildControls();
    const bool on = CB_Repeating->isChecked();
    const vcl::TColor color = on ? vcl::clWindow : vcl::clBtnFace;
    ED_TimeEnd->setEnabled(on);
    vcl::SetControlColor(ED_TimeEnd, color);
    ED_Interval->setEnabled(on);
    vcl::SetControlColor(ED_Interval, color);
    ED_TimeStartChange(Sender);
}

void TSettings::CB_DismissClick(vcl::TObject* Sender)
{
    BuildControls();
    const bool on = CB_Dismiss->isChecked();
    ED_Dismiss->setEnabled(on);
    vcl::SetControlColor(ED_Dismiss, on ? vcl::clWindow : vcl::clBtnFace);
    ED_TimeStartChange(Sender);
}

void TSettings::ED_TimeStartChange(vcl::TObject*)
{
    BuildControls();
    BT_Save->setEnabled(true);
    BT_Revert->setEnabled(true);
    BT_Cancel->setEnabled(true);
}

void TSettings::CB_AlarmInFrontClick(vcl::TObject*)
{
    BuildControls();
    CB_Agressive->setEnabled(CB_AlarmInFront->isChecked());
}

void TSettings::BT_ChoosePictureClick(vcl::TObject*)
{
    BuildControls();
    // Every format that loads is offered. The image plugins are asked here, when the user opens the
    // dialog, not while the program starts.
    DL_SelectPicture->SetFilter(vcl::PictureFileFilter(tr("Bitmap Files|*.bmp")));
    if (!DL_SelectPicture->Execute())
        return;
    ED_Picture->setPlainText(DL_SelectPicture->FileName());
    UpdatePicturePreview();
}

void TSettings::UpdatePicturePreview()
{
    BuildControls();
    // The preview shows what the alarm will show: nothing for a path that names no usable picture,
    // never the picture of the alarm edited before.
    const QString path = PicturePathFromText(ED_Picture->toPlainText());
    vcl::TBitmap picture;
    try {
        if (vcl::FileExists(path))
            picture.LoadFromFile(path);
    } catch (const vcl::Exception&) {
        picture.Clear();
    }
    const qint64 w = picture.Width();
    const qint64 h = picture.Height();
    if (w <= 0 || h <= 0)
        picture.Clear();
    IM_Picture->SetPicture(picture);
    if (picture.Empty())
        return;

    const qint64 panelW = PA_Image->width();
    const qint64 panelH = PA_Image->height();
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;
    if (w > h) {
        left = 1;
        width = panelW - 2;
        height = h * panelW / w;
        top = (panelH - height) / 2;
    } else {
        top = 1;
        height = panelH - 2;
        width = w * panelH / h;
        left = (panelW - width) / 2;
    }
    IM_Picture->setGeometry(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                            static_cast<int>(height));
}
