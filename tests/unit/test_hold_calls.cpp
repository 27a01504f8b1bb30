// SPDX-License-Identifier: MIT
// The call hold against a private PulseAudio server (a null sink and a null source on a socket of
// its own) with parecord's capture streams, and a stand-in camera file that another process holds.
#include "services/HoldSources.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace
{
/** Runs the event loop until `done` or `ms` have passed. */
template<class F> bool waitFor(F done, int ms = 5000)
{
    // A false predicate makes this a fixed pause. The tests need that to show that something does
    // not happen, since an absence has no event to wait for.
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// Each test gets a sound server of its own. PULSE_SERVER is set in this process, so the source
// under test and the parecord child, which inherits the environment, both talk to that server and
// not to the user's.
class CallHold : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("parecord")).isEmpty())
            GTEST_SKIP() << "pulseaudio and parecord are needed (scripts/install-deps)";
        ASSERT_TRUE(m_dir.isValid());
        m_socket = m_dir.filePath(QStringLiteral("native"));
        // Only the server gets this environment. Home, runtime and state folders all lie in the
        // temporary folder, which keeps its files apart from those of a server the user may be
        // running.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With -n no default script is loaded, so the server has just the modules named here. The
        // negative idle time keeps it running with no client connected. PulseAudio gives each sink
        // a monitor source, which is where speakers.monitor comes from.
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--log-level=error"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("--load=module-null-sink sink_name=speakers"),
                        QStringLiteral("--load=module-null-source source_name=mic"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + m_socket});
        ASSERT_TRUE(m_server.waitForStarted());
        // A started process does not listen yet. The socket appears once the protocol module is
        // loaded, and only then can a client connect.
        ASSERT_TRUE(waitFor([this] { return QFile::exists(m_socket); })) << "the sound server made no socket";
        m_savedServer = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", ("unix:" + m_socket).toUtf8());
    }
    void TearDown() override
    {
        // The recorder is ended before the server it is connected to.
        for (QProcess* p : {&m_record, &m_server}) {
            p->terminate();
            p->waitForFinished(3000);
        }
        qputenv("PULSE_SERVER", m_savedServer);
    }
    void record(const QString& device)
    {
        // On return the process runs, but its stream may not exist yet, so callers must wait for
        // the effect on the source.
        m_record.start(QStringLiteral("parecord"), {QStringLiteral("--device=") + device, QStringLiteral("/dev/null")});
        ASSERT_TRUE(m_record.waitForStarted());
    }

    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_server;
    QProcess m_record;
    QByteArray m_savedServer;
};
} // namespace

TEST_F(CallHold, ACaptureStreamOfAMicrophoneHoldsUntilItEndsAndOneOfAMonitorDoesNot)
{
    // The path is the common beginning of the camera files' names, as video0 and video1 in the
    // next test. No such file exists here, so only a capture stream can cause a hold.
    std::unique_ptr<HoldSource> calls = MakeCallHoldSource(m_dir.filePath(QStringLiteral("video")), 100);
    int changes = 0;
    calls->onChanged = [&changes] { ++changes; };
    calls->watch(true);
    waitFor([] { return false; }, 300);
    EXPECT_EQ(calls->reason(), QString());

    record(QStringLiteral("speakers.monitor"));
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(calls->reason(), QString()) << "recording what the speakers play is no call";
    m_record.terminate();
    m_record.waitForFinished();

    record(QStringLiteral("mic"));
    EXPECT_TRUE(waitFor([&] { return !calls->reason().isEmpty(); })) << "no hold for parecord's stream";
    EXPECT_EQ(calls->reason(), QStringLiteral("in a call"));
    m_record.terminate();
    m_record.waitForFinished();
    EXPECT_TRUE(waitFor([&] { return calls->reason().isEmpty(); })) << "the hold stayed after the stream ended";
    // One change for the start of the microphone stream and one for its end; the recording of the
    // monitor added none.
    EXPECT_EQ(changes, 2);

    // Already recording when the watch begins; stopped, the source holds nothing.
    calls->watch(false);
    // Starts while the source is not watching, so nothing may be reported. The watch that follows
    // has to find a stream that already exists instead of being told of a new one.
    record(QStringLiteral("mic"));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(changes, 2);
    calls->watch(true);
    EXPECT_TRUE(waitFor([&] { return !calls->reason().isEmpty(); }));
    calls->watch(false);
    EXPECT_EQ(calls->reason(), QString());
}

TEST_F(CallHold, ACameraHeldOpenByAnotherProcessHoldsAndTheSoundServerGoneIsNoHold)
{
    const QString camera = m_dir.filePath(QStringLiteral("video0"));
    // Creates an empty file; the temporary QFile closes it again at the end of the statement, so
    // no handle of this process remains.
    QFile(camera).open(QIODevice::WriteOnly);
    std::unique_ptr<HoldSource> calls = MakeCallHoldSource(m_dir.filePath(QStringLiteral("video")), 100);
    calls->watch(true);
    QFile own(camera);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(calls->reason(), QString()) << "this program's own use is no call";
    own.close();

    QProcess holder;
    // The camera's path arrives as $0 and is opened as descriptor 3. The second exec replaces the
    // shell by sleep under the same pid, so the descriptor stays open in the very process that
    // kill() ends, and no child is left holding the file.
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\"; exec sleep 30"), camera});
    ASSERT_TRUE(holder.waitForStarted());
    EXPECT_TRUE(waitFor([&] { return !calls->reason().isEmpty(); })) << "the camera held open was not seen";
    holder.kill();
    holder.waitForFinished();
    EXPECT_TRUE(waitFor([&] { return calls->reason().isEmpty(); }));

    // The sound server ends: a message, no hold, and the camera is still looked at.
    m_server.terminate();
    m_server.waitForFinished();
    waitFor([] { return false; }, 300);
    EXPECT_EQ(calls->reason(), QString());
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\"; exec sleep 30"), camera});
    ASSERT_TRUE(holder.waitForStarted());
    EXPECT_TRUE(waitFor([&] { return !calls->reason().isEmpty(); }));
    holder.kill();
    holder.waitForFinished();
    EXPECT_TRUE(waitFor([&] { return calls->reason().isEmpty(); }));

    // A camera plugged in while watching.
    const QString second = m_dir.filePath(QStringLiteral("video1"));
    // The file appears after the watch has begun, so a list of cameras made once at the start
    // would miss it.
    QFile(second).open(QIODevice::WriteOnly);
    waitFor([] { return false; }, 300);
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\"; exec sleep 30"), second});
    ASSERT_TRUE(holder.waitForStarted());
    EXPECT_TRUE(waitFor([&] { return !calls->reason().isEmpty(); })) << "the new camera held open was not seen";
    holder.kill();
    holder.waitForFinished();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
