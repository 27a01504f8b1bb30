// SPDX-License-Identifier: MIT
#include "PresenceSource.h"
#include "SharedLibrary.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QPointer>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace
{

// Asks the desktop whether something holds the session awake, so that idle time alone need not
// count as being away. noteWatchStart() takes a baseline of the X screen saver and subscribes to
// the session manager's signal; each check() then reads the X screen saver at once and asks logind
// and the GNOME session manager over D-Bus, side by side. The answers gather in one shared record,
// which the caller's function gets when the last has come in. A call that fails leaves its reading
// empty rather than false.
std::vector<LogindInhibitor> readInhibitors(const QDBusMessage& reply)
{
    std::vector<LogindInhibitor> list;
    if (reply.arguments().isEmpty())
        return list;
    const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
    // Extracting by another layout than the six fields below would misread the argument, so any
    // other signature gives an empty list.
    if (arg.currentSignature() != QLatin1String("a(ssssuu)"))
        return list;
    arg.beginArray();
    while (!arg.atEnd()) {
        LogindInhibitor i;
        arg.beginStructure();
        arg >> i.what >> i.who >> i.why >> i.mode >> i.uid >> i.pid;
        arg.endStructure();
        list.push_back(i);
    }
    arg.endArray();
    return list;
}

// libxcb-screensaver is opened when the screen saver is first asked about.
#define TOVRA_XCB_SCREENSAVER_FUNCTIONS(X)                                                                         \
    X(xcb_screensaver_id)                                                                                          \
    X(xcb_screensaver_query_info)                                                                                  \
    X(xcb_screensaver_query_info_reply)
TOVRA_LIBRARY_TABLE(XcbScreensaver, TOVRA_XCB_SCREENSAVER_FUNCTIONS);

/** The X screen saver's state, on a short connection of its own: asked only when the user has been
 *  away for the watched time, so it costs nothing while they work. */
std::optional<bool> xSaverDisabled()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::nullopt;
    const XcbScreensaver* saver = LoadLibraryTable<XcbScreensaver>("libxcb-screensaver.so.0");
    if (!saver)
        return std::nullopt;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    std::optional<bool> disabled;
    // xcb_connect never returns null, and a failed connection too must go through xcb_disconnect
    // below, so no path returns early from here.
    if (!xcb_connection_has_error(c)) {
        // Cached in the connection and owned by it, so it is not freed, unlike the query's reply.
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, saver->xcb_screensaver_id);
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
        // Sending the query to a server without the extension would break the connection.
        if (ext && ext->present && screens.rem > 0) {
            xcb_screensaver_query_info_reply_t* info = saver->xcb_screensaver_query_info_reply(
                c, saver->xcb_screensaver_query_info(c, screens.data->root), nullptr);
            if (info) {
                disabled = info->state == XCB_SCREENSAVER_STATE_DISABLED;
                std::free(info);
            }
        }
    }
    xcb_disconnect(c);
    return disabled;
}

class DesktopInhibitorCheck final : public QObject, public InhibitorCheck
{
    Q_OBJECT

public:
    void noteWatchStart() override
    {
        // The session bus is reached only once natural breaks are on: connecting waits for it, and
        // a start with them off has no use for it.
        if (!m_listening) {
            m_listening = true;
            QDBusConnection session = QDBusConnection::sessionBus();
            if (session.isConnected())
                session.connect(QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager"),
                                QStringLiteral("org.gnome.SessionManager"), QStringLiteral("InhibitorRemoved"), this,
                                SLOT(inhibitorRemoved()));
        }
        // The state later readings are compared with: a screen saver already disabled here is not
        // taken for an inhibitor by DecideAway(). An unknown state counts as not disabled.
        m_disabledAtWatch = xSaverDisabled().value_or(false);
    }

    // `done` runs once, from the event loop, after each call sent has answered or timed out. If
    // this object goes first, `done` is not called: the watchers are its children, and the queued
    // call goes with it.
    void check(std::function<void(const InhibitorReadings&)> done) override
    {
        struct Round
        {
            InhibitorReadings readings;
            int pending = 0;
            std::function<void(const InhibitorReadings&)> done;
        };
        auto round = std::make_shared<Round>();
        round->done = std::move(done);
        round->readings.xSaverDisabled = xSaverDisabled();
        round->readings.xSaverDisabledAtWatch = m_disabledAtWatch;
        // Each lambda holds a share of the round, which therefore lives until its last answer,
        // even when a second check overlaps it.
        const auto finishOne = [round] {
            if (--round->pending == 0)
                round->done(round->readings);
        };
        // With both buses there the count goes 1, 2, 3 and back to 0; with neither, the queued
        // call alone takes it from 1 to 0.
        round->pending = 1; // held until both calls are on their way

        QDBusConnection system = QDBusConnection::systemBus();
        if (system.isConnected()) {
            ++round->pending;
            const QDBusMessage list = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
            // Both calls have a limit of 2000 ms and run side by side, so two silent services
            // delay the answer by about 2 seconds, not 4.
            auto* w = new QDBusPendingCallWatcher(system.asyncCall(list, 2000), this);
            connect(w, &QDBusPendingCallWatcher::finished, this, [w, round, finishOne] {
                w->deleteLater();
                // On an error or a timeout logindIdle stays empty, but the round is still counted
                // down.
                if (!w->isError())
                    round->readings.logindIdle =
                        LogindHoldsIdle(readInhibitors(w->reply()), quint32(QCoreApplication::applicationPid()));
                finishOne();
            });
        }
        QDBusConnection session = QDBusConnection::sessionBus();
        if (session.isConnected()) {
            ++round->pending;
            QDBusMessage ask = QDBusMessage::createMethodCall(
                QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager"),
                QStringLiteral("org.gnome.SessionManager"), QStringLiteral("IsInhibited"));
            ask << quint32(8); // idle
            auto* w = new QDBusPendingCallWatcher(session.asyncCall(ask, 2000), this);
            connect(w, &QDBusPendingCallWatcher::finished, this, [w, round, finishOne] {
                w->deleteLater();
                const QDBusPendingReply<bool> reply = *w;
                if (!reply.isError())
                    round->readings.gnomeIdle = reply.value();
                finishOne();
            });
        }
        // Answers come through the event loop, as the interface promises, even when no bus is there.
        QMetaObject::invokeMethod(this, [finishOne] { finishOne(); }, Qt::QueuedConnection);
    }

private slots:
    void inhibitorRemoved()
    {
        if (onChange)
            onChange();
    }

private:
    bool m_disabledAtWatch = false;
    bool m_listening = false;
};

} // namespace

std::unique_ptr<InhibitorCheck> MakeInhibitorCheck()
{
    return std::make_unique<DesktopInhibitorCheck>();
}

#include "IdleInhibitors.moc"
