// SPDX-License-Identifier: MIT
#include "Controls.h"
