// SPDX-License-Identifier: MIT
#include "Services.h"

#include "Autostart.h"
#include "IdleTime.h"
#include "SingleInstance.h"

Services::Services(const QString& preferencesPath)
    : m_singleInstance(std::make_unique<SingleInstance>(preferencesPath))
    , m_autostart(std::make_unique<XdgAutostart>())
    , m_idleSource(MakeIdleSource())
{
}

Services::~Services() = default;
