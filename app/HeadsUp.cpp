// SPDX-License-Identifier: MIT
#include "HeadsUp.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

// Shows a countdown in a small window that takes no input; each showCountdown call replaces the
// text, then fits and centres the window again. 75 seconds read "1:15" and 5 read "0:05".
QString HeadsUpText(int secondsLeft, const QString& message)
{
    const QString left = QStringLiteral("%1:%2").arg(secondsLeft / 60).arg(secondsLeft % 60, 2, 10, QLatin1Char('0'));
    // Both values go in with one arg() call, so a "%1" inside the message stays as it was typed.
    return message.isEmpty() ? QCoreApplication::translate("HeadsUp", "Alarm in %1").arg(left)
                               : QCoreApplication::translate("HeadsUp", "Alarm in %1: %2").arg(left, message);
}

HeadsUp::HeadsUp()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
{
    setObjectName(QStringLiteral("HeadsUp"));
    setWindowTitle(QStringLiteral("Tovra Alarm heads-up"));
    // show() would otherwise activate the window and take the keyboard from the user's work.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    m_label = new QLabel(this);
    QFont font = m_label->font();
    font.setBold(true);
    m_label->setFont(font);
    layout->addWidget(m_label);
    setAutoFillBackground(true);
}

void HeadsUp::showCountdown(int secondsLeft, const QString& message, const QRect& area)
{
    m_label->setText(HeadsUpText(secondsLeft, message));
    // Named as it comes up: the count redraws every second, which a screen reader is not told of.
    if (!isVisible())
        m_label->setAccessibleName(m_label->text());
    // Before the move, because the centring uses width(), which has to be that of the new text.
    adjustSize();
    move(area.center().x() - width() / 2, area.top() + 40);
    if (!isVisible())
        show();
}

QString HeadsUp::text() const
{
    return m_label->text();
}
