// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Forms.h"

class QFrame;
class QImage;
class QLabel;
class QPlainTextEdit;
class QToolButton;

/** A general about form: a banner with the version, a note, the maker's contact details and logo.
 *  A program's own about box derives from it and fills in the banner, version and note. */
class TFR_About : public vcl::TForm
{
    Q_OBJECT

public:
    explicit TFR_About(vcl::TComponent* owner);

    QFrame* Panel3;
    QFrame* Panel4;
    QFrame* Panel5;
    QFrame* Panel6;
    QLabel* Image2;
    QFrame* Panel1;
    QFrame* Panel2;
    QLabel* Image1;
    QPlainTextEdit* Memo1;
    QLabel* Label1;
    QLabel* Label2;
    QFrame* Panel7;
    QToolButton* SpeedButton1;
    QLabel* Label3;

protected:
    /** Draws the pictures into their images. Called once, when the box is first shown: drawing
     *  their texts loads fonts, which the program's start should not wait for. */
    virtual void DrawPictures();
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /** Names the controls and pictures for a screen reader once they exist. */
    void SetAccessibleTexts();

private:
    bool m_picturesDrawn = false;
};

/** The maker's logo: 100 x 43 pixels. */
QImage MakerLogo();
/** The OK button's glyph: two 18 x 18 images side by side, normal and disabled. */
QImage OkGlyph();
