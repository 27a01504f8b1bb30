// SPDX-License-Identifier: MIT
#include "HoldSources.h"

// Maps each kind of hold to its maker and hands the caller a new source to own.
HoldSource::~HoldSource() = default;

std::unique_ptr<HoldSource> MakeHoldSource(HoldKind kind)
{
    switch (kind) {
    case HoldKind::FullScreen:
        return MakeFullScreenHoldSource();
    case HoldKind::Locked:
        return MakeLockHoldSource();
    case HoldKind::DoNotDisturb:
        return MakeDoNotDisturbHoldSource();
    case HoldKind::Calls:
        return MakeCallHoldSource();
    case HoldKind::Calendar:
        return MakeCalendarHoldSource();
    }
    // Reached only by a value outside the enumerators.
    return nullptr;
}
