// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <memory>

class Autostart;
class IdleSource;
class SingleInstance;

/** The services of the user's desktop that the program uses, made once at start-up before the
 *  windows; each window is handed what it needs from here. */
class Services
{
public:
    /** `preferencesPath`: the preferences file as resolved, which names this program's guard. */
    explicit Services(const QString& preferencesPath);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    SingleInstance& singleInstance() { return *m_singleInstance; }
    Autostart& autostart() { return *m_autostart; }
    IdleSource& idleSource() { return *m_idleSource; }

private:
    std::unique_ptr<SingleInstance> m_singleInstance;
    std::unique_ptr<Autostart> m_autostart;
    std::unique_ptr<IdleSource> m_idleSource;
};
