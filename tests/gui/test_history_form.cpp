// SPDX-License-Identifier: MIT
#include "ProgramWindows.h"
#include "app/ClockTray.h"
#include "app/History_Form.h"
#include "services/TrayIcon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <ctime>

using namespace vcl;

namespace
{

// Stands in for a real tray icon: showing and hiding do nothing, and only the menu source is kept.
// menu() calls that source afresh each time, so a test sees the menu as it is at that moment.
class MenuOnlyTray final : public TrayIcon
{
public:
    void show(const TrayLook&) override {}
    void hide() override {}
    void setMenuSource(std::function<QMenu*()> source) override { menuSource = std::move(source); }
    /** The menu as a tray that shows the icon asks for it; null once none is given. */
    QMenu* menu() const { return menuSource ? menuSource() : nullptr; }
    std::function<QMenu*()> menuSource;
};

/** The rows of a tab's table as the user reads them: "Mon 3 Mar 2 1 1". */
QStringList rowsOf(const QTableWidget* table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        // Every cell must hold an item, since QTableWidget gives a null pointer for a cell that
        // was never filled.
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        rows << cells.join(u' ');
    }
    return rows;
}

// Counts exact matches only, so blended pixels at the edge of a shape do not count. That is enough
// for the callers, which only ask whether a colour occurs at all.
int pixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

class HistoryWindow : public ProgramWindows
{
protected:
    void SetUp() override
    {
        // The history's times carry +00:00 and are counted by day, so the zone is fixed to UTC
        // before any window opens. The C library takes up a changed TZ only with tzset().
        m_savedZone = qgetenv("TZ");
        qputenv("TZ", "UTC0");
        ::tzset();
        ProgramWindows::SetUp();
        openWindows();
        // The file is flushed and closed when this object goes out of scope at the end of SetUp,
        // before a test body reads it.
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Today is Monday 3 March 2025.
        file.write("2025-01-01T08:00:00+00:00\tok\tStretch\t\n"            // older than a month
                   "2025-02-20T08:00:00+00:00\tok\tStretch\t\n"            // in the month, not the week
                   "2025-03-01T08:00:00+00:00\tskipped-away\tStretch\t\n"
                   "2025-03-01T08:15:00+00:00\tok\tStretch\t\n"
                   "2025-03-03T08:00:00+00:00\tok\tStretch\t\n"
                   "2025-03-03T08:15:00+00:00\tok\tStretch\t\n"
                   "2025-03-03T08:30:00+00:00\tpostponed\tStretch\t5\n"
                   "2025-03-03T08:35:00+00:00\tfired\tStretch\t\n"
                   "2025-03-03T08:40:00+00:00\tauto-dismissed\tStretch\t\n");
    }

    // The base class tears down while the zone is still UTC; only then does the old zone come
    // back.
    void TearDown() override
    {
        ProgramWindows::TearDown();
        qputenv("TZ", m_savedZone);
        ::tzset();
    }

    /** Runs `look` while the window that `open` shows is up, then closes it with its button. */
    void whileShown(const std::function<void()>& open, const std::function<void(THistory_Form*)>& look)
    {
        // open() blocks in the window's modal loop, so `look` has to be queued beforehand and runs
        // inside that loop. An ASSERT in the lambda leaves only the lambda, and `looked` then
        // stays false and fails the check at the end.
        bool looked = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<THistory_Form*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr) << "no History window up";
            look(form);
            looked = true;
            // Ends the modal loop, which lets open() return.
            form->BT_Close->click();
        });
        open();
        EXPECT_TRUE(looked);
    }

    MenuOnlyTray m_tray; // outlives the windows, whose tray tells it at their end
    QTemporaryDir m_state;
    // Built from m_state, so it has to be declared after it.
    QString m_path = m_state.filePath(QStringLiteral("history"));
    QByteArray m_savedZone;
};

} // namespace

TEST_F(HistoryWindow, OpensFromTheClockWindowsMenuAndShowsTheCountsOfTheWeekAndTheMonth)
{
    const QStringList before = VisibleMenuTexts(Main_Form->MainMenu());
    EXPECT_FALSE(before.contains(QStringLiteral("&History"))) << "no history file, no item";
    Main_Form->SetHistoryFile(m_path);
    QStringList after = before;
    // Both positions come from the untouched list. They stay right because the separator goes in
    // first and the item directly behind it, giving "E&xit", "-", "&History".
    after.insert(before.indexOf(QStringLiteral("E&xit")) + 1, QStringLiteral("-"));
    after.insert(before.indexOf(QStringLiteral("E&xit")) + 2, QStringLiteral("&History"));
    EXPECT_EQ(VisibleMenuTexts(Main_Form->MainMenu()), after) << "the items before and after keep their places";

    whileShown([] { Main_Form->History1->trigger(); }, [](THistory_Form* form) {
        EXPECT_EQ(form->Caption(), QStringLiteral("History"));
        EXPECT_EQ(form->PC_Spans->count(), 2);
        const QStringList week = rowsOf(form->Week.table);
        // Newest day first, with the columns taken, postponed and skipped; days without entries
        // get a row of zeros. Saturday's "skipped-away" counts as taken, hence 2 0 0. On Monday
        // the "fired" and "auto-dismissed" lines together add a single skipped break.
        EXPECT_EQ(week, (QStringList{"Mon 3 Mar 2 1 1", "Sun 2 Mar 0 0 0", "Sat 1 Mar 2 0 0", "Fri 28 Feb 0 0 0",
                                     "Thu 27 Feb 0 0 0", "Wed 26 Feb 0 0 0", "Tue 25 Feb 0 0 0"}));
        EXPECT_EQ(form->Week.summary->text(), QStringLiteral("Last 7 days: 4 taken, 1 postponed, 1 skipped"));
        EXPECT_EQ(form->Month.table->rowCount(), 30);
        // Row 0 is 3 March, so row 11 is 20 February. Its one break makes the month's 5 taken
        // against the week's 4, and the line of 1 January lies outside the 30 days.
        EXPECT_EQ(rowsOf(form->Month.table).at(11), QStringLiteral("Thu 20 Feb 1 0 0"));
        EXPECT_EQ(form->Month.summary->text(), QStringLiteral("Last 30 days: 5 taken, 1 postponed, 1 skipped"));
        // What a screen reader says of the chart, which it cannot see.
        EXPECT_EQ(form->Week.chart->accessibleName(), QStringLiteral("Breaks per day, last 7 days"));
        EXPECT_EQ(form->Week.chart->accessibleDescription(), form->Week.summary->text());
        EXPECT_FALSE(form->Week.table->accessibleName().isEmpty());
        EXPECT_FALSE(form->LB_Problem->isVisible());
        // Each kind has its bar.
        const QImage chart = form->Week.chart->grab().toImage();
        // The colours must equal those the chart paints with, so a change of its palette has to be
        // made here too.
        EXPECT_GT(pixelsOf(chart, QColor(0, 114, 178)), 0) << "no taken bar";
        EXPECT_GT(pixelsOf(chart, QColor(230, 159, 0)), 0) << "no postponed bar";
        EXPECT_GT(pixelsOf(chart, QColor(150, 40, 90)), 0) << "no skipped bar";
    });

    // The file grows while the program runs: the window reads it at each showing, and says what it left out.
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // One good line, which raises Monday's taken breaks from 2 to 3, and one that cannot be
    // parsed, which must be left out and reported without spoiling the rest.
    file.write("2025-03-03T09:00:00+00:00\tok\tStretch\t\nnot a line\n");
    // Closed before the window opens, so that the buffered lines are in the file when it is read.
    file.close();
    whileShown([] { Main_Form->History1->trigger(); }, [](THistory_Form* form) {
        EXPECT_EQ(rowsOf(form->Week.table).at(0), QStringLiteral("Mon 3 Mar 3 1 1"));
        EXPECT_TRUE(form->LB_Problem->isVisible());
        EXPECT_EQ(form->LB_Problem->text(), QStringLiteral("One damaged line of the history was left out."));
    });
}

TEST_F(HistoryWindow, OpensFromTheTraysMenuLastBeforeExit)
{
    MenuOnlyTray& tray = m_tray;
    // Attaching hands the tray its menu source; before this, menu() gives null.
    Main_Form->AttachTray(tray);
    ASSERT_NE(tray.menu(), nullptr);
    const QStringList before = VisibleMenuTexts(tray.menu());
    EXPECT_FALSE(before.contains(QStringLiteral("&History")));
    Main_Form->SetHistoryFile(m_path);
    QStringList after = before;
    // The position is counted from the end, so the last two entries of the menu stay behind the
    // new item.
    after.insert(after.size() - 2, QStringLiteral("&History"));
    EXPECT_EQ(VisibleMenuTexts(tray.menu()), after);

    whileShown([] { Main_Form->Tray()->HistoryItem->trigger(); }, [](THistory_Form* form) {
        EXPECT_EQ(rowsOf(form->Week.table).at(0), QStringLiteral("Mon 3 Mar 2 1 1"));
    });

    // Escape closes it too, as it closes the program's other windows.
    bool closed = false;
    QTimer::singleShot(0, [&closed] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(qobject_cast<THistory_Form*>(form), nullptr);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers the key at once, so the visibility can be read on the next line.
        QApplication::sendEvent(form, &escape);
        closed = !form->isVisible();
        if (!closed)
            form->close();
    });
    Main_Form->Tray()->HistoryItem->trigger();
    EXPECT_TRUE(closed);
}

TEST_F(HistoryWindow, AnUnreadableHistoryIsSaidInTheWindowWithEmptyCounts)
{
    QFile::remove(m_path);
    // A folder cannot be opened as a file whatever rights the user has, so this also works where
    // file permissions are ignored, as for root.
    ASSERT_TRUE(QDir().mkdir(m_path)); // a folder where the file should be
    Main_Form->SetHistoryFile(m_path);
    whileShown([] { Main_Form->History1->trigger(); }, [this](THistory_Form* form) {
        EXPECT_TRUE(form->LB_Problem->isVisible());
        // Only the beginning is compared, which leaves the rest of the message free to vary.
        EXPECT_TRUE(form->LB_Problem->text().startsWith(QStringLiteral("The history %1 cannot be read").arg(m_path)));
        EXPECT_EQ(form->Week.summary->text(), QStringLiteral("Last 7 days: 0 taken, 0 postponed, 0 skipped"));
    });
}
