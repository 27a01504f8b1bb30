// SPDX-License-Identifier: MIT
// Prints what an idle source of the program reads: "none", or the milliseconds idle.
//   idle_probe                    the source chosen for this display
//   idle_probe --mutter [VALUE]   GNOME's idle monitor over the session bus; with VALUE, this probe
//                                 first serves a stand-in monitor that answers VALUE
#include "services/IdleBackends.h"
#include "services/IdleTime.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QObject>

#include <cstdio>

namespace
{

class StandInIdleMonitor : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")

public:
    explicit StandInIdleMonitor(quint64 value)
        : m_value(value)
    {
    }

public slots:
    quint64 GetIdletime() { return m_value; }

private:
    quint64 m_value;
};

void print(const std::optional<std::int64_t>& idle)
{
    if (idle)
        std::printf("%lld\n", static_cast<long long>(*idle));
    else
        std::printf("none\n");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.value(1) != QLatin1String("--mutter")) {
        print(MakeIdleSource()->idleMs());
        return 0;
    }

    std::unique_ptr<StandInIdleMonitor> monitor;
    if (args.size() > 2) {
        monitor = std::make_unique<StandInIdleMonitor>(args.at(2).toULongLong());
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.registerObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), monitor.get(),
                                QDBusConnection::ExportAllSlots) ||
            !bus.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor"))) {
            std::fprintf(stderr, "cannot serve the stand-in monitor\n");
            return 2;
        }
    }
    // The first reading only asks; the answer comes through the event loop.
    const std::unique_ptr<IdleSource> source = MakeMutterIdleSource();
    print(source->idleMs());
    const QDeadlineTimer deadline(5000);
    std::optional<std::int64_t> idle;
    while (!deadline.hasExpired() && source->available() && !idle) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        idle = source->idleMs();
    }
    print(idle);
    std::printf("%s\n", source->available() ? "available" : "unavailable");
    return 0;
}

#include "idle_probe.moc"
