// SPDX-License-Identifier: MIT
#include "HeadsUpNotice.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

HeadsUpNotice::~HeadsUpNotice() = default;

bool HeadsUpAsNotice(const QString& platformName)
{
    return platformName.startsWith(QLatin1String("wayland"));
}

namespace
{
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kPostponeKey = QStringLiteral("postpone-5");

/** One notification at a time. Notify answers later with the notification's id: what is asked
 *  meanwhile (a new text, the close) is kept and sent once the id is known. */
class DesktopHeadsUpNotice final : public QObject, public HeadsUpNotice
{
    Q_OBJECT

public:
    ~DesktopHeadsUpNotice() override { close(); }

    void show(const QString& text) override
    {
        m_wanted = text;
        if (!m_waiting && text != m_sent)
            notify();
    }

    void close() override
    {
        m_wanted.reset();
        if (m_waiting)
            return; // closed once Notify has answered with the id
        if (m_id != 0) {
            QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("CloseNotification"));
            call << m_id;
            QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
        }
        m_id = 0;
        m_sent.clear();
    }

private slots:
    void actionInvoked(uint id, const QString& key)
    {
        if (id != 0 && id == m_id && key == kPostponeKey && onPostpone)
            onPostpone();
    }

    void notificationClosed(uint id, uint)
    {
        // Closed by the user or the server: not shown again for the same text.
        if (id != 0 && id == m_id)
            m_id = 0;
    }

private:
    void notify()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            warnOnce(QStringLiteral("no D-Bus session bus"));
            return;
        }
        // The signals are followed from the first notice on: a heads-up that is off costs nothing.
        if (!m_following) {
            m_following = true;
            bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                        SLOT(actionInvoked(uint, QString)));
            bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                        SLOT(notificationClosed(uint, uint)));
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tovra-alarm"));
        // No expiry of its own: it is closed when the alarm fires or is no longer due.
        call << QStringLiteral("Tovra Alarm") << m_id << QString() << QStringLiteral("Tovra Alarm") << *m_wanted
             << QStringList{kPostponeKey, QCoreApplication::translate("HeadsUpNotice", "Postpone 5 minutes")} << hints << 0;
        m_sent = *m_wanted;
        m_waiting = true;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            m_waiting = false;
            const QDBusPendingReply<uint> reply = *w;
            if (reply.isError()) {
                warnOnce(reply.error().message());
                m_id = 0;
            } else {
                m_id = reply.value();
            }
            if (!m_wanted)
                close();
            else if (*m_wanted != m_sent && !reply.isError())
                notify();
        });
    }

    void warnOnce(const QString& why)
    {
        if (m_warned)
            return;
        m_warned = true;
        qWarning("Tovra Alarm: the heads-up cannot be shown as a notification (%s)", qUtf8Printable(why));
    }

    uint m_id = 0;
    bool m_waiting = false;
    bool m_warned = false;
    bool m_following = false;
    QString m_sent;
    std::optional<QString> m_wanted;
};
} // namespace

std::unique_ptr<HeadsUpNotice> MakeDesktopHeadsUpNotice()
{
    return std::make_unique<DesktopHeadsUpNotice>();
}

#include "HeadsUpNotice.moc"
