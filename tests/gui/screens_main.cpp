// SPDX-License-Identifier: MIT
// The windows on a desktop of two monitors side by side: the primary one 1280 x 1024 at the left, a
// smaller one, 1024 x 768, at its right. The offscreen platform makes them from a description.
#include "GuiTestMain.h"

#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QTemporaryDir platform;
    const QString description = platform.filePath(QStringLiteral("screens.json"));
    QFile file(description);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(R"({"windowFrameMargins": true, "screens": [
        {"name": "primary", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "second", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(description).toUtf8());
    return RunGuiTests(argc, argv);
}
