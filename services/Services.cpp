// SPDX-License-Identifier: MIT
#include "Services.h"

#include "SingleInstance.h"

Services::Services(const QString& preferencesPath)
    : m_singleInstance(std::make_unique<SingleInstance>(preferencesPath))
{
}

Services::~Services() = default;
