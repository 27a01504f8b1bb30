// SPDX-License-Identifier: MIT
#pragma once

/** Gives every window of the program its icon: on X11 through each window's icon, on Wayland
 *  through the desktop entry that the compositor looks the icon up in. Call it once, after the
 *  application object is made and before the first window. */
void SetProgramIcon();
