// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>
#include <memory>

/** The heads-up as a desktop notification with a "Postpone 5 minutes" action, where a window of
 *  ours can be neither placed nor kept on top (native Wayland). */
class HeadsUpNotice
{
public:
    virtual ~HeadsUpNotice();

    /** Shows the notice with `text`, or puts `text` in the one shown. */
    virtual void show(const QString& text) = 0;
    /** Takes the notice down, if one is shown. */
    virtual void close() = 0;

    /** The user chose "Postpone 5 minutes" on the notice shown. Called from the event loop. */
    std::function<void()> onPostpone;
};

/** The notice through org.freedesktop.Notifications on the session bus; without a bus or a
 *  notification server it shows nothing, and says so once. */
std::unique_ptr<HeadsUpNotice> MakeDesktopHeadsUpNotice();

/** Whether the heads-up is a notice rather than a window on the Qt platform `platformName`. */
bool HeadsUpAsNotice(const QString& platformName);
