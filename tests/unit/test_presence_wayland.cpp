// SPDX-License-Identifier: MIT
// The ext-idle-notify source against a small compositor of the test's own, run on a thread: Debian 12's
// KWin offers the protocol, but no input can be given to it here, so "resumed" is shown here.
#include "services/PresenceBackends.h"

#include "ext-idle-notify-v1-server-protocol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <wayland-server.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// The module is built beside the program, not beside this test.
const bool ModuleChosen = (UseWaylandIdleModule(TOVRA_WAYLAND_IDLE_MODULE), true);

// Runs a Wayland display on a thread of its own. Once the constructor has returned, the display
// and m_notifications belong to that thread: the test reaches them through post(), and reads the
// timeouts under m_mutex.
class FakeCompositor
{
public:
    explicit FakeCompositor(bool offersIdleNotify)
    {
        m_display = wl_display_create();
        // The socket name is resolved inside XDG_RUNTIME_DIR, so the fixture has to set that
        // variable before a compositor is built.
        wl_display_add_socket(m_display, "tovra-fake");
        // The protocol's request for a notification takes a seat as argument, so a client needs
        // one to bind before it can ask.
        wl_global_create(m_display, &wl_seat_interface, 1, this, &bindSeat);
        if (offersIdleNotify)
            wl_global_create(m_display, &ext_idle_notifier_v1_interface, 1, this, &bindNotifier);
        // Started last: the globals are created while no other thread uses the display.
        m_thread = std::thread([this] { run(); });
    }
    ~FakeCompositor() { quit(); }

    /** Sends "idled" (true) or "resumed" to every notification. */
    void send(bool idled) { post([this, idled] {
        // Runs on the server's thread, through post(). A notification the client has destroyed is
        // no longer in the list and gets nothing.
        for (wl_resource* n : m_notifications)
            idled ? ext_idle_notification_v1_send_idled(n) : ext_idle_notification_v1_send_resumed(n);
    }); }
    void quit()
    {
        // After a first quit() the thread is no longer joinable, so the destructor's call does
        // nothing in a test that has already quit.
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
            // Safe from this thread because the join came first. Clients go before the display,
            // and their notifications' destroy callbacks still find m_notifications alive.
            wl_display_destroy_clients(m_display);
            wl_display_destroy(m_display);
        }
    }
    std::vector<std::uint32_t> timeouts()
    {
        std::lock_guard lock(m_mutex);
        return m_timeouts;
    }

private:
    // Does not wake the loop: the function waits until the current dispatch returns, about 10 ms
    // at most when nothing else arrives.
    void post(std::function<void()> f)
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(f));
    }
    void run()
    {
        wl_event_loop* loop = wl_display_get_event_loop(m_display);
        while (!m_stop) {
            // The 10 ms limit is what lets the loop notice m_stop and posted functions while no
            // client sends anything.
            wl_event_loop_dispatch(loop, 10);
            std::vector<std::function<void()>> posted;
            {
                std::lock_guard lock(m_mutex);
                // Taken out under the lock and run without it, so a posted function may itself
                // lock m_mutex.
                posted.swap(m_posted);
            }
            for (auto& f : posted)
                f();
            // Events sent above are merely queued for the client; this writes them to its socket
            // in the same round.
            wl_display_flush_clients(m_display);
        }
    }
    static void bindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id)
    {
        wl_resource_create(client, &wl_seat_interface, int(version), id);
    }
    static void destroy(wl_client*, wl_resource* r) { wl_resource_destroy(r); }
    static void getNotification(wl_client* client, wl_resource* notifier, std::uint32_t id, std::uint32_t timeout,
                                wl_resource*)
    {
        auto* self = static_cast<FakeCompositor*>(wl_resource_get_user_data(notifier));
        wl_resource* n = wl_resource_create(client, &ext_idle_notification_v1_interface, 1, id);
        static const struct ext_idle_notification_v1_interface impl{&destroy};
        // Runs on a destroy request and also when the client disconnects, so no dead pointer stays
        // in m_notifications.
        wl_resource_set_implementation(n, &impl, self, [](wl_resource* r) {
            auto* s = static_cast<FakeCompositor*>(wl_resource_get_user_data(r));
            std::erase(s->m_notifications, r);
        });
        self->m_notifications.push_back(n);
        // Recorded after the notification is listed: a test that has seen the timeout knows that
        // send() will reach it.
        std::lock_guard lock(self->m_mutex);
        self->m_timeouts.push_back(timeout);
    }
    static void bindNotifier(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        wl_resource* r = wl_resource_create(client, &ext_idle_notifier_v1_interface, int(version), id);
        static const struct ext_idle_notifier_v1_interface impl{&destroy, &getNotification};
        wl_resource_set_implementation(r, &impl, data, nullptr);
    }

    wl_display* m_display = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_posted;
    std::vector<std::uint32_t> m_timeouts;
    std::vector<wl_resource*> m_notifications; // the server thread's only
};

// Runs the test thread's Qt events until done() holds, for five seconds at most. The last call of
// done() counts a condition met in the final round.
template<class F> bool waitFor(F done)
{
    const QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class ExtIdleNotify : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit()); }
    QTemporaryDir m_runtime;
};

TEST_F(ExtIdleNotify, IdledAndResumedAreAwayAndBack)
{
    FakeCompositor compositor(true);
    const auto source = MakeExtIdlePresenceSource("tovra-fake");
    std::vector<std::string> events;
    source->onAway = [&] { events.push_back("away"); };
    source->onBack = [&] { events.push_back("back"); };
    source->onUnavailable = [&] { events.push_back("unavailable"); };
    ASSERT_TRUE(source->available());
    source->watch(300'000);
    // Without this wait, "idled" could be sent before the notification exists and would reach
    // nobody.
    ASSERT_TRUE(waitFor([&] { return compositor.timeouts() == std::vector<std::uint32_t>{300'000}; }));
    // Nothing happens by itself.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(events.empty());

    compositor.send(true);
    ASSERT_TRUE(waitFor([&] { return events.size() == 1; }));
    compositor.send(false);
    ASSERT_TRUE(waitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"away", "back"}));

    // A new time asks for a new notification; the compositor going away while the user is away
    // brings them back, then tells it is over.
    source->watch(600'000);
    ASSERT_TRUE(waitFor([&] { return compositor.timeouts().size() == 2; }));
    EXPECT_EQ(compositor.timeouts().back(), 600'000u);
    compositor.send(true);
    ASSERT_TRUE(waitFor([&] { return events.size() == 3; }));
    compositor.quit();
    ASSERT_TRUE(waitFor([&] { return events.size() == 5; }));
    EXPECT_EQ(events, (std::vector<std::string>{"away", "back", "away", "back", "unavailable"}));
    EXPECT_FALSE(source->available());
}

TEST_F(ExtIdleNotify, ACompositorWithoutTheProtocolIsUnavailable)
{
    FakeCompositor compositor(false);
    // Two ways to be unavailable: a compositor that lacks the global, and a socket name on which
    // nobody listens.
    EXPECT_FALSE(MakeExtIdlePresenceSource("tovra-fake")->available());
    EXPECT_FALSE(MakeExtIdlePresenceSource("tovra-none")->available());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
