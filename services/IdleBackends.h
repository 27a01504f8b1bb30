// SPDX-License-Identifier: MIT
#pragma once

#include "IdleTime.h"

// One back-end a file; only MakeIdleSource chooses among them.
std::unique_ptr<IdleSource> MakeX11IdleSource();
std::unique_ptr<IdleSource> MakeMutterIdleSource();
