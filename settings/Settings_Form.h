// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Controls.h"
#include "platform/Forms.h"

#include <memory>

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
class Reminder;
struct ReminderOptions;

/** The settings dialog: the alarm list, the alarm editor and the display options. It shows and
 *  edits the reminder's model, which holds the options and the alarms; the clock and alarm windows
 *  read them there. */
class TSettings : public vcl::TForm
{
    Q_OBJECT

    // First, so that they exist before the controls that show them. The model is the clock window's
    // where there is one; a dialog made on its own makes its own.
    std::unique_ptr<Reminder> m_ownModel;
    Reminder* m_model;

public:
    explicit TSettings(vcl::TComponent* owner);
    ~TSettings() override;

    /** The reminder this dialog edits: its options, its alarms and their state. */
    Reminder& Model() const { return *m_model; }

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

    /** The enabled alarm that comes first, or null: the model's, which the list owns. */
    TAlarmSetting*& FCurrentAlarm;
    /** The record Add put into the list, until the user saves it; null otherwise. Leaving the
     *  editor without Save takes it out again, and it is never stored. */
    TAlarmSetting* FNewAlarm = nullptr;
    /** The record the editor was opened on; Save writes into it, whatever row is selected then. */
    TAlarmSetting* FEditedAlarm = nullptr;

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

    /** The option controls show the model's options, and back. */
    void ShowOptions();
    ReminderOptions OptionsFromControls() const;
    /** The selected alarm's next time and the Remove button, as the list stands now. */
    void UpdateSelection();
    /** Loads the alarms a user added to the file by hand while the program ran (their sections past
     *  the last count this program wrote, with the count raised to cover them). */
    void AdoptHandAddedAlarms();
    /** Sections past this count, when the file's count covers them, were added by hand. */
    int FStoredAlarmCount = 0;

    /** Shows one of the two pages, the focus on its first control. */
    void ShowPage(QWidget* page);
    /** Takes the never-saved new alarm out of the list; true if there was one. */
    bool DiscardNewAlarm();
};

extern TSettings* Settings;
