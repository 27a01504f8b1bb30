// SPDX-License-Identifier: MIT
#include "Alarm_Form_Unit.h"

#include "alarm/TAlarmSettings_Unit.h"
#include "platform/Accessibility.h"
#include "platform/Controls.h"
#include "platform/DateTime.h"
#include "platform/Desktop.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "reminder/Reminder.h"
#include "settings/Settings_Form.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>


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
// The client height around the message: the bottom strip, the time and interval rows, the border.
constexpr int MessageFrameHeight = BottomStripHeight + 2 * RowHeight + 2 * RowBorder;
constexpr int MessageWidth = ColumnWidth - 2 * RowBorder;
// Postpone stands left of OK, as wide as OK, with this gap between them.
constexpr int PostponeGap = 4;
constexpr int OkLeft = 46;
constexpr int ButtonTop = 6;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
// How long the window must have been in front before a key counts.
constexpr std::int64_t KeyDelayMs = 1000;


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

/** The room the picture has in a window of client size `client`: left of the column, above the
 *  bottom strip, inside the picture's border. */
QSize pictureRoom(const QSize& client)
{
    return QSize(qMax(0, client.width() - ColumnWidth - 2 * PictureInset),
                 qMax(0, client.height() - BottomStripHeight - 2 * PictureInset));
}

/** A control aligned to fill its holder, inside the holder's border. */
void fillHolder(QWidget* control, const QFrame* holder, int border)
{
    control->setGeometry(holder->rect().adjusted(border, border, -border, -border));
}

/** `message` broken into the lines that fit `width`: at spaces where it can, inside a word that is
 *  longer than a line. */
QStringList wrapLines(const QString& message, const QFont& font, int width)
{
    QString text = message;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString part = text.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    return lines;
}

/** The height of the first `count` lines as a label draws them. */
int linesHeight(const QStringList& lines, qsizetype count, const QFont& font)
{
    if (count <= 0)
        return 0;
    const QFontMetrics metrics(font);
    return metrics.boundingRect(QRect(0, 0, MessageWidth, 1 << 24), Qt::AlignLeft | Qt::AlignTop,
                                lines.mid(0, count).join(QLatin1Char('\n')))
        .height();
}

TAlarmSetting* currentAlarm()
{
    return Settings ? Settings->Model().currentAlarm() : nullptr;
}

bool aggressive()
{
    return Settings && Settings->Model().options().agressive;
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

    TM_DismissTimer = new vcl::TTimer(this);
    TM_DismissTimer->SetEnabled(false);
    TM_DismissTimer->OnTimer = [this](vcl::TObject* sender) { TM_DismissTimerTimer(sender); };

    OnShow = [this](vcl::TObject* sender) { FormShow(sender); };
    OnHide = [this](vcl::TObject* sender) { FormHide(sender); };

    // Before Qt first describes the window: its role is fixed then.
    vcl::SetAccessibleAlert(this);
    // The controls are made when an alarm first shows the window: until then nobody sees them, and
    // the program starts smaller without them.
}

void TAlarm_Form::BuildControls()
{
    if (ControlsBuilt())
        return;

    const QFont columnFont = windowFont(QStringLiteral("Arial Black"), 11);

    Panel1 = new vcl::TBevelPanel(this, PictureBorder);
    IM_Alarm = new vcl::TImage(Panel1);

    PN_bottom = new QFrame(this);
    LB_AutodismissTime = makeLabel(PN_bottom, QStringLiteral("LB_AutodismissTime"),
                                   windowFont(QStringLiteral("Arial"), 11, vcl::fsItalic));
    // Sized to its text in FormShow, before anyone sees it; measuring here would load a font the
    // program does not need until an alarm fires.
    LB_AutodismissTime->move(8, 19);

    Panel2 = new QFrame(PN_bottom);
    BT_OK = new QPushButton(tr("OK"), Panel2);
    BT_OK->setGeometry(46, 6, 75, 25);
    BT_OK->setFont(windowFont(QStringLiteral("MS Sans Serif"), 13));
    BT_OK->setDefault(true);
    // Keys reach the window itself, where only those meant for it count (KeyCounts); a focused
    // button would take Space and Enter first.
    BT_OK->setFocusPolicy(Qt::NoFocus);
    vcl::Connect(BT_OK, &QPushButton::clicked, this, [this] {
        BT_OKClick(this);
        SetModalResult(vcl::mrOk);
    });

    // In the strip left of OK's holder, so that OK keeps its place.
    BT_Postpone = new QPushButton(tr("Postpone"), PN_bottom);
    BT_Postpone->setFont(BT_OK->font());
    BT_Postpone->setFocusPolicy(Qt::NoFocus);
    BT_Postpone->setAutoDefault(false);
    MN_Postpone = new QMenu(this);
    MN_Postpone->setObjectName(QStringLiteral("MN_Postpone"));
    for (const int minutes : PostponeChoices)
        vcl::Connect(MN_Postpone->addAction(tr("%n minutes", nullptr, minutes)), &QAction::triggered,
                     this, [this, minutes] { Postpone(minutes); });
    vcl::Connect(BT_Postpone, &QPushButton::clicked, this, [this] { BT_PostponeClick(this); });

    Panel3 = new QFrame(this);
    Panel4 = new QFrame(Panel3);
    Panel5 = new QFrame(Panel3);
    NextLB = makeLabel(Panel4, QStringLiteral("NextLB"), columnFont);
    Panel6 = new QFrame(Panel3);
    TimeLB = makeLabel(Panel6, QStringLiteral("TimeLB"), columnFont);
    MessageLB = makeLabel(Panel5, QStringLiteral("MessageLB"), windowFont(QStringLiteral("Arial Black"), 13));
    // Wrapped by ShowMessage, which also knows when the text no longer fits.

    AlignControls();
    SetAccessibleTexts();
}

void TAlarm_Form::setVisible(bool visible)
{
    // Before the show: FormShow fills the controls, and the window is placed with them in it.
    if (visible)
        BuildControls();
    vcl::TForm::setVisible(visible);
}

void TAlarm_Form::SetAccessibleTexts()
{
    vcl::SetAccessibleTexts(IM_Alarm, tr("Alarm picture"), tr("The picture chosen for this alarm"));
    vcl::SetAccessibleTexts(BT_OK, tr("OK"), tr("Dismiss the alarm"));
    vcl::SetAccessibleTexts(BT_Postpone, tr("Postpone"), tr("Show the alarm again in 5, 10 or 15 minutes"));
    vcl::SetAccessibleTexts(MN_Postpone, tr("Postpone"));
}

void TAlarm_Form::AnnounceAlarm()
{
    BuildControls();
    // Qt's AT-SPI bridge passes no Alert event on (Qt 6.4): a screen reader hears the window's name
    // and description as it comes up and takes the focus, so they carry the message and the time.
    const QString now = vcl::FormatDateTime(QStringLiteral("tt"), vcl::Time());
    const QString name = m_message.isEmpty() ? tr("Alarm at %1").arg(now) : tr("Alarm at %1: %2").arg(now, m_message);
    QStringList parts{TimeLB->text()};
    if (!m_message.isEmpty())
        parts << m_message;
    if (!NextLB->text().isEmpty())
        parts << NextLB->text();
    if (!LB_AutodismissTime->text().isEmpty())
        parts << LB_AutodismissTime->text();
    vcl::SetAccessibleTexts(this, name, parts.join(QStringLiteral(". ")));
    // The count-down redraws its label every second: named once, it is read, not announced each time.
    vcl::SetAccessibleTexts(LB_AutodismissTime, LB_AutodismissTime->text(),
                            LB_AutodismissTime->text().isEmpty() ? QString()
                                                                 : tr("The alarm closes by itself at the end of the count"));
    vcl::AnnounceAlert(this);
}

// The timer is an owned component: freed (and its handler with it) before this body runs.
TAlarm_Form::~TAlarm_Form() = default;

int TAlarm_Form::PostponeWidth() const
{
    // The designed width, or more where the caption needs it ("Verschieben"). Not the size hint:
    // Fusion's is never under 80, and the designed 75 stays where the caption fits. The button is
    // made when an alarm first shows the window, so measuring loads its font no sooner.
    if (!BT_Postpone)
        return ButtonWidth;
    const QStyle* style = BT_Postpone->style();
    const int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, BT_Postpone) +
                             style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, BT_Postpone));
    return qMax(ButtonWidth, BT_Postpone->fontMetrics().horizontalAdvance(BT_Postpone->text()) + margins);
}

void TAlarm_Form::AlignControls()
{
    // Nothing to place yet: BuildControls places the controls as it makes them.
    if (!ControlsBuilt())
        return;
    const int w = width();
    const int h = height();
    const int upper = qMax(0, h - BottomStripHeight);
    const int columnLeft = qMax(0, w - ColumnWidth);

    PN_bottom->setGeometry(0, upper, w, BottomStripHeight);
    Panel2->setGeometry(columnLeft, 0, ColumnWidth, BottomStripHeight);
    const int postponeWidth = PostponeWidth();
    BT_Postpone->setGeometry(columnLeft + OkLeft - PostponeGap - postponeWidth, ButtonTop, postponeWidth, ButtonHeight);

    Panel3->setGeometry(columnLeft, 0, ColumnWidth, upper);
    Panel6->setGeometry(0, 0, ColumnWidth, RowHeight);
    Panel4->setGeometry(0, qMax(RowHeight, upper - RowHeight), ColumnWidth, RowHeight);
    Panel5->setGeometry(0, RowHeight, ColumnWidth, qMax(0, upper - 2 * RowHeight));
    fillHolder(TimeLB, Panel6, RowBorder);
    fillHolder(MessageLB, Panel5, RowBorder);
    fillHolder(NextLB, Panel4, RowBorder);

    // The picture keeps its proportions: as large as the room left of the column allows, centred
    // in it, its frame around it. A window made taller by a long message would stretch it.
    const QSize inner = pictureRoom(size());
    const QSize picture(IM_Alarm->Picture().Width(), IM_Alarm->Picture().Height());
    const QSize shown = picture.isEmpty() || inner.isEmpty() ? inner : picture.scaled(inner, Qt::KeepAspectRatio);
    const QSize framed = shown + QSize(2 * PictureInset, 2 * PictureInset);
    Panel1->setGeometry((columnLeft - framed.width()) / 2, (upper - framed.height()) / 2, framed.width(),
                        framed.height());
    fillHolder(IM_Alarm, Panel1, PictureInset);
}

void TAlarm_Form::resizeEvent(QResizeEvent* event)
{
    vcl::TForm::resizeEvent(event);
    AlignControls();
}

void TAlarm_Form::FormShow(vcl::TObject*)
{
    BuildControls();
    const TAlarmSetting* alarm = currentAlarm();

    TimeLB->setText(tr("It is now %1").arg(vcl::FormatDateTime(QStringLiteral("tt"), vcl::Time())));
    MessageLB->setText(alarm ? alarm->FMessage : QString());
    NextLB->setText(alarm ? tr("Next alarm in %n minute(s)", nullptr, alarm->FInterval) : QString());

    TM_DismissTimer->SetInterval(1000);
    TM_DismissTimer->SetEnabled(true);

    // OK stays out of reach for the first second, so a keystroke meant for another program cannot
    // dismiss the alarm unseen.
    BT_OK->setEnabled(false);
    BT_Postpone->setEnabled(false);
    FPostponeMinutes = 0;
    FAutoDismissed = false;

    if (alarm && alarm->FAutoDismiss) {
        FCountdown = alarm->FDismissSeconds;
        LB_AutodismissTime->setText(tr("Auto Dismiss in %1").arg(FCountdown));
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
    m_message = alarm ? alarm->FMessage : QString();
    SizeAndCentre();
    AnnounceAlarm();
}

void TAlarm_Form::SizeAndCentre()
{
    const int pictureWidth = IM_Alarm->Picture().Width();
    const int pictureHeight = IM_Alarm->Picture().Height();

    const vcl::TScreen fallbackScreen;
    const vcl::TScreen* screen = vcl::Screen ? vcl::Screen : &fallbackScreen;
    const vcl::TMonitor monitor =
        screen->MonitorFromWindow(vcl::Application ? vcl::Application->MainForm() : nullptr);
    const QRect area = monitor.WorkareaRect;

    // A picture larger than the screen would push the caption bar and OK off it; the window then
    // takes the screen's size and the picture is squeezed to fit.
    int newWidth = qMax(MinimumWidth, pictureWidth + Width() - pictureRoom(size()).width());
    // Wide enough that Postpone keeps clear of the count-down's text and of the window's edge.
    const int countdownRight = LB_AutodismissTime->text().isEmpty() ? 0 : LB_AutodismissTime->geometry().right() + 1;
    const int postponeRoom = countdownRight + PostponeGap + PostponeWidth() + PostponeGap - OkLeft + ColumnWidth;
    newWidth = qMax(newWidth, postponeRoom + Width() - width());
    if (newWidth > area.width())
        newWidth = qMax(MinimumWidth, area.width());
    SetWidth(newWidth);
    AlignControls();

    // As tall as the picture or the message needs, whichever is more, and no taller than the
    // screen leaves room for: past that the message is cut short (ShowMessage).
    int newHeight = qMax(MinimumHeight, pictureHeight + Height() - pictureRoom(size()).height());
    if (!m_message.isEmpty()) {
        const QStringList lines = wrapLines(m_message, MessageLB->font(), MessageWidth);
        const int frame = Height() - height();
        newHeight = qMax(newHeight, frame + MessageFrameHeight + linesHeight(lines, lines.size(), MessageLB->font()));
    }
    if (newHeight > area.height())
        newHeight = qMax(MinimumHeight, area.height());
    SetHeight(newHeight);
    AlignControls();
    ShowMessage();

    // Centred on the monitor, and kept off the panels.
    const QRect bounds = monitor.BoundsRect;
    const int left = bounds.left() + (bounds.width() - Width()) / 2;
    const int top = bounds.top() + (bounds.height() - Height()) / 2;
    SetLeft(qBound(area.left(), left, qMax(area.left(), area.left() + area.width() - Width())));
    SetTop(qBound(area.top(), top, qMax(area.top(), area.top() + area.height() - Height())));
}

void TAlarm_Form::ShowMessage()
{
    const QFont font = MessageLB->font();
    QStringList lines = wrapLines(m_message, font, MessageLB->width());
    const int room = MessageLB->height();
    if (linesHeight(lines, lines.size(), font) <= room) {
        MessageLB->setText(lines.join(QLatin1Char('\n')));
        MessageLB->setToolTip(QString());
        return;
    }
    // As many lines as the row holds, the last cut short with an ellipsis; the tooltip has it all.
    qsizetype fit = 1;
    qsizetype tooMany = lines.size();
    while (tooMany - fit > 1) {
        const qsizetype middle = fit + (tooMany - fit) / 2;
        if (linesHeight(lines, middle, font) <= room)
            fit = middle;
        else
            tooMany = middle;
    }
    const QString rest = lines.mid(fit - 1).join(QLatin1Char(' '));
    lines = lines.mid(0, fit - 1);
    lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, MessageLB->width());
    MessageLB->setText(lines.join(QLatin1Char('\n')));
    MessageLB->setToolTip(m_message);
}

void TAlarm_Form::changeEvent(QEvent* event)
{
    vcl::TForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        // Each time the window comes to the front, keys wait a moment again: what the user was
        // typing for another program must not answer the alarm unread.
        m_keysDown.clear();
        m_keysIgnored.clear();
        m_lastRelease = {};
        m_frontSinceMs = isActiveWindow() ? vcl::MonotonicMs() : -1;
    }
}

bool TAlarm_Form::KeyCounts(const QKeyEvent* event)
{
    const int key = event->key();
    if (event->type() == QEvent::KeyRelease) {
        if (event->isAutoRepeat())
            return m_keysDown.contains(key);
        const bool wasDown = m_keysDown.remove(key);
        m_keysIgnored.remove(key);
        m_lastRelease = {key, event->timestamp(), wasDown};
        return wasDown;
    }
    // A held key repeats as a release and a press at the same moment, which the window system does
    // not always mark as a repeat.
    const bool pairedWithRelease =
        event->timestamp() != 0 && m_lastRelease.key == key && m_lastRelease.timestamp == event->timestamp();
    if (event->isAutoRepeat() || pairedWithRelease) {
        // It counts only if the key's first press did.
        if (m_keysDown.contains(key) || (pairedWithRelease && m_lastRelease.wasDown)) {
            m_keysDown.insert(key);
            return true;
        }
        m_keysIgnored.insert(key);
        return false;
    }
    // Some window systems send a held key's repeats as plain presses: a key ignored once stays
    // ignored until it is let go.
    if (m_keysIgnored.contains(key))
        return false;
    // On the monotonic clock: setting the wall clock neither shortens nor stretches the second.
    const std::int64_t now = vcl::MonotonicMs();
    if (m_frontSinceMs < 0 || !isActiveWindow() || now - m_frontSinceMs < KeyDelayMs) {
        m_keysIgnored.insert(key);
        return false;
    }
    m_keysDown.insert(key);
    return true;
}

void TAlarm_Form::keyPressEvent(QKeyEvent* event)
{
    if (!KeyCounts(event)) {
        event->accept();
        return;
    }
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && event->key() == Qt::Key_Escape) {
        // As the close box does: the result is Cancel.
        event->accept();
        close();
        return;
    }
    vcl::TForm::keyPressEvent(event);
}

void TAlarm_Form::keyReleaseEvent(QKeyEvent* event)
{
    if (!KeyCounts(event)) {
        event->accept();
        return;
    }
    vcl::TForm::keyReleaseEvent(event);
}

void TAlarm_Form::FormHide(vcl::TObject*)
{
    TM_DismissTimer->SetEnabled(false);
    if (MN_Postpone)
        MN_Postpone->hide();
}

void TAlarm_Form::TM_DismissTimerTimer(vcl::TObject*)
{
    BuildControls();
    // Not while the user is choosing under Postpone: taking the focus would close the choice.
    if (aggressive() && !MN_Postpone->isVisible())
        vcl::desktop::SetForegroundWidget(this);

    BT_OK->setEnabled(true);
    BT_Postpone->setEnabled(true);

    if (FCountdown > 0) {
        --FCountdown;
        LB_AutodismissTime->setText(tr("Auto Dismiss in %1").arg(FCountdown));
        LB_AutodismissTime->adjustSize();
        const TAlarmSetting* alarm = currentAlarm();
        if (FCountdown <= 0 && alarm && alarm->FAutoDismiss) {
            FAutoDismissed = true;
            BT_OK->click();
        }
    }
    // A hand-edited Dismiss of 0 or less counts nothing down: the window waits for its user, as an
    // alarm closed unseen would be missed.
}

void TAlarm_Form::BT_OKClick(vcl::TObject*)
{
    TM_DismissTimer->SetEnabled(false);
}

void TAlarm_Form::BT_PostponeClick(vcl::TObject*)
{
    BuildControls();
    // The default comes first and is chosen already: Enter takes it.
    MN_Postpone->popup(BT_Postpone->mapToGlobal(QPoint(0, BT_Postpone->height())));
    MN_Postpone->setActiveAction(MN_Postpone->actions().value(0));
}

void TAlarm_Form::Postpone(int minutes)
{
    if (!isVisible())
        return;
    TM_DismissTimer->SetEnabled(false);
    FPostponeMinutes = minutes;
    SetModalResult(mrPostpone);
}
