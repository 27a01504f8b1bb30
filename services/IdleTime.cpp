// SPDX-License-Identifier: MIT
#include "IdleTime.h"

#include "IdleBackends.h"

#include <QGuiApplication>

#include <algorithm>

// Chooses by Qt platform where idle time is read from, and turns the readings into going away and
// coming back. PresenceWatch::poll() feeds each reading, with the last state, to NextPresence(),
// which keeps no state itself, and stores the result for the next poll.
std::unique_ptr<IdleSource> MakeIdleSource()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return MakeX11IdleSource();
    if (platform.startsWith(QLatin1String("wayland")))
        return MakeMutterIdleSource();
    return std::make_unique<NoIdleSource>();
}

PresenceStep NextPresence(const Presence& before, std::optional<std::int64_t> idleMs, std::int64_t nowMs,
                          std::int64_t awayAfterMs)
{
    PresenceStep step;
    step.presence.lastReadAtMs = nowMs;
    if (!idleMs) {
        step.change = before.away ? PresenceChange::CameBack : PresenceChange::None;
        return step;
    }
    const std::int64_t idle = std::max<std::int64_t>(*idleMs, 0);
    step.presence.lastIdleMs = idle;
    const std::int64_t gap = before.lastReadAtMs ? std::max<std::int64_t>(nowMs - *before.lastReadAtMs, 0) : 0;

    // With a limit of 300000, a gap of 600000 and an idle time of 5000, there was input 5 seconds
    // ago: back, even if never reported away. An idle time of 700000 means no input in the gap, so
    // the cases below decide.
    if (gap >= awayAfterMs && idle < gap) {
        step.change = PresenceChange::CameBack;
    } else if (before.away) {
        // Idle time only grows without input, so a fall, say from 300000 to 2000, means input.
        step.presence.away = idle >= before.lastIdleMs;
        step.change = step.presence.away ? PresenceChange::None : PresenceChange::CameBack;
    } else if (idle >= awayAfterMs) {
        step.presence.away = true;
        step.change = PresenceChange::WentAway;
    }
    return step;
}

PresenceWatch::PresenceWatch(IdleSource& source, int awayAfterMinutes)
    : m_source(source)
{
    setAwayAfterMinutes(awayAfterMinutes);
}

void PresenceWatch::setAwayAfterMinutes(int minutes)
{
    m_awayAfterMs = std::int64_t(std::max(minutes, 1)) * 60'000;
}

PresenceChange PresenceWatch::poll()
{
    const std::int64_t now = vcl::ElapsedMs();
    // Less than a second since: the last reading stands.
    if (m_presence.lastReadAtMs && now - *m_presence.lastReadAtMs < 1000)
        return PresenceChange::None;
    const PresenceStep step = NextPresence(m_presence, m_source.idleMs(), now, m_awayAfterMs);
    m_presence = step.presence;
    return step.change;
}
