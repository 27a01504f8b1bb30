// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** Tells when the user leaves the keyboard and the mouse and when they come back, by the desktop's
 *  own events: nothing runs in this program between the two.
 *
 *  The handlers are called from the event loop, never from inside watch() or available(). */
class PresenceSource
{
public:
    virtual ~PresenceSource();

    /** False once it is known that no event can come from this source. May ask the desktop once. */
    virtual bool available() = 0;
    /** Watches for `awayAfterMs` of no input; 0 stops watching. A new call starts afresh: the user
     *  counts as present, without an onBack. The time counts from the desktop's last input (X11,
     *  GNOME), or from this call where the desktop's protocol starts it there (ext-idle-notify). */
    virtual void watch(std::int64_t awayAfterMs) = 0;
    /** What it reads, for the menu item's note and the log. */
    virtual QString name() const = 0;

    /** No input for the watched time. */
    std::function<void()> onAway;
    /** The first input after onAway. */
    std::function<void()> onBack;
    /** available() has turned false; a user who was away is brought back first, so that a failing
     *  source never holds alarms back. */
    std::function<void()> onUnavailable;
};

/** Where nothing tells the idle time. */
class NullPresenceSource final : public PresenceSource
{
public:
    bool available() override { return false; }
    void watch(std::int64_t) override {}
    QString name() const override { return QStringLiteral("nothing"); }
};

/** The ways a desktop tells that its user is away, in the order they are tried. */
enum class PresenceBackend
{
    GnomeMutter,   // org.gnome.Mutter.IdleMonitor on the session bus
    ExtIdleNotify, // the compositor's ext-idle-notify-v1, on a Wayland connection of our own
    XSync,         // the X server's IDLETIME counter with SYNC alarms
};

/** What the environment says about the session. */
struct SessionFacts
{
    QString sessionType;    // XDG_SESSION_TYPE
    bool waylandDisplay = false; // WAYLAND_DISPLAY set
    QString currentDesktop; // XDG_CURRENT_DESKTOP, names separated by colons
    bool x11Display = false;     // DISPLAY set
};

SessionFacts SessionFactsFromEnvironment();

/** The back-ends to try, best first. It follows the session, not the platform Qt draws on: under
 *  XWayland the X server sees only the input that goes to X11 windows. */
std::vector<PresenceBackend> PresenceBackendsFor(const SessionFacts& session);

/** Makes one back-end; never null. */
using PresenceMaker = std::function<std::unique_ptr<PresenceSource>(PresenceBackend)>;

/** Tries the back-ends in their order: one that fails, at once or later (Mutter gone, a compositor
 *  without the protocol), hands over to the next, which watches the same time. Unavailable only
 *  when none is left. */
class FallbackPresenceSource final : public PresenceSource
{
public:
    FallbackPresenceSource(std::vector<PresenceBackend> backends, PresenceMaker make);
    ~FallbackPresenceSource() override;

    bool available() override;
    void watch(std::int64_t awayAfterMs) override;
    QString name() const override;

    /** The back-end in use, if any is left. */
    std::optional<PresenceBackend> current() const;

private:
    bool advance();
    void currentFailed();

    std::vector<PresenceBackend> m_backends;
    PresenceMaker m_make;
    std::size_t m_next = 0;
    std::optional<PresenceBackend> m_currentBackend;
    std::unique_ptr<PresenceSource> m_current;
    std::vector<std::unique_ptr<PresenceSource>> m_failed;
    std::int64_t m_awayAfterMs = 0;
    bool m_away = false;
    bool m_reportedUnavailable = false;
};

// --- Idle inhibitors: a program that holds one (a film playing) counts as activity.

/** One entry of logind's ListInhibitors. */
struct LogindInhibitor
{
    QString what; // "sleep:idle:handle-lid-switch"
    QString who;
    QString why;
    QString mode;
    quint32 uid = 0;
    quint32 pid = 0;
};

/** Whether another program than `ownPid` holds an idle inhibitor in that list. */
bool LogindHoldsIdle(const std::vector<LogindInhibitor>& inhibitors, quint32 ownPid);

/** What the inhibitor checks found when the source said "away"; none where one did not answer. */
struct InhibitorReadings
{
    std::optional<bool> logindIdle;   // LogindHoldsIdle on the system bus's list
    std::optional<bool> gnomeIdle;    // org.gnome.SessionManager IsInhibited(8)
    std::optional<bool> xSaverDisabled; // the X screen saver's state is "disabled" now
    bool xSaverDisabledAtWatch = false; // ... and was already when watching began
};

struct AwayDecision
{
    bool away = true;
    std::int64_t recheckInMs = 0; // when not away: when to look again, if no inhibitor signals first
};

/** Away unless an inhibitor stands. The X screen saver counts only when it was turned off since the
 *  watch began: desktops that blank the screen themselves (GNOME on X11) keep it turned off for good,
 *  and that is no film. A check that did not answer stands for no inhibitor. */
AwayDecision DecideAway(const InhibitorReadings& readings);

/** Asks the inhibitor holders; calls back once with what answered, from the event loop. */
class InhibitorCheck
{
public:
    virtual ~InhibitorCheck();
    /** Called when watching begins, to note what the X screen saver's state was then. */
    virtual void noteWatchStart() = 0;
    virtual void check(std::function<void(const InhibitorReadings&)> done) = 0;
    /** Called, where the holders announce it, when an inhibitor may have gone. */
    std::function<void()> onChange;
};

/** logind on the system bus, GNOME's session manager on the session bus, the X screen saver where
 *  DISPLAY is set. */
std::unique_ptr<InhibitorCheck> MakeInhibitorCheck();

/** Passes on "away" only when no idle inhibitor stands; while one stands it looks again at the
 *  inhibitor's change or after DecideAway's time, as long as the source still says away. */
class InhibitedPresenceSource final : public PresenceSource
{
public:
    InhibitedPresenceSource(std::unique_ptr<PresenceSource> inner, std::unique_ptr<InhibitorCheck> check);
    ~InhibitedPresenceSource() override;

    bool available() override { return m_inner->available(); }
    void watch(std::int64_t awayAfterMs) override;
    QString name() const override { return m_inner->name(); }

    PresenceSource& inner() { return *m_inner; }

private:
    void sourceAway();
    void decide(const InhibitorReadings& readings);

    std::unique_ptr<PresenceSource> m_inner;
    std::unique_ptr<InhibitorCheck> m_check;
    std::unique_ptr<class QTimer> m_recheck;
    bool m_sourceAway = false;
    bool m_reportedAway = false;
    bool m_checking = false;
    std::uint64_t m_round = 0; // a check's answer for an away that has since ended is dropped
};

/** The presence source of this session: the back-ends of PresenceBackendsFor behind the inhibitor
 *  checks. Made cheaply: nothing is asked of the desktop until available() or watch(). */
std::unique_ptr<PresenceSource> MakePresenceSource();
