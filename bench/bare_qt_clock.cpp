// SPDX-License-Identifier: MIT
// The baseline for the whole-program figures: a bare Qt 6 Widgets window whose one label shows the
// time, updated once a second.
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label;
    label.setWindowTitle(QStringLiteral("BareClock"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(89, 51);
    label.setText(QTime::currentTime().toString());
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &label, [&label] { label.setText(QTime::currentTime().toString()); });
    timer.start(1000);
    label.show();
    return app.exec();
}
