// SPDX-License-Identifier: MIT
#include "ProgramWindows.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "notify/Alarm_Form_Unit.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "settings/Settings_Form.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <memory>

using namespace vcl;

namespace
{

QImage solidPicture(int w, int h, QColor colour = Qt::red)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

/** Where the window system delivers a key: the focus widget, else the window. */
QWidget* keyTarget(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : window;
}

/** Sends a key event stamped, as the window system does, with the moment it happened. */
void sendKey(QWidget* window, QEvent::Type type, int key, bool autoRepeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    event.setTimestamp(static_cast<ulong>(TimeToMSecs(Time())) + 1);
    QApplication::sendEvent(keyTarget(window), &event);
}

void pressKey(QWidget* window, int key)
{
    sendKey(window, QEvent::KeyPress, key);
    sendKey(window, QEvent::KeyRelease, key);
}

void pressEnter(QWidget* window)
{
    pressKey(window, Qt::Key_Return);
}

/** The text the message label shows, its lines joined again, with spaces as they were typed. */
QString shownMessage(const QLabel* label)
{
    return label->text().replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

/** The height and the widest line of the label's text as it is drawn. */
QSize drawnTextSize(const QLabel* label)
{
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    const QRect bounds = metrics.boundingRect(QRect(0, 0, 10000, 100000), Qt::AlignLeft | Qt::AlignTop, label->text());
    return QSize(widest, bounds.height());
}

/** The picture in the room left of the column and above the bottom strip (the design's client
 *  291 x 156 around 103 x 105, inside a border of 7): its proportions kept within a pixel's rounding,
 *  as large as the room allows, centred, and its frame around it at the border's distance. */
void expectPictureFits(const TAlarm_Form* form, QSize picture)
{
    const QSize room = form->size() - QSize(188, 51);
    const QRect area(QPoint(7, 7), room);
    const QRect shown(form->IM_Alarm->mapTo(form, QPoint(0, 0)), form->IM_Alarm->size());
    EXPECT_EQ(form->Panel1->geometry(), shown.adjusted(-7, -7, 7, 7)) << "the frame hugs the picture";
    if (picture.isEmpty()) {
        EXPECT_EQ(shown, area);
        return;
    }
    EXPECT_TRUE(area.contains(shown)) << "inside the room";
    EXPECT_TRUE(shown.width() == room.width() || shown.height() == room.height()) << "as large as it can be";
    EXPECT_LE(std::abs(qint64(shown.width()) * picture.height() - qint64(shown.height()) * picture.width()),
              qMax(picture.width(), picture.height()))
        << "shown " << shown.width() << " x " << shown.height() << " for " << picture.width() << " x " << picture.height();
    EXPECT_LE(std::abs(shown.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(shown.center().y() - area.center().y()), 1);
}

class AlarmFormTest : public ::testing::Test
{
protected:
    // Keys count only once the window has been in front a moment, by the platform clock.
    ScopedClock m_clock{EncodeDate(2025, 3, 3) + EncodeTime(10, 18, 0, 0)};

    void SetUp() override
    {
        m_savedFormats = FormatSettings;
        FormatSettings.LongTimeFormat = QStringLiteral("h:nn:ss");
        FormatSettings.TimeSeparator = QLatin1Char(':');

        // The settings dialog may warn about its default alarm's picture; no one is there to answer.
        m_messages = std::make_unique<ScopedMessageCapture>();
        settings = CreateLoadedForm<TSettings>(nullptr);
        settings->BuildControls();
        Settings = settings;
        alarm = std::make_unique<TAlarmSetting>();
        alarm->FMessage = QStringLiteral("Time for a break");
        alarm->FInterval = 15;
        settings->FCurrentAlarm = alarm.get();
        settings->CB_Agressive->setChecked(false);

        form = CreateLoadedForm<TAlarm_Form>(nullptr);
    }

    void TearDown() override
    {
        form->Free();
        settings->FCurrentAlarm = nullptr;
        Settings = nullptr;
        settings->Free();
        m_messages.reset();
        FormatSettings = m_savedFormats;
    }

    void setPicture(int w, int h)
    {
        if (w <= 0 || h <= 0) {
            alarm->FPicture.reset();
            return;
        }
        if (!alarm->FPicture)
            alarm->FPicture = std::make_unique<TBitmap>();
        alarm->FPicture->SetImage(solidPicture(w, h));
    }

    /** Makes the alarm window the active window, as the window manager does when it appears. */
    void bringToFront()
    {
        for (int attempt = 0; attempt < 2 && QApplication::activeWindow() != form; ++attempt) {
            if (attempt == 1) {
                // The offscreen platform activates a window only when the focus changes windows.
                m_other.show();
                m_other.activateWindow();
                QCoreApplication::processEvents();
            }
            for (int i = 0; i < 10 && QApplication::activeWindow() != form; ++i) {
                form->activateWindow();
                QCoreApplication::processEvents();
            }
        }
        ASSERT_EQ(QApplication::activeWindow(), form);
    }

    /** The user switches to another program. */
    void switchAway()
    {
        m_other.show();
        for (int i = 0; i < 10 && QApplication::activeWindow() != &m_other; ++i) {
            m_other.activateWindow();
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(QApplication::activeWindow(), &m_other);
    }

    void frontForASecond()
    {
        bringToFront();
        m_clock.advanceMs(1000);
    }

    /** Runs `steps` inside the modal loop; closes the window afterwards if the steps did not, so a
     *  fault fails the test instead of hanging it. */
    int showModalRunning(std::function<void()> steps)
    {
        bool stillOpen = false;
        QTimer::singleShot(0, form, [&] {
            steps();
            if (form->isVisible()) {
                stillOpen = true;
                form->reject();
            }
        });
        const int result = form->ShowModal();
        EXPECT_FALSE(stillOpen) << "the window did not close by itself";
        return result;
    }

    TSettings* settings = nullptr;
    std::unique_ptr<TAlarmSetting> alarm;
    TAlarm_Form* form = nullptr;

    QWidget m_other; // another program's window

private:
    TFormatSettings m_savedFormats;
    std::unique_ptr<ScopedMessageCapture> m_messages;
};

TEST_F(AlarmFormTest, CountdownShowsEverySecondAndClosesWithOkOnTheTickThatShowsZero)
{
    alarm->SetAutoDismiss(true);
    alarm->FDismissSeconds = 10;

    QStringList seen;
    QStringList expected;
    for (int n = 10; n >= 0; --n)
        expected << QStringLiteral("Auto Dismiss in %1").arg(n);

    bool closedEarly = false;
    const int result = showModalRunning([&] {
        seen << form->LB_AutodismissTime->text();
        for (int tick = 1; tick <= 10; ++tick) {
            if (!form->isVisible())
                closedEarly = true;
            form->TM_DismissTimer->Fire();
            seen << form->LB_AutodismissTime->text();
        }
    });

    EXPECT_FALSE(closedEarly);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(result, mrOk);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->TM_DismissTimer->Enabled());
}

TEST_F(AlarmFormTest, WindowThatDoesNotCountDownWaitsForTheUser)
{
    struct Case
    {
        const char* name;
        bool autoDismiss;
        int seconds;
        QString label;
    };
    const Case cases[] = {
        {"no auto dismiss", false, 10, QString()},
        {"no auto dismiss, zero seconds", false, 0, QString()},
        {"no auto dismiss, negative seconds", false, -3, QString()},
        // A Dismiss of 0 or less comes only from a hand-edited file: shown, never counted down.
        {"auto dismiss, zero seconds", true, 0, QStringLiteral("Auto Dismiss in 0")},
        {"auto dismiss, negative seconds", true, -3, QStringLiteral("Auto Dismiss in -3")},
        {"auto dismiss, the smallest number", true, INT_MIN, QStringLiteral("Auto Dismiss in -2147483648")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alarm->SetAutoDismiss(c.autoDismiss);
        alarm->FDismissSeconds = c.seconds;

        form->show();
        EXPECT_EQ(form->LB_AutodismissTime->text(), c.label);
        for (int tick = 0; tick < 15; ++tick)
            form->TM_DismissTimer->Fire();
        EXPECT_EQ(form->LB_AutodismissTime->text(), c.label);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->BT_OK->isEnabled()) << "the user answers it";
        EXPECT_TRUE(form->TM_DismissTimer->Enabled());
        form->hide();
        EXPECT_FALSE(form->TM_DismissTimer->Enabled());
    }
}

TEST_F(AlarmFormTest, OkAndEnterDoNothingUntilTheFirstTickOnEveryShow)
{
    for (int show = 1; show <= 2; ++show) {
        SCOPED_TRACE(show);
        form->show();
        EXPECT_FALSE(form->BT_OK->isEnabled());
        EXPECT_TRUE(form->BT_OK->isDefault());

        // Long enough in front for keys to count: only the disabled button stops Enter.
        bringToFront();
        m_clock.advanceMs(1500);
        pressEnter(form);
        form->BT_OK->click();
        EXPECT_TRUE(form->isVisible()) << "closed during the first second";

        form->TM_DismissTimer->Fire();
        EXPECT_TRUE(form->BT_OK->isEnabled());
        pressEnter(form);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->ModalResult(), mrOk);
        EXPECT_FALSE(form->TM_DismissTimer->Enabled());
    }
}

TEST_F(AlarmFormTest, EveryWayOfClosingEndsTheModalShowAndStopsTheTick)
{
    struct Case
    {
        const char* name;
        std::function<void(TAlarm_Form*)> close;
        int result;
    };
    const Case cases[] = {
        {"close box", [](TAlarm_Form* f) { f->close(); }, mrCancel},
        {"OK clicked",
         [](TAlarm_Form* f) {
             f->TM_DismissTimer->Fire();
             f->BT_OK->click();
         },
         mrOk},
        {"Enter",
         [this](TAlarm_Form* f) {
             f->TM_DismissTimer->Fire();
             frontForASecond();
             pressEnter(f);
         },
         mrOk},
        {"Escape, as the close box",
         [this](TAlarm_Form* f) {
             frontForASecond();
             pressKey(f, Qt::Key_Escape);
         },
         mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(showModalRunning([&] { c.close(form); }), c.result);
        EXPECT_FALSE(form->TM_DismissTimer->Enabled());
    }
}

TEST_F(AlarmFormTest, KeysCountOnlyOnceTheWindowHasBeenInFrontForASecond)
{
    form->show();
    bringToFront();
    form->TM_DismissTimer->Fire(); // OK is enabled from the first tick

    // Typing that was meant for another program and lands here as the window appears.
    m_clock.advanceMs(500);
    pressEnter(form);
    pressKey(form, Qt::Key_Space);
    pressKey(form, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()) << "a key in the first second closed the alarm";

    // A key held down since before the window took the focus: its repeats and its release.
    m_clock.advanceMs(1500);
    for (int repeat = 0; repeat < 3; ++repeat) {
        sendKey(form, QEvent::KeyRelease, Qt::Key_Return, true);
        sendKey(form, QEvent::KeyPress, Qt::Key_Return, true);
    }
    // Repeats the window system did not mark: a release and a press at the same moment.
    for (int repeat = 0; repeat < 3; ++repeat) {
        m_clock.advanceMs(400);
        sendKey(form, QEvent::KeyRelease, Qt::Key_Return);
        sendKey(form, QEvent::KeyPress, Qt::Key_Return);
    }
    m_clock.advanceMs(400);
    sendKey(form, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible()) << "a key pressed before the window was in front closed it";

    // The same where the window system sends a held key's repeats as presses without releases: the
    // first comes within the second, so the key stays ignored until it is let go.
    switchAway();
    bringToFront();
    m_clock.advanceMs(40);
    sendKey(form, QEvent::KeyPress, Qt::Key_Return);
    for (int repeat = 0; repeat < 3; ++repeat) {
        m_clock.advanceMs(700);
        sendKey(form, QEvent::KeyPress, Qt::Key_Return);
    }
    sendKey(form, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible()) << "the repeats of a key held since the first second closed the alarm";

    // A key pressed now, seen from its start, is the user's answer.
    m_clock.advanceMs(200);
    pressEnter(form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(AlarmFormTest, EachTimeAgressiveTakesTheFocusBackKeysWaitASecondAgain)
{
    settings->CB_Agressive->setChecked(true);
    struct Case
    {
        const char* name;
        int key;
        int result;
    };
    const Case cases[] = {{"Enter", Qt::Key_Return, mrOk}, {"Escape", Qt::Key_Escape, mrCancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int closedBy = 0; // which press closed the window
        const int result = showModalRunning([&] {
            frontForASecond();
            form->TM_DismissTimer->Fire();
            m_clock.advanceMs(3000);

            // The user works in another program; the next tick takes the focus back mid-typing.
            switchAway();
            m_clock.advanceMs(400);
            form->TM_DismissTimer->Fire();
            for (int i = 0; i < 10 && QApplication::activeWindow() != form; ++i)
                QCoreApplication::processEvents();
            ASSERT_EQ(QApplication::activeWindow(), form);
            // 0.3 s, 0.9 s and 1.1 s after the focus came back.
            for (const int wait : {300, 600, 200}) {
                m_clock.advanceMs(wait);
                ++closedBy;
                pressKey(form, c.key);
                if (!form->isVisible())
                    return;
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(closedBy, 3) << "a key within the second after the focus came back counted";
    }
}

TEST_F(AlarmFormTest, WindowFitsThePictureWithinMinimumsAndIsCentred)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    ASSERT_GE(screen.width(), 600);
    ASSERT_GE(screen.height(), 400);
    // The picture alone decides the size here; what a message needs is tested on its own.
    alarm->FMessage.clear();

    struct Case
    {
        const char* name;
        QSize picture;
        // Per direction, either the window's outer size or the picture area is fixed; -1 is "follows".
        int windowWidth, windowHeight;
        int imageWidth, imageHeight;
    };
    // The rows run on one window, larger pictures first, so a later show must also shrink it.
    const Case cases[] = {
        {"larger than the screen", QSize(5000, 4000), screen.width(), screen.height(), -1, -1},
        {"400 x 300", QSize(400, 300), -1, -1, 400, 300},
        {"narrow and low", QSize(20, 20), 250, 150, -1, -1},
        {"narrow and tall", QSize(20, 200), 250, -1, -1, 200},
        {"wide and low", QSize(300, 10), -1, 150, 300, -1},
        {"no picture", QSize(0, 0), 250, 150, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPicture(c.picture.width(), c.picture.height());
        form->show();
        if (c.windowWidth >= 0) {
            EXPECT_EQ(form->Width(), c.windowWidth);
        }
        if (c.windowHeight >= 0) {
            EXPECT_EQ(form->Height(), c.windowHeight);
        }
        if (c.imageWidth >= 0) {
            EXPECT_EQ(form->IM_Alarm->width(), c.imageWidth);
        }
        if (c.imageHeight >= 0) {
            EXPECT_EQ(form->IM_Alarm->height(), c.imageHeight);
        }
        expectPictureFits(form, c.picture);
        EXPECT_EQ(form->Left(), (screen.width() - form->Width()) / 2);
        EXPECT_EQ(form->Top(), (screen.height() - form->Height()) / 2);
        EXPECT_EQ(form->BT_OK->mapTo(form, QPoint(0, 0)), QPoint(form->width() - 174 + 46, form->height() - 37 + 6));
        form->hide();
    }
    EXPECT_TRUE(form->IM_Alarm->Picture().Empty());
}

TEST_F(AlarmFormTest, TheWholeMessageIsShownWrappedAndTheWindowIsAsTallAsItNeeds)
{
    const QString words = QStringLiteral(
        "Stand up, roll your shoulders, look at something far away for twenty seconds and then walk to the "
        "window and back before you sit down again.");
    struct Case
    {
        const char* name;
        QString message;
        QSize picture;
        bool pictureDecidesHeight;
    };
    const Case cases[] = {
        {"short message, small picture", QStringLiteral("Time for a break"), QSize(20, 20), false},
        {"short message, no picture", QStringLiteral("Time for a break"), QSize(0, 0), false},
        {"a long message, small picture", words, QSize(20, 20), false},
        {"a word longer than the line", QStringLiteral("See https://example.org/a/very/long/address/of/advice"),
         QSize(20, 20), false},
        {"a long message beside a tall picture", words, QSize(20, 400), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alarm->FMessage = c.message;
        setPicture(c.picture.width(), c.picture.height());
        form->show();

        const QLabel* label = form->MessageLB;
        const QSize text = drawnTextSize(label);
        EXPECT_EQ(shownMessage(label).remove(QLatin1Char(' ')), QString(c.message).remove(QLatin1Char(' ')));
        EXPECT_TRUE(label->toolTip().isEmpty()) << "nothing is left out";
        EXPECT_LE(text.width(), label->width());
        EXPECT_LE(text.height(), label->height());
        EXPECT_EQ(form->Width(), 250);
        if (c.pictureDecidesHeight) {
            EXPECT_EQ(form->IM_Alarm->height(), c.picture.height());
        } else {
            // No taller than the message needs: less than a line to spare.
            EXPECT_LT(label->height() - text.height(), QFontMetrics(label->font()).lineSpacing());
            EXPECT_GT(form->Height(), 150) << "the row of the message has room for it";
        }
        // The message's row lies between the time and the interval rows, inside the window.
        const QRect message(label->mapTo(form, QPoint(0, 0)), label->size());
        EXPECT_GE(message.top(), form->TimeLB->mapTo(form, QPoint(0, form->TimeLB->height())).y());
        EXPECT_LE(message.bottom(), form->NextLB->mapTo(form, QPoint(0, 0)).y());
        EXPECT_EQ(form->Left(), (Screen->Width() - form->Width()) / 2);
        EXPECT_EQ(form->Top(), (Screen->Height() - form->Height()) / 2);
        form->hide();
    }
}

// A long message makes the window taller than its picture: the picture keeps its proportions,
// centred in its room, rather than being stretched to the window's height.
TEST_F(AlarmFormTest, APictureInAWindowMadeTallerByTheMessageKeepsItsProportions)
{
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("stretch%1").arg(i);
    struct Case
    {
        const char* name;
        QSize picture;
    };
    const Case cases[] = {
        {"the default picture's size", QSize(200, 150)},
        {"a small square", QSize(20, 20)},
        {"wide and low", QSize(300, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alarm->FMessage = words.join(u' ');
        setPicture(c.picture.width(), c.picture.height());
        form->show();
        ASSERT_GT(form->height() - 51, qMax(c.picture.height(), 99)) << "the message made the window taller";
        expectPictureFits(form, c.picture);
        // As wide as the window was made for it, so no larger than it is.
        if (c.picture.width() >= 62) {
            EXPECT_EQ(form->IM_Alarm->size(), c.picture);
        }
        form->hide();
    }
}

TEST_F(AlarmFormTest, AMessageTooLongForTheScreenEndsInAnEllipsisAndIsWholeInTheTooltip)
{
    QStringList words;
    for (int i = 0; i < 400; ++i)
        words << QStringLiteral("break%1").arg(i);
    alarm->FMessage = words.join(QLatin1Char(' '));
    setPicture(20, 20);
    form->show();

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QLabel* label = form->MessageLB;
    EXPECT_EQ(form->Height(), available.height());
    EXPECT_EQ(form->Top(), available.top());
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().right(20).toStdString();
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("break0 break1")));
    EXPECT_LE(drawnTextSize(label).height(), label->height());
    EXPECT_LE(drawnTextSize(label).width(), label->width());
    EXPECT_EQ(label->toolTip(), alarm->FMessage);
    form->hide();

    // The next alarm's short message is shown whole again, without the tooltip.
    alarm->FMessage = QStringLiteral("Time for a break");
    form->show();
    EXPECT_EQ(label->text(), alarm->FMessage);
    EXPECT_TRUE(label->toolTip().isEmpty());
    EXPECT_LT(form->Height(), 250);
    form->hide();
}

TEST_F(AlarmFormTest, TextsAndPictureAreTakenAtShowTime)
{
    struct Case
    {
        int hour, minute, second;
        QString message;
        int interval;
        QString time, next;
    };
    const Case cases[] = {
        {17, 5, 9, QStringLiteral("Stretch your legs"), 15, QStringLiteral("It is now 17:05:09"),
         QStringLiteral("Next alarm in 15 minute(s)")},
        // A record that does not repeat still shows its interval line; markup stays as typed.
        {9, 5, 9, QStringLiteral("<b>Look away</b>"), 0, QStringLiteral("It is now 9:05:09"),
         QStringLiteral("Next alarm in 0 minute(s)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time.toStdString());
        ScopedClock clock(EncodeDate(2024, 3, 5) + EncodeTime(c.hour, c.minute, c.second, 0));
        alarm->FMessage = c.message;
        alarm->FInterval = c.interval;
        setPicture(120, 90);

        form->show();
        EXPECT_EQ(form->TimeLB->text(), c.time);
        EXPECT_EQ(form->MessageLB->text(), c.message);
        EXPECT_EQ(form->MessageLB->textFormat(), Qt::PlainText);
        EXPECT_EQ(form->NextLB->text(), c.next);

        // The window shows its own copy of the picture.
        alarm->FPicture->SetImage(solidPicture(30, 30, Qt::blue));
        EXPECT_EQ(form->IM_Alarm->Picture().Width(), 120);
        EXPECT_EQ(form->IM_Alarm->Picture().Image().pixelColor(0, 0), QColor(Qt::red));
        form->hide();
    }
}

TEST_F(AlarmFormTest, AgressiveIsReadOnEveryTickEvenWhenTheBoxIsDisabled)
{
    struct Case
    {
        const char* name;
        bool checked;
        bool enabled;
        bool takesForeground;
    };
    const Case cases[] = {
        {"ticked", true, true, true},
        {"ticked but greyed out", true, false, true},
        {"not ticked", false, true, false},
    };
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(100, 100);
    other.show();
    form->show();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other.raise();
        other.activateWindow();
        for (int i = 0; i < 10 && QApplication::activeWindow() != &other; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &other);

        settings->CB_Agressive->setChecked(c.checked);
        settings->CB_Agressive->setEnabled(c.enabled);
        form->TM_DismissTimer->Fire();
        for (int i = 0; i < 10 && QApplication::activeWindow() != form; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow() == form, c.takesForeground);
    }
    form->hide();
}

TEST_F(AlarmFormTest, WithoutACurrentAlarmTheWindowStaysHarmless)
{
    struct Case
    {
        const char* name;
        bool noSettings;
    };
    const Case cases[] = {{"no current alarm", false}, {"no settings dialog", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->FCurrentAlarm = nullptr;
        if (c.noSettings)
            Settings = nullptr;

        form->show();
        EXPECT_EQ(QSize(form->Width(), form->Height()), QSize(250, 150));
        EXPECT_EQ(form->MessageLB->text(), QString());
        EXPECT_EQ(form->LB_AutodismissTime->text(), QString());
        for (int tick = 0; tick < 3; ++tick)
            form->TM_DismissTimer->Fire();
        EXPECT_TRUE(form->isVisible());
        form->BT_OK->click();
        EXPECT_FALSE(form->isVisible());

        Settings = settings;
        settings->FCurrentAlarm = alarm.get();
    }
}

TEST_F(AlarmFormTest, StaysOnTopWithItsCaption)
{
    form->show();
    EXPECT_EQ(form->Caption(), QStringLiteral("Tovra Alarm"));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    form->hide();
}

/** The program's windows as the start makes them: the settings dialog without its controls. */
class AlarmWindowAtStart : public ProgramWindows
{
protected:
    void SetUp() override
    {
        ProgramWindows::SetUp();
        // An earlier test's Exit, run with no main loop, leaves Qt's "quit now" set, which makes
        // every modal loop after it return at once; a main loop's start and end clear it.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        m_app = CreateProgramWindows(false);
    }
};

TEST_F(AlarmWindowAtStart, HasNoButtonsOrMenuUntilAnAlarmShowsItThenShowsItAsDesigned)
{
    const auto expectNoControls = [] {
        EXPECT_EQ(Alarm_Form->findChildren<QPushButton*>().size(), 0);
        EXPECT_EQ(Alarm_Form->findChildren<QMenu*>().size(), 0);
        EXPECT_EQ(Alarm_Form->findChildren<QLabel*>().size(), 0);
    };
    expectNoControls();

    // The clock ticks on, the dialog is worked, the alarm is still to come: nothing needs them.
    Settings->BuildControls();
    Settings->AlarmList->Clear();
    TAlarmSetting* alarm = addAlarm(kMonday + EncodeTime(9, 45, 0, 0));
    alarm->FMessage = QStringLiteral("Stand up");
    alarm->FPicture.reset();
    m_clock.passTo(kMonday + EncodeTime(9, 44, 0, 0));
    Main_Form->TM_Clock->Fire();
    expectNoControls();

    // The alarm fires twice: the second show makes nothing again.
    for (const int minute : {45, 50}) {
        SCOPED_TRACE(minute);
        const TDateTime moment = kMonday + EncodeTime(9, minute, 1, 0);
        alarm->FNextTime = moment - EncodeTime(0, 0, 1, 0);
        Settings->UpdateCurrentAlarm();
        m_clock.passTo(moment);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = Alarm_Form->isVisible();
            TAlarm_Form* form = Alarm_Form;
            const QList<QPushButton*> buttons = form->findChildren<QPushButton*>();
            EXPECT_EQ(buttons.size(), 2);
            EXPECT_TRUE(buttons.contains(form->BT_OK) && buttons.contains(form->BT_Postpone));
            EXPECT_EQ(form->findChildren<QMenu*>(), QList<QMenu*>{form->MN_Postpone});
            EXPECT_EQ(form->MN_Postpone->objectName(), QStringLiteral("MN_Postpone"));
            EXPECT_EQ(form->MN_Postpone->actions().size(), 3);

            // Without a picture the window keeps its smallest width, as tall as the message needs;
            // the column and the strip as designed.
            EXPECT_EQ(form->Width(), 250);
            EXPECT_GE(form->Height(), 150);
            const int w = form->width();
            const int h = form->height();
            EXPECT_EQ(form->PN_bottom->geometry(), QRect(0, h - 37, w, 37));
            EXPECT_EQ(form->Panel2->geometry(), QRect(w - 174, 0, 174, 37));
            EXPECT_EQ(form->BT_OK->geometry(), QRect(46, 6, 75, 25));
            EXPECT_TRUE(form->BT_OK->isDefault());
            EXPECT_EQ(form->BT_OK->focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(form->BT_Postpone->focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(form->BT_Postpone->parentWidget(), form->PN_bottom);
            EXPECT_EQ(form->BT_Postpone->geometry(), QRect(w - 174 + 46 - 4 - 75, 6, 75, 25));
            EXPECT_EQ(form->LB_AutodismissTime->pos(), QPoint(8, 19));
            EXPECT_EQ(form->Panel3->geometry(), QRect(w - 174, 0, 174, h - 37));
            EXPECT_EQ(form->TimeLB->geometry(), QRect(10, 10, 154, 21));
            EXPECT_EQ(form->NextLB->mapTo(form, QPoint(0, 0)), QPoint(w - 174 + 10, h - 37 - 41 + 10));
            expectPictureFits(form, QSize());

            // An alarm shows its message and the time as before.
            EXPECT_EQ(form->TimeLB->text(), QStringLiteral("It is now 9:%1:01").arg(minute));
            EXPECT_EQ(form->MessageLB->text(), QStringLiteral("Stand up"));
            EXPECT_EQ(form->MessageLB->textFormat(), Qt::PlainText);
            EXPECT_EQ(form->NextLB->text(), QStringLiteral("Next alarm in 15 minute(s)"));
            EXPECT_EQ(form->TimeLB->font().family(), form->NextLB->font().family());
            EXPECT_TRUE(form->LB_AutodismissTime->font().italic());
            form->close();
        });
        Main_Form->TM_Clock->Fire();
        EXPECT_TRUE(shown) << "the alarm did not fire";
    }
}

} // namespace
