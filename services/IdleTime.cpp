// SPDX-License-Identifier: MIT
#include "IdleTime.h"

#include "IdleBackends.h"

#include <QGuiApplication>

#include <algorithm>

// Picks an idle source by Qt platform name and turns its readings into away or back.
// PresenceWatch::poll() passes its stored Presence, a new reading and the time to the stateless
// NextPresence(), then stores the result for the next poll. Without readings the presence is never
// away.
std::unique_ptr<IdleSource> MakeIdleSource()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return MakeX11IdleSource();
    if (platform.startsWith(QLatin1String("wayland")))
        return MakeMutterIdleSource();
    return std::make_unique<NoIdleSource>();
}

PresenceStep NextPresence(const Presence& before, std::optional<std::int64_t> idleMs, vcl::TDateTime now,
                          std::int64_t awayAfterMs)
{
    PresenceStep step;
    step.presence.lastReadAt = now;
    // The new presence starts as not away with idle 0, so a missing reading also forgets the last
    // idle time.
    if (!idleMs) {
        step.change = before.away ? PresenceChange::CameBack : PresenceChange::None;
        return step;
    }
    const std::int64_t idle = std::max<std::int64_t>(*idleMs, 0);
    step.presence.lastIdleMs = idle;
    // A clock set back gives no gap.
    const std::int64_t gap =
        before.lastReadAt ? std::max<std::int64_t>(vcl::WholeMs(now - *before.lastReadAt), 0) : 0;

    // Tested before the away state: with a limit of 300000, a gap of 600000 and idle 2000, input
    // fell within the gap.
    if (gap >= awayAfterMs && idle < gap) {
        step.change = PresenceChange::CameBack;
    } else if (before.away) {
        // Idle time drops only on input: after 390000, 400000 stays away and 2000 comes back; an
        // equal, repeated reading stays away.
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
    // Zero or less counts as one minute; widening first keeps the product from overflowing int.
    m_awayAfterMs = std::int64_t(std::max(minutes, 1)) * 60'000;
}

PresenceChange PresenceWatch::poll()
{
    const vcl::TDateTime now = vcl::Now();
    if (m_presence.lastReadAt) {
        const std::int64_t sinceMs = vcl::WholeMs(now - *m_presence.lastReadAt);
        // Less than a second since, by a clock that did not go back: the last reading stands.
        if (sinceMs >= 0 && sinceMs < 1000)
            return PresenceChange::None;
    }
    const PresenceStep step = NextPresence(m_presence, m_source.idleMs(), now, m_awayAfterMs);
    m_presence = step.presence;
    return step.change;
}
