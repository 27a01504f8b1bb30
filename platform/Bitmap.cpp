// SPDX-License-Identifier: MIT
#include "Bitmap.h"
// placeholder: implementation in progress
