// SPDX-License-Identifier: MIT
#pragma once

#include "HoldSource.h"

#include <memory>
#include <vector>

/** The hold sources this program has, one a file; each is made cheaply and asks nothing of the
 *  desktop until watched. */
std::unique_ptr<HoldSource> MakeFullScreenHoldSource();
std::unique_ptr<HoldSource> MakeLockHoldSource();
std::unique_ptr<HoldSource> MakeDoNotDisturbHoldSource();
/** Busy events of local iCalendar files or folders, read with the library `icalLibrary` (a
 *  soname), opened when there is first a file to read; unavailable where it cannot be. */
std::unique_ptr<HoldSource> MakeCalendarHoldSource(const char* icalLibrary = "libical.so.3");
/** A capture stream of the sound server, or a file whose path starts with `cameraPrefix` held open
 *  by another process, looked for every `cameraPollMs`. The sound server is asked through
 *  `pulseLibrary` (a soname), opened when the source first watches; without it, only the cameras
 *  tell a call. */
std::unique_ptr<HoldSource> MakeCallHoldSource(const QString& cameraPrefix = QStringLiteral("/dev/video"),
                                               int cameraPollMs = 5000, const char* pulseLibrary = "libpulse.so.0");

/** The source of a kind of hold here; null for a kind this program cannot tell. */
std::unique_ptr<HoldSource> MakeHoldSource(HoldKind kind);
