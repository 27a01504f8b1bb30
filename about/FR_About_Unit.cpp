// SPDX-License-Identifier: MIT
#include "FR_About_Unit.h"

#include "platform/Accessibility.h"

#include "platform/Graphics.h"
#include "platform/Controls.h"

#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QToolButton>

namespace
{

// Lays out and runs a fixed 346 x 271 about form whose parts are made late. The constructor sets
// only window properties; setVisible(true) makes the controls through BuildControls, then the show
// event draws the pictures once and puts the focus on OK. Both steps are virtual, so a derived box
// can add its own content after the base has made the widgets. OK ends with a modal result, while
// Escape closes the window.
constexpr int BannerHeight = 57;
constexpr int ContactHeight = 70;
constexpr int ButtonStripHeight = 28;
constexpr int LogoFrameWidth = 125;
constexpr int FrameBorder = 2;
constexpr int FrameInset = FrameBorder + 1; // the border and the bevel


// The frame must have its final geometry before this call: the inset is taken once from its rect
// and does not follow a later resize. A 346 x 57 frame gives a 340 x 51 area.
QFrame* whiteArea(QFrame* frame)
{
    auto* area = new QFrame(frame);
    area->setGeometry(frame->rect().adjusted(FrameInset, FrameInset, -FrameInset, -FrameInset));
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, Qt::white);
    area->setPalette(palette);
    // Without this the widget paints no background of its own and the white palette colour would
    // not show.
    area->setAutoFillBackground(true);
    return area;
}

/** An image control filling `holder`, its picture centred. */
QLabel* centredImage(QFrame* holder)
{
    auto* image = new QLabel(holder);
    image->setGeometry(holder->rect());
    image->setAlignment(Qt::AlignCenter);
    return image;
}

QLabel* textLabel(QWidget* parent, const QString& text, const QRect& geometry, Qt::Alignment alignment,
                  const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    // Keeps characters such as < or & in a text from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

/** Widens a centred label that its font's face cannot fit, keeping its centre. */
void fitCentred(QLabel* label)
{
    const QSize hint = label->sizeHint();
    QRect r = label->geometry();
    if (hint.width() > r.width()) {
        // Read before the width changes, since setWidth moves the right edge and with it the
        // centre. A label at x = 66, 92 wide, has its centre at 111; a hint of 110 moves its left
        // edge to 111 - 55 = 56.
        const int centre = r.center().x();
        r.setWidth(hint.width());
        r.moveLeft(centre - hint.width() / 2);
    }
    // Extra height goes downward; the top edge stays.
    r.setHeight(qMax(r.height(), hint.height()));
    label->setGeometry(r);
}

// The points span x 3 to 15 and y 4 to 13, so a 2.5 pixel stroke stays inside an 18 x 18 cell,
// even when shifted one pixel right and down.
QPainterPath checkMark(QPointF offset)
{
    QPainterPath path;
    path.moveTo(offset + QPointF(3, 9));
    path.lineTo(offset + QPointF(7, 13));
    path.lineTo(offset + QPointF(15, 4));
    return path;
}

} // namespace

QImage MakerLogo()
{
    QImage logo(100, 43, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    // Three overlapping discs in primary colours: a neutral mark, no one's trademark.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawEllipse(QRectF(4, 6, 22, 22));
    p.setBrush(QColor(0, 128, 128));
    p.drawEllipse(QRectF(16, 15, 22, 22));
    p.setBrush(QColor(128, 0, 0));
    p.drawEllipse(QRectF(28, 6, 22, 22));
    p.setPen(QColor(0, 0, 128));
    vcl::TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetHeight(12);
    font.SetStyle(vcl::fsBold);
    p.setFont(font.ToQFont());
    // The text box starts at x = 52, just past the last disc, which ends at 28 + 22 = 50.
    p.drawText(QRect(52, 0, 48, 43), Qt::AlignCenter, QStringLiteral("example"));
    return logo;
}

QImage OkGlyph()
{
    QImage glyph(36, 18, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; clearing them to transparent lets the button's own
    // background show around the tick.
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // Normal: a green tick.
    p.setPen(QPen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(checkMark(QPointF(0, 0)));
    // Disabled: the same tick embossed in grey.
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The white copy, one pixel right and down, must come first: the grey tick then covers all but
    // its edge, which reads as a highlight.
    p.drawPath(checkMark(QPointF(19, 1)));
    p.setPen(QPen(QColor(128, 128, 128), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(checkMark(QPointF(18, 0)));
    return glyph;
}

// CreateControls must not be called from here: during base construction a virtual call reaches
// this class's version, so a derived box's texts would never be set.
TFR_About::TFR_About(vcl::TComponent* owner)
    : vcl::TForm(owner)
{
    SetCaption(QStringLiteral("FR_About"));
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    SetSkipTaskbar(true);
    SetClientSize(346, 271);
    Font()->SetName(QStringLiteral("MS Sans Serif"));
    Font()->SetHeight(11);
    SetLeft(275);
    SetTop(137);
    // The controls are made when the box is first shown.
}

void TFR_About::BuildControls()
{
    // Panel3 is the first control CreateControls makes, so it marks the work as done. An override
    // has to call the base version, or this stays null and the next show builds again.
    if (Panel3)
        return;
    CreateControls();
}

// The controls come before the base call, because showing can deliver showEvent, which uses
// SpeedButton1 and the images without a null check. Children made before their parent is shown
// also appear with it. Hiding makes nothing.
void TFR_About::setVisible(bool visible)
{
    if (visible)
        BuildControls();
    vcl::TForm::setVisible(visible);
}

// Stacks four bands by fixed coordinates: banner 57, note 116, contact 70 and buttons 28 add up to
// 271, the client height set in the constructor. Change a band or the form's size in both places.
void TFR_About::CreateControls()
{
    const int width = 346;
    const int contactTop = 271 - ButtonStripHeight - ContactHeight;

    Panel3 = new QFrame(this);
    Panel3->setGeometry(0, contactTop, width, ContactHeight);

    Panel4 = new QFrame(this);
    Panel4->setGeometry(0, 0, width, BannerHeight);
    Panel5 = new vcl::TBevelPanel(Panel4, FrameBorder);
    // Set before whiteArea reads it; likewise Panel1 below.
    Panel5->setGeometry(Panel4->rect());
    Panel6 = whiteArea(Panel5);
    Image2 = centredImage(Panel6);

    Panel1 = new vcl::TBevelPanel(Panel3, FrameBorder);
    Panel1->setGeometry(width - LogoFrameWidth, 0, LogoFrameWidth, ContactHeight);
    Panel2 = whiteArea(Panel1);
    Image1 = centredImage(Panel2);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(0, BannerHeight, width, contactTop - BannerHeight);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Label1 = textLabel(Panel3, QStringLiteral("info@example.org"), QRect(66, 41, 92, 13), Qt::AlignHCenter, Qt::blue);
    Label2 = textLabel(Panel3, QStringLiteral("www.example.org"), QRect(23, 24, 180, 13), Qt::AlignHCenter, Qt::blue);
    fitCentred(Label1);
    fitCentred(Label2);

    Panel7 = new QFrame(this);
    Panel7->setGeometry(0, 271 - ButtonStripHeight, width, ButtonStripHeight);
    SpeedButton1 = new QToolButton(Panel7);
    SpeedButton1->setGeometry(140, 1, 81, 25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setText(tr("OK"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QImage glyph = OkGlyph();
    QIcon icon;
    // The cuts at x = 0 and 18 must match the cells OkGlyph draws.
    icon.addPixmap(QPixmap::fromImage(glyph.copy(0, 0, 18, 18)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(glyph.copy(18, 0, 18, 18)), QIcon::Disabled);
    SpeedButton1->setIcon(icon);
    SpeedButton1->setIconSize(QSize(18, 18));
    // A tool button takes focus by Tab only by default; this adds the mouse. The Enter handling in
    // keyPressEvent depends on this button having the focus.
    SpeedButton1->setFocusPolicy(Qt::StrongFocus);
    // Users expect OK to close an about box; the caller ignores the result.
    vcl::Connect(SpeedButton1, &QToolButton::clicked, this, [this] { SetModalResult(vcl::mrOk); });

    // Wider than the 21 pixels designed, still ending where designed, so a face wider than the designed
    // one does not clip the version.
    Label3 = textLabel(Panel6, QStringLiteral("v1.0"), QRect(312 + 21 - 60, 32, 60, 13), Qt::AlignRight, Qt::red);
    // Runs last, when the controls it names exist.
    SetAccessibleTexts();
}

void TFR_About::SetAccessibleTexts()
{
    vcl::SetAccessibleTexts(Image2, tr("Banner"), tr("The program's name and picture"));
    vcl::SetAccessibleTexts(Image1, tr("Maker's logo"));
    vcl::SetAccessibleTexts(Memo1, tr("About this software"), tr("Notes on the program, read only"));
    vcl::SetAccessibleTexts(SpeedButton1, tr("OK"), tr("Close the about box"));
}

// Fills only the logo; Image2 stays empty unless a derived box draws its banner.
void TFR_About::DrawPictures()
{
    Image1->setPixmap(QPixmap::fromImage(MakerLogo()));
}

// The flag is set before drawing, so a show event arriving meanwhile does not draw again.
// Spontaneous events come from the window system, for example on restoring a minimized window, and
// leave the focus where the user had it.
void TFR_About::showEvent(QShowEvent* event)
{
    if (!m_picturesDrawn) {
        m_picturesDrawn = true;
        DrawPictures();
    }
    vcl::TForm::showEvent(event);
    // Each show starts on OK, so that Enter or Space closes the box.
    if (!event->spontaneous())
        SpeedButton1->setFocus();
}

// Sees only keys the focused child left unhandled. Escape calls close() and Enter clicks OK, which
// sets mrOk; with the focus elsewhere, Enter goes on to the base form.
void TFR_About::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries KeypadModifier, so that counts as plain; Ctrl+Enter or
    // Shift+Escape does not.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && event->key() == Qt::Key_Escape) {
        // As the close box does.
        event->accept();
        close();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && SpeedButton1 &&
        SpeedButton1->hasFocus()) {
        event->accept();
        SpeedButton1->click();
        return;
    }
    vcl::TForm::keyPressEvent(event);
}
