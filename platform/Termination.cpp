// SPDX-License-Identifier: MIT
#include "Termination.h"

#include "Forms.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace vcl
{

namespace
{
int g_pipe[2] = {-1, -1};
std::unique_ptr<QSocketNotifier> g_notifier;
std::function<void()> g_onRequest;
QMetaObject::Connection g_sessionConnection;
bool g_sessionEnding = false;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onSignal(int signo)
{
    // Only async-signal-safe work here: hand the signal to the event loop. The interrupted code may
    // be about to read errno, so it is put back; a full socket (EAGAIN) already holds a request
    // that the event loop has yet to see, so the byte is dropped rather than waited for.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signo);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

void dispatch()
{
    if (g_onRequest)
        RunGuarded(g_onRequest);
}
} // namespace

void InstallTerminationHandler(std::function<void()> onRequest)
{
    RemoveTerminationHandler();
    g_onRequest = std::move(onRequest);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    g_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(g_notifier.get(), &QSocketNotifier::activated, g_notifier.get(), [] {
        // Everything pending is one request.
        char buffer[256];
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
        // A logout, a service manager or `kill` sends it: nobody need be at the screen to answer a
        // box, and the exit must not wait for one.
        NoteSessionEnding();
        dispatch();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);

    // The desktop session ending: the windows close the normal way, so nothing is lost.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        g_sessionConnection = QObject::connect(app, &QGuiApplication::commitDataRequest, app,
                                               [](QSessionManager&) {
                                                   NoteSessionEnding();
                                                   dispatch();
                                               });
    }
}

bool SessionEnding()
{
    return g_sessionEnding;
}

void NoteSessionEnding()
{
    g_sessionEnding = true;
}

void RemoveTerminationHandler()
{
    for (int s : kSignals)
        ::signal(s, SIG_DFL);
    QObject::disconnect(g_sessionConnection);
    g_notifier.reset();
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    g_onRequest = nullptr;
    g_sessionEnding = false;
}

} // namespace vcl
