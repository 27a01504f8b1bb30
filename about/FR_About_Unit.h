// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Forms.h"

/** A general about form. */
class TFR_About : public vcl::TForm
{
    Q_OBJECT

public:
    explicit TFR_About(vcl::TComponent* owner);
};
