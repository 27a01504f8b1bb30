// SPDX-License-Identifier: MIT
#pragma once

#include "FR_About_Unit.h"

/** This program's about box. */
class TFR_AboutBox : public TFR_About
{
    Q_OBJECT

public:
    explicit TFR_AboutBox(vcl::TComponent* owner);
};

extern TFR_AboutBox* FR_AboutBox;
