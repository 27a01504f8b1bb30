// SPDX-License-Identifier: MIT
#include "PresenceBackends.h"

#include "ext-idle-notify-v1-client-protocol.h"

#include <QSocketNotifier>

#include <wayland-client.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace
{

/** The compositor's ext-idle-notify-v1 on a Wayland connection of this source's own, so that it
 *  reads the compositor even while Qt draws on XWayland. The compositor honours idle inhibitors
 *  itself and sends "idled" and "resumed". */
class ExtIdlePresenceSource final : public PresenceBackendBase
{
public:
    explicit ExtIdlePresenceSource(const char* display)
        : m_displayName(display ? display : "")
    {
    }

    ~ExtIdlePresenceSource() override
    {
        delete m_notifier;
        if (m_notification)
            ext_idle_notification_v1_destroy(m_notification);
        if (m_notifier_v1)
            ext_idle_notifier_v1_destroy(m_notifier_v1);
        if (m_seat)
            wl_seat_destroy(m_seat);
        if (m_registry)
            wl_registry_destroy(m_registry);
        if (m_display)
            wl_display_disconnect(m_display);
    }

    QString name() const override { return QStringLiteral("the compositor's idle notification"); }

protected:
    bool probe() override
    {
        if (m_probed)
            return m_ok;
        m_probed = true;
        m_display = wl_display_connect(m_displayName.empty() ? nullptr : m_displayName.c_str());
        if (!m_display)
            return false;
        m_registry = wl_display_get_registry(m_display);
        wl_registry_add_listener(m_registry, &RegistryListener, this);
        // One round trip, once, for the globals the compositor offers.
        if (wl_display_roundtrip(m_display) < 0 || !m_seat || !m_notifier_v1)
            return false;
        m_notifier = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
        m_ok = true;
        return true;
    }

    void start(std::int64_t awayAfterMs) override
    {
        const auto timeout = static_cast<std::uint32_t>(std::min<std::int64_t>(awayAfterMs, UINT_MAX));
        m_notification = ext_idle_notifier_v1_get_idle_notification(m_notifier_v1, timeout, m_seat);
        ext_idle_notification_v1_add_listener(m_notification, &NotificationListener, this);
        flush();
    }

    void stop() override
    {
        if (m_notification) {
            ext_idle_notification_v1_destroy(m_notification);
            m_notification = nullptr;
            flush();
        }
    }

private:
    void flush()
    {
        if (wl_display_flush(m_display) < 0 && errno != EAGAIN)
            lost();
    }

    void readEvents()
    {
        if (wl_display_prepare_read(m_display) == 0) {
            if (wl_display_read_events(m_display) < 0) {
                lost();
                return;
            }
        }
        if (wl_display_dispatch_pending(m_display) < 0)
            lost();
        else
            flush();
    }

    void lost()
    {
        if (m_notifier)
            m_notifier->setEnabled(false);
        failed();
    }

    static void global(void* data, wl_registry* registry, std::uint32_t id, const char* interface,
                       std::uint32_t)
    {
        auto* self = static_cast<ExtIdlePresenceSource*>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->m_seat)
            self->m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, id, &wl_seat_interface, 1));
        else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !self->m_notifier_v1)
            self->m_notifier_v1 =
                static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, id, &ext_idle_notifier_v1_interface, 1));
    }
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}
    static void idled(void* data, ext_idle_notification_v1*) { static_cast<ExtIdlePresenceSource*>(data)->wentAway(); }
    static void resumed(void* data, ext_idle_notification_v1*)
    {
        static_cast<ExtIdlePresenceSource*>(data)->cameBack();
    }

    static constexpr wl_registry_listener RegistryListener{&global, &globalRemove};
    static constexpr ext_idle_notification_v1_listener NotificationListener{&idled, &resumed};

    std::string m_displayName;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    ext_idle_notifier_v1* m_notifier_v1 = nullptr;
    ext_idle_notification_v1* m_notification = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    bool m_probed = false;
    bool m_ok = false;
};

} // namespace

std::unique_ptr<PresenceSource> MakeExtIdlePresenceSource(const char* display)
{
    return std::make_unique<ExtIdlePresenceSource>(display);
}
