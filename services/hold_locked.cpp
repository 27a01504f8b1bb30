// SPDX-License-Identifier: MIT
#include "HoldSources.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

#include <tuple>

namespace
{
const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/auto");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

/** The screen locked or the machine going to sleep: logind's PrepareForSleep and the session's
 *  LockedHint on the system bus, and the screen saver's ActiveChanged (freedesktop's and GNOME's)
 *  on the session bus. Signals only: nothing runs between two of them. */
class LockHoldSource final : public QObject, public HoldSource
{
    Q_OBJECT

public:
    ~LockHoldSource() override { watch(false, {}); }

    void watch(bool on, const QStringList&) override
    {
        // A repeated value does nothing. m_watching turns true even when neither bus is there, so
        // another try needs watch(false) first.
        if (on == m_watching)
            return;
        m_watching = on;
        QDBusConnection system = QDBusConnection::systemBus();
        QDBusConnection session = QDBusConnection::sessionBus();
        // Connecting and disconnecting run over the same list, because a disconnect must name
        // exactly what was connected. Both savers are subscribed to, whichever desktop runs, and
        // share one slot.
        const auto saver = [&](bool connect) {
            for (const auto& [service, path, interface] :
                 {std::tuple{QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                             QStringLiteral("org.freedesktop.ScreenSaver")},
                  std::tuple{QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
                             QStringLiteral("org.gnome.ScreenSaver")}}) {
                if (connect)
                    session.connect(service, path, interface, QStringLiteral("ActiveChanged"), this,
                                    SLOT(saverActiveChanged(bool)));
                else
                    session.disconnect(service, path, interface, QStringLiteral("ActiveChanged"), this,
                                       SLOT(saverActiveChanged(bool)));
            }
        };
        if (!on) {
            if (system.isConnected()) {
                system.disconnect(kLogind, kLogindPath, QStringLiteral("org.freedesktop.login1.Manager"),
                                  QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
                system.disconnect(kLogind, kSessionPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                                  SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
            }
            if (session.isConnected())
                saver(false);
            // The signals that would clear these are no longer listened to, so a flag left set
            // would go on holding.
            m_asleep = m_locked = m_saverActive = false;
            return;
        }
        // One bus is enough to go on: without the system bus the screen savers are still listened
        // to, and without the session bus logind is.
        if (!system.isConnected() && !session.isConnected()) {
            if (!m_warned)
                qWarning("Tovra Alarm: no D-Bus to tell a locked screen or a sleep by; alarms are not held for them");
            m_warned = true;
            return;
        }
        if (system.isConnected()) {
            // SLOT() names are matched at run time, so a renamed slot still compiles here but is
            // no longer connected.
            system.connect(kLogind, kLogindPath, QStringLiteral("org.freedesktop.login1.Manager"),
                           QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
            system.connect(kLogind, kSessionPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                           SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
            // Locked already: asked once, answered later.
            QDBusMessage get = QDBusMessage::createMethodCall(kLogind, kSessionPath, kProperties, QStringLiteral("Get"));
            get << kSessionInterface << QStringLiteral("LockedHint");
            // Owned by this source, so an unanswered call is dropped with it and the handler
            // cannot run on a destroyed object.
            auto* pending = new QDBusPendingCallWatcher(system.asyncCall(get), this);
            connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *call;
                // The answer may come after watch(false) and would then set a flag that nothing
                // clears. An error leaves m_locked as it was.
                if (m_watching && reply.isValid())
                    setFlag(m_locked, reply.value().variant().toBool());
            });
        }
        if (session.isConnected())
            saver(true);
    }

    QString reason() const override
    {
        // Sleep comes first when both apply. With m_asleep and m_locked true the text is "asleep";
        // once m_asleep is false again it becomes "screen locked" for as long as m_locked stays
        // true.
        if (m_asleep)
            return QStringLiteral(QT_TRANSLATE_NOOP("HoldSource", "asleep"));
        if (m_locked || m_saverActive)
            return QStringLiteral(QT_TRANSLATE_NOOP("HoldSource", "screen locked"));
        return {};
    }

    bool available() const override
    {
        // Either bus will do, whether or not watch() was called. The first use of a bus opens its
        // connection.
        return QDBusConnection::systemBus().isConnected() || QDBusConnection::sessionBus().isConnected();
    }

private slots:
    // logind sends true before the sleep and false after waking.
    void prepareForSleep(bool going) { setFlag(m_asleep, going); }
    // Both screen savers write this one flag, so the latest signal decides.
    void saverActiveChanged(bool active) { setFlag(m_saverActive, active); }
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        // The signal carries whichever properties changed. Without the contains() test, a change
        // of some other property would read a missing value as false and clear m_locked.
        if (interface == kSessionInterface && changed.contains(QStringLiteral("LockedHint")))
            setFlag(m_locked, changed.value(QStringLiteral("LockedHint")).toBool());
    }

private:
    bool m_watching = false;
    bool m_warned = false;
    bool m_asleep = false;
    // Kept apart from m_saverActive because the two have different senders: if the saver ends
    // while this is still set, the hold stays.
    bool m_locked = false;
    bool m_saverActive = false;
};

} // namespace

std::unique_ptr<HoldSource> MakeLockHoldSource()
{
    return std::make_unique<LockHoldSource>();
}

#include "hold_locked.moc"
