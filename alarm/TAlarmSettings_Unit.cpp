// SPDX-License-Identifier: MIT
#include "TAlarmSettings_Unit.h"
