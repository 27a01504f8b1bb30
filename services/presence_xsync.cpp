// SPDX-License-Identifier: MIT
#include "PresenceBackends.h"
#include "SharedLibrary.h"

#include <QSocketNotifier>

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace
{

// libxcb-sync is opened when natural breaks first watch: most runs never need it.
#define TOVRA_XCB_SYNC_FUNCTIONS(X)                                                                                \
    X(xcb_sync_id)                                                                                                 \
    X(xcb_sync_initialize)                                                                                         \
    X(xcb_sync_initialize_reply)                                                                                   \
    X(xcb_sync_list_system_counters)                                                                               \
    X(xcb_sync_list_system_counters_reply)                                                                         \
    X(xcb_sync_create_alarm_aux)                                                                                   \
    X(xcb_sync_change_alarm_aux)                                                                                   \
    X(xcb_sync_destroy_alarm)                                                                                      \
    X(xcb_sync_query_counter)                                                                                      \
    X(xcb_sync_query_counter_reply)
// Each name in the list becomes a member reached through m_sync, so a further libxcb-sync call
// needs its name added there first.
TOVRA_LIBRARY_TABLE(XcbSync, TOVRA_XCB_SYNC_FUNCTIONS);

// Splits a value into the protocol's signed high word and unsigned low word: 300000 gives hi 0 and
// lo 300000, and -1 gives hi -1 and lo 4294967295.
xcb_sync_int64_t toSync(std::int64_t v)
{
    return {static_cast<std::int32_t>(v >> 32), static_cast<std::uint32_t>(v & 0xffffffffu)};
}

// The inverse of toSync. The low word is unsigned, so it joins without sign extension: hi 1 and lo
// 5 give 4294967301.
std::int64_t fromSync(xcb_sync_int64_t v)
{
    return (std::int64_t(v.hi) << 32) | v.lo;
}

/** The X server's IDLETIME counter, on a connection of this source's own (whatever platform Qt runs
 *  on), with one alarm: a positive transition at the away time, then a negative one to see input.
 *  The server wakes this program only when an alarm fires. */
class XSyncPresenceSource final : public PresenceBackendBase
{
public:
    ~XSyncPresenceSource() override
    {
        // The notifier watches the connection's descriptor, so it must go before xcb_disconnect
        // closes that.
        delete m_notifier;
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    QString name() const override { return QStringLiteral("the X server's idle time"); }

protected:
    // The work is done once. Each early return leaves m_ok false, so later calls repeat the first
    // answer without connecting again.
    bool probe() override
    {
        if (m_probed)
            return m_ok;
        m_probed = true;
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return false;
        m_sync = LoadLibraryTable<XcbSync>("libxcb-sync.so.1");
        if (!m_sync)
            return false;
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return false;
        // This reply is cached by libxcb and belongs to the connection: it must not be freed,
        // unlike the other replies here.
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(m_connection, m_sync->xcb_sync_id);
        if (!ext || !ext->present)
            return false;
        // The server assigns extension event codes at run time, so drain() has to add this base to
        // XCB_SYNC_ALARM_NOTIFY.
        m_firstEvent = ext->first_event;
        // The extension expects this version exchange before its other requests. The answer itself
        // is not used.
        std::free(m_sync->xcb_sync_initialize_reply(m_connection, m_sync->xcb_sync_initialize(m_connection, 3, 1), nullptr));
        xcb_sync_list_system_counters_reply_t* list = m_sync->xcb_sync_list_system_counters_reply(
            m_connection, m_sync->xcb_sync_list_system_counters(m_connection), nullptr);
        if (!list)
            return false;
        // Walked by hand: libxcb's iterator misses the padding after each name. On the wire an entry
        // is the counter (4 bytes), its resolution (8), the name's length (2) and the name, padded to 4.
        constexpr std::size_t Head = 14;
        const auto* at = reinterpret_cast<const std::uint8_t*>(list + 1);
        // An X reply is 32 bytes plus its length in units of 4: a length of 10 ends 72 bytes from
        // the start.
        const auto* end = reinterpret_cast<const std::uint8_t*>(list) + 32 + 4 * std::size_t(list->length);
        for (std::uint32_t n = 0; n < list->counters_len && at + Head <= end; ++n) {
            xcb_sync_counter_t counter;
            std::uint16_t length;
            std::memcpy(&counter, at, sizeof(counter));
            std::memcpy(&length, at + 12, sizeof(length));
            if (at + Head + length > end)
                break;
            // The length is compared first, so a longer name that merely begins with these letters
            // does not match.
            if (length == 8 && std::memcmp(at + Head, "IDLETIME", 8) == 0)
                m_counter = counter;
            // Rounds the entry up to a multiple of 4: for IDLETIME, 14 + 8 = 22 bytes become 24.
            at += (Head + length + 3) & ~std::size_t(3);
        }
        std::free(list);
        if (m_counter == XCB_NONE)
            return false;
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
        m_ok = true;
        return true;
    }

    // The alarm is set before the counter is read, so a crossing between the two steps is still
    // noticed. With an away time of 300000 and an idle time of 400000, the reading reports the
    // absence.
    void start(std::int64_t awayAfterMs) override
    {
        arm(XCB_SYNC_TESTTYPE_POSITIVE_TRANSITION, awayAfterMs);
        // Idle past the time already: the transition has been and will not come again.
        if (const auto idle = idleNow(); idle && *idle >= awayAfterMs)
            userLeft();
        // Waiting for a reply can move events from the socket into libxcb's own queue, where the
        // notifier no longer sees them.
        drain();
    }

    // Clearing the id makes the next arm() create a new alarm, and events still queued from the
    // old one no longer match.
    void stop() override
    {
        if (m_alarm != XCB_NONE) {
            m_sync->xcb_sync_destroy_alarm(m_connection, m_alarm);
            m_alarm = XCB_NONE;
            xcb_flush(m_connection);
        }
    }

private:
    // Creating and changing an alarm take two distinct struct types with the same field names,
    // hence the template.
    template<class Values> Values alarmValues(std::uint32_t test, std::int64_t value) const
    {
        Values values{};
        values.counter = m_counter;
        values.valueType = XCB_SYNC_VALUETYPE_ABSOLUTE;
        values.value = toSync(value);
        values.testType = test;
        // With a delta of zero the server does not advance the trigger value after a firing. The
        // next threshold is set through arm().
        values.delta = toSync(0);
        values.events = 1;
        return values;
    }

    void arm(std::uint32_t test, std::int64_t value)
    {
        // Only fields named in the mask are sent, so it must cover each one that alarmValues()
        // fills.
        const std::uint32_t mask = XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE |
                                   XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS;
        if (m_alarm == XCB_NONE) {
            m_alarm = xcb_generate_id(m_connection);
            const auto values = alarmValues<xcb_sync_create_alarm_value_list_t>(test, value);
            m_sync->xcb_sync_create_alarm_aux(m_connection, m_alarm, mask, &values);
        } else {
            const auto values = alarmValues<xcb_sync_change_alarm_value_list_t>(test, value);
            m_sync->xcb_sync_change_alarm_aux(m_connection, m_alarm, mask, &values);
        }
        // Kept so that drain() can tell an event of this setting from one of an earlier setting.
        m_test = test;
        m_armedValue = value;
        // The request has no reply to wait for and could otherwise stay in the output buffer.
        xcb_flush(m_connection);
    }

    // A blocking round trip to the server. Without a reply the result is empty, and callers then
    // leave the state to the alarm.
    std::optional<std::int64_t> idleNow()
    {
        xcb_sync_query_counter_reply_t* reply =
            m_sync->xcb_sync_query_counter_reply(m_connection, m_sync->xcb_sync_query_counter(m_connection, m_counter),
                                                 nullptr);
        if (!reply)
            return std::nullopt;
        const std::int64_t value = fromSync(reply->counter_value);
        std::free(reply);
        return value;
    }

    // This and userReturned() call each other when the counter has already crossed back. The chain
    // ends at the first reading that agrees with the state just reported, or that fails.
    void userLeft()
    {
        wentAway();
        // Any input drops the counter below 1. Input between the alarm and this change has already
        // dropped it: the counter is then below the away time.
        arm(XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION, 1);
        if (const auto idle = idleNow(); idle && *idle < awayAfterMs())
            userReturned();
    }

    // The mirror of userLeft(): report, arm for the away time, then read the counter, since a
    // transition that came before arming raises no event.
    void userReturned()
    {
        cameBack();
        arm(XCB_SYNC_TESTTYPE_POSITIVE_TRANSITION, awayAfterMs());
        if (const auto idle = idleNow(); idle && *idle >= awayAfterMs())
            userLeft();
    }

    void drain()
    {
        // Emptied completely, because events left in libxcb's queue would not wake the notifier
        // again.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The top bit only marks events sent by another client, so it is masked off before the
            // comparison.
            if ((event->response_type & 0x7f) == m_firstEvent + XCB_SYNC_ALARM_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_sync_alarm_notify_event_t*>(event);
                // An event of the alarm as it was set before is stale.
                if (notify->alarm == m_alarm && fromSync(notify->alarm_value) == m_armedValue && awayAfterMs() > 0) {
                    const std::int64_t idle = fromSync(notify->counter_value);
                    // Checking away() keeps one absence from being reported twice.
                    if (m_test == XCB_SYNC_TESTTYPE_POSITIVE_TRANSITION && idle >= awayAfterMs() && !away())
                        userLeft();
                    else if (m_test == XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION && away())
                        userReturned();
                }
            }
            std::free(event);
        }
        // A broken connection does not recover, and its descriptor may stay readable, so the
        // notifier is switched off before the failure is reported.
        if (xcb_connection_has_error(m_connection)) {
            m_notifier->setEnabled(false);
            failed();
        }
    }

    const XcbSync* m_sync = nullptr;
    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    xcb_sync_counter_t m_counter = XCB_NONE;
    // XCB_NONE while no alarm exists, which is how arm() chooses between creating and changing.
    xcb_sync_alarm_t m_alarm = XCB_NONE;
    std::uint32_t m_test = 0;
    std::int64_t m_armedValue = 0;
    std::uint8_t m_firstEvent = 0;
    bool m_probed = false;
    bool m_ok = false;
};

} // namespace

// Construction contacts no server: the library and the connection are opened by probe().
std::unique_ptr<PresenceSource> MakeXSyncPresenceSource()
{
    return std::make_unique<XSyncPresenceSource>();
}
