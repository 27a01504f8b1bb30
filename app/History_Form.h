// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Forms.h"
#include "reminder/History.h"

#include <QWidget>

#include <vector>

class QLabel;
class QTabWidget;
class QTableWidget;
class QPushButton;

/** Stacked bars of breaks per day: taken at the bottom, then postponed, then skipped, with a legend. */
class BreakChart final : public QWidget
{
    Q_OBJECT

public:
    explicit BreakChart(QWidget* parent = nullptr);
    void setDays(std::vector<BreakDay> days);
    const std::vector<BreakDay>& days() const { return m_days; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<BreakDay> m_days;
};

/** One span of days: the chart, and beside it the same counts as a table that screen readers read. */
struct HistoryTab
{
    int days = 7;
    BreakChart* chart = nullptr;
    QTableWidget* table = nullptr;
    QLabel* summary = nullptr;
};

/** "History": the breaks of the last 7 and the last 30 days, as the history file has them. */
class THistory_Form : public vcl::TForm
{
    Q_OBJECT

public:
    explicit THistory_Form(vcl::TComponent* owner);

    /** The history file the window reads, each time it is shown. */
    void SetHistoryFile(const QString& path) { m_path = path; }
    QString HistoryFile() const { return m_path; }
    /** Reads the file again and shows its counts up to today. */
    void Reload();

    QTabWidget* PC_Spans;
    HistoryTab Week;
    HistoryTab Month;
    QLabel* LB_Legend;
    QLabel* LB_Problem;
    QPushButton* BT_Close;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /** Names the controls for a screen reader once they exist. */
    void SetAccessibleTexts();
    void fill(HistoryTab& tab, const std::vector<ReminderEvent>& events);

    QString m_path;
};
