// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

/** The countdown shown a few seconds before an alarm fires, so that the user can reach a stopping
 *  point: a small window near the top of a monitor that takes no focus and lets clicks through. */
class HeadsUp final : public QWidget
{
    Q_OBJECT

public:
    HeadsUp();

    /** Shows `secondsLeft` and the alarm's message near the top of the monitor `area`. */
    void showCountdown(int secondsLeft, const QString& message, const QRect& area);

    QString text() const;

private:
    QLabel* m_label;
};

/** The countdown's text: "Alarm in 0:12: Time to stretch". */
QString HeadsUpText(int secondsLeft, const QString& message);
