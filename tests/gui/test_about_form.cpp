// SPDX-License-Identifier: MIT
#include "about/About_Form.h"
#include "about/FR_About_Unit.h"
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

using namespace vcl;

namespace
{

/** The number of distinct colours, to tell a drawn picture from a blank one. */
int colourCount(const QImage& image)
{
    // The pixel value is the key, so shades that differ in one channel count apart. A picture
    // filled with one colour gives 1, and an image without pixels, such as a null pixmap's, gives
    // 0.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// The two forms are checked side by side, so that what the box sets for itself (version, note,
// second picture) stands out against the general form, whose note and second picture stay empty
// even after it has been shown.
TEST(AboutForm, TheBoxFillsInItsBannerVersionAndNoteOverTheGeneralForm)
{
    auto* general = CreateLoadedForm<TFR_About>(nullptr);
    auto* box = CreateLoadedForm<TFR_AboutBox>(nullptr);
    // Neither the controls nor the pictures are made while the program starts: the controls when
    // they are first needed, the pictures when the box is first shown.
    EXPECT_EQ(box->Image1, nullptr);
    EXPECT_EQ(box->SpeedButton1, nullptr);
    box->BuildControls();
    // A repeated call must do no harm: the checks that follow run on controls that went through
    // both calls.
    box->BuildControls();
    // These two checks have to come before show(), which gives both images their pictures.
    EXPECT_TRUE(box->Image1->pixmap().isNull());
    EXPECT_TRUE(box->Image2->pixmap().isNull());
    general->show();
    box->show();
    general->hide();
    box->hide();

    EXPECT_EQ(general->Caption(), QStringLiteral("FR_About"));
    EXPECT_EQ(general->Label3->text(), QStringLiteral("v1.0"));
    EXPECT_TRUE(general->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(general->Image2->pixmap().isNull());
    EXPECT_EQ(general->Image1->pixmap().size(), QSize(100, 43));

    EXPECT_EQ(box->Caption(), QStringLiteral("FR_AboutBox"));
    EXPECT_EQ(box->Label3->text(), QStringLiteral("v1.3"));
    // Splitting at blank lines counts paragraphs: five blank lines make six pieces, while an empty
    // note gives one piece and fails.
    EXPECT_GE(box->Memo1->toPlainText().split(QStringLiteral("\n\n")).size(), 6);
    EXPECT_TRUE(box->Memo1->isReadOnly());
    EXPECT_EQ(box->Image2->pixmap().size(), QSize(120, 38));
    EXPECT_EQ(box->Image1->pixmap().size(), QSize(100, 43));
    // The size alone would also fit a blank pixmap, so the colours show that something was drawn.
    EXPECT_GT(colourCount(box->Image2->pixmap().toImage()), 2);
    EXPECT_GT(colourCount(box->Image1->pixmap().toImage()), 2);
    // The version sits inside the banner's white area, and no label clips its text, whatever face
    // fontconfig picks for the designed one.
    EXPECT_TRUE(box->Panel6->rect().contains(box->Label3->geometry()));
    for (const QLabel* label : {box->Label1, box->Label2, box->Label3}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_FALSE(label->text().isEmpty());
        // The size hint follows the font really in use, so a label narrower than its hint would
        // cut its text.
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()));
    }

    box->Free();
    general->Free();
}

// The banner's and the logo's frames: a line on each of the four sides, two pixels in, that shows
// against both the white area it holds and the box's background.
TEST(AboutForm, TheFramesAreDrawnOnAllFourSides)
{
    auto* box = CreateLoadedForm<TFR_AboutBox>(nullptr);
    box->show();
    const QColor background = box->palette().color(QPalette::Window);
    for (QFrame* panel : {box->Panel5, box->Panel1}) {
        SCOPED_TRACE(panel == box->Panel5 ? "banner" : "logo");
        QImage image(panel->size(), QImage::Format_RGB32);
        image.fill(background);
        // With only DrawChildren given, the window background is not painted into the image. Where
        // nothing is drawn the fill stays, and a missing line reads as a lightness difference of
        // 0.
        panel->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // QRect's right and bottom are inclusive: a panel 100 wide spans 0 to 99, and the adjusted
        // rectangle 2 to 97, which leaves two pixels free on both sides.
        const QRect line = panel->rect().adjusted(2, 2, -2, -2);
        const struct
        {
            const char* name;
            QPoint from, to;
        } sides[] = {
            {"top", line.topLeft(), line.topRight()},
            {"left", line.topLeft(), line.bottomLeft()},
            {"bottom", line.bottomLeft(), line.bottomRight()},
            {"right", line.topRight(), line.bottomRight()},
        };
        for (const auto& side : sides) {
            SCOPED_TRACE(side.name);
            // The middle of the side, clear of the corners.
            const QPoint middle = (side.from + side.to) / 2;
            const QColor drawn = image.pixelColor(middle);
            // White needs a check of its own, since against a darker background it would pass the
            // lightness check below.
            EXPECT_NE(drawn, QColor(Qt::white)) << "covered by the white area, or white on white";
            EXPECT_GT(qAbs(drawn.lightness() - background.lightness()), 20) << "no line against the background";
        }
    }
    box->hide();
    box->Free();
}

TEST(AboutForm, OkGlyphHoldsADistinctNormalAndDisabledImage)
{
    const QImage glyph = OkGlyph();
    // A wrong size must stop the test here, because copy() beyond an image's edge does not fail
    // but fills in zero pixels.
    ASSERT_EQ(glyph.size(), QSize(36, 18));
    const QImage normal = glyph.copy(0, 0, 18, 18);
    const QImage disabled = glyph.copy(18, 0, 18, 18);
    EXPECT_GT(colourCount(normal), 1);
    EXPECT_GT(colourCount(disabled), 1);
    EXPECT_NE(normal, disabled);
}

TEST(AboutForm, FirstShowIsAtTheDesignedPlaceAndLaterShowsWhereTheUserLeftIt)
{
    auto* box = CreateLoadedForm<TFR_AboutBox>(nullptr);
    box->show();
    EXPECT_EQ(QPoint(box->Left(), box->Top()), QPoint(275, 137));
    EXPECT_EQ(box->size(), QSize(346, 271));
    EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    box->SetLeft(400);
    box->SetTop(90);
    // The same form is hidden and shown again, since the moved position is to last from one show
    // to the next.
    box->hide();
    box->show();
    EXPECT_EQ(QPoint(box->Left(), box->Top()), QPoint(400, 90));
    box->hide();
    box->Free();
}

TEST(AboutForm, OkAndTheCloseBoxEndTheModalShow)
{
    struct Case
    {
        const char* name;
        void (*close)(TFR_AboutBox*);
        int result;
    };
    const Case cases[] = {
        {"OK", [](TFR_AboutBox* b) { b->SpeedButton1->click(); }, mrOk},
        {"close box", [](TFR_AboutBox* b) { b->close(); }, mrCancel},
        {"Escape, as the close box",
         [](TFR_AboutBox* b) {
             // sendEvent() delivers at once and does not take ownership, so the event can live on
             // the stack.
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : b, &escape);
         },
         mrCancel},
        {"Enter on OK, which has the focus",
         [](TFR_AboutBox* b) {
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : b, &enter);
         },
         mrOk},
    };
    // One box serves all the cases, so each later case also shows that the box opens again after
    // the way it was closed before.
    auto* box = CreateLoadedForm<TFR_AboutBox>(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool stillOpen = false;
        // ShowModal() returns only when the box has closed, so the closing is queued first and
        // runs inside the modal loop.
        QTimer::singleShot(0, box, [&] {
            box->activateWindow();
            // The key cases go to the focus widget, so the box should be active first; the limit
            // keeps a box that never activates from hanging the test.
            for (int i = 0; i < 10 && QApplication::activeWindow() != box; ++i)
                QCoreApplication::processEvents();
            c.close(box);
            // A box that ignored its case would block ShowModal() for good. reject() ends the
            // loop, and the flag makes the case fail whatever result that leaves.
            if (box->isVisible()) {
                stillOpen = true;
                box->reject();
            }
        });
        EXPECT_EQ(box->ShowModal(), c.result);
        EXPECT_FALSE(stillOpen);
        EXPECT_FALSE(box->isVisible());
    }
    box->Free();
}

TEST(AboutForm, OpensWithTheFocusOnOkEveryTime)
{
    auto* box = CreateLoadedForm<TFR_AboutBox>(nullptr);
    // Another window in between: the offscreen platform activates a window only when it changes.
    QWidget other;
    other.resize(50, 50);
    for (int show = 1; show <= 2; ++show) {
        SCOPED_TRACE(show);
        box->show();
        for (int i = 0; i < 20 && QApplication::activeWindow() != box; ++i) {
            box->activateWindow();
            QCoreApplication::processEvents();
        }
        // The application has a focus widget only in its active window, so the next check means
        // nothing unless the box is active.
        ASSERT_EQ(QApplication::activeWindow(), box);
        EXPECT_EQ(QApplication::focusWidget(), box->SpeedButton1);
        // Wherever the user left it, the next show starts on OK again.
        box->Memo1->setFocus();
        box->hide();
        other.show();
        // In the second round the other window is already visible and show() changes nothing;
        // activateWindow() then does the work.
        for (int i = 0; i < 20 && QApplication::activeWindow() != &other; ++i) {
            other.activateWindow();
            QCoreApplication::processEvents();
        }
    }
    box->Free();
}

} // namespace
