// SPDX-License-Identifier: MIT
// The D-Bus hold sources and the heads-up notice against stand-ins on a private bus of their own,
// which serves as the session bus and as the system bus.
#include "services/HeadsUpNotice.h"
#include "services/HoldSources.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
QString g_address;

/** Runs the event loop until `done` or a second has passed. */
template<class F> bool waitFor(F done)
{
    // With a predicate that is never true this is a pause of one second, used where a test shows
    // that nothing happens.
    QDeadlineTimer deadline(1000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

/** The other end of the bus: owns the services' names and sends their signals. */
class StandIn
{
public:
    // Owns all three names on one connection. A receiver that subscribes by service name gets a
    // signal only if the name's owner sent it, so the names must be held before any signal goes
    // out.
    StandIn()
        : m_bus(QDBusConnection::connectToBus(g_address, QStringLiteral("stand-in")))
    {
        for (const char* name : {"org.freedesktop.login1", "org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"})
            m_bus.interface()->registerService(QString::fromLatin1(name));
    }
    // Gives the names back and closes the connection, so that a later test starts on a bus where
    // nobody owns them.
    ~StandIn()
    {
        for (const char* name : {"org.freedesktop.login1", "org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"})
            m_bus.interface()->unregisterService(QString::fromLatin1(name));
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
    }
    void signal(const char* path, const char* interface, const char* name, const QVariantList& args)
    {
        QDBusMessage message = QDBusMessage::createSignal(QString::fromLatin1(path), QString::fromLatin1(interface),
                                                          QString::fromLatin1(name));
        message.setArguments(args);
        m_bus.send(message);
        // A blocking call to the bus itself on the same connection. D-Bus keeps the order of
        // messages on a connection, so once the answer is here the bus has already taken the
        // signal sent before it. The receiver still has to run its event loop to get it.
        m_bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/"),
                                                  QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    }

private:
    QDBusConnection m_bus;
};
} // namespace

TEST(LockHold, FollowsSleepTheSessionsLockedHintAndTheScreenSaverOnlyWhileWatched)
{
    StandIn standIn;
    std::unique_ptr<HoldSource> lock = MakeLockHoldSource();
    int changes = 0;
    lock->onChanged = [&changes] { ++changes; };
    EXPECT_TRUE(lock->available());
    lock->watch(true);
    QCoreApplication::processEvents();

    struct Step
    {
        const char* path;
        const char* interface;
        const char* name;
        QVariantList args;
        const char* reason;
    };
    // The rows build on each other. Sleep outranks the lock: the lock set in the second row stays
    // hidden behind "asleep" and comes to light as "screen locked" when the third row ends the
    // sleep. The fourth row then clears it. The last four switch each screen saver interface on
    // and off by itself.
    const Step steps[] = {
        {"/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {true}, "asleep"},
        {"/org/freedesktop/login1/session/auto", "org.freedesktop.DBus.Properties", "PropertiesChanged",
         {QStringLiteral("org.freedesktop.login1.Session"), QVariantMap{{QStringLiteral("LockedHint"), true}},
          QStringList()},
         "asleep"},
        {"/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {false}, "screen locked"},
        {"/org/freedesktop/login1/session/auto", "org.freedesktop.DBus.Properties", "PropertiesChanged",
         {QStringLiteral("org.freedesktop.login1.Session"), QVariantMap{{QStringLiteral("LockedHint"), false}},
          QStringList()},
         ""},
        {"/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", {true}, "screen locked"},
        {"/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", {false}, ""},
        {"/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {true}, "screen locked"},
        {"/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {false}, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " -> " + step.reason);
        standIn.signal(step.path, step.interface, step.name, step.args);
        EXPECT_TRUE(waitFor([&] { return lock->reason() == QLatin1String(step.reason); })) << qPrintable(lock->reason());
    }
    // Eight signals give seven changes, because the second row leaves the reason at "asleep".
    EXPECT_EQ(changes, 7) << "one for each change of reason, none for the lock within the sleep";

    lock->watch(false);
    standIn.signal("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", {true});
    // Waits the full second, so a signal still being followed would have arrived before the
    // checks.
    waitFor([] { return false; });
    EXPECT_EQ(lock->reason(), QString()) << "stopped, it follows nothing";
    EXPECT_EQ(changes, 7);
}

namespace
{
/** GNOME's settings as the portal serves them: Read answers a variant in a variant, as older
 *  portals do. */
class PortalStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Looked up at each Read call, so a test can change it between two watches without sending a
    // signal. Banners shown means no do-not-disturb.
    bool showBanners = true;

public slots:
    QDBusVariant Read(const QString& space, const QString& key)
    {
        // The inner QDBusVariant wraps the bool and the return type adds the outer one. A reader
        // has to unwrap twice to reach the value.
        if (space == QLatin1String("org.gnome.desktop.notifications") && key == QLatin1String("show-banners"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(showBanners)));
        return QDBusVariant(QVariant());
    }
};

/** KDE's notification server: its Inhibited property. */
class NotificationsStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
    Q_PROPERTY(bool Inhibited MEMBER inhibited)

public:
    // Changing the field sends nothing over the bus: it is only what a property read returns. The
    // test sends PropertiesChanged itself when the source is to hear of a change.
    bool inhibited = false;
};
} // namespace

TEST(DoNotDisturbHold, ReadsWhatStandsAndFollowsGnomesBannersAndTheNotificationServersInhibited)
{
    QDBusConnection bus = QDBusConnection::connectToBus(g_address, QStringLiteral("dnd-stand-in"));
    PortalStandIn portal;
    NotificationsStandIn notifications;
    notifications.inhibited = true;
    // The objects are registered before the names are taken, so whoever sees a name appear can
    // already call the object behind it. The portal is exported through its slots, the
    // notification server through its property.
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                   QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    std::unique_ptr<HoldSource> dnd = MakeDoNotDisturbHoldSource();
    int changes = 0;
    dnd->onChanged = [&changes] { ++changes; };
    dnd->watch(true);
    EXPECT_TRUE(waitFor([&] { return !dnd->reason().isEmpty(); })) << "KDE's do-not-disturb on before the watch";
    EXPECT_EQ(dnd->reason(), QStringLiteral("do not disturb"));
    // The stand-ins answer on this thread: the portal's answer too, before the changes are sent.
    waitFor([] { return false; });

    const auto send = [&bus](const char* path, const char* interface, const char* name, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createSignal(QString::fromLatin1(path), QString::fromLatin1(interface),
                                                    QString::fromLatin1(name));
        m.setArguments(args);
        bus.send(m);
    };
    const auto inhibited = [&](bool on) {
        send("/org/freedesktop/Notifications", "org.freedesktop.DBus.Properties", "PropertiesChanged",
             {QStringLiteral("org.freedesktop.Notifications"), QVariantMap{{QStringLiteral("Inhibited"), on}},
              QStringList()});
    };
    const auto banners = [&](bool on) {
        // SettingChanged carries the namespace, the key and the new value in a single variant,
        // unlike the doubly wrapped answer of Read above.
        send("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged",
             {QStringLiteral("org.gnome.desktop.notifications"), QStringLiteral("show-banners"),
              QVariant::fromValue(QDBusVariant(on))});
    };
    inhibited(false);
    EXPECT_TRUE(waitFor([&] { return dnd->reason().isEmpty(); }));
    banners(false);
    EXPECT_TRUE(waitFor([&] { return !dnd->reason().isEmpty(); })) << "GNOME's banners off";
    // Both causes overlap here: the server's inhibition begins before GNOME's banners return.
    // Ending one cause must not clear a reason that the other still supports.
    inhibited(true);
    banners(true);
    waitFor([] { return false; });
    EXPECT_EQ(dnd->reason(), QStringLiteral("do not disturb")) << "the other still stands";
    inhibited(false);
    EXPECT_TRUE(waitFor([&] { return dnd->reason().isEmpty(); }));
    // The four are: on by the first reading, off with the inhibition, on with the banners off, off
    // at the end. The overlap in between changes no reason and adds none.
    EXPECT_EQ(changes, 4);

    // GNOME's banners off before the watch, read through the portal.
    dnd->watch(false);
    // Set while nothing is watched and announced by no signal, so the second watch has to ask.
    // With the inhibition off, only the portal's answer can bring the hold back.
    notifications.inhibited = false;
    portal.showBanners = false;
    dnd->watch(true);
    EXPECT_TRUE(waitFor([&] { return !dnd->reason().isEmpty(); }));
    dnd->watch(false);
    EXPECT_EQ(dnd->reason(), QString());
    bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("dnd-stand-in"));
}

namespace
{
/** A notification server that keeps what it is asked. */
class NotifyServerStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One call of Notify, with the arguments the test looks at; the icon, the summary and the
    // hints are dropped.
    struct Shown
    {
        QString app;
        uint replaces;
        QString body;
        QStringList actions;
        int timeout;
    };
    std::vector<Shown> shown;
    std::vector<uint> closed;
    // Counted up before use, so the first new notification gets 42, the next 43, then 44. The ids
    // in the test below follow from this.
    uint nextId = 41;

public slots:
    uint Notify(const QString& app, uint replaces, const QString&, const QString&, const QString& body,
                const QStringList& actions, const QVariantMap&, int timeout)
    {
        shown.push_back({app, replaces, body, actions, timeout});
        // As the notification protocol has it, replacing a notification keeps its id. Only a call
        // with replaces at 0 uses up a new one.
        return replaces ? replaces : ++nextId;
    }
    void CloseNotification(uint id) { closed.push_back(id); }
};
} // namespace

TEST(HeadsUpNotice, ShowsOneNotificationWithThePostponeActionFollowsItsTextAndClosesIt)
{
    EXPECT_TRUE(HeadsUpAsNotice(QStringLiteral("wayland")));
    EXPECT_TRUE(HeadsUpAsNotice(QStringLiteral("wayland-egl")));
    EXPECT_FALSE(HeadsUpAsNotice(QStringLiteral("xcb")));
    EXPECT_FALSE(HeadsUpAsNotice(QStringLiteral("offscreen")));

    QDBusConnection bus = QDBusConnection::connectToBus(g_address, QStringLiteral("notify-stand-in"));
    NotifyServerStandIn server;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    const auto signal = [&bus](const char* name, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                    QStringLiteral("org.freedesktop.Notifications"), QString::fromLatin1(name));
        m.setArguments(args);
        bus.send(m);
    };
    // Long enough for a call and its answer on this one thread.
    const auto settle = [] {
        QDeadlineTimer deadline(200);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    };

    std::unique_ptr<HeadsUpNotice> notice = MakeDesktopHeadsUpNotice();
    int postponed = 0;
    notice->onPostpone = [&postponed] { ++postponed; };

    notice->show(QStringLiteral("Alarm at 10:18am: Time to stretch"));
    // Must be an ASSERT, since the lines below index the first entry and would read past an empty
    // vector.
    ASSERT_TRUE(waitFor([&] { return server.shown.size() == 1; }));
    EXPECT_EQ(server.shown[0].app, QStringLiteral("Tovra Alarm"));
    EXPECT_EQ(server.shown[0].replaces, 0u);
    EXPECT_EQ(server.shown[0].body, QStringLiteral("Alarm at 10:18am: Time to stretch"));
    // The list alternates between an action's key and its label. The key is what comes back in
    // ActionInvoked.
    EXPECT_EQ(server.shown[0].actions, (QStringList{QStringLiteral("postpone-5"), QStringLiteral("Postpone 5 minutes")}));
    EXPECT_EQ(server.shown[0].timeout, 0) << "closed by the program, not by a timeout";
    settle();
    notice->show(QStringLiteral("Alarm at 10:18am: Time to stretch"));
    settle();
    EXPECT_EQ(server.shown.size(), 1u) << "the same text is not sent each second";

    // Only our notification's postpone action postpones.
    struct Case
    {
        uint id;
        const char* key;
        int postponed;
    };
    // The expected number is the running total, not the count for the row. A foreign id and a
    // foreign key are each ignored; only the last row matches both and raises the total to 1.
    for (const Case& c : {Case{7, "postpone-5", 0}, Case{42, "default", 0}, Case{42, "postpone-5", 1}}) {
        SCOPED_TRACE(c.id);
        signal("ActionInvoked", {c.id, QString::fromLatin1(c.key)});
        settle();
        EXPECT_EQ(postponed, c.postponed);
    }

    notice->show(QStringLiteral("Alarm at 10:33am: Time to stretch"));
    ASSERT_TRUE(waitFor([&] { return server.shown.size() == 2; }));
    // The text changed while notification 42 was up, so it is replaced in place and keeps that id.
    // That call used no new id, which is why the next notification is 43.
    EXPECT_EQ(server.shown[1].replaces, 42u) << "the one shown, not a second";
    settle();
    notice->close();
    ASSERT_TRUE(waitFor([&] { return server.closed.size() == 1; }));
    EXPECT_EQ(server.closed[0], 42u);

    // Closed before the server has said which notification it is: closed once it has.
    notice->show(QStringLiteral("Alarm at 10:48am"));
    // No event is processed between the two calls, so the answer with the id cannot have arrived
    // when close() runs. The close has to be remembered and sent once the id 43 is known.
    notice->close();
    ASSERT_TRUE(waitFor([&] { return server.closed.size() == 2; }));
    EXPECT_EQ(server.closed[1], 43u);
    EXPECT_EQ(server.shown.size(), 3u);

    // Dismissed by the user: not brought back for the same alarm, and its action no longer counts.
    notice->show(QStringLiteral("Alarm at 11:03am"));
    ASSERT_TRUE(waitFor([&] { return server.shown.size() == 4; }));
    settle();
    // The arguments are the id and the reason; 2 is the protocol's code for a dismissal by the
    // user. The fourth call of Notify got id 44.
    signal("NotificationClosed", {44u, 2u});
    settle();
    notice->show(QStringLiteral("Alarm at 11:03am"));
    signal("ActionInvoked", {44u, QStringLiteral("postpone-5")});
    settle();
    EXPECT_EQ(server.shown.size(), 4u);
    EXPECT_EQ(postponed, 1);
    notice->close();
    settle();
    // Still the two from before: a notification the user has dismissed must not be closed a second
    // time.
    EXPECT_EQ(server.closed.size(), 2u) << "nothing left to close";

    notice.reset();
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notify-stand-in"));
}

TEST(HeadsUpNotice, WithoutANotificationServerShowsNothingAndSaysSoOnce)
{
    std::unique_ptr<HeadsUpNotice> notice = MakeDesktopHeadsUpNotice();
    static int warnings = 0;
    // The handler can capture nothing, so the counter is static. Only messages that speak of the
    // heads-up count; others from Qt or the bus do not disturb the result.
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.contains(QLatin1String("heads-up")))
            ++warnings;
    });
    notice->show(QStringLiteral("Alarm at 10:18am"));
    waitFor([] { return false; });
    notice->show(QStringLiteral("Alarm at 10:33am"));
    waitFor([] { return false; });
    notice->close();
    qInstallMessageHandler(before);
    // Two different texts were shown without success, yet the second failure stays quiet.
    EXPECT_EQ(warnings, 1);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QProcess daemon;
    // The daemon stays in the foreground as a child, so it can be ended at the close of main, and
    // prints its address as one line on standard output, which is read below.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address")});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(5000)) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        return 1;
    }
    g_address = QString::fromLatin1(daemon.readLine()).trimmed();
    // Qt connects to the session and system bus at first use and keeps the connection, so both
    // variables must be set before anything asks for a bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", g_address.toLatin1());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", g_address.toLatin1());
    // Stays at failure unless the tests really ran and returned their own status.
    int status = 1;
    {
        // Inside the event loop, as in the program: the buses deliver nothing before it runs.
        QCoreApplication app(argc, argv);
        // A timer of 0 ms fires once exec() is running, so all the tests run inside that one
        // callback, and the loops in waitFor are nested in it.
        QTimer::singleShot(0, &app, [&] {
            status = RUN_ALL_TESTS();
            app.quit();
        });
        app.exec();
    }
    // The application object is gone by now; the bus ends only after the program has stopped using
    // it.
    daemon.terminate();
    daemon.waitForFinished();
    return status;
}

#include "test_hold_dbus.moc"
