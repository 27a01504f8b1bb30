// SPDX-License-Identifier: MIT
#pragma once

#include "PresenceSource.h"

#include <QObject>

#include <string>

// One back-end a file; only PresenceBackendsFor chooses among them.
std::unique_ptr<PresenceSource> MakeMutterPresenceSource();
/** ext-idle-notify-v1 on a connection of its own to WAYLAND_DISPLAY (or `display`). */
std::unique_ptr<PresenceSource> MakeExtIdlePresenceSource(const char* display = nullptr);
/** For programs outside the build folder's top (tests): the ext-idle-notify module to open, in place
 *  of the one beside the program or the installed one. Called before any source is made. */
void UseWaylandIdleModule(const std::string& path);
/** The SYNC extension's IDLETIME counter on a connection of its own to DISPLAY. */
std::unique_ptr<PresenceSource> MakeXSyncPresenceSource();
std::unique_ptr<PresenceSource> MakePresenceBackend(PresenceBackend backend);

/** What the back-ends share: the away state, and handlers called from the event loop only. */
class PresenceBackendBase : public QObject, public PresenceSource
{
public:
    bool available() override { return !m_failed && probe(); }
    void watch(std::int64_t awayAfterMs) final;

protected:
    /** Connects to the desktop once; false when this back-end cannot work here. */
    virtual bool probe() = 0;
    virtual void start(std::int64_t awayAfterMs) = 0;
    virtual void stop() = 0;

    void wentAway();
    void cameBack();
    void failed();
    bool away() const { return m_away; }
    std::int64_t awayAfterMs() const { return m_awayAfterMs; }

private:
    void deliver(bool away);

    bool m_away = false;
    bool m_deliveredAway = false;
    bool m_failed = false;
    std::uint64_t m_generation = 0;
    std::int64_t m_awayAfterMs = 0;
};
