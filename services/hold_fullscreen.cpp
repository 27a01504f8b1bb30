// SPDX-License-Identifier: MIT
#include "HoldSources.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{

/** The active window of another program in full screen (EWMH), on an X connection of this source's
 *  own: the X server sends a property event when the active window changes or when that window's
 *  state does, and nothing runs between them. */
class FullScreenHoldSource final : public QObject, public HoldSource
{
public:
    ~FullScreenHoldSource() override { disconnect(); }

    // Turning it on again while connected does nothing, and so does turning it on after a failure.
    // onChanged is not called from here: the new state shows in reason().
    void watch(bool on, const QStringList&) override
    {
        if (!on) {
            disconnect();
            m_fullScreen = false;
            return;
        }
        if (m_connection || m_failed)
            return;
        // A failed connect() can leave a connection object behind, since xcb_connect() returns one
        // even on error, and it must still be freed.
        if (!connect()) {
            disconnect();
            m_failed = true;
            qWarning("Tovra Alarm: no X display to tell a full-screen window by; alarms are not held for one");
            return;
        }
        // A window may be in full screen already, and no event would tell of it.
        m_fullScreen = activeIsFullScreen();
    }

    QString reason() const override { return m_fullScreen ? QStringLiteral(QT_TRANSLATE_NOOP("HoldSource", "full screen")) : QString(); }
    bool available() const override { return !m_failed && !qEnvironmentVariableIsEmpty("DISPLAY"); }

private:
    xcb_atom_t atom(const char* name)
    {
        // Waits for the server's answer. The 0 asks for the atom to be created if no program has
        // named it yet; a failed request gives XCB_NONE.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return result;
    }

    bool connect()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return false;
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        if (!screen)
            return false;
        m_root = screen->root;
        m_activeAtom = atom("_NET_ACTIVE_WINDOW");
        m_stateAtom = atom("_NET_WM_STATE");
        m_fullScreenAtom = atom("_NET_WM_STATE_FULLSCREEN");
        m_pidAtom = atom("_NET_WM_PID");
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Asked for before followActive() reads the property, so that a change just after the
        // reading still sends an event. The mask belongs to this connection and leaves the window
        // manager's own alone.
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
        QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
        followActive();
        // followActive() may end with a request that has no reply to wait for, which xcb would
        // keep in its buffer.
        xcb_flush(m_connection);
        return true;
    }

    void disconnect()
    {
        // The notifier goes before the descriptor it watches is closed. With nothing open each
        // step finds a null pointer, so a second call changes nothing.
        delete m_notifier;
        m_notifier = nullptr;
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
        // Without this, followActive() on a later connection could find the same window, return
        // early and not ask for its events.
        m_active = XCB_NONE;
    }

    /** The first 32-bit values of a window's property. */
    std::vector<std::uint32_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        std::vector<std::uint32_t> values;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 64), nullptr);
        // A missing property has format 0 and one of another type comes without data, so both give
        // an empty list. The length is in bytes: 12 bytes make 3 values.
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    /** Listens to the active window's own properties, and to no other's. */
    void followActive()
    {
        const std::vector<std::uint32_t> active = property(m_root, m_activeAtom, XCB_ATOM_WINDOW);
        const xcb_window_t window = active.empty() ? XCB_NONE : active.front();
        if (window == m_active)
            return;
        const std::uint32_t none = 0;
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        if (m_active != XCB_NONE)
            xcb_change_window_attributes(m_connection, m_active, XCB_CW_EVENT_MASK, &none);
        m_active = window;
        if (m_active != XCB_NONE)
            xcb_change_window_attributes(m_connection, m_active, XCB_CW_EVENT_MASK, &events);
    }

    bool activeIsFullScreen()
    {
        if (m_active == XCB_NONE)
            return false;
        // This program's own windows (the alarm window in front) hold nothing.
        const std::vector<std::uint32_t> pid = property(m_active, m_pidAtom, XCB_ATOM_CARDINAL);
        if (!pid.empty() && pid.front() == static_cast<std::uint32_t>(::getpid()))
            return false;
        for (const std::uint32_t state : property(m_active, m_stateAtom, XCB_ATOM_ATOM))
            if (state == m_fullScreenAtom)
                return true;
        return false;
    }

    void drain()
    {
        bool look = false;
        // Emptied completely, because events already moved into xcb's queue no longer make the
        // socket readable, and the notifier would not fire for them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The top bit marks an event sent by another client: 156 (28 + 128) is still a
            // property event, 28.
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if ((notify->window == m_root && notify->atom == m_activeAtom)
                    || (notify->window == m_active && notify->atom == m_stateAtom))
                    look = true;
            }
            // Errors (a window gone before it was read) leave the state as the next read finds it.
            std::free(event);
        }
        // A null event means an empty queue or a broken connection, so the two are told apart
        // here.
        if (xcb_connection_has_error(m_connection)) {
            // The X server has gone: nothing more can be told, and nothing stays held.
            disconnect();
            m_failed = true;
            qWarning("Tovra Alarm: the X display closed; alarms are no longer held for a full-screen window");
            // The loss is told through onChanged only if it ends a hold.
            look = m_fullScreen;
            m_fullScreen = false;
        } else if (look) {
            // The new window is followed before its state is read, so that a later change sends an
            // event. Moving from one full-screen window to another leaves true as true, and
            // nothing is told.
            followActive();
            const bool was = m_fullScreen;
            m_fullScreen = activeIsFullScreen();
            xcb_flush(m_connection);
            look = was != m_fullScreen;
        }
        if (look && onChanged)
            onChanged();
    }

    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_window_t m_active = XCB_NONE;
    xcb_atom_t m_activeAtom = XCB_NONE;
    xcb_atom_t m_stateAtom = XCB_NONE;
    xcb_atom_t m_fullScreenAtom = XCB_NONE;
    xcb_atom_t m_pidAtom = XCB_NONE;
    bool m_fullScreen = false;
    // Never cleared, so after one failure available() stays false for this object's life.
    bool m_failed = false;
};

} // namespace

std::unique_ptr<HoldSource> MakeFullScreenHoldSource()
{
    return std::make_unique<FullScreenHoldSource>();
}
