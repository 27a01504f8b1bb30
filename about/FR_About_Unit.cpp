// SPDX-License-Identifier: MIT
#include "FR_About_Unit.h"

TFR_About::TFR_About(vcl::TComponent* owner)
    : vcl::TForm(owner)
{
    SetCaption(QStringLiteral("FR_About"));
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    SetClientSize(346, 271);
}
