// SPDX-License-Identifier: MIT
#include "services/AlarmSound.h"
#include "services/Autostart.h"
#include "services/IdleTime.h"
#include "services/SingleInstance.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vcl;

namespace
{

// ---------------------------------------------------------------------------------------------
// Away and back

constexpr std::int64_t Minute = 60'000;

/** An idle source whose reading the test sets. */
class FakeIdleSource : public IdleSource
{
public:
    std::optional<std::int64_t> idleMs() override
    {
        ++reads;
        return reading;
    }
    bool available() override { return reading.has_value(); }

    std::optional<std::int64_t> reading = 0;
    int reads = 0;
};

/** A moment on 3 March 2025; minutes past 59 run on into the next hours. */
TDateTime at(int hour, int min, int sec = 0)
{
    return EncodeDate(2025, 3, 3) + ((hour * 60 + min) * 60 + sec) / 86'400.0;
}

TEST(Presence, ASeriesOfReadingsGoesAwayAndComesBack)
{
    struct Reading
    {
        const char* what;
        int min, sec;
        std::optional<std::int64_t> idleMs;
        PresenceChange change;
        bool away;
    };
    // Away after 5 minutes; readings as the clock window's tick takes them, with jumps where a
    // stretch of idle readings only counts up.
    const Reading readings[] = {
        {"at work", 0, 0, 200, PresenceChange::None, false},
        {"reading, hands still", 1, 0, 60'200, PresenceChange::None, false},
        {"typing again", 1, 1, 300, PresenceChange::None, false},
        {"a second short of away", 6, 0, 5 * Minute - 1000, PresenceChange::None, false},
        {"away", 6, 1, 5 * Minute, PresenceChange::WentAway, true},
        {"still away", 20, 0, 19 * Minute, PresenceChange::None, true},
        {"still away, a second later", 20, 1, 19 * Minute + 1000, PresenceChange::None, true},
        {"back", 20, 2, 400, PresenceChange::CameBack, false},
        {"working", 20, 3, 100, PresenceChange::None, false},
    };
    Presence presence;
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.what);
        const PresenceStep step = NextPresence(presence, r.idleMs, at(10, r.min, r.sec), 5 * Minute);
        EXPECT_EQ(step.change, r.change);
        EXPECT_EQ(step.presence.away, r.away);
        presence = step.presence;
    }
}

TEST(Presence, ALongGapBetweenReadingsWithInputSinceIsABreakTaken)
{
    struct Case
    {
        const char* what;
        bool awayBefore;
        int gapMin;
        std::int64_t idleAfter;
        PresenceChange change;
        bool away;
    };
    const Case cases[] = {
        // The machine slept over lunch; the X server's idle count does not grow while it sleeps.
        {"slept an hour, touched on waking", false, 60, 2000, PresenceChange::CameBack, false},
        {"slept while away", true, 60, 2000, PresenceChange::CameBack, false},
        {"slept shorter than the break time", false, 4, 2000, PresenceChange::None, false},
        {"stopped an hour, nobody touched anything", false, 60, 61 * Minute, PresenceChange::WentAway, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Presence before;
        before.away = c.awayBefore;
        before.lastReadAt = at(12, 0);
        before.lastIdleMs = c.awayBefore ? 6 * Minute : 100;
        const PresenceStep step = NextPresence(before, c.idleAfter, at(12, c.gapMin), 5 * Minute);
        EXPECT_EQ(step.change, c.change);
        EXPECT_EQ(step.presence.away, c.away);
    }
}

TEST(Presence, AClockSetBackOrASourceThatCannotTellNeverKeepsTheUserAway)
{
    Presence away;
    away.away = true;
    away.lastReadAt = at(12, 0);
    away.lastIdleMs = 10 * Minute;

    // The clock set back an hour: no gap; the idle count still rising keeps the user away.
    PresenceStep step = NextPresence(away, 10 * Minute + 1000, at(11, 0), 5 * Minute);
    EXPECT_EQ(step.change, PresenceChange::None);
    EXPECT_TRUE(step.presence.away);

    step = NextPresence(away, std::nullopt, at(12, 0, 1), 5 * Minute);
    EXPECT_EQ(step.change, PresenceChange::CameBack);
    EXPECT_FALSE(step.presence.away);

    step = NextPresence(Presence{}, std::nullopt, at(12, 0, 1), 5 * Minute);
    EXPECT_EQ(step.change, PresenceChange::None);
    EXPECT_FALSE(step.presence.away);
}

TEST(Presence, TheWatchReadsItsSourceAtMostOnceASecondByThePlatformClock)
{
    ScopedClock clock(at(9, 0));
    FakeIdleSource source;
    PresenceWatch watch(source, 5);

    EXPECT_EQ(watch.poll(), PresenceChange::None);
    EXPECT_EQ(source.reads, 1);
    clock.advanceMs(999);
    source.reading = 6 * Minute;
    EXPECT_EQ(watch.poll(), PresenceChange::None);
    EXPECT_EQ(source.reads, 1);
    clock.advanceMs(1);
    EXPECT_EQ(watch.poll(), PresenceChange::WentAway);
    EXPECT_EQ(source.reads, 2);
    EXPECT_TRUE(watch.away());

    clock.advanceMs(1000);
    source.reading = 10;
    EXPECT_EQ(watch.poll(), PresenceChange::CameBack);
    EXPECT_FALSE(watch.away());

    // A clock set back does not stop the readings.
    clock.advanceMs(-3'600'000);
    EXPECT_EQ(watch.poll(), PresenceChange::None);
    EXPECT_EQ(source.reads, 4);

    // The time away follows the setting.
    watch.setAwayAfterMinutes(1);
    clock.advanceMs(1000);
    source.reading = Minute;
    EXPECT_EQ(watch.poll(), PresenceChange::WentAway);
}

// ---------------------------------------------------------------------------------------------
// The sound

TEST(AlarmSoundService, PlaysAndStopsWithoutFailingWhereThereIsNoSoundServer)
{
    // The test machine has no sound server: the service still plays and stops, quietly, as often
    // as it is asked, and ends cleanly.
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<AlarmSound> sound = MakeAlarmSound();
        ASSERT_NE(sound, nullptr);
        sound->stop();
        sound->play();
        sound->play();
        sound->stop();
    }
    SilentAlarmSound silent;
    silent.play();
    silent.stop();
}

namespace
{
/** Whether a file whose path holds `part` is mapped into this process. */
bool isMapped(const QString& part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && QString::fromUtf8(maps.readAll()).contains(part);
}
} // namespace

TEST(AlarmSoundService, LoadsTheSoundLibraryOnlyAtTheFirstSound)
{
    const QString library = QStringLiteral("libcanberra");
    if (isMapped(library))
        GTEST_SKIP() << "another test in this process has played a sound";
    std::unique_ptr<AlarmSound> sound = MakeAlarmSound();
    sound->stop();
    EXPECT_FALSE(isMapped(library)) << "loaded at start-up";
    sound->play();
    EXPECT_TRUE(isMapped(library)) << "not loaded for the first sound";
    sound->stop();
}

// ---------------------------------------------------------------------------------------------
// The autostart entry

/** Sets an environment variable for its scope. */
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QString& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

class AutostartEntry : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString entry() const { return m_dir.filePath(QStringLiteral("config/autostart/tovra-alarm.desktop")); }

    QString read(const QString& path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        return QString::fromUtf8(file.readAll());
    }

    void write(const QString& path, const QByteArray& text) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    /** The value of `key` in the entry's [Desktop Entry] group. */
    QString field(const QString& text, const char* key) const
    {
        const QString prefix = QLatin1String(key) + u'=';
        for (const QString& line : text.split(u'\n'))
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        return QStringLiteral("<none>");
    }

    QTemporaryDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config"))};
    ScopedEnv m_dataHome{"XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data-home"))};
    ScopedEnv m_dataDirs{"XDG_DATA_DIRS", m_dir.filePath(QStringLiteral("data"))};
};

TEST_F(AutostartEntry, AnUninstalledProgramWritesAnEntryThatStartsItselfHereAndRemovesIt)
{
    XdgAutostart autostart(QStringLiteral("/opt/tovra/bin/tovra-alarm"), QStringLiteral("/home/me/pictures"));
    EXPECT_EQ(XdgAutostart::entryPath(), entry());
    EXPECT_FALSE(autostart.enabled());

    QString error;
    ASSERT_TRUE(autostart.setEnabled(true, &error)) << qPrintable(error);
    EXPECT_TRUE(autostart.enabled());
    const QString text = read(entry());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << qPrintable(text);
    EXPECT_EQ(field(text, "Type"), QStringLiteral("Application"));
    EXPECT_EQ(field(text, "Name"), QStringLiteral("Tovra Alarm"));
    EXPECT_EQ(field(text, "Exec"), QStringLiteral("/opt/tovra/bin/tovra-alarm"));
    EXPECT_EQ(field(text, "Path"), QStringLiteral("/home/me/pictures"));
    EXPECT_EQ(field(text, "Icon"), QStringLiteral("tovra-alarm"));
    EXPECT_FALSE(text.contains(u'@')) << qPrintable(text);
    EXPECT_FALSE(text.contains(QLatin1String("Hidden")));

    ASSERT_TRUE(autostart.setEnabled(false, &error)) << qPrintable(error);
    EXPECT_FALSE(QFileInfo::exists(entry()));
    EXPECT_FALSE(autostart.enabled());
    // Turning off what is already off is no failure.
    EXPECT_TRUE(autostart.setEnabled(false, &error));
}

TEST_F(AutostartEntry, AnInstalledProgramCopiesItsDesktopEntry)
{
    const QByteArray installed = "[Desktop Entry]\nType=Application\nName=Tovra Alarm\nExec=/usr/bin/tovra-alarm\n"
                                 "Path=/usr/share/tovra-alarm\nIcon=tovra-alarm\n\n[Desktop Action New]\nName=Other\n";
    write(m_dir.filePath(QStringLiteral("data/applications/tovra-alarm.desktop")), installed);
    XdgAutostart autostart(QStringLiteral("/somewhere/else/tovra-alarm"), QStringLiteral("/tmp"));
    ASSERT_TRUE(autostart.setEnabled(true));
    EXPECT_EQ(read(entry()), QString::fromUtf8(installed));
}

TEST_F(AutostartEntry, HiddenTrueIsOffAndTurningOnReplacesIt)
{
    struct Case
    {
        const char* what;
        QByteArray text;
        bool enabled;
    };
    const Case cases[] = {
        {"Hidden=true", "[Desktop Entry]\nName=Tovra Alarm\nExec=tovra-alarm\nHidden=true\n", false},
        {"Hidden = true, CRLF", "[Desktop Entry]\r\nExec=tovra-alarm\r\nHidden = true\r\n", false},
        {"Hidden=false", "[Desktop Entry]\nExec=tovra-alarm\nHidden=false\n", true},
        {"Hidden=true in another group", "[Desktop Entry]\nExec=tovra-alarm\n[Other]\nHidden=true\n", true},
        {"an empty file", "", true},
    };
    XdgAutostart autostart(QStringLiteral("/bin/tovra-alarm"), QStringLiteral("/tmp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(entry(), c.text);
        EXPECT_EQ(autostart.enabled(), c.enabled);
        ASSERT_TRUE(autostart.setEnabled(true));
        EXPECT_TRUE(autostart.enabled());
        EXPECT_FALSE(read(entry()).contains(QLatin1String("Hidden")));
    }
    // A folder in the entry's place is no entry, and cannot be replaced by one.
    QFile::remove(entry());
    QDir().mkpath(entry());
    EXPECT_FALSE(autostart.enabled());
    QString error;
    EXPECT_FALSE(autostart.setEnabled(true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(autostart.enabled());
}

TEST_F(AutostartEntry, AProgramPathWithReservedCharactersIsQuotedAsOneArgument)
{
    struct Case
    {
        const char* path;
        const char* exec; // as written in the file
    };
    const Case cases[] = {
        {"/usr/bin/tovra-alarm", "/usr/bin/tovra-alarm"},
        {"/home/me/My Programs/tovra-alarm", "\"/home/me/My Programs/tovra-alarm\""},
        {"/home/me/100%/tovra-alarm", "/home/me/100%%/tovra-alarm"},
        {"/tmp/a;rm -rf ~/b", "\"/tmp/a;rm -rf ~/b\""},
        {"/tmp/$(reboot)/x", "\"/tmp/\\\\$(reboot)/x\""},
        {"/tmp/`id`/x", "\"/tmp/\\\\`id\\\\`/x\""},
        {"/tmp/say \"hi\"/x", "\"/tmp/say \\\\\"hi\\\\\"/x\""},
        {"/tmp/back\\slash/x", "\"/tmp/back\\\\\\\\slash/x\""},
        {"/tmp/new\nline/x", "\"/tmp/new\\nline/x\""},
        {"/tmp/it's/x", "\"/tmp/it's/x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        XdgAutostart autostart(QString::fromUtf8(c.path), QStringLiteral("/tmp"));
        ASSERT_TRUE(autostart.setEnabled(true));
        const QString text = read(entry());
        EXPECT_EQ(field(text, "Exec"), QString::fromUtf8(c.exec));
        // Whatever the path, the entry keeps its shape: one line per key.
        EXPECT_EQ(field(text, "Path"), QStringLiteral("/tmp"));
    }
}

// ---------------------------------------------------------------------------------------------
// The single-instance guard's folder: the user's own, which nobody else may write

TEST(GuardFolder, OnlyAFolderOfTheUsersOwnThatNobodyElseMayWriteIsTaken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto made = [&](const char* name, mode_t mode) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    };
    const QString sticky = made("sticky", 01777);
    const QString open = made("open", 0777);
    struct Case
    {
        const char* name;
        QString folder;
        bool make;
        bool taken;
    };
    const Case cases[] = {
        {"0700", made("private", 0700), false, true},
        {"0755: others may read, not write", made("readable", 0755), false, true},
        {"0775: the group may write", made("group", 0775), false, false},
        {"0777", made("everyone", 0777), false, false},
        {"missing, not to be made", dir.filePath("missing"), false, false},
        {"missing, made", sticky + "/mine", true, true},
        {"in a folder anyone may write and rename in", open + "/mine", true, false},
        {"a link to a folder of the user's own", dir.filePath("link"), false, false},
        {"a relative name", "relative", false, false},
    };
    ASSERT_TRUE(QFile::link(dir.filePath("private"), dir.filePath("link")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!SingleInstance::SafeFolder(c.folder, c.make).isEmpty(), c.taken);
    }
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(sticky + "/mine").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // Another user's folder, however closed, is never taken (this needs root to make).
    if (::geteuid() == 0) {
        const QString theirs = made("theirs", 0700);
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        EXPECT_TRUE(SingleInstance::SafeFolder(theirs, false).isEmpty());
        EXPECT_TRUE(SingleInstance::SafeFolder(theirs, true).isEmpty());
    }
}

TEST(GuardFolder, ALinkInTheLocksPlaceIsNotFollowed)
{
    QTemporaryDir runtime;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(runtime.isValid() && elsewhere.isValid());
    const QString victim = elsewhere.filePath("victim");
    SingleInstance guard(elsewhere.filePath("TovraAlarm.INI"), runtime.path());
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(guard.lockPath()).constData()), 0);
    EXPECT_EQ(guard.claim(), SingleInstance::Claim::First);
    EXPECT_FALSE(guard.problem().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(victim));
}

// A holder that has the lock and accepts connections, but whose event loop never runs (a frozen
// program): a later start is not sent away as if it had been heard, and learns the holder's pid.
TEST(GuardFolder, AHolderThatAcceptsButNeverAnswersIsNoAnswer_WithItsProcessId)
{
    QTemporaryDir runtime;
    QTemporaryDir home;
    ASSERT_TRUE(runtime.isValid() && home.isValid());
    SingleInstance first(home.filePath("TovraAlarm.INI"), runtime.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    ASSERT_TRUE(first.problem().isEmpty()) << first.problem().toStdString();
    SingleInstance later(home.filePath("TovraAlarm.INI"), runtime.path());
    EXPECT_EQ(later.claim(std::chrono::milliseconds(300)), SingleInstance::Claim::NoAnswer);
    EXPECT_EQ(later.holderPid(), qint64(::getpid()));

    // One that no longer listens is named by the pid in its lock file.
    first.stopListening();
    SingleInstance third(home.filePath("TovraAlarm.INI"), runtime.path());
    EXPECT_EQ(third.claim(std::chrono::milliseconds(100)), SingleInstance::Claim::NoAnswer);
    EXPECT_EQ(third.holderPid(), qint64(::getpid()));
}

} // namespace
