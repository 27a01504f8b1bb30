// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

/** Runs the window tests in an application of the program's name, over a config folder and a
 *  runtime folder of their own. The platform (QT_QPA_PLATFORM) is the caller's to choose. */
inline int RunGuiTests(int argc, char** argv)
{
    // Windows that keep preferences must never touch the real user's file.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // Qt warns on stderr without one, and the warning would run into the discovered test names.
    QTemporaryDir runtime;
    if (!std::getenv("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovra Alarm"));
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
