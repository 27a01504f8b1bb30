// SPDX-License-Identifier: MIT
#pragma once

/** Overwrites the six process-wide display formats with the program's own, in their order. */
void SetDisplayFormats();

/** The whole run: display formats, the four windows, the event loop, the windows freed in reverse. */
int RunProgram(int argc, char** argv);
