// SPDX-License-Identifier: MIT
#include "services/SingleInstance.h"
#include "services/ControlProtocol.h"
#include "services/WindowPlaces.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <atomic>
#include <future>
#include <stdexcept>
#include <vector>
#include <optional>

using namespace std::chrono_literals;

namespace
{

// Each test runs against two folders of its own: preference paths come from one, and locks,
// sockets and window places go into the other, so no test meets another's lock. The holder answers
// from the event loop of the test's own thread. Whatever waits for that answer therefore has to
// run on a second thread while this one keeps processing events, or both sides would wait for each
// other.
class SingleInstanceGuard : public ::testing::Test
{
protected:
    // Only joins the path. The file is not created, so the guards work from names of files that
    // need not exist.
    QString prefs(const QString& name) const { return m_home.filePath(name); }

    // Lets the holder's event loop run until it has been asked `times` times, or a generous while.
    void deliver(const int& count, int times) const
    {
        // `count` is a reference, so an increment made by a handler inside processEvents ends the
        // loop. The limit turns a missing activation into a failed expectation in the caller
        // instead of a hang.
        QDeadlineTimer deadline(10s);
        while (count < times && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // A later start's claim, made beside this thread, whose event loop meanwhile lets the holder
    // answer, as a holder in another process does.
    static SingleInstance::Claim claimAnswered(SingleInstance& later)
    {
        // The lambda holds `later` by reference, which is sound because the future is finished
        // before this function returns. launch::async matters: a deferred task would never become
        // ready under wait_for, and the loop below would not end.
        auto claim = std::async(std::launch::async, [&later] { return later.claim(); });
        while (claim.wait_for(0ms) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Also rethrows here, on the test's thread, anything the claim threw.
        return claim.get();
    }

    // As fixture members, the folders outlive the guards declared in a test body, so locks and
    // sockets are given up before their folder is removed.
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
};

TEST_F(SingleInstanceGuard, ALaterStartWithTheSameFileAsksTheFirstToComeForward)
{
    SingleInstance first(prefs(QStringLiteral("TovraAlarm.INI")), m_runtime.path());
    int asked = 0;
    first.onActivate = [&asked] { ++asked; };
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);

    // The second round shows that the holder goes on listening after serving one start. Comparing
    // with the exact round number also catches a start that activates twice.
    for (int start = 1; start <= 2; ++start) {
        SingleInstance later(prefs(QStringLiteral("TovraAlarm.INI")), m_runtime.path());
        EXPECT_EQ(claimAnswered(later), SingleInstance::Claim::Forwarded);
        // Returns at once if the activation already ran while claimAnswered was processing events.
        deliver(asked, start);
        EXPECT_EQ(asked, start);
    }
}

// A raw connection to the holder's socket, as another program could make one; -1 if refused.
int connectTo(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    // The braces above zero the whole structure, so the path copied in below is followed by a zero
    // byte and the full structure size can be passed to connect.
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and closes it.
    return fd;
}

TEST_F(SingleInstanceGuard, PeersThatStaySilentOrSayOtherThingsNeitherActivateNorBlockALaterStart)
{
    SingleInstance first(prefs(QStringLiteral("TovraAlarm.INI")), m_runtime.path());
    int asked = 0;
    first.onActivate = [&asked] { ++asked; };
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);

    // `struct` is needed because a function named stat exists as well.
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(first.socketPath()).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // 077 masks the group and other permission bits: mode 0600 leaves 0 and passes, 0660 leaves
    // 060 and fails.
    EXPECT_EQ(info.st_mode & 077, 0u) << "the socket is open to other users";

    // Stays open and sends nothing until the end of the test, so the later start has to be served
    // beside it.
    const int silent = connectTo(first.socketPath());
    ASSERT_GE(silent, 0);
    // In turn: another word, the right word without its line end, a long run without a line end,
    // and the right word with more after it. Each connection closes right after sending, so the
    // second case also shows that a closed connection does not stand in for the missing newline.
    for (const QByteArray& said : {QByteArrayLiteral("hello\n"), QByteArrayLiteral("activate"),
                                   QByteArray(200, 'a'), QByteArrayLiteral("activate now\n")}) {
        const int fd = connectTo(first.socketPath());
        ASSERT_GE(fd, 0);
        // With MSG_NOSIGNAL a holder that has already hung up makes send fail, where SIGPIPE would
        // end the whole test program.
        ASSERT_EQ(::send(fd, said.constData(), static_cast<size_t>(said.size()), MSG_NOSIGNAL), said.size());
        ::close(fd);
    }
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed time
    // in which a wrong activation could show up.
    QDeadlineTimer settle(200ms);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(asked, 0);

    // The silent peer is still connected; a real start is heard all the same.
    SingleInstance later(prefs(QStringLiteral("TovraAlarm.INI")), m_runtime.path());
    EXPECT_EQ(claimAnswered(later), SingleInstance::Claim::Forwarded);
    deliver(asked, 1);
    EXPECT_EQ(asked, 1);
    ::close(silent);
}

TEST_F(SingleInstanceGuard, TheSameFileSpelledAnotherWayIsTheSameProgramAndAnotherFileIsNot)
{
    ASSERT_TRUE(QDir(m_home.path()).mkdir(QStringLiteral("sub")));
    const QString file = prefs(QStringLiteral("TovraAlarm.INI"));
    // Goes into sub and out again twice, ending at the same file directly in the home folder.
    const QString spelledOtherwise = prefs(QStringLiteral("sub/../sub/./../TovraAlarm.INI"));
    // The link sits inside sub and points back to the home folder, so sub/link/TovraAlarm.INI is
    // the same file reached through a symbolic link.
    ASSERT_TRUE(QFile::link(m_home.path(), prefs(QStringLiteral("sub/link"))));
    const QString throughLink = prefs(QStringLiteral("sub/link/TovraAlarm.INI"));

    SingleInstance first(file, m_runtime.path());
    // Compared before any claim: the lock's name follows from the preference path and the runtime
    // folder alone.
    EXPECT_EQ(SingleInstance(spelledOtherwise, m_runtime.path()).lockPath(), first.lockPath());
    EXPECT_EQ(SingleInstance(throughLink, m_runtime.path()).lockPath(), first.lockPath());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);

    SingleInstance other(prefs(QStringLiteral("Other.INI")), m_runtime.path());
    EXPECT_NE(other.lockPath(), first.lockPath());
    EXPECT_NE(other.socketPath(), first.socketPath());
    // First is still holding its lock here, so this succeeds only because the two files have
    // separate locks.
    EXPECT_EQ(other.claim(), SingleInstance::Claim::First);
}

TEST_F(SingleInstanceGuard, ALockAndSocketLeftByAProgramThatDiedDoNotBlockTheNextStart)
{
    const QString file = prefs(QStringLiteral("TovraAlarm.INI"));
    // Never claims; it only supplies the paths the child will occupy.
    const SingleInstance names(file, m_runtime.path());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which runs no destructors. QLockFile's destructor would
    // otherwise release the lock and remove its file, and nothing stale would remain.
    if (child == 0) {
        // Dies holding the lock, as a crash would, with a socket file left behind.
        QLockFile lock(names.lockPath());
        const bool locked = lock.tryLock(0);
        QFile socket(names.socketPath());
        const bool made = socket.open(QIODevice::WriteOnly);
        ::_exit(locked && made ? 0 : 1);
    }
    int status = 0;
    // Reaping the child matters as well as its status: until then it remains as a zombie, whose
    // process id still looks alive to a check by id.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit status 0 means the child got both the lock and the file at the socket path, so what
    // follows really tests leftovers.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(names.lockPath()));

    SingleInstance next(file, m_runtime.path());
    int asked = 0;
    next.onActivate = [&asked] { ++asked; };
    ASSERT_EQ(next.claim(), SingleInstance::Claim::First);
    // First alone would not prove much, since a guard that cannot work also reports First, with a
    // problem set.
    EXPECT_TRUE(next.problem().isEmpty()) << next.problem().toStdString();
    // It listens where the dead one left its socket.
    SingleInstance later(file, m_runtime.path());
    EXPECT_EQ(claimAnswered(later), SingleInstance::Claim::Forwarded);
    deliver(asked, 1);
    EXPECT_EQ(asked, 1);
}

TEST_F(SingleInstanceGuard, AHolderThatDoesNotAnswerIsReportedAndOneThatStoppedListeningIsWaitedFor)
{
    const QString file = prefs(QStringLiteral("TovraAlarm.INI"));
    SingleInstance first(file, m_runtime.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    // The lock stays held while nothing listens, so a later start can neither become the first nor
    // get through.
    first.stopListening();

    SingleInstance later(file, m_runtime.path());
    // Called directly on this thread, since no holder has an answer to give. The short limit keeps
    // the test from sitting out the default wait.
    EXPECT_EQ(later.claim(200ms), SingleInstance::Claim::NoAnswer);
}

TEST_F(SingleInstanceGuard, NoRuntimeFolderMeansRunningUnguardedNotRefusing)
{
    // Neither level of this path exists, so there is no place for a lock or a socket.
    SingleInstance guard(prefs(QStringLiteral("TovraAlarm.INI")), m_home.filePath(QStringLiteral("missing/folder")));
    EXPECT_EQ(guard.claim(), SingleInstance::Claim::First);
    EXPECT_FALSE(guard.problem().isEmpty());
}

} // namespace

namespace
{
// Sends `said` on a connection of its own, beside the holder's event loop, and reads until the
// holder closes or a second has passed: what a command line would hear.
QByteArray exchange(const QString& socketPath, const QByteArray& said)
{
    auto heard = std::async(std::launch::async, [socketPath, said] {
        const int fd = connectTo(socketPath);
        if (fd < 0)
            return QByteArrayLiteral("<no connection>");
        ::send(fd, said.constData(), static_cast<size_t>(said.size()), MSG_NOSIGNAL);
        // One second for each recv, not for the exchange as a whole. A timeout makes recv return
        // -1 and a close makes it return 0; both end the loop and keep what was heard so far.
        timeval wait{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        QByteArray answer;
        char buffer[256];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, n);
        ::close(fd);
        return answer;
    });
    while (heard.wait_for(0ms) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return heard.get();
}
} // namespace

TEST_F(SingleInstanceGuard, CommandsAreAnsweredOnceAndMalformedUnknownOrLongOnesAreRefusedWithoutTheHandler)
{
    SingleInstance first(prefs(QStringLiteral("TovraAlarm.INI")), m_runtime.path());
    // Filled by the handler on this thread while exchange processes events, so it needs no
    // locking.
    std::vector<control::Request> handled;
    first.onRequest = [&handled](const control::Request& request) -> SingleInstance::ControlAnswer {
        handled.push_back(request);
        // The request is recorded before the throw, so a postpone counts as handled even though
        // its answer is the exception's text behind "error".
        if (request.kind == control::Request::Kind::Postpone)
            throw std::runtime_error("no alarm to postpone");
        return {control::OkAnswer(QStringLiteral("Next alarm 3:15pm, in 12:40"))};
    };
    int activated = 0;
    first.onActivate = [&activated] { ++activated; };
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);

    struct Case
    {
        QByteArray said;
        QByteArray answer;
        bool handled;
    };
    // The handler gives one fixed answer, so status and pause read alike. The run of 200 letters
    // has no newline, so it must be refused without waiting for the line to end. The padded status
    // is a valid command of 121 bytes, refused for its length alone.
    const Case cases[] = {
        {"tovra-alarm/1 status\n", "ok Next alarm 3:15pm, in 12:40\n", true},
        {"tovra-alarm/1 pause 30\n", "ok Next alarm 3:15pm, in 12:40\n", true},
        {"tovra-alarm/1 postpone 5\n", "error no alarm to postpone\n", true},
        {"tovra-alarm/1 sing\n", "error unknown command 'sing'\n", false},
        {"tovra-alarm/9 status\n", "error protocol tovra-alarm/9 is not spoken here; this program speaks tovra-alarm/1\n",
         false},
        {"hello\n", "error malformed request\n", false},
        {"\n", "error malformed request\n", false},
        {QByteArray(200, 'a'), "error request too long\n", false},
        {"tovra-alarm/1 status" + QByteArray(100, ' ') + "\n", "error request too long\n", false},
        // The start's own request keeps its own answer.
        {"activate\n", "ok\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said.left(40).toStdString());
        // The difference is taken per case, so each row shows whether its own request reached the
        // handler.
        const std::size_t before = handled.size();
        EXPECT_EQ(exchange(first.socketPath(), c.said), c.answer);
        EXPECT_EQ(handled.size() - before, c.handled ? 1u : 0u);
    }
    // Only the activate row may come forward; none of the refused lines did.
    EXPECT_EQ(activated, 1);

    // The command line's own side reads the same answers, and says when nothing runs.
    SingleInstance client(prefs(QStringLiteral("TovraAlarm.INI")), m_runtime.path());
    // Written on the second thread and read only after asked.get(), which orders the two accesses.
    QByteArray heard;
    auto asked = std::async(std::launch::async, [&] {
        return client.ask(control::RequestLine({control::Request::Kind::Status, 0}), [&heard](const QByteArray& line) {
            heard = line;
            // False ends the asking after the first line.
            return false;
        });
    });
    while (asked.wait_for(0ms) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(asked.get(), SingleInstance::Asked::Answered);
    EXPECT_EQ(heard, "ok Next alarm 3:15pm, in 12:40\n");
    SingleInstance nobody(prefs(QStringLiteral("Other.INI")), m_runtime.path());
    // Nothing has claimed Other.INI, so no event loop has to answer and the call can be made
    // directly.
    EXPECT_EQ(nobody.ask("tovra-alarm/1 status\n", [](const QByteArray&) { return false; }),
              SingleInstance::Asked::NoProgram);
}

TEST_F(SingleInstanceGuard, AFollowerHearsEachPublishedLineUntilItLeaves)
{
    SingleInstance first(prefs(QStringLiteral("TovraAlarm.INI")), m_runtime.path());
    first.onRequest = [](const control::Request& request) -> SingleInstance::ControlAnswer {
        // The second value keeps the connection open after the answer, here only for a follow
        // request. The answer itself is the follower's first line, n 0.
        return {control::OkAnswer(QStringLiteral("{\"n\":0}")), request.kind == control::Request::Kind::Follow};
    };
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);

    SingleInstance client(prefs(QStringLiteral("TovraAlarm.INI")), m_runtime.path());
    std::vector<QByteArray> lines;
    // Raised on the client's thread and read by the loop below, hence atomic. `lines` is read only
    // after the client has finished.
    std::atomic<int> count = 0;
    auto asked = std::async(std::launch::async, [&] {
        return client.ask(control::RequestLine({control::Request::Kind::Follow, 0}), [&](const QByteArray& line) {
            lines.push_back(line);
            return ++count < 3;
        });
    });
    QDeadlineTimer deadline(10s);
    // Each line is published only after the previous one was heard. The answer raises count to 1
    // and n 1 goes out; count 2 sends n 2; at count 3 the client's callback returns false and it
    // leaves. Publishing earlier could come before the follower is known to the holder.
    for (int published = 0; count < 3 && !deadline.hasExpired();) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (count > published) {
            ++published;
            first.publish(control::OkAnswer(QStringLiteral("{\"n\":%1}").arg(published)));
        }
    }
    ASSERT_EQ(asked.get(), SingleInstance::Asked::Answered);
    EXPECT_EQ(lines, (std::vector<QByteArray>{"ok {\"n\":0}\n", "ok {\"n\":1}\n", "ok {\"n\":2}\n"}));
    // The follower has gone: publishing to nobody neither blocks nor fails.
    QDeadlineTimer settle(200ms);
    // Gives the holder's event loop time to notice the closed connection before the last publish.
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    first.publish(control::OkAnswer(QStringLiteral("{\"n\":3}")));
}

// --- where the other programs' clock windows are ------------------------------------------------

TEST(FreePlace, StepsAWindowOnTopOfAnotherBelowItThenAboveThenAside)
{
    const QRect screen(0, 0, 1280, 1024);
    const QSize window(100, 60);
    const auto at = [&window](int x, int y) { return QRect(QPoint(x, y), window); };
    // The window is 100 by 60, so a step down from y 400 gives 460, then 520. The step starts from
    // the wanted place, not from the neighbour's: one at (403, 397) still leads to 460. At y 964
    // the window already ends at 1024, the screen's height, so it goes up to 904. A 200 by 120
    // screen has two columns of two places, and with no free place the wanted one comes back
    // unchanged.
    const struct
    {
        const char* what;
        QRect wanted;
        QList<QRect> taken;
        QRect screen;
        QRect expected;
    } cases[] = {
        {"nobody there", at(400, 400), {}, screen, at(400, 400)},
        {"the same place", at(400, 400), {at(400, 400)}, screen, at(400, 460)},
        {"a few pixels off", at(400, 400), {at(403, 397)}, screen, at(400, 460)},
        {"half a window aside is beside", at(400, 400), {at(450, 400), at(400, 430)}, screen, at(400, 400)},
        {"two there", at(400, 400), {at(400, 400), at(400, 460)}, screen, at(400, 520)},
        {"at the bottom: above", at(400, 964), {at(400, 964)}, screen, at(400, 904)},
        {"a full column: the next", at(0, 0), {at(0, 0), at(0, 60)}, QRect(0, 0, 200, 120), at(100, 0)},
        {"at the right: the column left", at(100, 0), {at(100, 0), at(100, 60)}, QRect(0, 0, 200, 120), at(0, 0)},
        {"no room anywhere", at(0, 0), {at(0, 0)}, QRect(0, 0, 100, 60), at(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FreePlace(c.wanted, c.taken, c.screen), c.expected);
    }
}

// The frame is the window manager's answer, a wait at start: a program alone never asks for it.
TEST_F(SingleInstanceGuard, TheFrameIsAskedOnlyWhenAnotherWindowIsThere)
{
    const QRect screen(0, 0, 1280, 1024);
    const QRect near(400, 400, 89, 51);
    const QRect frame(400, 400, 91, 70);
    int framesAsked = 0;
    // Counts its calls, so the test can tell whether the costly question was put at all.
    const auto askFrame = [&] { ++framesAsked; return frame; };
    const auto askScreen = [&] { return screen; };

    SingleInstance first(prefs(QStringLiteral("TovraAlarm.INI")), m_runtime.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    WindowPlaces firstPlaces(first.lockPath());
    // With no neighbour the wanted rectangle comes back as it was, in its inner size of 89 by 51.
    EXPECT_EQ(firstPlaces.claim(near, askFrame, askScreen), near);
    EXPECT_EQ(framesAsked, 0);

    // The second sees the first's inner size until the first publishes its frame, and steps
    // aside by its own frame.
    SingleInstance second(prefs(QStringLiteral("other.ini")), m_runtime.path());
    ASSERT_EQ(second.claim(), SingleInstance::Claim::First);
    WindowPlaces secondPlaces(second.lockPath());
    // The step is the second's own frame height of 70, from y 400 to 470, not the 51 of the
    // neighbour's inner size.
    EXPECT_EQ(secondPlaces.claim(near, askFrame, askScreen), frame.translated(0, 70));
    EXPECT_EQ(framesAsked, 1);
    // The first sees the second's place in frame size, so claiming has also published it, and its
    // own place is not listed.
    EXPECT_EQ(firstPlaces.others(), QList<QRect>{frame.translated(0, 70)});
}

TEST_F(SingleInstanceGuard, APlaceCountsWhileItsProgramRunsAndALaterStartStepsAside)
{
    const QRect screen(0, 0, 1280, 1024);
    const QRect designed(400, 400, 100, 60);
    // Optionals let the test end the first program midway, while the second goes on.
    std::optional<SingleInstance> first(std::in_place, prefs(QStringLiteral("TovraAlarm.INI")), m_runtime.path());
    ASSERT_EQ(first->claim(), SingleInstance::Claim::First);
    std::optional<WindowPlaces> firstPlaces(std::in_place, first->lockPath());
    EXPECT_EQ(firstPlaces->claim(designed, screen), designed);

    // One that was killed left its place and its lock, which nobody holds now.
    const QString dead = m_runtime.filePath(QStringLiteral("tovra-alarm-0123456789abcdef"));
    // The numbers are the place one step below the designed one, exactly where the second should
    // go. If this leftover counted, the second would land at y 520 instead of 460.
    for (const char* suffix : {".lock", ".place"}) {
        QFile file(dead + QLatin1String(suffix));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("400 460 100 60\n");
    }

    SingleInstance second(prefs(QStringLiteral("other.ini")), m_runtime.path());
    ASSERT_EQ(second.claim(), SingleInstance::Claim::First);
    WindowPlaces secondPlaces(second.lockPath());
    // Only the living first is listed, though the dead one's files lie in the same folder.
    EXPECT_EQ(secondPlaces.others(), QList<QRect>{designed});
    EXPECT_EQ(secondPlaces.claim(designed, screen), designed.translated(0, 60));
    EXPECT_EQ(firstPlaces->others(), QList<QRect>{designed.translated(0, 60)});

    // The first moved by the user, then ended: its place is free.
    firstPlaces->publish(QRect(10, 10, 100, 60));
    // One rectangle, not two: the new place has replaced the old one.
    EXPECT_EQ(secondPlaces.others(), QList<QRect>{QRect(10, 10, 100, 60)});
    // Kept now, because the object that knows the path is gone when the file is checked.
    const QString firstFile = firstPlaces->placePath();
    // The places go before the guard whose lock path they were built on, the reverse of their
    // creation.
    firstPlaces.reset();
    first.reset();
    EXPECT_TRUE(secondPlaces.others().isEmpty());
    EXPECT_FALSE(QFile::exists(firstFile));
}
