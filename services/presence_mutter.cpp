// SPDX-License-Identifier: MIT
#include "PresenceBackends.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace
{

const QString Service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString Path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString Interface = QStringLiteral("org.gnome.Mutter.IdleMonitor");

/** GNOME's idle monitor: an idle watch at the away time, and after it fired a user-active watch,
 *  both answered by its WatchFired signal. Nothing is waited for: every call is answered through the
 *  event loop. */
class MutterPresenceSource final : public PresenceBackendBase
{
    Q_OBJECT

public:
    MutterPresenceSource()
        : m_bus(QDBusConnection::sessionBus())
    {
    }

    QString name() const override { return QStringLiteral("GNOME's idle monitor"); }

protected:
    bool probe() override
    {
        if (m_probed)
            return m_ok;
        m_probed = true;
        if (!m_bus.isConnected())
            return false;
        m_bus.connect(Service, Path, Interface, QStringLiteral("WatchFired"), this, SLOT(watchFired(quint32)));
        // GNOME Shell gone (it restarts on X11, or the session ends): the next back-end takes over.
        auto* gone = new QDBusServiceWatcher(Service, m_bus, QDBusServiceWatcher::WatchForUnregistration, this);
        connect(gone, &QDBusServiceWatcher::serviceUnregistered, this, [this] { failed(); });
        m_ok = true;
        return true;
    }

    void start(std::int64_t ms) override
    {
        call(QStringLiteral("AddIdleWatch"), {QVariant::fromValue(quint64(ms))}, [this](quint32 id) {
            m_idleWatch = id;
            // Idle past the time already: the watch fires at the next stretch only.
            askIdleTime([this](quint64 idle) {
                if (std::int64_t(idle) >= awayAfterMs())
                    userLeft();
            });
        });
    }

    void stop() override
    {
        ++m_epoch;
        for (quint32* id : {&m_idleWatch, &m_activeWatch}) {
            if (*id)
                call(QStringLiteral("RemoveWatch"), {QVariant::fromValue(*id)}, nullptr);
            *id = 0;
        }
    }

private slots:
    void watchFired(quint32 id)
    {
        if (id == 0)
            return;
        if (id == m_idleWatch && !away())
            userLeft();
        else if (id == m_activeWatch && away()) {
            // A user-active watch fires once and is gone.
            m_activeWatch = 0;
            cameBack();
        }
    }

private:
    void userLeft()
    {
        wentAway();
        call(QStringLiteral("AddUserActiveWatch"), {}, [this](quint32 id) {
            m_activeWatch = id;
            // Input between the idle watch and this one: the idle time is below the away time.
            askIdleTime([this](quint64 idle) {
                if (away() && std::int64_t(idle) < awayAfterMs()) {
                    call(QStringLiteral("RemoveWatch"), {QVariant::fromValue(m_activeWatch)}, nullptr);
                    m_activeWatch = 0;
                    cameBack();
                }
            });
        });
    }

    void askIdleTime(std::function<void(quint64)> then)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetIdletime"));
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, 5000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, watcher, then, epoch = m_epoch] {
                    watcher->deleteLater();
                    const QDBusPendingReply<quint64> reply = *watcher;
                    if (epoch != m_epoch)
                        return;
                    if (reply.isError())
                        answerFailed(reply.error());
                    else
                        then(reply.value());
                });
    }

    void call(const QString& method, const QVariantList& args, std::function<void(quint32)> then)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Interface, method);
        message.setArguments(args);
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, 5000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, watcher, then, epoch = m_epoch] {
                    watcher->deleteLater();
                    if (watcher->isError()) {
                        if (then)
                            answerFailed(watcher->error());
                        return;
                    }
                    if (!then)
                        return;
                    const QDBusPendingReply<quint32> reply = *watcher;
                    if (epoch != m_epoch) {
                        // Watching was stopped or changed meanwhile: the new watch is not wanted.
                        call(QStringLiteral("RemoveWatch"), {QVariant::fromValue(reply.value())}, nullptr);
                        return;
                    }
                    then(reply.value());
                });
    }

    void answerFailed(const QDBusError& error)
    {
        // No monitor on this bus; a late answer (a busy shell) is no reason to give up.
        if (error.type() != QDBusError::NoReply && error.type() != QDBusError::Timeout)
            failed();
    }

    QDBusConnection m_bus;
    quint32 m_idleWatch = 0;
    quint32 m_activeWatch = 0;
    std::uint64_t m_epoch = 0;
    bool m_probed = false;
    bool m_ok = false;
};

} // namespace

std::unique_ptr<PresenceSource> MakeMutterPresenceSource()
{
    return std::make_unique<MutterPresenceSource>();
}

#include "presence_mutter.moc"
