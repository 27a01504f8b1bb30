// SPDX-License-Identifier: MIT
#include "ProgramIcon.h"

#include <QApplication>
#include <QIcon>

void SetProgramIcon()
{
    // The icon theme's entry follows the user's theme; the picture built into the program keeps
    // an uninstalled build, or a theme without our icon, from showing the window manager's default.
    const QIcon builtIn(QStringLiteral(":/icons/tovra-alarm.png"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tovra-alarm"), builtIn));
    // Wayland has no window icons: the compositor finds the icon through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("tovra-alarm"));
}
