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

namespace
{
// These names are shared by connect and disconnect in watch(): a disconnect only takes effect when
// it repeats the service, path, interface, signal and slot of its connect.
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGnomeNamespace = QStringLiteral("org.gnome.desktop.notifications");
const QString kShowBanners = QStringLiteral("show-banners");
const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

/** A value the portal sends, unwrapped: older portals answer Read with a variant in a variant. */
QVariant unwrap(QVariant value)
{
    // Each pass takes off one wrapper, so false inside two variants comes out as false after two
    // passes, and a plain bool or an invalid value passes through untouched. The exact type check
    // keeps the loop to real QDBusVariant values.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

/** The desktop's do-not-disturb on the session bus: GNOME's show-banners through the settings
 *  portal, and the Inhibited property of the notification server (KDE's), each with its change
 *  signal. */
class DoNotDisturbHoldSource final : public QObject, public HoldSource
{
    Q_OBJECT

public:
    // The slot's argument type is looked up by name when the signal is connected.
    DoNotDisturbHoldSource() { qRegisterMetaType<QDBusVariant>(); }
    // Does nothing if the source is not being watched, since watch() returns early when the state
    // is unchanged.
    ~DoNotDisturbHoldSource() override { watch(false, {}); }

    void watch(bool on, const QStringList&) override
    {
        // A repeated call must stop here, or the signals would be connected twice and the values
        // asked for again.
        if (on == m_watching)
            return;
        m_watching = on;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            if (on && !m_warned)
                qWarning("Tovra Alarm: no D-Bus session bus to tell do not disturb by; alarms are not held for it");
            m_warned = true;
            return;
        }
        const QString changed = QStringLiteral("PropertiesChanged");
        if (!on) {
            bus.disconnect(kPortal, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                           SLOT(settingChanged(QString, QString, QDBusVariant)));
            bus.disconnect(kNotifications, kNotificationsPath, kProperties, changed, this,
                           SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
            // Both flags are cleared so that reason() is empty while unwatched and nothing stale
            // remains for the next watch.
            m_bannersOff = m_inhibited = false;
            return;
        }
        // The signals are connected before the current values are read, so a change made between
        // the two steps is not missed.
        bus.connect(kPortal, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                    SLOT(settingChanged(QString, QString, QDBusVariant)));
        bus.connect(kNotifications, kNotificationsPath, kProperties, changed, this,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        // What stands already, asked once and answered later; a desktop without one answers an error.
        QDBusMessage read = QDBusMessage::createMethodCall(kPortal, kPortalPath, kPortalSettings, QStringLiteral("Read"));
        read << kGnomeNamespace << kShowBanners;
        // The setting has the opposite sense: show-banners false sets m_bannersOff to true. An
        // invalid value also converts to false, so without the isValid() check it would count as
        // do not disturb.
        ask(read, [this](const QVariant& v) { setFlag(m_bannersOff, v.isValid() && !v.toBool()); });
        QDBusMessage get = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath, kProperties, QStringLiteral("Get"));
        get << kNotifications << QStringLiteral("Inhibited");
        ask(get, [this](const QVariant& v) { setFlag(m_inhibited, v.toBool()); });
    }

    QString reason() const override
    {
        // Either flag is enough. QT_TRANSLATE_NOOP only marks the text for translation; the string
        // is returned untranslated.
        return m_bannersOff || m_inhibited ? QStringLiteral(QT_TRANSLATE_NOOP("HoldSource", "do not disturb")) : QString();
    }

    // Tells only that there is a session bus, not that the portal or a notification server answers
    // on it.
    bool available() const override { return QDBusConnection::sessionBus().isConnected(); }

private slots:
    void settingChanged(const QString& space, const QString& key, const QDBusVariant& value)
    {
        // The portal sends this signal for other settings too, so both namespace and key must
        // match.
        if (space == kGnomeNamespace && key == kShowBanners)
            setFlag(m_bannersOff, !unwrap(value.variant()).toBool());
    }
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        // The map holds only what changed. Without the contains() check, news of another property
        // would read as false and clear m_inhibited.
        if (interface == kNotifications && changed.contains(QStringLiteral("Inhibited")))
            setFlag(m_inhibited, unwrap(changed.value(QStringLiteral("Inhibited"))).toBool());
    }

private:
    // Sends the call without blocking and passes the unwrapped first argument of the reply to
    // `then`. The watcher is a child of this object, which is also the connection's context, so
    // `then` cannot run after the source is destroyed.
    template<class F> void ask(const QDBusMessage& call, F then)
    {
        auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, [this, then](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusMessage reply = w->reply();
            // A reply that arrives while unwatched is dropped, as it would set a flag that
            // watch(false) has cleared. An error or an empty reply leaves the flag as it was.
            if (m_watching && reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                then(unwrap(reply.arguments().constFirst()));
        });
    }

    bool m_watching = false;
    // Outlives a watch(false), so the missing bus is logged at most once per source.
    bool m_warned = false;
    bool m_bannersOff = false;
    bool m_inhibited = false;
};

} // namespace

std::unique_ptr<HoldSource> MakeDoNotDisturbHoldSource()
{
    return std::make_unique<DoNotDisturbHoldSource>();
}

#include "hold_donotdisturb.moc"
