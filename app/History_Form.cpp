// SPDX-License-Identifier: MIT
#include "History_Form.h"

#include "platform/Accessibility.h"

#include "platform/DateTime.h"

#include <QCoreApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

// Told apart by lightness as well as hue, for colour-blind eyes and grey prints.
const QColor TakenColour(0, 114, 178);
const QColor PostponedColour(230, 159, 0);
const QColor SkippedColour(150, 40, 90);

QDate dateOf(vcl::TDateTime day)
{
    int year = 0, month = 0, dayOfMonth = 0;
    vcl::DecodeDate(day, year, month, dayOfMonth);
    return QDate(year, month, dayOfMonth);
}

// translate() puts days in place of %n and picks the plural form by it.
QString spanText(int days)
{
    return QCoreApplication::translate("THistory_Form", "Last %n days", nullptr, days);
}

QString countsText(int taken, int postponed, int skipped)
{
    return QCoreApplication::translate("THistory_Form", "%1 taken, %2 postponed, %3 skipped").arg(taken).arg(postponed).arg(skipped);
}

/** A round step for the count axis, so that about four lines mark it. */
int axisStep(int most)
{
    // A quarter of the highest count, rounded up, and at least 1 because the caller divides by the
    // step and counts up by it. 23 breaks give (23 + 3) / 4 = 6, so the step is 10; no breaks give
    // 1.
    const int raw = std::max(1, (most + 3) / 4);
    for (const int step : {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500})
        if (step >= raw)
            return step;
    // Above 500 the step goes up to the next full thousand: 4800 breaks give a raw step of 1200,
    // and so 2000.
    return ((raw + 999) / 1000) * 1000;
}

} // namespace

BreakChart::BreakChart(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BreakChart::setDays(std::vector<BreakDay> days)
{
    // The chart keeps only the counts; update() queues a repaint, and paintEvent works out scale
    // and bars from them.
    m_days = std::move(days);
    update();
}

QSize BreakChart::sizeHint() const
{
    // Measured in characters and lines, so the chart grows with the font: 8 pixel characters and
    // 16 pixel lines give 480 by 256.
    return QSize(fontMetrics().averageCharWidth() * 60, fontMetrics().height() * 16);
}

QSize BreakChart::minimumSizeHint() const
{
    return QSize(fontMetrics().averageCharWidth() * 40, fontMetrics().height() * 10);
}

// Draws everything anew from m_days: the legend, then the scale with its lines, then the bars over
// those lines. The scale has to be known before the plot area, as the width of its numbers decides
// where the plot starts.
void BreakChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const int gap = metrics.averageCharWidth();

    // The legend along the top.
    int x = gap;
    const int legendY = gap / 2;
    for (const auto& [colour, text] : {std::pair{TakenColour, QCoreApplication::translate("THistory_Form", "Taken")},
                                       std::pair{PostponedColour, QCoreApplication::translate("THistory_Form", "Postponed")},
                                       std::pair{SkippedColour, QCoreApplication::translate("THistory_Form", "Skipped")}}) {
        const int box = metrics.ascent() - 2;
        p.fillRect(QRect(x, legendY + (line - box) / 2, box, box), colour);
        x += box + gap / 2;
        p.setPen(palette().text().color());
        p.drawText(QRect(x, legendY, metrics.horizontalAdvance(text) + 2, line), Qt::AlignVCenter, text);
        x += metrics.horizontalAdvance(text) + 2 * gap;
    }

    // The three counts are stacked in one bar, so the scale follows the highest sum of a day and
    // not the highest single count.
    int most = 0;
    for (const BreakDay& day : m_days)
        most = std::max(most, day.taken + day.postponed + day.skipped);
    const int step = axisStep(most);
    // The first multiple of the step that holds the highest bar: 23 breaks with a step of 10 end
    // the axis at 30. At least one step, so that yOf does not divide by zero when no day has a
    // break.
    const int top = step * std::max(1, (most + step - 1) / step);
    // Up to seven days have room for the weekday above the day of the month; a longer span shows
    // the number alone and needs one line.
    const bool week = m_days.size() <= 7;
    const int labelLines = week ? 2 : 1;

    // The top number has at least as many digits as the others on the axis, so its width sets the
    // column's.
    const int axisWidth = metrics.horizontalAdvance(QString::number(top)) + gap;
    const QRect plot(axisWidth + gap, legendY + line + line / 2, width() - axisWidth - 2 * gap,
                     height() - (legendY + line + line / 2) - labelLines * line - gap);
    // Too small a window, or no days yet, leaves just the legend. The slot width below is divided
    // by the number of days, so an empty list must not get there.
    if (plot.width() <= 0 || plot.height() <= 0 || m_days.empty())
        return;
    // Turns a count into a height on the widget, where y grows downwards: with a plot 300 pixels
    // high and a top of 30, a count of 10 lies 100 pixels above the bottom.
    const auto yOf = [&](double count) { return plot.bottom() - plot.height() * count / top; };

    // The count axis: lines at each step, numbered.
    p.setPen(palette().mid().color());
    for (int count = 0; count <= top; count += step) {
        const int y = int(std::lround(yOf(count)));
        p.setPen(count == 0 ? palette().text().color() : palette().mid().color());
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(palette().text().color());
        p.drawText(QRect(0, y - line / 2, axisWidth, line), Qt::AlignRight | Qt::AlignVCenter, QString::number(count));
    }

    // A bar a day; its label under it, as often as the labels fit.
    const double slot = double(plot.width()) / m_days.size();
    // The bar takes 70% of its day's slot, but at least two pixels, so that it can still be seen
    // in a narrow window.
    const double barWidth = std::max(2.0, slot * 0.7);
    const QLocale locale;
    const int labelWidth = week ? metrics.horizontalAdvance(QStringLiteral("Wed")) : metrics.horizontalAdvance(QStringLiteral("28"));
    // Labels one day in so many that neighbours keep a gap: a label of 14 pixels and a gap of 7 in
    // slots of 10 need ceil(2.1) = 3, so every third day has one.
    const int every = std::max(1, int(std::ceil((labelWidth + gap) / slot)));
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        const BreakDay& day = m_days[i];
        const double left = plot.left() + slot * i + (slot - barWidth) / 2;
        // The sum of the parts drawn so far, on which the next one stands: with 3 taken and 1
        // postponed, the postponed part reaches from 3 to 4.
        double base = 0;
        for (const auto& [count, colour] : {std::pair{day.taken, TakenColour}, std::pair{day.postponed, PostponedColour},
                                            std::pair{day.skipped, SkippedColour}}) {
            if (count == 0)
                continue;
            p.fillRect(QRectF(left, yOf(base + count), barWidth, yOf(base) - yOf(base + count)), colour);
            base += count;
        }
        // Counted from today backwards, so that today always has its label.
        if ((m_days.size() - 1 - i) % every != 0)
            continue;
        const QDate date = dateOf(day.day);
        const QString label = week ? locale.toString(date, QStringLiteral("ddd")) + u'\n' + QString::number(date.day())
                                   : QString::number(date.day());
        p.setPen(palette().text().color());
        // Three slots wide and centred on the bar's own slot, as a label may be wider than one
        // slot. The step between labels keeps them from running into each other.
        p.drawText(QRectF(plot.left() + slot * i - slot, plot.bottom() + gap / 2, 3 * slot, labelLines * line),
                   Qt::AlignHCenter | Qt::AlignTop, label);
    }
}

void THistory_Form::SetAccessibleTexts()
{
    vcl::SetAccessibleTexts(PC_Spans, tr("Breaks per day"), tr("The last 7 days and the last 30 days"));
    vcl::SetAccessibleTexts(BT_Close, tr("Close"), tr("Close the history"));
}

THistory_Form::THistory_Form(vcl::TComponent* owner)
    : vcl::TForm(owner)
{
    setObjectName(QStringLiteral("History_Form"));
    SetCaption(QCoreApplication::translate("THistory_Form", "History"));
    SetBorderStyle(vcl::TBorderStyle::bsSizeable);
    SetSkipTaskbar(true);

    auto* layout = new QVBoxLayout(this);
    PC_Spans = new QTabWidget(this);
    PC_Spans->setObjectName(QStringLiteral("PC_Spans"));
    layout->addWidget(PC_Spans, 1);
    for (HistoryTab* tab : {&Week, &Month}) {
        // Set before the rest of the loop, which names the chart, the table and the tab by it;
        // fill() later counts that many days.
        tab->days = tab == &Week ? 7 : 30;
        auto* page = new QWidget(PC_Spans);
        auto* row = new QHBoxLayout(page);
        auto* left = new QVBoxLayout;
        tab->chart = new BreakChart(page);
        tab->chart->setAccessibleName(QStringLiteral("Breaks per day, last %1 days").arg(tab->days));
        left->addWidget(tab->chart, 1);
        tab->summary = new QLabel(page);
        tab->summary->setTextFormat(Qt::PlainText);
        left->addWidget(tab->summary);
        row->addLayout(left, 1);
        // Starts with no rows: fill() sets their number at each reading. The four columns stand in
        // the order in which fill() writes its cells.
        tab->table = new QTableWidget(0, 4, page);
        tab->table->setAccessibleName(QStringLiteral("Breaks per day, last %1 days, newest first").arg(tab->days));
        tab->table->setHorizontalHeaderLabels(
            {QCoreApplication::translate("THistory_Form", "Day"), QCoreApplication::translate("THistory_Form", "Taken"), QCoreApplication::translate("THistory_Form", "Postponed"), QCoreApplication::translate("THistory_Form", "Skipped")});
        tab->table->verticalHeader()->hide();
        tab->table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + fontMetrics().height() / 3);
        tab->table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tab->table->setSelectionBehavior(QAbstractItemView::SelectRows);
        tab->table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Not needed, as fill() fixes the table's width to that of its columns.
        tab->table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        row->addWidget(tab->table);
        PC_Spans->addTab(page, spanText(tab->days));
    }
    LB_Legend = new QLabel(QCoreApplication::translate("THistory_Form", "Taken: answered OK, or due while you were away (a natural break). "
                                          "Postponed: put off for some minutes. "
                                          "Skipped: closed by its count-down with no answer."),
                           this);
    LB_Legend->setObjectName(QStringLiteral("LB_Legend"));
    LB_Legend->setWordWrap(true);
    layout->addWidget(LB_Legend);
    LB_Problem = new QLabel(this);
    LB_Problem->setObjectName(QStringLiteral("LB_Problem"));
    // The text holds a file path and an error message; as plain text, characters such as "<" in
    // them are shown and not taken for markup.
    LB_Problem->setTextFormat(Qt::PlainText);
    LB_Problem->setWordWrap(true);
    LB_Problem->hide();
    layout->addWidget(LB_Problem);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BT_Close = new QPushButton(QCoreApplication::translate("THistory_Form", "Close"), this);
    BT_Close->setObjectName(QStringLiteral("BT_Close"));
    // Enter presses this button.
    BT_Close->setDefault(true);
    buttons->addWidget(BT_Close);
    layout->addLayout(buttons);
    connect(BT_Close, &QPushButton::clicked, this, [this] { SetModalResult(vcl::mrOk); });
    SetAccessibleTexts();

    // The leading :: is needed: inside this class, plain HistoryFile means the window's own
    // method.
    m_path = ::HistoryFile::DefaultPath();
    // After all the controls are made, since it writes to both tabs and to LB_Problem. Before the
    // size is worked out, since the tables get their width from their contents.
    Reload();
    // Wide enough for the chart and the table's columns; the month's rows scroll.
    QSize size(std::max(sizeHint().width(), fontMetrics().averageCharWidth() * 95), fontMetrics().height() * 28);
    // Without a screen the size stays as worked out; with one it is cut to the space available
    // there.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() - QSize(40, 60)); // the frame's room
    resize(size);
}

void THistory_Form::showEvent(QShowEvent* event)
{
    // The file grows while the program runs: it is read again at each showing.
    Reload();
    vcl::TForm::showEvent(event);
}

void THistory_Form::keyPressEvent(QKeyEvent* event)
{
    // A window that only shows closes on Escape, as the about box does.
    if (event->key() == Qt::Key_Escape
        && (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        event->accept();
        close();
        return;
    }
    vcl::TForm::keyPressEvent(event);
}

// Reads the file once and fills both tabs from the same events. If the reading fails, the tabs are
// filled from an empty list, so counts of an earlier reading do not stay beside the error.
void THistory_Form::Reload()
{
    int damaged = 0;
    QString error;
    const std::optional<std::vector<ReminderEvent>> events = ReadHistory(m_path, &damaged, &error);
    QString problem;
    if (!events)
        problem = QCoreApplication::translate("THistory_Form", "The history %1 cannot be read: %2").arg(m_path, error);
    else if (damaged == 1)
        problem = QCoreApplication::translate("THistory_Form", "One damaged line of the history was left out.");
    else if (damaged > 1)
        problem = QCoreApplication::translate("THistory_Form", "%n damaged lines of the history were left out.", nullptr, damaged);
    // Also when there is no problem: the empty text clears the message of an earlier reading, and
    // the hidden label takes no room in the layout.
    LB_Problem->setText(problem);
    LB_Problem->setVisible(!problem.isEmpty());
    for (HistoryTab* tab : {&Week, &Month})
        fill(*tab, events ? *events : std::vector<ReminderEvent>());
}

// Counts the events into days up to today and gives the same result to the chart, the table and
// the summary, so that the three agree.
void THistory_Form::fill(HistoryTab& tab, const std::vector<ReminderEvent>& events)
{
    const std::vector<BreakDay> days = CountBreaksByDay(events, tab.days, vcl::Date());
    tab.chart->setDays(days);
    tab.table->setRowCount(int(days.size()));
    const QLocale locale;
    int taken = 0, postponed = 0, skipped = 0;
    for (std::size_t i = 0; i < days.size(); ++i) {
        // The chart draws the days from the oldest to today, the table lists them the other way:
        // of 7 days, row 0 shows days[6] and row 6 shows days[0].
        const BreakDay& day = days[days.size() - 1 - i];
        const int row = int(i);
        const QString cells[] = {locale.toString(dateOf(day.day), QStringLiteral("ddd d MMM")), QString::number(day.taken),
                                 QString::number(day.postponed), QString::number(day.skipped)};
        for (int column = 0; column < 4; ++column) {
            // The table owns the item once it is set, and deletes the one that was in the cell
            // from the reading before.
            auto* item = new QTableWidgetItem(cells[column]);
            if (column > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tab.table->setItem(row, column, item);
        }
        taken += day.taken;
        postponed += day.postponed;
        skipped += day.skipped;
    }
    // As wide as its columns, so that none is cut and the chart has the rest.
    tab.table->resizeColumnsToContents();
    // The columns, the frame on both sides and room for the vertical scroll bar, which would
    // otherwise cover part of the last column when the rows scroll. The columns must have been
    // fitted first, as length() is the sum of their present widths.
    tab.table->setFixedWidth(tab.table->horizontalHeader()->length() + 2 * tab.table->frameWidth()
                               + tab.table->verticalScrollBar()->sizeHint().width());
    //: The span and its counts: "Last 7 days: 25 taken, 4 postponed, 5 skipped".
    const QString summary = tr("%1: %2").arg(spanText(tab.days), countsText(taken, postponed, skipped));
    tab.summary->setText(summary);
    tab.summary->setAccessibleName(summary);
    // The bars are only painted, so a screen reader learns the totals from this text.
    tab.chart->setAccessibleDescription(summary);
}
