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

    /** Makes the controls, once; until then they are null. Showing the box makes them. */
    void BuildControls();
    void setVisible(bool visible) override;

    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel5 = nullptr;
    QFrame* Panel6 = nullptr;
    QLabel* Image2 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QFrame* Panel7 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label3 = nullptr;

protected:
    /** Makes the controls; a derived box adds its own texts after the general ones. */
    virtual void CreateControls();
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
