// SPDX-License-Identifier: MIT
// The module behind WaylandIdle.h: everything that speaks to libwayland-client.
#include "WaylandIdle.h"

#include "ext-idle-notify-v1-client-protocol.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <new>

// Keeps one Wayland connection that tells a callback when the user goes idle and when they come
// back. Connecting binds the first seat and idle notifier the compositor offers, and a watch asks
// that notifier for a notification on that seat. The callback runs only from inside the dispatch
// function, so the caller has to dispatch whenever the descriptor is readable. The struct is the
// data pointer of both listeners and so must stay at its address until it is disconnected.
struct TovraWaylandIdle
{
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    ext_idle_notifier_v1* notifier = nullptr;
    ext_idle_notification_v1* notification = nullptr;
    TovraWaylandIdleEvent event = nullptr;
    void* data = nullptr;
};

namespace
{

// Runs during the connect's round trip, and from dispatch for globals announced later. The null
// tests keep the first seat and notifier, so a second offer does not overwrite a bound proxy.
void global(void* data, wl_registry* registry, std::uint32_t id, const char* interface, std::uint32_t)
{
    auto* self = static_cast<TovraWaylandIdle*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat)
        self->seat = static_cast<wl_seat*>(wl_registry_bind(registry, id, &wl_seat_interface, 1));
    else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !self->notifier)
        self->notifier =
            static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, id, &ext_idle_notifier_v1_interface, 1));
}

// Empty but needed: libwayland aborts when an event arrives whose listener entry is null.
void globalRemove(void*, wl_registry*, std::uint32_t) {}

void tell(void* data, int idle)
{
    const auto* self = static_cast<TovraWaylandIdle*>(data);
    if (self->event)
        self->event(self->data, idle);
}

void idled(void* data, ext_idle_notification_v1*) { tell(data, 1); }
void resumed(void* data, ext_idle_notification_v1*) { tell(data, 0); }

// libwayland keeps the address of a listener, not a copy, so both need static storage.
constexpr wl_registry_listener RegistryListener{&global, &globalRemove};
constexpr ext_idle_notification_v1_listener NotificationListener{&idled, &resumed};

int flush(TovraWaylandIdle* idle)
{
    // EAGAIN means that the socket is full for now: the rest stays buffered for a later flush, and
    // the connection is not lost.
    return wl_display_flush(idle->display) < 0 && errno != EAGAIN ? -1 : 0;
}

} // namespace

TovraWaylandIdle* tovra_wayland_idle_connect(const char* display)
{
    auto* idle = new (std::nothrow) TovraWaylandIdle;
    if (!idle)
        return nullptr;
    idle->display = wl_display_connect(display && *display ? display : nullptr);
    if (idle->display) {
        idle->registry = wl_display_get_registry(idle->display);
        wl_registry_add_listener(idle->registry, &RegistryListener, idle);
        // One round trip, once, for the globals the compositor offers.
        if (wl_display_roundtrip(idle->display) >= 0 && idle->seat && idle->notifier)
            return idle;
    }
    // Reached with any part of the fields set; the disconnect passes over those still null.
    tovra_wayland_idle_disconnect(idle);
    return nullptr;
}

void tovra_wayland_idle_disconnect(TovraWaylandIdle* idle)
{
    if (!idle)
        return;
    // Proxies go first, the display last: destroying a proxy still uses its display.
    if (idle->notification)
        ext_idle_notification_v1_destroy(idle->notification);
    if (idle->notifier)
        ext_idle_notifier_v1_destroy(idle->notifier);
    if (idle->seat)
        wl_seat_destroy(idle->seat);
    if (idle->registry)
        wl_registry_destroy(idle->registry);
    if (idle->display)
        wl_display_disconnect(idle->display);
    delete idle;
}

int tovra_wayland_idle_fd(TovraWaylandIdle* idle)
{
    return wl_display_get_fd(idle->display);
}

int tovra_wayland_idle_watch(TovraWaylandIdle* idle, std::uint32_t timeoutMs, TovraWaylandIdleEvent event, void* data)
{
    if (idle->notification)
        ext_idle_notification_v1_destroy(idle->notification);
    idle->event = event;
    idle->data = data;
    idle->notification = ext_idle_notifier_v1_get_idle_notification(idle->notifier, timeoutMs, idle->seat);
    ext_idle_notification_v1_add_listener(idle->notification, &NotificationListener, idle);
    return flush(idle);
}

int tovra_wayland_idle_unwatch(TovraWaylandIdle* idle)
{
    if (!idle->notification)
        return 0;
    ext_idle_notification_v1_destroy(idle->notification);
    idle->notification = nullptr;
    idle->event = nullptr;
    return flush(idle);
}

int tovra_wayland_idle_dispatch(TovraWaylandIdle* idle)
{
    // Preparing fails while events are already queued; then nothing is read and the queued ones
    // are dispatched below.
    if (wl_display_prepare_read(idle->display) == 0 && wl_display_read_events(idle->display) < 0)
        return -1;
    if (wl_display_dispatch_pending(idle->display) < 0)
        return -1;
    return flush(idle);
}
