// SPDX-License-Identifier: MIT
#pragma once

#include "HoldSource.h"

#include <QString>

#include <array>

#include <memory>

class AlarmSound;
class Autostart;
class PresenceSource;
class SingleInstance;
class TrayIcon;
class WindowPlaces;

/** The services of the user's desktop that the program uses, made once at start-up before the
 *  windows; each window is handed what it needs from here. */
class Services
{
public:
    /** `preferencesPath`: the preferences file as resolved, which names this program's guard;
     *  `givenFile`: the file given with --config, which a start at login is given too, or empty. */
    explicit Services(const QString& preferencesPath, const QString& givenFile = QString());
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    SingleInstance& singleInstance() { return *m_singleInstance; }
    Autostart& autostart() { return *m_autostart; }
    /** What tells that the user went away and came back; nothing is asked of the desktop until
     *  natural breaks are on or the menu asks whether it can tell. */
    PresenceSource& presenceSource() { return *m_presenceSource; }
    /** The tray icon; the null icon where the desktop has no tray. Made when first asked for: a
     *  second start that only hands over to the first needs none. */
    TrayIcon& trayIcon();
    /** The alarm sound; silence where no sound context can be made. */
    AlarmSound& alarmSound();
    /** Where the clock windows of the user's other programs are; made when first asked for, once
     *  the single-instance guard holds its lock. */
    WindowPlaces& windowPlaces();
    /** The source of a kind of hold; null where this program cannot tell it. Nothing is asked of
     *  the desktop until its option is on. */
    HoldSource* holdSource(HoldKind kind) { return m_holdSources[static_cast<std::size_t>(kind)].get(); }

private:
    std::unique_ptr<SingleInstance> m_singleInstance;
    std::unique_ptr<Autostart> m_autostart;
    std::unique_ptr<PresenceSource> m_presenceSource;
    std::unique_ptr<TrayIcon> m_trayIcon;
    std::unique_ptr<AlarmSound> m_alarmSound;
    std::unique_ptr<WindowPlaces> m_windowPlaces;
    std::array<std::unique_ptr<HoldSource>, HoldKindCount> m_holdSources;
};
