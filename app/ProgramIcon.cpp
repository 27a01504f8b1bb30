// SPDX-License-Identifier: MIT
#include "ProgramIcon.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

void SetProgramIcon()
{
    // The picture built into the program, the same one the package installs into the icon theme.
    // Looking it up in the theme instead reads the theme's every folder, a quarter of the
    // instructions the program spends until its clock window is drawn.
    // Read by Qt's own PNG decoder: an icon made from the file's name loads every image format
    // plugin to ask whether it knows the file.
    QImageReader reader(QStringLiteral(":/icons/tovra-alarm.png"), "png");
    reader.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(reader.read())));
    // Wayland has no window icons: the compositor finds the icon through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("tovra-alarm"));
}
