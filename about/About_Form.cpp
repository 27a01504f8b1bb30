// SPDX-License-Identifier: MIT
#include "About_Form.h"

TFR_AboutBox* FR_AboutBox = nullptr;

TFR_AboutBox::TFR_AboutBox(vcl::TComponent* owner)
    : TFR_About(owner)
{
    SetCaption(QStringLiteral("FR_AboutBox"));
}
