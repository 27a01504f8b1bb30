// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Forms.h"

class QGroupBox;
class QLabel;

/** The clock window: the program's main window. */
class TMain_Form : public vcl::TForm
{
    Q_OBJECT

public:
    explicit TMain_Form(vcl::TComponent* owner);

    QGroupBox* IndicatorGB;
    QLabel* IndicatorLB;
};

extern TMain_Form* Main_Form;
