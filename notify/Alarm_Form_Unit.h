// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Forms.h"

/** The window an alarm shows when it fires. */
class TAlarm_Form : public vcl::TForm
{
    Q_OBJECT

public:
    explicit TAlarm_Form(vcl::TComponent* owner);
};

extern TAlarm_Form* Alarm_Form;
