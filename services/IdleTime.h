// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <optional>

/** How long the user has left the keyboard and the mouse alone. */
class IdleSource
{
public:
    virtual ~IdleSource() = default;

    /** Milliseconds since the last keyboard or mouse input, or none while this source cannot tell.
     *  Never waits on another process. */
    virtual std::optional<std::int64_t> idleMs() = 0;
    /** False once it is known that this source gives no readings on this desktop. */
    virtual bool available() = 0;
};

/** Where no idle time can be read. */
class NoIdleSource final : public IdleSource
{
public:
    std::optional<std::int64_t> idleMs() override { return std::nullopt; }
    bool available() override { return false; }
};

/** The idle source of the desktop the program runs on: the X server's screen-saver extension on
 *  X11, GNOME's Mutter over D-Bus on Wayland, none elsewhere. Made cheaply: nothing is asked of the
 *  desktop until the first reading. */
std::unique_ptr<IdleSource> MakeIdleSource();

enum class PresenceChange
{
    None,
    WentAway, // idle for at least the set time
    CameBack, // input again after being away
};

/** What the readings so far say. */
struct Presence
{
    bool away = false;
    /** When the last reading was taken, by the elapsed clock (which counts sleep). */
    std::optional<std::int64_t> lastReadAtMs;
    std::int64_t lastIdleMs = 0;
};

struct PresenceStep
{
    Presence presence;
    PresenceChange change = PresenceChange::None;
};

/** The next state after a reading `idleMs` taken at `nowMs` of the elapsed clock. Away from an idle time of `awayAfterMs`
 *  on; back at the first reading that shows input since. A time between two readings of at least
 *  `awayAfterMs` (the machine slept, or the program was stopped) that saw input counts as a break
 *  taken: back at once. A source that can no longer tell brings the user back, so that a failing
 *  source never holds alarms back. */
PresenceStep NextPresence(const Presence& before, std::optional<std::int64_t> idleMs, std::int64_t nowMs,
                          std::int64_t awayAfterMs);

/** Reads an idle source at most once a second, by the platform's elapsed clock, and follows the
 *  presence: a step of the wall clock is no time away. */
class PresenceWatch
{
public:
    PresenceWatch(IdleSource& source, int awayAfterMinutes);

    /** Reads the source when a second has passed since the last reading; tells what changed. */
    PresenceChange poll();
    bool away() const { return m_presence.away; }
    void setAwayAfterMinutes(int minutes);

private:
    IdleSource& m_source;
    std::int64_t m_awayAfterMs;
    Presence m_presence;
};
