// SPDX-License-Identifier: MIT
#include "ProgramWindows.h"
#include "about/About_Form.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "app/Clock_Form.h"
#include "app/Startup.h"
#include "notify/Alarm_Form_Unit.h"
#include "platform/DateTime.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "settings/Settings_Form.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace vcl;

namespace
{

// The second monitor stands to the right of the primary one and is 256 pixels shorter, so a point
// such as (1500, 900) lies on neither. The expectations below are computed from these two
// rectangles.
const QRect kPrimary(0, 0, 1280, 1024);
const QRect kSecond(1280, 0, 1024, 768);

/** The program's windows as start-up makes them, reading a preferences file the test writes. */
class TwoMonitors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), kPrimary);
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_savedFormats = FormatSettings;
        SetDisplayFormats();
    }

    // Stops the program first, while the preferences directory and the formats are still the
    // test's. It also runs after tests that called stopProgram themselves, so FreeProgramWindows
    // has to cope with a second call on the same m_app.
    void TearDown() override
    {
        stopProgram();
        FormatSettings = m_savedFormats;
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    // Truncates the file, so each start sees the given text and nothing from the run before. The
    // file is closed before CreateProgramWindows so that the text is on disk when the preferences
    // are read.
    void startProgram(const QByteArray& ini)
    {
        QFile file(m_config.filePath(QStringLiteral("TovraAlarm.INI")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini);
        file.close();
        m_app = CreateProgramWindows();
    }

    void stopProgram() { FreeProgramWindows(m_app); }

    QRect clockOuter() const
    {
        return QRect(Main_Form->Left(), Main_Form->Top(), Main_Form->Width(), Main_Form->Height());
    }

    // The offscreen platform frames a window with 2 pixels all round, and says so before mapping.
    desktop::ScopedFrameExtents m_frame{QMargins(2, 2, 2, 2)};
    QTemporaryDir m_config;
    QByteArray m_savedConfig;
    ScopedMessageCapture m_boxes;
    ScopedClock m_clock{EncodeDate(2025, 3, 3) + EncodeTime(10, 18, 0, 0)};
    TFormatSettings m_savedFormats;
    // Declared last and so destroyed first, while the clock, the message capture and the directory
    // above still exist.
    std::unique_ptr<TApplication> m_app;
};

QByteArray clockAt(int left, int top)
{
    return QStringLiteral("[Clock]\nLeft=%1\nTop=%2\n").arg(left).arg(top).toUtf8();
}

} // namespace

TEST_F(TwoMonitors, TheClockWindowIsKeptOnTheMonitorThatHoldsItsPlaceByItsOuterFrame)
{
    // A start without a stored place gives the outer size from which the cases below are computed.
    startProgram(QByteArray());
    const int w = Main_Form->Width();
    const int h = Main_Form->Height();
    stopProgram();
    ASSERT_EQ(QSize(w, h), QSize(89 + 4, 51 + 4)) << "the outer size counts the frame";

    struct Case
    {
        const char* name;
        int left, top;
        int expectedLeft, expectedTop;
    };
    // With the outer size 93 x 55, a stored top of 768 - 55 + 10 = 723 would end at 778, below the
    // second monitor, and becomes 768 - 55 - 40 = 673. On the primary, top 973 leaves room for the
    // 51 client pixels but not for the frame, so it moves to 929, while 969 ends exactly at 1024
    // and stays.
    const Case cases[] = {
        {"on the second monitor", 1500, 300, 1500, 300},
        {"below the second monitor's bottom", 1500, 768 - h + 10, 1500, 768 - h - 40},
        {"beyond the second monitor's right", 2304 - w + 10, 300, 2304 - w - 20, 300},
        {"on the primary, only the frame below its bottom", 100, 1024 - 51, 100, 1024 - h - 40},
        {"the frame's bottom exactly on the primary's", 100, 1024 - h, 100, 1024 - h},
        {"on no monitor, below the second one", 1500, 900, 1280 - w - 20, 900},
        {"on no monitor, far beyond both", 5000, 3000, 1280 - w - 20, 1024 - h - 40},
        // Above or left of every monitor: onto the primary one, at its edge.
        {"beyond the top and left", -30, -50, 0, 0},
        {"far beyond the top and left", -500, -400, 0, 0},
        {"above the primary", 100, -400, 100, 0},
        {"left of the primary", -500, 300, 0, 300},
        {"left of the primary and below it", -500, 1024 - 10, 0, 1024 - h - 40},
        {"above the second monitor", 1500, -200, 1280 - w - 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startProgram(clockAt(c.left, c.top));
        EXPECT_EQ(clockOuter(), QRect(c.expectedLeft, c.expectedTop, w, h));
        stopProgram();
    }
}

TEST_F(TwoMonitors, TheAlarmWindowIsCentredOnTheMonitorThatShowsTheClockWindow)
{
    struct Case
    {
        const char* name;
        QPoint clock;
        QRect monitor;
    };
    // In the third case the clock window, 93 wide, starts at 1250: 30 pixels are on the primary
    // monitor and 63 on the second, so the larger part decides.
    const Case cases[] = {
        {"clock on the primary", QPoint(400, 400), kPrimary},
        {"clock on the second monitor", QPoint(1700, 200), kSecond},
        {"clock mostly on the second monitor", QPoint(1280 - 30, 200), kSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Where the user has dragged it.
        startProgram(QByteArray());
        Main_Form->show();
        Main_Form->SetLeft(c.clock.x());
        Main_Form->SetTop(c.clock.y());
        auto alarm = std::make_unique<TAlarmSetting>();
        alarm->FMessage = QStringLiteral("Time for a break");
        // Settings borrows the pointer and the test keeps the ownership, so the field has to be
        // cleared before alarm goes out of scope.
        Settings->FCurrentAlarm = alarm.get();

        Alarm_Form->show();
        const int w = Alarm_Form->Width();
        const int h = Alarm_Form->Height();
        EXPECT_EQ(QPoint(Alarm_Form->Left(), Alarm_Form->Top()),
                  QPoint(c.monitor.left() + (c.monitor.width() - w) / 2, c.monitor.top() + (c.monitor.height() - h) / 2));
        EXPECT_EQ(Alarm_Form->frameGeometry(), QRect(Alarm_Form->Left(), Alarm_Form->Top(), w, h));
        Alarm_Form->hide();
        Settings->FCurrentAlarm = nullptr;
        stopProgram();
    }
}

TEST_F(TwoMonitors, OnTheSmallerMonitorALongMessageMakesTheAlarmWindowNoTallerThanThatMonitor)
{
    startProgram(clockAt(1700, 200));
    auto alarm = std::make_unique<TAlarmSetting>();
    QStringList words;
    for (int i = 0; i < 300; ++i)
        words << QStringLiteral("stretch%1").arg(i);
    alarm->FMessage = words.join(QLatin1Char(' '));
    Settings->FCurrentAlarm = alarm.get();

    Alarm_Form->show();
    // The width is 250, so the left edge is 1280 + 774 / 2 = 1667. The height is cut to the
    // monitor's 768, which puts the top at 0.
    EXPECT_EQ(Alarm_Form->frameGeometry(), QRect(1280 + (1024 - 250) / 2, 0, 250, 768));
    // The shown text ends in an ellipsis, and the tool tip carries the whole message.
    EXPECT_TRUE(Alarm_Form->MessageLB->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(Alarm_Form->MessageLB->toolTip(), alarm->FMessage);
    Alarm_Form->hide();
    // TearDown frees the windows after alarm is destroyed, so the pointer must be gone by then.
    Settings->FCurrentAlarm = nullptr;
}
