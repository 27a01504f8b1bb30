// SPDX-License-Identifier: MIT
#include "ProgramIcon.h"

#include <QApplication>
#include <QIcon>

void SetProgramIcon()
{
    // The picture built into the program, the same one the package installs into the icon theme.
    // Looking it up in the theme instead reads the theme's every folder, a quarter of the
    // instructions the program spends until its clock window is drawn.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tovra-alarm.png")));
    // Wayland has no window icons: the compositor finds the icon through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("tovra-alarm"));
}
