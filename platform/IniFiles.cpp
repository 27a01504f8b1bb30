// SPDX-License-Identifier: MIT
#include "IniFiles.h"
// placeholder: implementation in progress
