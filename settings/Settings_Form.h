// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Controls.h"
#include "platform/Forms.h"

#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;
class QCloseEvent;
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
    /** Shown in LB_NextAt's place for a while after Remove: puts the removed alarm back (Ctrl+Z on
     *  the list page does the same). */
    QPushButton* BT_Undo;
    /** Ends the time in which a removal can be undone. */
    vcl::TTimer* TM_Undo;

    /** How long a removal can be undone. */
    static constexpr int UndoMs = 10000;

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
    /** Puts the editor back to the alarm's saved values; the editor stays open. */
    void BT_RevertClick(vcl::TObject* Sender);
    /** Leaves the editor without saving. */
    void BT_CancelClick(vcl::TObject* Sender);
    /** Puts back the alarm removed last, while that can be undone. */
    void BT_UndoClick(vcl::TObject* Sender);
    void TM_UndoTimer(vcl::TObject* Sender);
    /** Whether the editor is open with values that differ from those it was opened with. */
    bool EditorChanged() const;
    /** Whether a removal can still be undone. */
    bool CanUndoRemove() const { return FRemoved.has_value(); }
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
    /** With unsaved edits in the editor, asks whether to save them first. */
    void closeEvent(QCloseEvent* event) override;

private:
    /** Places the controls as designed, each grown to what its caption or value needs with the
     *  fonts and style at hand, a group's contents below its title; the dialog grows to hold them. */
    void ArrangeControls();
    /** Names and describes the controls for a screen reader once they exist. */
    void SetAccessibleTexts();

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
    /** Sets the editor's controls from `alarm`. */
    void FillEditor(const TAlarmSetting* alarm);

    /** What the editor's controls hold, as Save would take it. */
    struct EditorValues
    {
        std::int64_t startMs = 0;
        std::int64_t endMs = 0;
        int interval = 0;
        bool repeating = false;
        unsigned days = 0;
        bool autoDismiss = false;
        int dismissSeconds = 0;
        QString message;
        QString picture;
        bool operator==(const EditorValues&) const = default;
    };
    EditorValues CurrentEditorValues() const;
    /** What the editor showed when it was opened or last put back. */
    EditorValues FEditorShown;
    /** Asks what to do with unsaved edits before the dialog closes, and does it; false to stay. */
    bool EditLeftByClose();

    /** The alarm removed last, until its removal can no longer be undone. The preferences file
     *  keeps it meanwhile. */
    struct RemovedAlarm
    {
        std::unique_ptr<vcl::TObject> record;
        bool checked = false;
        std::optional<std::int64_t> postponedUntilUtcMs;
        std::int64_t removedAtMs = 0;
    };
    std::optional<RemovedAlarm> FRemoved;
    /** The removal can no longer be undone: it is stored. */
    void CommitRemoval();
    /** The Undo button in the label's place, or the label. */
    void ShowUndo(bool shown);
};

extern TSettings* Settings;
