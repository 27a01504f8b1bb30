// SPDX-License-Identifier: MIT
#include "IdleBackends.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace
{

/** GNOME's idle monitor, asked over the session bus without waiting for its answer: each reading
 *  is the answer to the previous asking, at most a second old at the rate it is read. */
class MutterIdleSource final : public IdleSource
{
public:
    ~MutterIdleSource() override { delete m_pending; }

    std::optional<std::int64_t> idleMs() override
    {
        if (m_failed)
            return std::nullopt;
        if (!m_pending)
            ask();
        return m_last;
    }

    bool available() override { return !m_failed; }

private:
    void ask()
    {
        // The bus is first reached here, so a program that never reads the idle time never connects.
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            m_failed = true;
            return;
        }
        QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                           QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                           QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
        m_pending = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000));
        QObject::connect(m_pending, &QDBusPendingCallWatcher::finished, m_pending, [this](QDBusPendingCallWatcher* w) {
            const QDBusPendingReply<quint64> reply = *w;
            if (reply.isError()) {
                m_last.reset();
                // No GNOME idle monitor on this bus: no readings will come, and none are asked again.
                // Anything else (a late answer) is asked again at the next reading.
                switch (reply.error().type()) {
                case QDBusError::ServiceUnknown:
                case QDBusError::UnknownObject:
                case QDBusError::UnknownInterface:
                case QDBusError::UnknownMethod:
                case QDBusError::AccessDenied:
                    m_failed = true;
                    break;
                default:
                    break;
                }
            } else {
                m_last = static_cast<std::int64_t>(reply.value());
            }
            m_pending = nullptr;
            w->deleteLater();
        });
    }

    QDBusPendingCallWatcher* m_pending = nullptr;
    std::optional<std::int64_t> m_last;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<IdleSource> MakeMutterIdleSource()
{
    return std::make_unique<MutterIdleSource>();
}
