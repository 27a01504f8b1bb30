// SPDX-License-Identifier: MIT
#pragma once

#include "FR_About_Unit.h"

class QImage;

/** This program's about box: its banner, version and note in the general about form. */
class TFR_AboutBox : public TFR_About
{
    Q_OBJECT

public:
    explicit TFR_AboutBox(vcl::TComponent* owner);

protected:
    void CreateControls() override;
    void DrawPictures() override;
};

/** The program's banner: 120 x 38 pixels. */
QImage ProgramBanner();

extern TFR_AboutBox* FR_AboutBox;
