// SPDX-License-Identifier: MIT
#include "PresenceBackends.h"

#include <QTimer>

// Turns what a back-end sees into onAway and onBack calls that are queued, not made in place.
// watch() starts a new generation, so away and back calls still queued for the watch before are
// dropped, and it stops the back-end before starting it again; a time of 0 only stops it.
void PresenceBackendBase::watch(std::int64_t awayAfterMs)
{
    // What was queued for the watch before is no longer news.
    ++m_generation;
    m_away = false;
    m_deliveredAway = false;
    m_awayAfterMs = std::max<std::int64_t>(awayAfterMs, 0);
    if (!available())
        return;
    stop();
    if (m_awayAfterMs > 0)
        start(m_awayAfterMs);
}

void PresenceBackendBase::deliver(bool away)
{
    QTimer::singleShot(0, this, [this, away, generation = m_generation] {
        if (generation != m_generation || away == m_deliveredAway)
            return;
        m_deliveredAway = away;
        if (away && onAway)
            onAway();
        else if (!away && onBack)
            onBack();
    });
}

void PresenceBackendBase::wentAway()
{
    if (m_away || m_failed || m_awayAfterMs == 0)
        return;
    m_away = true;
    deliver(true);
}

void PresenceBackendBase::cameBack()
{
    if (!m_away)
        return;
    m_away = false;
    deliver(false);
}

void PresenceBackendBase::failed()
{
    if (m_failed)
        return;
    m_failed = true;
    m_away = false;
    // Queued ahead of onUnavailable; dropped when no away was delivered.
    deliver(false);
    QTimer::singleShot(0, this, [this] {
        if (onUnavailable)
            onUnavailable();
    });
}
