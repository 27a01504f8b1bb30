// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Controls.h"
#include "platform/Forms.h"

#include <QSet>

#include <cstdint>

class QFrame;
class QLabel;
class QMenu;
class QPushButton;

/** The window an alarm shows when it fires: the picture on the left, the current time, the message and
 *  the repeat interval on the right, OK and an optional count-down at the bottom. Shown modally for the
 *  settings dialog's current alarm. */
class TAlarm_Form : public vcl::TForm
{
    Q_OBJECT

public:
    explicit TAlarm_Form(vcl::TComponent* owner);
    ~TAlarm_Form() override;

    /** Makes the child controls, once; until then they are null. Showing the window makes them, and
     *  whatever else needs them calls this first. */
    void BuildControls();
    /** Whether the child controls have been made. */
    bool ControlsBuilt() const { return Panel1 != nullptr; }
    void setVisible(bool visible) override;

    QFrame* Panel1 = nullptr;
    vcl::TImage* IM_Alarm = nullptr;
    vcl::TTimer* TM_DismissTimer;
    QFrame* PN_bottom = nullptr;
    QLabel* LB_AutodismissTime = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* BT_OK = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel5 = nullptr;
    QLabel* NextLB = nullptr;
    QFrame* Panel6 = nullptr;
    QLabel* TimeLB = nullptr;
    QLabel* MessageLB = nullptr;
    std::int32_t FCountdown = -1;
    /** Beside OK: opens the choice of how long to postpone the alarm by. */
    QPushButton* BT_Postpone = nullptr;
    QMenu* MN_Postpone = nullptr;
    /** The minutes chosen under Postpone; 0 when the window was closed otherwise. */
    int FPostponeMinutes = 0;
    /** The count-down closed the window, not its user. */
    bool FAutoDismissed = false;

    /** The modal result of a close through Postpone, beside OK and Cancel. */
    static constexpr int mrPostpone = 100;
    /** The lengths Postpone offers, the first the default. */
    static constexpr int PostponeChoices[] = {5, 10, 15};

    void FormShow(vcl::TObject* Sender);
    void FormHide(vcl::TObject* Sender);
    void TM_DismissTimerTimer(vcl::TObject* Sender);
    void BT_OKClick(vcl::TObject* Sender);
    void BT_PostponeClick(vcl::TObject* Sender);
    /** Closes the window with the result Postpone, the alarm to come back after `minutes`. */
    void Postpone(int minutes);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    /** Places the controls by their alignment in the current client size. Runs on every resize and at
     *  once after the window is sized, because the sizing reads the picture area back. */
    void AlignControls();
    /** Postpone's width: its designed one, or its caption's where that is wider. */
    int PostponeWidth() const;
    /** Sizes the window to the picture and the message, on the monitor that shows the clock window,
     *  and centres it there. */
    void SizeAndCentre();
    /** Fills the message label with as much of the message as its height holds. */
    void ShowMessage();
    /** Names the controls for a screen reader once they exist. */
    void SetAccessibleTexts();
    /** What a screen reader says as the window opens: the message and the time, as an alert. */
    void AnnounceAlarm();
    /** Whether a key reaches the window: only one pressed while it has been in front a moment. */
    bool KeyCounts(const QKeyEvent* event);

    QString m_message;
    std::int64_t m_frontSinceMs = -1; // by the monotonic clock; -1 while the window is not in front
    QSet<int> m_keysDown;             // keys whose press was taken, so their repeats and release count
    QSet<int> m_keysIgnored;          // keys whose press was not, until they are let go
    struct
    {
        int key = 0;
        unsigned long timestamp = 0;
        bool wasDown = false;
    } m_lastRelease;
};

extern TAlarm_Form* Alarm_Form;
