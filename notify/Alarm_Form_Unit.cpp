// SPDX-License-Identifier: MIT
#include "Alarm_Form_Unit.h"

#include "alarm/TAlarmSettings_Unit.h"
#include "platform/Controls.h"
#include "platform/DateTime.h"
#include "platform/Desktop.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "settings/Settings_Form.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

TAlarm_Form* Alarm_Form = nullptr;

namespace
{

constexpr int BottomStripHeight = 37;
constexpr int ColumnWidth = 174;
constexpr int RowHeight = 41;
constexpr int RowBorder = 10;
constexpr int PictureBorder = 6;
constexpr int PictureInset = PictureBorder + 1; // the border and the bevel
constexpr int MinimumWidth = 250;
constexpr int MinimumHeight = 150;


QFont windowFont(const QString& name, int height, vcl::TFontStyles style = 0)
{
    vcl::TFont font;
    font.SetName(name);
    font.SetHeight(height);
    font.SetStyle(style);
    return font.ToQFont();
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    // Messages come from the user's file: show them as typed, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    return label;
}

/** A control aligned to fill its holder, inside the holder's border. */
void fillHolder(QWidget* control, const QFrame* holder, int border)
{
    control->setGeometry(holder->rect().adjusted(border, border, -border, -border));
}

TAlarmSetting* currentAlarm()
{
    return Settings ? Settings->FCurrentAlarm : nullptr;
}

bool aggressive()
{
    return Settings && Settings->CB_Agressive && Settings->CB_Agressive->isChecked();
}

} // namespace

TAlarm_Form::TAlarm_Form(vcl::TComponent* owner)
    : vcl::TForm(owner)
{
    SetCaption(QStringLiteral("Tovra Alarm"));
    SetStayOnTop(true);
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    SetSkipTaskbar(true);
    SetClientSize(291, 156);
    Font()->SetName(QStringLiteral("Arial Black"));
    Font()->SetHeight(16);

    const QFont columnFont = windowFont(QStringLiteral("Arial Black"), 11);

    Panel1 = new vcl::TBevelPanel(this, PictureBorder);
    IM_Alarm = new vcl::TImage(Panel1);

    TM_DismissTimer = new vcl::TTimer(this);
    TM_DismissTimer->SetEnabled(false);
    TM_DismissTimer->OnTimer = [this](vcl::TObject* sender) { TM_DismissTimerTimer(sender); };

    PN_bottom = new QFrame(this);
    LB_AutodismissTime = makeLabel(PN_bottom, QStringLiteral("LB_AutodismissTime"),
                                   windowFont(QStringLiteral("Arial"), 11, vcl::fsItalic));
    // Sized to its text in FormShow, before anyone sees it; measuring here would load a font the
    // program does not need until an alarm fires.
    LB_AutodismissTime->move(8, 19);

    Panel2 = new QFrame(PN_bottom);
    BT_OK = new QPushButton(QStringLiteral("OK"), Panel2);
    BT_OK->setGeometry(46, 6, 75, 25);
    BT_OK->setFont(windowFont(QStringLiteral("MS Sans Serif"), 13));
    BT_OK->setDefault(true);
    vcl::Connect(BT_OK, &QPushButton::clicked, this, [this] {
        BT_OKClick(this);
        SetModalResult(vcl::mrOk);
    });

    Panel3 = new QFrame(this);
    Panel4 = new QFrame(Panel3);
    Panel5 = new QFrame(Panel3);
    NextLB = makeLabel(Panel4, QStringLiteral("NextLB"), columnFont);
    Panel6 = new QFrame(Panel3);
    TimeLB = makeLabel(Panel6, QStringLiteral("TimeLB"), columnFont);
    MessageLB = makeLabel(Panel5, QStringLiteral("MessageLB"), windowFont(QStringLiteral("Arial Black"), 13));
    MessageLB->setWordWrap(true);

    OnShow = [this](vcl::TObject* sender) { FormShow(sender); };
    OnHide = [this](vcl::TObject* sender) { FormHide(sender); };

    AlignControls();
}

// The timer is an owned component: freed (and its handler with it) before this body runs.
TAlarm_Form::~TAlarm_Form() = default;

void TAlarm_Form::AlignControls()
{
    const int w = width();
    const int h = height();
    const int upper = qMax(0, h - BottomStripHeight);
    const int columnLeft = qMax(0, w - ColumnWidth);

    PN_bottom->setGeometry(0, upper, w, BottomStripHeight);
    Panel2->setGeometry(columnLeft, 0, ColumnWidth, BottomStripHeight);

    Panel3->setGeometry(columnLeft, 0, ColumnWidth, upper);
    Panel6->setGeometry(0, 0, ColumnWidth, RowHeight);
    Panel4->setGeometry(0, qMax(RowHeight, upper - RowHeight), ColumnWidth, RowHeight);
    Panel5->setGeometry(0, RowHeight, ColumnWidth, qMax(0, upper - 2 * RowHeight));
    fillHolder(TimeLB, Panel6, RowBorder);
    fillHolder(MessageLB, Panel5, RowBorder);
    fillHolder(NextLB, Panel4, RowBorder);

    Panel1->setGeometry(0, 0, columnLeft, upper);
    fillHolder(IM_Alarm, Panel1, PictureInset);
}

void TAlarm_Form::resizeEvent(QResizeEvent* event)
{
    vcl::TForm::resizeEvent(event);
    AlignControls();
}

void TAlarm_Form::FormShow(vcl::TObject*)
{
    const TAlarmSetting* alarm = currentAlarm();

    TimeLB->setText(QStringLiteral("It is now ") + vcl::FormatDateTime(QStringLiteral("tt"), vcl::Time()));
    MessageLB->setText(alarm ? alarm->FMessage : QString());
    NextLB->setText(alarm ? vcl::Format(QStringLiteral("Next alarm in %d minute(s)"), {alarm->FInterval}) : QString());

    TM_DismissTimer->SetInterval(1000);
    TM_DismissTimer->SetEnabled(true);

    // OK stays out of reach for the first second, so a keystroke meant for another program cannot
    // dismiss the alarm unseen.
    BT_OK->setEnabled(false);

    if (alarm && alarm->FAutoDismiss) {
        FCountdown = alarm->FDismissSeconds;
        LB_AutodismissTime->setText(QStringLiteral("Auto Dismiss in ") + QString::number(FCountdown));
    } else {
        FCountdown = -1;
        LB_AutodismissTime->clear();
    }
    LB_AutodismissTime->adjustSize();

    // The image keeps its own copy: editing the alarm's picture later leaves this window alone.
    if (alarm && alarm->FPicture)
        IM_Alarm->SetPicture(*alarm->FPicture);
    else
        IM_Alarm->SetPicture(vcl::TBitmap());
    const int pictureWidth = IM_Alarm->Picture().Width();
    const int pictureHeight = IM_Alarm->Picture().Height();

    const vcl::TScreen fallbackScreen;
    const vcl::TScreen* screen = vcl::Screen ? vcl::Screen : &fallbackScreen;
    const int screenWidth = screen->Width();
    const int screenHeight = screen->Height();

    // A picture larger than the screen would push the caption bar and OK off it; the window then
    // takes the screen's size and the picture is squeezed to fit.
    int newWidth = qMax(MinimumWidth, pictureWidth + Width() - IM_Alarm->width());
    if (newWidth > screenWidth)
        newWidth = qMax(MinimumWidth, screenWidth);
    SetWidth(newWidth);
    AlignControls();

    int newHeight = qMax(MinimumHeight, pictureHeight + Height() - IM_Alarm->height());
    if (newHeight > screenHeight)
        newHeight = qMax(MinimumHeight, screenHeight);
    SetHeight(newHeight);
    AlignControls();

    SetLeft((screenWidth - Width()) / 2);
    SetTop((screenHeight - Height()) / 2);
}

void TAlarm_Form::FormHide(vcl::TObject*)
{
    TM_DismissTimer->SetEnabled(false);
}

void TAlarm_Form::TM_DismissTimerTimer(vcl::TObject*)
{
    if (aggressive())
        vcl::desktop::SetForegroundWidget(this);

    BT_OK->setEnabled(true);

    if (FCountdown > 0) {
        --FCountdown;
        LB_AutodismissTime->setText(QStringLiteral("Auto Dismiss in ") + QString::number(FCountdown));
        LB_AutodismissTime->adjustSize();
        const TAlarmSetting* alarm = currentAlarm();
        if (FCountdown <= 0 && alarm && alarm->FAutoDismiss)
            BT_OK->click();
    } else if (const TAlarmSetting* alarm = currentAlarm(); alarm && alarm->FAutoDismiss) {
        // A hand-edited Dismiss of 0 or less: nothing to count, so the first tick closes the window
        // rather than leaving it up for good.
        BT_OK->click();
    }
}

void TAlarm_Form::BT_OKClick(vcl::TObject*)
{
    TM_DismissTimer->SetEnabled(false);
}
