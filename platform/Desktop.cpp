// SPDX-License-Identifier: MIT
#include "Desktop.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>

namespace vcl::desktop
{

namespace
{
// Every X11 call in this namespace starts here. The result is null without an application object,
// with a bare QCoreApplication, or on a platform other than X11, and callers take null as "no
// X11". The connection is Qt's own, so nothing here closes it.
xcb_connection_t* connection()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Takes the first screen of the setup data the connection already holds, so this costs no round
// trip. XCB_WINDOW_NONE if the server lists no screen.
xcb_window_t rootWindow(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Interned once per connection: each interning is a round trip to the server.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    static xcb_connection_t* known = nullptr;
    static std::unordered_map<std::string, xcb_atom_t> atoms;
    // Atom numbers belong to one server, so a new connection empties the cache.
    if (known != c) {
        atoms.clear();
        known = c;
    }
    const auto found = atoms.find(name);
    if (found != atoms.end())
        return found->second;
    // The 0 is only_if_exists: a name the server has not met yet is created rather than answered
    // with none.
    xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    // A failure is not cached, so the next call asks again.
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    free(reply);
    atoms.emplace(name, a);
    return a;
}

// Sends a client message about `window` to the root window, which is how EWMH requests reach the
// window manager. The two substructure masks select the client that manages top-levels. The fifth
// data word stays 0 from the memset.
void sendRootMessage(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, uint32_t d0, uint32_t d1,
                     uint32_t d2, uint32_t d3)
{
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = type;
    ev.data.data32[0] = d0;
    ev.data.data32[1] = d1;
    ev.data.data32[2] = d2;
    ev.data.data32[3] = d3;
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
}

// `length` counts 32-bit units, not bytes. Waits for the server's answer; the caller frees the
// reply, which is null on an error. A property that is not set still gives a reply, with type
// none, so callers check type and format before reading the value.
xcb_get_property_reply_t* readProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                       xcb_atom_t type, uint32_t length)
{
    xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, window, property, type, 0, length);
    return xcb_get_property_reply(c, cookie, nullptr);
}

// Looks `hint` up in the root window's _NET_SUPPORTED list. It is read afresh at each call, so a
// window manager started or replaced meanwhile is taken into account.
bool supported(xcb_connection_t* c, xcb_atom_t hint)
{
    xcb_get_property_reply_t* reply = readProperty(c, rootWindow(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    if (!reply)
        return false;
    bool found = false;
    if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The value length is in bytes and an atom takes 4: a reply of 240 bytes holds 60 atoms.
        const int count = xcb_get_property_value_length(reply) / 4;
        found = std::find(atoms, atoms + count, hint) != atoms + count;
    }
    free(reply);
    return found;
}

std::optional<QMargins> readFrameExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents)
{
    xcb_get_property_reply_t* reply = readProperty(c, window, extents, XCB_ATOM_CARDINAL, 4);
    if (!reply)
        return std::nullopt;
    std::optional<QMargins> result;
    // Four 32-bit values make 16 bytes; a shorter or differently typed property counts as no
    // answer.
    if (reply->type == XCB_ATOM_CARDINAL && reply->format == 32 && xcb_get_property_value_length(reply) >= 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // Left, right, top, bottom.
        result = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    free(reply);
    return result;
}

// The innermost living scope, or null. Each scope keeps the one before it, so scopes must end in
// the reverse order of their creation.
ScopedFrameExtents* g_frameExtents = nullptr;
} // namespace

ScopedFrameExtents::ScopedFrameExtents(std::optional<QMargins> extents)
    : m_previous(g_frameExtents)
    , m_extents(extents)
{
    g_frameExtents = this;
}

ScopedFrameExtents::~ScopedFrameExtents()
{
    g_frameExtents = m_previous;
}

bool HasX11()
{
    return connection() != nullptr;
}

namespace
{
std::optional<bool>& placementOverride()
{
    static std::optional<bool> value;
    return value;
}
} // namespace

bool ReportsWindowPlacement()
{
    // The override comes first, so it decides on every platform, Wayland included.
    if (placementOverride())
        return *placementOverride();
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void OverrideReportsWindowPlacement(std::optional<bool> reports)
{
    placementOverride() = reports;
}

quintptr GetForegroundWindow()
{
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, rootWindow(c), active, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return 0;
    // Stays 0 when the property is missing or of another type.
    quintptr result = 0;
    if (reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        result = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
    free(reply);
    return result;
}

void SetForegroundWindow(quintptr window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    // Source indication 2: a pager or taskbar acting for the user, which window managers honour
    // without focus-stealing prevention.
    sendRootMessage(c, static_cast<xcb_window_t>(window), atom(c, "_NET_ACTIVE_WINDOW"), 2, XCB_CURRENT_TIME, 0, 0);
}

// Asks the window manager directly when there is X11 and a native window, then goes through Qt in
// any case; elsewhere the Qt calls are all that happens.
void SetForegroundWidget(QWidget* widget)
{
    if (!widget)
        return;
    QWidget* window = widget->window();
    // winId() would create a missing native window, so the created state is tested first.
    if (HasX11() && window->testAttribute(Qt::WA_WState_Created)) {
        SetForegroundWindow(window->winId());
    }
    window->raise();
    window->activateWindow();
}

void SetSkipTaskbar(QWidget* widget, bool skip)
{
    xcb_connection_t* c = connection();
    if (!c || !widget || !widget->testAttribute(Qt::WA_WState_Created))
        return;
    // The words sent are the action, the state to change, no second state (0), and source
    // indication 1, a normal application.
    const uint32_t action = skip ? 1 /* _NET_WM_STATE_ADD */ : 0 /* _NET_WM_STATE_REMOVE */;
    sendRootMessage(c, static_cast<xcb_window_t>(widget->window()->winId()), atom(c, "_NET_WM_STATE"), action,
                    atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), 0, 1);
}

namespace
{
/** The window manager counts in device pixels, Qt's windows in device-independent ones. */
std::optional<QMargins> toLogical(std::optional<QMargins> native, const QWidget* widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    if (!native || ratio == 1.0)
        return native;
    // Rounded so that each pair adds up to the frame's whole width or height, which outer sizes need.
    const auto scaled = [ratio](int v) { return qRound(v / ratio); };
    // The far sides are what is left of the rounded sum. At ratio 1.5 with 1 pixel left and right,
    // left is 1, the sum 2 / 1.5 rounds to 1, and right becomes 0. Rounding each side alone would
    // give 2 in total.
    const int left = scaled(native->left());
    const int top = scaled(native->top());
    return QMargins(left, top, scaled(native->left() + native->right()) - left,
                    scaled(native->top() + native->bottom()) - top);
}
} // namespace

std::optional<QMargins> RequestFrameExtents(QWidget* widget)
{
    // Checked before the connection, so a test scope works without X11; its empty value means the
    // window manager cannot tell.
    if (g_frameExtents)
        return g_frameExtents->m_extents;
    xcb_connection_t* c = connection();
    if (!c || !widget)
        return std::nullopt;
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    // A window manager that does not list the request is not asked, which spares the wait below.
    if (!supported(c, request))
        return std::nullopt;
    // winId() makes the native window if need be; the property reads and the request both need its
    // id.
    const auto window = static_cast<xcb_window_t>(widget->window()->winId());
    if (auto known = readFrameExtents(c, window, extents))
        return toLogical(known, widget);
    sendRootMessage(c, window, request, 0, 0, 0, 0);
    // The window manager answers by setting the property, normally within a millisecond or two; one
    // that does not answer costs a tenth of a second once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    // Polls with the calling thread blocked and no Qt events handled. The property is read at
    // least once, whatever the deadline.
    do {
        if (auto answer = readFrameExtents(c, window, extents))
            return toLogical(answer, widget);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

void ClearEmptyTitle(QWidget* widget)
{
    if (widget && widget->windowTitle().isEmpty())
        WriteTitleQuietly(widget, QString());
}

namespace
{
/** The events the window asked for, read from the server once per window: nothing here changes
 *  them for longer than a title write. */
quint32 selectedEvents(xcb_connection_t* c, xcb_window_t window)
{
    // Only the last window is remembered, so alternating between two windows costs a round trip
    // each time. A failed read gives 0 and is not kept; the title is then written without the
    // grab.
    static xcb_window_t knownWindow = XCB_WINDOW_NONE;
    static quint32 knownMask = 0;
    if (window == knownWindow)
        return knownMask;
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!reply)
        return 0;
    knownMask = reply->your_event_mask;
    knownWindow = window;
    std::free(reply);
    return knownMask;
}
} // namespace

bool WriteTitleQuietly(QWidget* widget, const QString& title)
{
    xcb_connection_t* c = connection();
    if (!c || !widget || !widget->testAttribute(Qt::WA_WState_Created))
        return false;
    // Checked before anything is sent, so a refusal leaves both properties untouched. U+00E9
    // passes, U+20AC does not.
    for (const QChar ch : title) {
        if (ch.unicode() > 0xff)
            return false;
    }
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8String = atom(c, "UTF8_STRING");
    if (netWmName == XCB_ATOM_NONE || utf8String == XCB_ATOM_NONE)
        return false;
    const auto window = static_cast<xcb_window_t>(widget->window()->winId());
    // The atoms and the mask may need a reply from the server, so they are fetched before the
    // grab; between grab and ungrab nothing waits.
    const quint32 mask = selectedEvents(c, window);
    const bool quiet = mask & XCB_EVENT_MASK_PROPERTY_CHANGE;
    const quint32 quietMask = mask & ~quint32(XCB_EVENT_MASK_PROPERTY_CHANGE);
    const QByteArray utf8 = title.toUtf8();
    const QByteArray latin1 = title.toLatin1();
    if (quiet) {
        // While the server is grabbed it handles no other client's requests, so no foreign change
        // can fall into the gap where property events are off.
        xcb_grab_server(c);
        xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &quietMask);
    }
    // Format 8 counts bytes, so each encoding passes its own size: U+00E9 is two bytes here and
    // one in WM_NAME.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmName, utf8String, 8,
                        static_cast<uint32_t>(utf8.size()), utf8.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(latin1.size()), latin1.constData());
    if (quiet) {
        // The full mask must be back before the ungrab, or another program's change could slip by
        // unheard.
        xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
        xcb_ungrab_server(c);
    }
    // All of it in one write: the server is never left held while the program is stopped midway.
    xcb_flush(c);
    return true;
}

} // namespace vcl::desktop
