// SPDX-License-Identifier: MIT
#include "Services.h"

#include "AlarmSound.h"
#include "Autostart.h"
#include "HoldSources.h"
#include "PresenceSource.h"
#include "SingleInstance.h"
#include "TrayIcon.h"
#include "WindowPlaces.h"

// Builds the guard, the autostart, the presence source and one hold source per kind at once, while
// the tray icon, the sound and the window places wait for their first call and are then kept.
Services::Services(const QString& preferencesPath, const QString& givenFile)
    : m_singleInstance(std::make_unique<SingleInstance>(preferencesPath))
    , m_autostart(std::make_unique<XdgAutostart>(QString(), QString(), givenFile))
    , m_presenceSource(MakePresenceSource())
{
    for (int kind = 0; kind < HoldKindCount; ++kind)
        m_holdSources[static_cast<std::size_t>(kind)] = MakeHoldSource(static_cast<HoldKind>(kind));
}

// Defaulted here, where the included headers complete the types that the unique_ptr members must
// delete.
Services::~Services() = default;

TrayIcon& Services::trayIcon()
{
    if (!m_trayIcon)
        m_trayIcon = MakeTrayIcon();
    return *m_trayIcon;
}

AlarmSound& Services::alarmSound()
{
    if (!m_alarmSound)
        m_alarmSound = MakeAlarmSound();
    return *m_alarmSound;
}

WindowPlaces& Services::windowPlaces()
{
    if (!m_windowPlaces)
        m_windowPlaces = std::make_unique<WindowPlaces>(m_singleInstance->lockPath());
    return *m_windowPlaces;
}
