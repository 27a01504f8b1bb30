// SPDX-License-Identifier: MIT
// Prints what a presence source of the program tells, one line a change, with the milliseconds
// since the start:
//   presence_probe BACKEND AWAY_MS SECONDS
// BACKEND is "session" (the source this session would get, with the inhibitor checks), "xsync",
// "mutter" or "wayland". Lines: "source NAME", "away MS NAME", "back MS NAME", "unavailable MS".
#include "services/PresenceBackends.h"
#include "services/PresenceSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The module is built beside the program, not beside this probe.
    UseWaylandIdleModule(TOVRA_WAYLAND_IDLE_MODULE);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: presence_probe session|xsync|mutter|wayland AWAY_MS SECONDS\n");
        return 2;
    }
    std::unique_ptr<PresenceSource> source;
    const QString backend = args.at(1);
    if (backend == QLatin1String("session"))
        source = MakePresenceSource();
    else if (backend == QLatin1String("xsync"))
        source = MakePresenceBackend(PresenceBackend::XSync);
    else if (backend == QLatin1String("mutter"))
        source = MakePresenceBackend(PresenceBackend::GnomeMutter);
    else
        source = MakePresenceBackend(PresenceBackend::ExtIdleNotify);

    QElapsedTimer clock;
    clock.start();
    const auto say = [&](const char* what) {
        std::printf("%s %lld %s\n", what, static_cast<long long>(clock.elapsed()), qPrintable(source->name()));
        std::fflush(stdout);
    };
    source->onAway = [&] { say("away"); };
    source->onBack = [&] { say("back"); };
    source->onUnavailable = [&] { say("unavailable"); };
    if (!source->available()) {
        std::printf("unavailable 0\n");
        return 0;
    }
    std::printf("source %s\n", qPrintable(source->name()));
    std::fflush(stdout);
    source->watch(args.at(2).toLongLong());
    QTimer::singleShot(args.at(3).toInt() * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
