// SPDX-License-Identifier: MIT
#include "KVIniComponents.h"
