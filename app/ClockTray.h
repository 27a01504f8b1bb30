// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DateTime.h"
#include "reminder/Reminder.h"
#include "services/TrayIcon.h"

#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QObject;
class TMain_Form;

/** What the tray icon stands for at a moment: the reminder's state, and whether the program is
 *  minimised. */
struct TrayState : ReminderState
{
    bool minimized = false;
};

/** The tooltip of `state` now, by the platform clock: the program's name, then the next alarm and
 *  the time left, or "No Alarm Due"; while an alarm is up, "ALARM!" and that alarm's time; while
 *  paused, until when. The time left is the true one, with its days ("2 days 15:00:00"); under a
 *  day it reads as in the clock window. */
QString TrayToolTip(const TrayState& state);

/** The clock window's tray icon: it follows the application's announcements and the clock's tick,
 *  a left click minimises or restores the program, and its menu gives the clock window's commands. */
class ClockTray
{
public:
    ClockTray(TrayIcon& icon, TMain_Form& clock);
    ~ClockTray();
    ClockTray(const ClockTray&) = delete;
    ClockTray& operator=(const ClockTray&) = delete;

    /** Works the state out afresh and paints it. */
    void Update();
    /** What a left click does: restores a minimised program, else minimises it; a modal window open
     *  is brought forward instead, as it stands in the way of the clock window's commands. */
    void Click();

    TrayState State() const;
    /** The icon's menu, made the first time it is asked for: the icon asks only where a tray shows it. */
    QMenu* Menu();
    /** Whether the menu has been made. */
    bool HasMenu() const { return m_menu != nullptr; }

    QAction* SettingsItem;
    QAction* ResetItem;
    QAction* AboutItem;
    QAction* HistoryItem;
    QAction* ExitItem;

private:
    /** The commands that open a window are given while no modal window is open. */
    void enableItems();

    TrayIcon& m_icon;
    TMain_Form& m_clock;
    // Owns the tray's own items, which are made at start; the menu that shows them is not.
    std::unique_ptr<QObject> m_items;
    std::unique_ptr<QMenu> m_menu;
    QPointer<QObject> m_firstPaint;
};
