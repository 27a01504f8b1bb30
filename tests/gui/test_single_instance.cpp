// SPDX-License-Identifier: MIT
#include "services/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{

class SingleInstanceGuard : public ::testing::Test
{
protected:
    QString prefs(const QString& name) const { return m_home.filePath(name); }

    // Lets the holder's event loop run until it has been asked `times` times, or a generous while.
    void deliver(const int& count, int times) const
    {
        QDeadlineTimer deadline(10s);
        while (count < times && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
};

TEST_F(SingleInstanceGuard, ALaterStartWithTheSameFileAsksTheFirstToComeForward)
{
    SingleInstance first(prefs(QStringLiteral("TovraAlarm.INI")), m_runtime.path());
    int asked = 0;
    first.onActivate = [&asked] { ++asked; };
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);

    for (int start = 1; start <= 2; ++start) {
        SingleInstance later(prefs(QStringLiteral("TovraAlarm.INI")), m_runtime.path());
        EXPECT_EQ(later.claim(), SingleInstance::Claim::Forwarded);
        deliver(asked, start);
        EXPECT_EQ(asked, start);
    }
}

TEST_F(SingleInstanceGuard, TheSameFileSpelledAnotherWayIsTheSameProgramAndAnotherFileIsNot)
{
    ASSERT_TRUE(QDir(m_home.path()).mkdir(QStringLiteral("sub")));
    const QString file = prefs(QStringLiteral("TovraAlarm.INI"));
    const QString spelledOtherwise = prefs(QStringLiteral("sub/../sub/./../TovraAlarm.INI"));
    ASSERT_TRUE(QFile::link(m_home.path(), prefs(QStringLiteral("sub/link"))));
    const QString throughLink = prefs(QStringLiteral("sub/link/TovraAlarm.INI"));

    SingleInstance first(file, m_runtime.path());
    EXPECT_EQ(SingleInstance(spelledOtherwise, m_runtime.path()).lockPath(), first.lockPath());
    EXPECT_EQ(SingleInstance(throughLink, m_runtime.path()).lockPath(), first.lockPath());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);

    SingleInstance other(prefs(QStringLiteral("Other.INI")), m_runtime.path());
    EXPECT_NE(other.lockPath(), first.lockPath());
    EXPECT_NE(other.socketPath(), first.socketPath());
    EXPECT_EQ(other.claim(), SingleInstance::Claim::First);
}

TEST_F(SingleInstanceGuard, ALockAndSocketLeftByAProgramThatDiedDoNotBlockTheNextStart)
{
    const QString file = prefs(QStringLiteral("TovraAlarm.INI"));
    const SingleInstance names(file, m_runtime.path());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Dies holding the lock, as a crash would, with a socket file left behind.
        QLockFile lock(names.lockPath());
        const bool locked = lock.tryLock(0);
        QFile socket(names.socketPath());
        const bool made = socket.open(QIODevice::WriteOnly);
        ::_exit(locked && made ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(names.lockPath()));

    SingleInstance next(file, m_runtime.path());
    int asked = 0;
    next.onActivate = [&asked] { ++asked; };
    ASSERT_EQ(next.claim(), SingleInstance::Claim::First);
    EXPECT_TRUE(next.problem().isEmpty()) << next.problem().toStdString();
    // It listens where the dead one left its socket.
    SingleInstance later(file, m_runtime.path());
    EXPECT_EQ(later.claim(), SingleInstance::Claim::Forwarded);
    deliver(asked, 1);
    EXPECT_EQ(asked, 1);
}

TEST_F(SingleInstanceGuard, AHolderThatDoesNotAnswerIsReportedAndOneThatStoppedListeningIsWaitedFor)
{
    const QString file = prefs(QStringLiteral("TovraAlarm.INI"));
    SingleInstance first(file, m_runtime.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    first.stopListening();

    SingleInstance later(file, m_runtime.path());
    EXPECT_EQ(later.claim(200ms), SingleInstance::Claim::NoAnswer);
}

TEST_F(SingleInstanceGuard, NoRuntimeFolderMeansRunningUnguardedNotRefusing)
{
    SingleInstance guard(prefs(QStringLiteral("TovraAlarm.INI")), m_home.filePath(QStringLiteral("missing/folder")));
    EXPECT_EQ(guard.claim(), SingleInstance::Claim::First);
    EXPECT_FALSE(guard.problem().isEmpty());
}

} // namespace
