// SPDX-License-Identifier: MIT
#include "HoldSource.h"

HoldSource::~HoldSource() = default;
