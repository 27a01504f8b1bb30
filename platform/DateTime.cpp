// SPDX-License-Identifier: MIT
#include "DateTime.h"
// placeholder: implementation in progress
