// SPDX-License-Identifier: MIT
#pragma once

#include "Pause.h"
#include "platform/Forms.h"
#include "reminder/Reminder.h"
#include "services/HoldSource.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class ClockTray;
class HeadsUp;
class HeadsUpNotice;
class QAction;
class QMoveEvent;
class QShowEvent;
class QTimer;
class TKVIniFile;
class TKVIniForm;
class TKVIniFormSource;
class QGroupBox;
class QLabel;
struct ReminderState;
class WindowPlaces;
class QMenu;
class AlarmSound;
class Autostart;
class PresenceSource;
class PreferencesStore;
class QToolButton;
class Reminder;
class TrayIcon;
class THistory_Form;

/** The clock window: the program's main window. Once a second it shows the chosen caption texts,
 *  sets the taskbar text and fires the current alarm when it falls due. */
class TMain_Form : public vcl::TForm
{
    Q_OBJECT

public:
    explicit TMain_Form(vcl::TComponent* owner);
    ~TMain_Form() override;

    vcl::TTimer* TM_Clock;
    QGroupBox* IndicatorGB;
    QLabel* IndicatorLB;
    TKVIniFormSource* KV_IniFormSource;
    TKVIniForm* KVIniForm1;
    TKVIniFile* KV_IniFile;
    QAction* Settings1;
    QAction* N1;
    QAction* About1;
    QAction* Exit1;
    QAction* Reset1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QAction* Minimize1;
    QAction* N2;
    QAction* StartAtLogin1;
    QAction* NaturalBreaks1;
    QAction* AlarmSound1;
    QAction* N3;
    QAction* Pause1;
    QAction* Resume1;
    QAction* Hold1;
    QAction* ShowHeld1;
    QAction* N4;
    QAction* History1;

    /** The window's right-click menu, made the first time it is asked for (nobody sees it before),
     *  with its submenus. The items are the actions above, made at start: what they show is kept on
     *  them whether or not a menu holds them yet. */
    QMenu* MainMenu();
    /** The submenus of "Natural breaks", "Pause reminders" and "Hold alarms", each made the first
     *  time it is asked for and given to its item; the tray's menu holds the last two. */
    QMenu* NaturalBreaksMenu();
    QMenu* PauseMenu();
    QMenu* HoldMenu();

    /** The preferences file that KV_IniFile of a clock window made from now on names: the bare
     *  "TovraAlarm.INI" unless start-up was given another. */
    static QString PreferencesFile();
    static void SetPreferencesFile(const QString& name);

    void FormCreate(vcl::TObject* Sender);
    void FormDestroy(vcl::TObject* Sender);
    void TM_ClockTimer(vcl::TObject* Sender);
    void Settings1Click(vcl::TObject* Sender);
    void Reset1Click(vcl::TObject* Sender);
    void SpeedButton3Click(vcl::TObject* Sender);
    void Minimize1Click(vcl::TObject* Sender);
    /** The exit the user asks for at the desktop (this menu's and the tray's Exit): an unsaved edit
     *  in the settings dialog is asked about first, and Cancel keeps the program running. Every
     *  window open closes, then the clock window, which ends the program. */
    void Exit1Click(vcl::TObject* Sender);
    /** An exit nobody can answer (a signal, the session's end): the settings dialog's unsaved edit
     *  is saved without a box, so that the exit store keeps it, and every window closes. */
    static void ExitUnasked();
    void StartAtLogin1Click(vcl::TObject* Sender);

    /** The entry that "Start at login" writes and removes; without one the item is not shown. */
    void SetAutostart(Autostart* autostart);
    /** Ticks "Start at login" as the entry is now: other programs may change it while this one runs. */
    void UpdateStartAtLogin();
    /** What tells natural breaks that the user went away and came back; without one the item is
     *  not shown. */
    void SetPresenceSource(PresenceSource* source);

    /** Where an alarm's sound is played; without one the choice is not shown. */
    void SetAlarmSound(AlarmSound* sound);
    /** Where other programs' clock windows are: a window not yet shown steps aside from one that
     *  stands where it would open, and this window's place is told to them from now on. */
    void SetWindowPlaces(WindowPlaces* places);
    void AlarmSound1Click(vcl::TObject* Sender);

    /** The history file the "History" window shows; the item is shown once one is given. */
    void SetHistoryFile(const QString& path);
    /** "History": the breaks of the last days, from the history file. */
    void History1Click(vcl::TObject* Sender);
    /** The history window, once it has been opened; null before. */
    THistory_Form* HistoryWindow() const;

    void Resume1Click(vcl::TObject* Sender);
    /** Shows "Pause reminders" or "Resume", whichever applies now, in this window's menu and the tray's. */
    void UpdatePauseMenu();

    /** What tells one kind of hold; "Hold alarms" is shown once one is given. */
    void SetHoldSource(HoldKind kind, HoldSource* source);
    /** "Show the held alarm": the held alarm fires now, whatever holds it. */
    void ShowHeld1Click(vcl::TObject* Sender);

    /** Gives the clock window its tray icon, which then follows the window until it is freed. */
    void AttachTray(TrayIcon& icon);
    ClockTray* Tray() const { return m_tray.get(); }
    /** The countdown before an alarm, once one has been shown; null before. */
    HeadsUp* HeadsUpWindow() const { return m_headsUp.get(); }
    /** Where a window cannot be placed or kept on top: the heads-up is this notice instead of the
     *  countdown window, and its "Postpone 5 minutes" postpones the coming alarm. Null: the window. */
    void SetHeadsUpNotice(HeadsUpNotice* notice);

    Reminder& Model() const { return *m_model; }
    /** The program's one store of its preferences file, which this window's KV_IniFile holds. */
    PreferencesStore& Store() const { return *m_store; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FireCurrentAlarm();
    /** The indicator, its heading and the taskbar text, as the tick sets them. */
    void UpdateCaptions();
    void UpdateToolTip();
    /** Names the controls for a screen reader once they exist. */
    void SetAccessibleTexts();
    /** The indicator's text for a screen reader, in whole minutes, so that it changes at most once
     *  a minute; nothing at all while no screen reader listens. */
    void UpdateAccessibleClock();
    void UpdateNaturalBreaksMenu();
    void UpdateHoldMenu();
    /** Shows the countdown while the current alarm is due within HeadsUpSeconds, hides it otherwise. */
    void UpdateHeadsUp();

    // Made when first asked for; null before.
    QMenu* MN_Main = nullptr;
    QMenu* MN_NaturalBreaks = nullptr;
    QMenu* MN_Pause = nullptr;
    QMenu* MN_Hold = nullptr;

    Autostart* FAutostart = nullptr;
    PresenceSource* FPresenceSource = nullptr;
    AlarmSound* FAlarmSound = nullptr;
    WindowPlaces* FWindowPlaces = nullptr;
    void PublishPlace();
    std::unique_ptr<ClockTray> m_tray;
    std::unique_ptr<HeadsUp> m_headsUp;
    QString FHistoryFile;
    // Owned as a component of this window; the pointer clears itself should it go first.
    QPointer<THistory_Form> m_historyForm;
    HeadsUpNotice* m_notice = nullptr;
    /** The heads-up the notice shows, while one is shown. */
    std::optional<HeadsUpDue> m_noticeFor;
    /** Takes the heads-up down, window or notice. */
    void HideHeadsUp();
    std::unique_ptr<PreferencesStore> m_store;
    /** The reminder: the settings dialog edits it, this window and the tray show it. */
    Reminder* m_model;
    bool m_inTick = false;
    QPoint FStoredPlace; // the place the file holds, or will hold once the pending store has run
    std::int64_t FFirstShownMs = -1; // the platform's monotonic clock at the first showing
    bool FPlaceUnpublished = false; // shown, and the outer frame not yet told to the other programs
};

/** The indicator or taskbar text of a caption mode (0 to 3; anything else gives the empty text). */
QString CaptionText(int mode);
/** The indicator's heading of a caption mode. */
QString CaptionHeading(int mode);
/** A heading and its value as the tooltips show them: "Next Alarm: 8:00am" (French puts a space
 *  before the colon). */
QString HeadedText(const QString& heading, const QString& value);
/** The menu text of a kind of hold: "While a window is full screen". */
QString HoldItemText(HoldKind kind);
/** The heads-up notice's text: "Alarm at 10:18am: Time to stretch". */
QString HeadsUpNoticeText(double due, const QString& message);
/** What the taskbar text starts with while an alarm is up. */
QString AlarmTitlePrefix();
/** A moment's time of day as the clock window shows it: "2:30pm". */
QString ClockTimeText(double time);
/** The time left until `next`, modulo a day: "n:ss" under an hour, "h:nn:ss" from an hour on. */
QString TimeRemainingText(double next, double timeOfDay);
/** The time left until `next` as a screen reader says it, in whole minutes: "44 minutes",
 *  "1 hour 5 minutes", "less than a minute". */
QString SpokenTimeRemaining(double next, double timeOfDay);
/** A moment with its day, the names in the user's language: "Monday 4 January, 8:00am". */
QString AlarmDayText(double time);
/** Said where the next alarm is not today (by the platform clock); empty otherwise. */
QString NoAlarmBeforeTomorrowText(double next);
/** The clock window's tooltip for `state`: the next alarm with its day and date, and whether one
 *  comes before tomorrow; until when a pause lasts. */
QString ClockToolTip(const ReminderState& state);

extern TMain_Form* Main_Form;
