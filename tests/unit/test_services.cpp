// SPDX-License-Identifier: MIT
#include "services/AlarmSound.h"
#include "services/Autostart.h"
#include "services/IdleTime.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
        // The same count again (GNOME's answer to the last asking is not in yet) is no input.
        {"the same reading again", 20, 2, 19 * Minute + 1000, PresenceChange::None, true},
        {"back", 20, 3, 400, PresenceChange::CameBack, false},
        {"working", 20, 4, 100, PresenceChange::None, false},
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

/** Standard error, at the level of the file descriptor where libraries write, for its scope. */
class CapturedStderr
{
public:
    CapturedStderr()
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        m_file = std::tmpfile();
        ::dup2(::fileno(m_file), 2);
    }
    ~CapturedStderr() { restore(); }

    std::string text()
    {
        restore();
        std::string out;
        std::rewind(m_file);
        for (int c; (c = std::fgetc(m_file)) != EOF;)
            out += static_cast<char>(c);
        return out;
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

    int m_saved = -1;
    std::FILE* m_file = nullptr;
};

TEST(AlarmSoundService, PlaysAndStopsQuietlyWhereThereIsNoSoundCardOrServer)
{
    // The test machine has neither: the service still plays and stops, without a word on standard
    // error, as often as it is asked, and ends cleanly.
    CapturedStderr err;
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<ThreadedAlarmSound> sound = MakeAlarmSound();
        ASSERT_NE(sound, nullptr);
        sound->stop();
        sound->play();
        ASSERT_TRUE(sound->waitUntilDone(std::chrono::seconds(20)));
        sound->play();
        sound->stop();
        ASSERT_TRUE(sound->waitUntilDone(std::chrono::seconds(20)));
    }
    EXPECT_EQ(err.text(), std::string());
    SilentAlarmSound silent;
    silent.play();
    silent.stop();
}

/** A backend held in play() until the test lets it go, as by a sound server that does not answer. */
struct WedgedBackend
{
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = true;
        bool timedOut = false;
        bool freed = false;
        std::vector<std::string> calls;

        void let() // go
        {
            std::lock_guard lock(mutex);
            held = false;
            changed.notify_all();
        }
        /** Waits until the backend has been called `n` times. */
        bool called(std::size_t n)
        {
            std::unique_lock lock(mutex);
            return changed.wait_for(lock, std::chrono::seconds(10), [&] { return calls.size() >= n; });
        }
    };

    class Backend final : public SoundBackend
    {
    public:
        explicit Backend(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
        }
        ~Backend() override
        {
            std::lock_guard lock(m_state->mutex);
            m_state->freed = true;
        }
        void play() override
        {
            std::unique_lock lock(m_state->mutex);
            m_state->calls.push_back("play");
            m_state->changed.notify_all();
            // Long enough that a play() that waited for it would be seen to.
            if (!m_state->changed.wait_for(lock, std::chrono::seconds(5), [this] { return !m_state->held; }))
                m_state->timedOut = true;
        }
        void cancel() override
        {
            std::lock_guard lock(m_state->mutex);
            m_state->calls.push_back("cancel");
            m_state->changed.notify_all();
        }

    private:
        std::shared_ptr<State> m_state;
    };
};

TEST(AlarmSoundService, ASoundServerThatDoesNotAnswerNeverHoldsTheCallerBack)
{
    auto state = std::make_shared<WedgedBackend::State>();
    ThreadedAlarmSound sound(std::make_unique<WedgedBackend::Backend>(state));
    sound.stop(); // nothing played yet: the backend is not even started
    sound.play();
    ASSERT_TRUE(state->called(1));
    // The backend is held: these return at once, and only what is wanted last is done.
    sound.stop();
    sound.play();
    sound.stop();
    EXPECT_FALSE(sound.waitUntilDone(std::chrono::milliseconds(50)));
    state->let();
    ASSERT_TRUE(sound.waitUntilDone(std::chrono::seconds(10)));
    {
        std::lock_guard lock(state->mutex);
        EXPECT_FALSE(state->timedOut) << "play() waited for the backend";
        EXPECT_EQ(state->calls, (std::vector<std::string>{"play", "cancel"}));
    }

    // Played again, and so held again, the sound still lets the program end.
    {
        std::lock_guard lock(state->mutex);
        state->held = true;
    }
    {
        ThreadedAlarmSound held(std::make_unique<WedgedBackend::Backend>(state));
        held.play();
        ASSERT_TRUE(state->called(3));
    }
    EXPECT_FALSE(state->timedOut) << "the end waited for the backend";
    state->let();
    for (int i = 0; i < 100 && !state->freed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard lock(state->mutex);
    EXPECT_TRUE(state->freed) << "the thread left behind frees its backend once let go";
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
    std::unique_ptr<ThreadedAlarmSound> sound = MakeAlarmSound();
    sound->stop();
    EXPECT_FALSE(isMapped(library)) << "loaded at start-up";
    sound->play();
    ASSERT_TRUE(sound->waitUntilDone(std::chrono::seconds(20)));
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

TEST_F(AutostartEntry, AnInstalledProgramCopiesItsDesktopEntryToStartInThisFolderWithThisFile)
{
    const QByteArray installed = "[Desktop Entry]\nType=Application\nName=Tovra Alarm\nExec=/usr/bin/tovra-alarm\n"
                                 "Path=/usr/share/tovra-alarm\nIcon=tovra-alarm\n\n[Desktop Action New]\nName=Other\n";
    struct Case
    {
        const char* what;
        QByteArray installed;
        const char* folder;
        const char* preferences;
        QByteArray entry;
    };
    const Case cases[] = {
        {"started from the menu", installed, "/usr/share/tovra-alarm", "", installed},
        {"started in another folder", installed, "/home/me/work", "",
         QByteArray(installed).replace("Path=/usr/share/tovra-alarm", "Path=/home/me/work")},
        {"with --config", installed, "/usr/share/tovra-alarm", "/home/me/My Prefs/work.ini",
         QByteArray(installed).replace("Exec=/usr/bin/tovra-alarm",
                                       "Exec=/usr/bin/tovra-alarm --config \"/home/me/My Prefs/work.ini\"")},
        {"an entry without a folder", "[Desktop Entry]\nExec=tovra-alarm\nName=Tovra Alarm\n", "/home/me", "",
         "[Desktop Entry]\nPath=/home/me\nExec=tovra-alarm\nName=Tovra Alarm\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(m_dir.filePath(QStringLiteral("data/applications/tovra-alarm.desktop")), c.installed);
        XdgAutostart autostart(QStringLiteral("/somewhere/else/tovra-alarm"), QString::fromUtf8(c.folder),
                               QString::fromUtf8(c.preferences));
        ASSERT_TRUE(autostart.setEnabled(true));
        EXPECT_EQ(read(entry()), QString::fromUtf8(c.entry));
    }
}

TEST_F(AutostartEntry, APreferencesFileGivenWithConfigIsPassedOnAsOneArgument)
{
    struct Case
    {
        const char* file;
        const char* exec; // as written in the file
    };
    const Case cases[] = {
        {"", "/opt/tovra-alarm"},
        {"/home/me/prefs.ini", "/opt/tovra-alarm --config /home/me/prefs.ini"},
        {"/home/me/My Prefs/a.ini", "/opt/tovra-alarm --config \"/home/me/My Prefs/a.ini\""},
        {"/tmp/100%.ini", "/opt/tovra-alarm --config /tmp/100%%.ini"},
        {"/tmp/$(reboot).ini", "/opt/tovra-alarm --config \"/tmp/\\\\$(reboot).ini\""},
        {"/tmp/~me/it's.ini", "/opt/tovra-alarm --config \"/tmp/~me/it's.ini\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        XdgAutostart autostart(QStringLiteral("/opt/tovra-alarm"), QStringLiteral("/home/me/pictures"),
                               QString::fromUtf8(c.file));
        ASSERT_TRUE(autostart.setEnabled(true));
        const QString text = read(entry());
        EXPECT_EQ(field(text, "Exec"), QString::fromUtf8(c.exec));
        EXPECT_EQ(field(text, "Path"), QStringLiteral("/home/me/pictures"));
    }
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

} // namespace
