// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Forms.h"

/** The settings dialog: the alarm list, the alarm editor and the display options. */
class TSettings : public vcl::TForm
{
    Q_OBJECT

public:
    explicit TSettings(vcl::TComponent* owner);
};

extern TSettings* Settings;
