// SPDX-License-Identifier: MIT
#include "KVIniCore.h"
