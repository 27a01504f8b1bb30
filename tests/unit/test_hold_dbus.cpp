// SPDX-License-Identifier: MIT
// The D-Bus hold sources against stand-ins on a private bus of their own, which serves as the
// session bus and as the system bus.
#include "services/HoldSources.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>
#include <memory>

namespace
{
QString g_address;

/** Runs the event loop until `done` or a second has passed. */
template<class F> bool waitFor(F done)
{
    QDeadlineTimer deadline(1000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

/** The other end of the bus: owns the services' names and sends their signals. */
class StandIn
{
public:
    StandIn()
        : m_bus(QDBusConnection::connectToBus(g_address, QStringLiteral("stand-in")))
    {
        for (const char* name : {"org.freedesktop.login1", "org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"})
            m_bus.interface()->registerService(QString::fromLatin1(name));
    }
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
    EXPECT_EQ(changes, 7) << "one for each change of reason, none for the lock within the sleep";

    lock->watch(false);
    standIn.signal("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", {true});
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
    bool showBanners = true;

public slots:
    QDBusVariant Read(const QString& space, const QString& key)
    {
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
    bool inhibited = false;
};
} // namespace

TEST(DoNotDisturbHold, ReadsWhatStandsAndFollowsGnomesBannersAndTheNotificationServersInhibited)
{
    QDBusConnection bus = QDBusConnection::connectToBus(g_address, QStringLiteral("dnd-stand-in"));
    PortalStandIn portal;
    NotificationsStandIn notifications;
    notifications.inhibited = true;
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
        send("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged",
             {QStringLiteral("org.gnome.desktop.notifications"), QStringLiteral("show-banners"),
              QVariant::fromValue(QDBusVariant(on))});
    };
    inhibited(false);
    EXPECT_TRUE(waitFor([&] { return dnd->reason().isEmpty(); }));
    banners(false);
    EXPECT_TRUE(waitFor([&] { return !dnd->reason().isEmpty(); })) << "GNOME's banners off";
    inhibited(true);
    banners(true);
    waitFor([] { return false; });
    EXPECT_EQ(dnd->reason(), QStringLiteral("do not disturb")) << "the other still stands";
    inhibited(false);
    EXPECT_TRUE(waitFor([&] { return dnd->reason().isEmpty(); }));
    EXPECT_EQ(changes, 4);

    // GNOME's banners off before the watch, read through the portal.
    dnd->watch(false);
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

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address")});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(5000)) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        return 1;
    }
    g_address = QString::fromLatin1(daemon.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", g_address.toLatin1());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", g_address.toLatin1());
    int status = 1;
    {
        // Inside the event loop, as in the program: the buses deliver nothing before it runs.
        QCoreApplication app(argc, argv);
        QTimer::singleShot(0, &app, [&] {
            status = RUN_ALL_TESTS();
            app.quit();
        });
        app.exec();
    }
    daemon.terminate();
    daemon.waitForFinished();
    return status;
}

#include "test_hold_dbus.moc"
