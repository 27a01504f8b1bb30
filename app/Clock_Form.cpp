// SPDX-License-Identifier: MIT
#include "Clock_Form.h"

#include <QGroupBox>
#include <QLabel>

TMain_Form* Main_Form = nullptr;

TMain_Form::TMain_Form(vcl::TComponent* owner)
    : vcl::TForm(owner)
{
    SetCaption(QStringLiteral("Tovra"));
    SetBorderStyle(vcl::TBorderStyle::bsToolWindow);
    SetClientSize(89, 51);
    Font()->SetName(QStringLiteral("Arial"));
    Font()->SetHeight(9);
    SetLeft(400);
    SetTop(400);

    IndicatorGB = new QGroupBox(this);
    IndicatorGB->setGeometry(0, 0, 89, 33);
    IndicatorLB = new QLabel(QStringLiteral("No Alarm Due"), IndicatorGB);
    IndicatorLB->setObjectName(QStringLiteral("IndicatorLB"));
    IndicatorLB->setAlignment(Qt::AlignCenter);
    IndicatorLB->setGeometry(2, 8, 85, 23);
}
