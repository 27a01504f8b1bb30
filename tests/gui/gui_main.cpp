// SPDX-License-Identifier: MIT
#include "GuiTestMain.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    // gtest discovery may run this binary without ctest's environment.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return RunGuiTests(argc, argv);
}
