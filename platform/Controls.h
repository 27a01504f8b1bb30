// SPDX-License-Identifier: MIT
#pragma once
// The few controls whose behaviour the windows need to differ from Qt's.
