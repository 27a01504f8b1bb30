// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Controls.h"
#include "platform/Forms.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QShowEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;
class TAlarmSetting;
class TKVIniForm;
class TKVIniFormSource;

/** The settings dialog: the alarm list, the alarm editor and the display options. Its controls
 *  are the only copy of the options and the alarms; the clock and alarm windows read them. */
class TSettings : public vcl::TForm
{
    Q_OBJECT

public:
    explicit TSettings(vcl::TComponent* owner);
    ~TSettings() override;

    vcl::TOpenDialog* DL_SelectPicture;
    TKVIniFormSource* KV_IniFormSource;
    TKVIniForm* KV_IniForm;
    QStackedWidget* PC_Pages;
    QWidget* TS_Alarms;
    QGroupBox* GroupBox3;
    vcl::TCheckListBox* AlarmList;
    QPushButton* BT_Add;
    QPushButton* BT_Remove;
    QPushButton* BT_Test;
    QWidget* TS_AlarmDetail;
    QGroupBox* GroupBox1;
    QGroupBox* GB_Timing;
    QLabel* Label3;
    vcl::TDateTimePicker* ED_TimeStart;
    QCheckBox* CB_Repeating;
    QGroupBox* GB_Repeating;
    QLabel* Label2;
    QLabel* Label4;
    vcl::TDateTimePicker* ED_TimeEnd;
    vcl::TSpinEdit* ED_Interval;
    QGroupBox* GB_Message;
    QLineEdit* ED_Message;
    QCheckBox* CB_Dismiss;
    vcl::TSpinEdit* ED_Dismiss;
    QCheckBox* CB_Monday;
    QCheckBox* CB_Tuesday;
    QCheckBox* CB_Wednesday;
    QCheckBox* CB_Thursday;
    QCheckBox* CB_Friday;
    QCheckBox* CB_Saturday;
    QCheckBox* CB_Sunday;
    QToolButton* BT_ChoosePicture;
    QPushButton* BT_Revert;
    QPushButton* BT_Save;
    QPushButton* BT_Cancel;
    QGroupBox* GB_Settings;
    vcl::TRadioGroup* WindowCaptionRG;
    vcl::TRadioGroup* ApplicationCaptionRG;
    QGroupBox* CurrentStatusGB;
    QPushButton* BT_Edit;
    QLabel* LB_NextAt;
    QFrame* PA_Image;
    vcl::TImage* IM_Picture;
    QPlainTextEdit* ED_Picture;
    QLabel* LB_NextAlarm;
    QCheckBox* CB_AlarmInFront;
    QCheckBox* CB_Agressive;

    /** The enabled alarm that comes first, or null; refers to a record the list owns. */
    TAlarmSetting* FCurrentAlarm = nullptr;
    /** The record Add put into the list, until the user saves it; null otherwise. Leaving the
     *  editor without Save takes it out again, and it is never stored. */
    TAlarmSetting* FNewAlarm = nullptr;
    /** Set by the program's exit store, which runs this dialog's save pass itself. */
    bool FStoredAtExit = false;

    /** The record of the list entry at `index`. */
    TAlarmSetting* AlarmAt(int index) const;

    /** Adds the alarm a first run starts with, enabled. */
    void AddDefaultAlarm();
    /** Rescans the list for the current alarm. */
    void UpdateCurrentAlarm();
    void UpdatePicturePreview();

    void FormCreate(vcl::TObject* Sender);
    void FormDestroy(vcl::TObject* Sender);
    void KV_IniAlarmsAfterLoad(vcl::TObject* Sender);
    void KV_IniAlarmsAfterSave(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void FormHide(vcl::TObject* Sender);
    /** Tells the preference source that something this dialog stores has changed. */
    void PreferencesChanged();
    void BT_AddClick(vcl::TObject* Sender);
    void BT_EditClick(vcl::TObject* Sender);
    void BT_SaveClick(vcl::TObject* Sender);
    void BT_RevertClick(vcl::TObject* Sender);
    void BT_RemoveClick(vcl::TObject* Sender);
    void BT_TestClick(vcl::TObject* Sender);
    void AlarmListClick(vcl::TObject* Sender);
    void CB_RepeatingClick(vcl::TObject* Sender);
    void CB_DismissClick(vcl::TObject* Sender);
    void ED_TimeStartChange(vcl::TObject* Sender);
    void CB_AlarmInFrontClick(vcl::TObject* Sender);
    void BT_ChoosePictureClick(vcl::TObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /** Places the controls as designed, each grown to what its caption or value needs with the
     *  fonts and style at hand, a group's contents below its title; the dialog grows to hold them. */
    void ArrangeControls();

    /** Shows one of the two pages, the focus on its first control. */
    void ShowPage(QWidget* page);
    /** Takes the never-saved new alarm out of the list; true if there was one. */
    bool DiscardNewAlarm();
};

extern TSettings* Settings;
