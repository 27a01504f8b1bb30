// SPDX-License-Identifier: MIT
#include "About_Form.h"

#include "platform/Graphics.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>

#include <cmath>
#include <numbers>

// Dresses the general about form as this program's own, with its banner, version and note. The
// base class drives it: the first show runs CreateControls and then DrawPictures, and each
// override calls the base step first, then replaces or adds to what that step left. Until
// CreateControls has run, the control pointers are null.
TFR_AboutBox* FR_AboutBox = nullptr;

namespace
{

//: The about box's text, in paragraphs; the last three lines are the signature.
const char* const Note = QT_TRANSLATE_NOOP("TFR_About", R"(Tovra Alarm was written to help its user step away from the screen at regular times: to rest the eyes, stretch, stand up and move before long hours at the keyboard add up.

It is released free of charge, as a public service, for anyone who finds it useful.

A reminder is only an aid. It does not replace a well arranged workplace, a good posture and real breaks, and it is not a complete remedy for strain or injury.

The program is provided as it is, without any warranty of any kind, express or implied. You use it at your own risk.

If you feel pain, numbness or lasting discomfort while you work, stop and see a doctor.

The Tovra Alarm developers
Example Software
developers@example.org)");

} // namespace

QImage ProgramBanner()
{
    QImage banner(120, 38, QImage::Format_RGB32);
    banner.fill(Qt::white);
    QPainter p(&banner);
    p.setRenderHint(QPainter::Antialiasing);

    // A small clock face: rim, twelve marks, hands at ten past ten.
    const QPointF centre(19, 19);
    const double radius = 16;
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(255, 255, 192));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    for (int i = 0; i < 12; ++i) {
        // Angles run clockwise from twelve; y grows downward, so a direction is (sin, -cos). For i
        // = 3, a is pi/2 and the mark points to (1, 0), three o'clock. Marks span radii 12 to
        // 14.5, inside the rim, whose 2 pixel pen covers 15 to 17.
        const double a = i * std::numbers::pi / 6;
        p.drawLine(centre + QPointF(std::sin(a), -std::cos(a)) * (radius - 4),
                   centre + QPointF(std::sin(a), -std::cos(a)) * (radius - 1.5));
    }
    p.setPen(QPen(QColor(128, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
    const double hour = 10 * std::numbers::pi / 6 + std::numbers::pi / 36;
    const double minute = 2 * std::numbers::pi / 12;
    p.drawLine(centre, centre + QPointF(std::sin(hour), -std::cos(hour)) * 8);
    p.drawLine(centre, centre + QPointF(std::sin(minute), -std::cos(minute)) * 12);

    p.setPen(QColor(0, 0, 128));
    vcl::TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetHeight(15);
    font.SetStyle(vcl::fsBold);
    p.setFont(font.ToQFont());
    // Both words start at x = 38, clear of the rim's outer edge at 19 + 16 + 1 = 36.
    p.drawText(QRect(38, 2, 82, 19), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tovra"));
    p.setPen(QColor(128, 0, 0));
    p.drawText(QRect(38, 18, 82, 19), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Alarm"));
    return banner;
}

TFR_AboutBox::TFR_AboutBox(vcl::TComponent* owner)
    : TFR_About(owner)
{
    SetCaption(QStringLiteral("FR_AboutBox"));
}

void TFR_AboutBox::CreateControls()
{
    TFR_About::CreateControls();
    Label3->setText(QStringLiteral("v1.3"));
    // The context must be the one Note is marked with, or the lookup misses and the English text
    // is shown.
    Memo1->setPlainText(QCoreApplication::translate("TFR_About", Note));
}

void TFR_AboutBox::DrawPictures()
{
    TFR_About::DrawPictures();
    // Image2 centres the picture: 120 x 38 fits its 340 x 51 white area.
    Image2->setPixmap(QPixmap::fromImage(ProgramBanner()));
}
