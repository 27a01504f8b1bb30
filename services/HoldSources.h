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
/** Busy events of local iCalendar files or folders. */
std::unique_ptr<HoldSource> MakeCalendarHoldSource();
/** A capture stream of the sound server, or a file whose path starts with `cameraPrefix` held open
 *  by another process, looked for every `cameraPollMs`. */
std::unique_ptr<HoldSource> MakeCallHoldSource(const QString& cameraPrefix = QStringLiteral("/dev/video"),
                                               int cameraPollMs = 5000);

/** The source of a kind of hold here; null for a kind this program cannot tell. */
std::unique_ptr<HoldSource> MakeHoldSource(HoldKind kind);
