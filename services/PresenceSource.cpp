// SPDX-License-Identifier: MIT
#include "PresenceSource.h"

#include "PresenceBackends.h"

#include <QTimer>

#include <algorithm>

// Builds the session's presence source in two layers. Inside, a chain takes the back-ends suited
// to the session in order of preference and moves to the next when one fails; outside, a second
// source holds back the chain's away until a check finds no inhibitor. Away travels outward
// through the onAway handlers with that check in between, while back passes at once. Each layer
// remembers whether it has reported away, so a back without an away before it goes no further.
PresenceSource::~PresenceSource() = default;
InhibitorCheck::~InhibitorCheck() = default;

SessionFacts SessionFactsFromEnvironment()
{
    SessionFacts facts;
    facts.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    facts.waylandDisplay = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    facts.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    facts.x11Display = !qEnvironmentVariableIsEmpty("DISPLAY");
    return facts;
}

// With "ubuntu:GNOME", a Wayland display and an X display, the order is GnomeMutter,
// ExtIdleNotify, XSync; with no display and no session type the list is empty.
std::vector<PresenceBackend> PresenceBackendsFor(const SessionFacts& session)
{
    std::vector<PresenceBackend> backends;
    const bool wayland =
        session.waylandDisplay || session.sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
    if (wayland) {
        const QStringList desktops = session.currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        const bool gnome = std::any_of(desktops.begin(), desktops.end(), [](const QString& d) {
            return d.trimmed().compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0;
        });
        if (gnome)
            backends.push_back(PresenceBackend::GnomeMutter);
        backends.push_back(PresenceBackend::ExtIdleNotify);
    }
    // In a Wayland session the X server sees only the input that goes to X11 windows: the last resort.
    if (session.x11Display)
        backends.push_back(PresenceBackend::XSync);
    return backends;
}

// --- The chain

FallbackPresenceSource::FallbackPresenceSource(std::vector<PresenceBackend> backends, PresenceMaker make)
    : m_backends(std::move(backends))
    , m_make(std::move(make))
{
}

FallbackPresenceSource::~FallbackPresenceSource() = default;

// m_next only moves forward, so a back-end that was unavailable or has failed is not tried again.
bool FallbackPresenceSource::advance()
{
    while (m_next < m_backends.size()) {
        const PresenceBackend backend = m_backends[m_next++];
        std::unique_ptr<PresenceSource> source = m_make(backend);
        if (!source || !source->available()) {
            if (source)
                m_failed.push_back(std::move(source));
            continue;
        }
        source->onAway = [this] {
            // Set before the handler runs, so that a watch() made inside it has the last word on
            // the flag.
            m_away = true;
            if (onAway)
                onAway();
        };
        source->onBack = [this] {
            if (!m_away)
                return;
            m_away = false;
            if (onBack)
                onBack();
        };
        source->onUnavailable = [this] { currentFailed(); };
        m_current = std::move(source);
        m_currentBackend = backend;
        return true;
    }
    m_currentBackend.reset();
    return false;
}

void FallbackPresenceSource::currentFailed()
{
    // Called by the failing source itself: it is kept, silent, until this chain goes.
    if (m_current) {
        m_current->onAway = nullptr;
        m_current->onBack = nullptr;
        m_current->onUnavailable = nullptr;
        m_failed.push_back(std::move(m_current));
    }
    // The next back-end starts without knowing of this absence, so it is ended here; otherwise the
    // user would stay away until that back-end had seen an absence of its own and a return.
    if (m_away) {
        m_away = false;
        if (onBack)
            onBack();
    }
    if (advance()) {
        m_current->watch(m_awayAfterMs);
        return;
    }
    if (!m_reportedUnavailable) {
        m_reportedUnavailable = true;
        if (onUnavailable)
            onUnavailable();
    }
}

bool FallbackPresenceSource::available()
{
    if (!m_current && !advance())
        return false;
    return true;
}

void FallbackPresenceSource::watch(std::int64_t awayAfterMs)
{
    m_awayAfterMs = std::max<std::int64_t>(awayAfterMs, 0);
    m_away = false;
    if (available())
        m_current->watch(m_awayAfterMs);
}

QString FallbackPresenceSource::name() const
{
    return m_current ? m_current->name() : QStringLiteral("nothing");
}

std::optional<PresenceBackend> FallbackPresenceSource::current() const
{
    return m_currentBackend;
}

// --- Inhibitors

bool LogindHoldsIdle(const std::vector<LogindInhibitor>& inhibitors, quint32 ownPid)
{
    return std::any_of(inhibitors.begin(), inhibitors.end(), [ownPid](const LogindInhibitor& i) {
        // `what` is a colon-separated list: "sleep:idle" counts, "sleep:shutdown" does not. An
        // inhibitor held by this program itself is left out.
        return i.pid != ownPid && i.what.split(QLatin1Char(':')).contains(QLatin1String("idle"));
    });
}

AwayDecision DecideAway(const InhibitorReadings& readings)
{
    // A missing reading counts as no inhibitor. A screen saver already disabled when the watch
    // began is left out, or a desktop that keeps it off would never let the user be away.
    const bool inhibited = readings.logindIdle.value_or(false) || readings.gnomeIdle.value_or(false) ||
                           (readings.xSaverDisabled.value_or(false) && !readings.xSaverDisabledAtWatch);
    if (!inhibited)
        return {};
    return {false, 60'000};
}

InhibitedPresenceSource::InhibitedPresenceSource(std::unique_ptr<PresenceSource> inner,
                                                 std::unique_ptr<InhibitorCheck> check)
    : m_inner(std::move(inner))
    , m_check(std::move(check))
    , m_recheck(std::make_unique<QTimer>())
{
    m_recheck->setSingleShot(true);
    QObject::connect(m_recheck.get(), &QTimer::timeout, [this] { sourceAway(); });
    // While an away waits for its recheck, the removal of an inhibitor asks again at once instead
    // of after up to a minute.
    m_check->onChange = [this] {
        if (m_sourceAway && !m_reportedAway && !m_checking) {
            m_recheck->stop();
            sourceAway();
        }
    };
    m_inner->onAway = [this] {
        m_sourceAway = true;
        sourceAway();
    };
    m_inner->onBack = [this] {
        m_sourceAway = false;
        // An answer still under way belongs to the round before and will be dropped, so a new
        // absence may start its own check at once.
        m_checking = false;
        ++m_round;
        m_recheck->stop();
        if (m_reportedAway) {
            m_reportedAway = false;
            if (onBack)
                onBack();
        }
    };
    m_inner->onUnavailable = [this] {
        if (onUnavailable)
            onUnavailable();
    };
}

InhibitedPresenceSource::~InhibitedPresenceSource()
{
    // The handlers capture this object, so none may be called while its members are being
    // destroyed.
    m_inner->onAway = nullptr;
    m_inner->onBack = nullptr;
    m_inner->onUnavailable = nullptr;
}

void InhibitedPresenceSource::watch(std::int64_t awayAfterMs)
{
    m_sourceAway = false;
    m_reportedAway = false;
    m_checking = false;
    ++m_round;
    m_recheck->stop();
    // Taken before the inner watch starts, so the baseline dates from before any absence. A watch
    // that only stops needs none.
    if (awayAfterMs > 0)
        m_check->noteWatchStart();
    m_inner->watch(awayAfterMs);
}

void InhibitedPresenceSource::sourceAway()
{
    if (!m_sourceAway || m_reportedAway || m_checking)
        return;
    m_checking = true;
    // Say a check starts in round 3, the user comes back (round 4) and leaves again: only the
    // answer to the check of round 4 is used.
    m_check->check([this, round = m_round](const InhibitorReadings& readings) {
        if (round == m_round)
            decide(readings);
    });
}

void InhibitedPresenceSource::decide(const InhibitorReadings& readings)
{
    m_checking = false;
    if (!m_sourceAway)
        return;
    const AwayDecision decision = DecideAway(readings);
    if (!decision.away) {
        m_recheck->start(int(decision.recheckInMs));
        return;
    }
    m_reportedAway = true;
    if (onAway)
        onAway();
}

// --- The session's source

std::unique_ptr<PresenceSource> MakePresenceBackend(PresenceBackend backend)
{
    switch (backend) {
    case PresenceBackend::GnomeMutter:
        return MakeMutterPresenceSource();
    case PresenceBackend::ExtIdleNotify:
        return MakeExtIdlePresenceSource();
    case PresenceBackend::XSync:
        return MakeXSyncPresenceSource();
    }
    return std::make_unique<NullPresenceSource>();
}

std::unique_ptr<PresenceSource> MakePresenceSource()
{
    // The inhibitor layer wraps the whole chain, so it applies whichever back-end is in use.
    auto chain = std::make_unique<FallbackPresenceSource>(PresenceBackendsFor(SessionFactsFromEnvironment()),
                                                          &MakePresenceBackend);
    return std::make_unique<InhibitedPresenceSource>(std::move(chain), MakeInhibitorCheck());
}
