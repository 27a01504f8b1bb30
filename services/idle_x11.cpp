// SPDX-License-Identifier: MIT
#include "IdleBackends.h"

#include <QGuiApplication>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace
{

/** The X server's screen-saver extension, asked over the connection Qt already has. */
class X11IdleSource final : public IdleSource
{
public:
    explicit X11IdleSource(xcb_connection_t* connection)
        : m_connection(connection)
    {
    }

    std::optional<std::int64_t> idleMs() override
    {
        if (!available())
            return std::nullopt;
        const xcb_screensaver_query_info_cookie_t cookie = xcb_screensaver_query_info(m_connection, m_root);
        xcb_screensaver_query_info_reply_t* reply = xcb_screensaver_query_info_reply(m_connection, cookie, nullptr);
        if (!reply)
            return std::nullopt;
        const std::int64_t idle = reply->ms_since_user_input;
        std::free(reply);
        return idle;
    }

    bool available() override
    {
        if (!m_checked) {
            m_checked = true;
            // One round trip, once: the extension's presence and the first screen's root window. The
            // idle time is the server's, whichever root is asked.
            const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_screensaver_id);
            const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
            if (extension && extension->present && screens.rem > 0) {
                m_root = screens.data->root;
                m_available = true;
            }
        }
        return m_available;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_NONE;
    bool m_checked = false;
    bool m_available = false;
};

} // namespace

std::unique_ptr<IdleSource> MakeX11IdleSource()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::make_unique<NoIdleSource>();
    return std::make_unique<X11IdleSource>(x11->connection());
}
