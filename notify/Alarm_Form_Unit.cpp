// SPDX-License-Identifier: MIT
#include "Alarm_Form_Unit.h"

TAlarm_Form* Alarm_Form = nullptr;

TAlarm_Form::TAlarm_Form(vcl::TComponent* owner)
    : vcl::TForm(owner)
{
    SetCaption(QStringLiteral("Tovra Alarm"));
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    SetStayOnTop(true);
    SetClientSize(291, 156);
}
