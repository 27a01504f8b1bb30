// SPDX-License-Identifier: MIT
#pragma once

#include "services/PresenceSource.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <ctime>

/** The machine's time zone for the scope of a test. */
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
        : m_saved(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray m_saved;
    bool m_had;
};

/** A presence source the test drives through its handlers; it keeps the time it was told to watch. */
class FakePresence final : public PresenceSource
{
public:
    bool available() override { return true; }
    void watch(std::int64_t awayAfterMs) override { watching = awayAfterMs; }
    QString name() const override { return QStringLiteral("the test"); }
    std::int64_t watching = 0;
};
