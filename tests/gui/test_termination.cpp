// SPDX-License-Identifier: MIT
// The termination handler: a signal becomes one request on the event loop, and the handler itself
// neither blocks nor changes errno under the interrupted code.
#include "platform/Termination.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using namespace vcl;

namespace
{

struct HandlerGuard
{
    ~HandlerGuard() { RemoveTerminationHandler(); }
};

TEST(TerminationHandler, SignalsBecomeARequestOnTheEventLoop)
{
    HandlerGuard guard;
    int requests = 0;
    InstallTerminationHandler([&requests] { ++requests; });
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const int before = requests;
        ::raise(sig);
        EXPECT_EQ(requests, before) << "run inside the signal handler";
        QElapsedTimer waited;
        waited.start();
        while (requests == before && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_GT(requests, before);
        EXPECT_TRUE(SessionEnding()) << "nobody may be there to answer a box";
    }
}

// Runs `body` in a child process and gives its exit status; a child that does not end within ten
// seconds is killed and gives -1, so that a handler that blocks fails the test instead of hanging it.
int runInChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -2;
    if (child == 0)
        ::_exit(body());
    int status = 0;
    pid_t done = 0;
    QElapsedTimer waited;
    waited.start();
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && waited.elapsed() < 10000)
        ::usleep(10000);
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool waitForRequest(const int& requests, int before)
{
    QElapsedTimer waited;
    waited.start();
    while (requests == before && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return requests > before;
}

// Signals that come faster than the event loop reads them fill the socket: the handler must then
// drop the byte instead of blocking, and leave errno as the interrupted call set it. After the
// flood the socket is drained, so a later signal is still seen.
TEST(TerminationHandler, AFloodOfSignalsNeitherBlocksNorChangesErrno_And_LaterSignalsAreStillSeen)
{
    const int status = runInChild([] {
        int requests = 0;
        InstallTerminationHandler([&requests] { ++requests; });
        for (int i = 0; i < 20000; ++i) {
            errno = EDOM;
            ::raise(SIGTERM);
            if (errno != EDOM)
                return 3;
        }
        if (!waitForRequest(requests, 0))
            return 4;
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const int before = requests;
        ::raise(SIGHUP);
        return waitForRequest(requests, before) ? 0 : 5;
    });
    EXPECT_NE(status, -1) << "the signal handler blocked on a full socket";
    EXPECT_NE(status, 3) << "the signal handler changed errno";
    EXPECT_NE(status, 4) << "no request came from the flood";
    EXPECT_NE(status, 5) << "a signal after the flood was not seen";
    EXPECT_EQ(status, 0);
}

} // namespace
