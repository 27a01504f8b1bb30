// SPDX-License-Identifier: MIT
#include "Settings_Form.h"

TSettings* Settings = nullptr;

TSettings::TSettings(vcl::TComponent* owner)
    : vcl::TForm(owner)
{
    SetCaption(QStringLiteral("Tovra Alarm Settings"));
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    SetClientSize(427, 389);
    SetPosition(vcl::poScreenCenter);
}
