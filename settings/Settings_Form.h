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

/** An alarm's next time as the list page shows it: "8:00am on 04 Jan". */
QString NextAtText(vcl::TDateTime time);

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

    /** Makes the controls, once; until then they are null. Showing the dialog makes them, and
     *  whatever else needs them calls this first. */
    void BuildControls();
    /** Whether the controls have been made. */
    bool ControlsBuilt() const { return PC_Pages != nullptr; }
    void setVisible(bool visible) override;
    /** The clock's line about the next alarm, kept for the label while it does not exist. */
    void ShowNextAlarm(const QString& text);

    vcl::TOpenDialog* DL_SelectPicture = nullptr;
    TKVIniFormSource* KV_IniFormSource = nullptr;
    TKVIniForm* KV_IniForm = nullptr;
    QStackedWidget* PC_Pages = nullptr;
    QWidget* TS_Alarms = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    vcl::TCheckListBox* AlarmList = nullptr;
    QPushButton* BT_Add = nullptr;
    QPushButton* BT_Remove = nullptr;
    QPushButton* BT_Test = nullptr;
    QWidget* TS_AlarmDetail = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GB_Timing = nullptr;
    QLabel* Label3 = nullptr;
    vcl::TDateTimePicker* ED_TimeStart = nullptr;
    QCheckBox* CB_Repeating = nullptr;
    QGroupBox* GB_Repeating = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    vcl::TDateTimePicker* ED_TimeEnd = nullptr;
    vcl::TSpinEdit* ED_Interval = nullptr;
    QGroupBox* GB_Message = nullptr;
    QLineEdit* ED_Message = nullptr;
    QCheckBox* CB_Dismiss = nullptr;
    vcl::TSpinEdit* ED_Dismiss = nullptr;
    QCheckBox* CB_Monday = nullptr;
    QCheckBox* CB_Tuesday = nullptr;
    QCheckBox* CB_Wednesday = nullptr;
    QCheckBox* CB_Thursday = nullptr;
    QCheckBox* CB_Friday = nullptr;
    QCheckBox* CB_Saturday = nullptr;
    QCheckBox* CB_Sunday = nullptr;
    QToolButton* BT_ChoosePicture = nullptr;
    QPushButton* BT_Revert = nullptr;
    QPushButton* BT_Save = nullptr;
    QPushButton* BT_Cancel = nullptr;
    QGroupBox* GB_Settings = nullptr;
    vcl::TRadioGroup* WindowCaptionRG = nullptr;
    vcl::TRadioGroup* ApplicationCaptionRG = nullptr;
    QGroupBox* CurrentStatusGB = nullptr;
    QPushButton* BT_Edit = nullptr;
    QLabel* LB_NextAt = nullptr;
    QFrame* PA_Image = nullptr;
    vcl::TImage* IM_Picture = nullptr;
    QPlainTextEdit* ED_Picture = nullptr;
    QLabel* LB_NextAlarm = nullptr;
    QCheckBox* CB_AlarmInFront = nullptr;
    QCheckBox* CB_Agressive = nullptr;
    /** Shown in LB_NextAt's place for a while after Remove: puts the removed alarm back (Ctrl+Z on
     *  the list page does the same). */
    QPushButton* BT_Undo = nullptr;
    /** Ends the time in which a removal can be undone. */
    vcl::TTimer* TM_Undo = nullptr;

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
    /** Before an exit the user asked for: with unsaved edits in the open editor, asks whether to save
     *  them, as closing the dialog does, and does it; false to keep the program running. */
    bool EditLeftByExit();
    /** Before an exit nobody can answer (a signal, the session's end): saves unsaved edits in the open
     *  editor as Save does, without a box; a picture that cannot be loaded keeps its path. */
    void KeepEditForExit();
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
    /** What the clock last gave LB_NextAlarm, for a label made later. */
    std::optional<QString> FNextAlarmText;
    /** The options' controls are to show the model's options, once made. */
    bool FOptionsToShow = false;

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
    /** Save's work; `warn` false shows no box, for an exit nobody can answer. */
    void SaveEdit(bool warn);
    /** A save is under way (its picture warning may be open). */
    bool FSaving = false;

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
