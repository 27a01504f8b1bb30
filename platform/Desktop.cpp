// SPDX-License-Identifier: MIT
#include "Desktop.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstring>

namespace vcl::desktop
{

namespace
{
xcb_connection_t* connection()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    free(reply);
    return a;
}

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
} // namespace

bool HasX11()
{
    return connection() != nullptr;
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

void SetForegroundWidget(QWidget* widget)
{
    if (!widget)
        return;
    QWidget* window = widget->window();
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
    const uint32_t action = skip ? 1 /* _NET_WM_STATE_ADD */ : 0 /* _NET_WM_STATE_REMOVE */;
    sendRootMessage(c, static_cast<xcb_window_t>(widget->window()->winId()), atom(c, "_NET_WM_STATE"), action,
                    atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), 0, 1);
}

} // namespace vcl::desktop
