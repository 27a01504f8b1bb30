// SPDX-License-Identifier: MIT
#include "services/AlarmSound.h"
#include "services/Autostart.h"
#include "services/PresenceSource.h"
#include "services/SingleInstance.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace vcl;

namespace
{

// ---------------------------------------------------------------------------------------------
// The sound

/** Standard error, at the level of the file descriptor where libraries write, for its scope. */
class CapturedStderr
{
public:
    // Redirects descriptor 2 itself, so output written by C libraries past the stdio buffer is
    // caught as well. The original descriptor is kept as a duplicate, because dup2() closes
    // whatever descriptor 2 referred to.
    CapturedStderr()
    {
        // Text already buffered in stderr must reach the old target first, or it would turn up in
        // the capture.
        std::fflush(stderr);
        m_saved = ::dup(2);
        m_file = std::tmpfile();
        ::dup2(::fileno(m_file), 2);
    }
    ~CapturedStderr() { restore(); }

    // Ends the capture and returns what was written up to that point. Later output goes to the
    // real standard error again, so call this after the code under test has finished.
    std::string text()
    {
        restore();
        std::string out;
        // Descriptor 2 was a duplicate of this file's descriptor and shared its offset, so the
        // offset now stands behind the last byte written. Without the rewind the first read would
        // already return EOF.
        std::rewind(m_file);
        // The int keeps EOF apart from a data byte 0xFF, which a signed char could not do.
        for (int c; (c = std::fgetc(m_file)) != EOF;)
            out += static_cast<char>(c);
        return out;
    }

private:
    // Can run twice, once from text() and once from the destructor. The -1 left in m_saved makes
    // the second run do nothing, so a closed descriptor number is not used again.
    void restore()
    {
        if (m_saved < 0)
            return;
        // Flushed while descriptor 2 still points at the temporary file, so that buffered text
        // lands in the capture and not on the real standard error.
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
    // Each round builds and destroys its own sound, so the ending is exercised twice and its
    // output falls inside the capture too. stop() comes first to cover stopping before anything
    // was played.
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<ThreadedAlarmSound> sound = MakeAlarmSound();
        ASSERT_NE(sound, nullptr);
        sound->stop();
        sound->play();
        // Twenty seconds is an upper bound for the work to finish, not an expected duration.
        // Waiting here also keeps the first play() from being overtaken by the next requests.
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
    // Held through a shared_ptr by both the test and the backend, because the backend can outlive
    // the ThreadedAlarmSound that was given it. The mutex guards the other fields, and one
    // condition variable announces both new calls and the release.
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = true;
        bool timedOut = false;
        bool freed = false;
        std::vector<std::string> calls;

        // Changes the flag under the mutex so that a backend about to wait cannot miss it. It
        // notifies everyone because a backend in play() and a test in called() may wait on the
        // same condition.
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
        // Records that the backend was really destroyed, which the test cannot observe otherwise
        // once the sound that owned it is gone.
        ~Backend() override
        {
            std::lock_guard lock(m_state->mutex);
            m_state->freed = true;
        }
        void play() override
        {
            // The wait releases this mutex while it blocks, so cancel(), called() and let() can
            // take it while play() is held. If nobody clears held within five seconds, play()
            // returns anyway and leaves timedOut set as evidence.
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
    // The test keeps its own reference, so it can read the record after the backend is gone.
    auto state = std::make_shared<WedgedBackend::State>();
    ThreadedAlarmSound sound(std::make_unique<WedgedBackend::Backend>(state));
    sound.stop(); // nothing played yet: the backend is not even started
    sound.play();
    // The backend must be inside play() before the next requests are made. Otherwise they could be
    // merged with the first play() and the expected list of calls would depend on thread timing.
    ASSERT_TRUE(state->called(1));
    // The backend is held: these return at once, and only what is wanted last is done.
    sound.stop();
    sound.play();
    sound.stop();
    // The short limit is meant to expire: the backend is still held in play(), so the work cannot
    // be done yet.
    EXPECT_FALSE(sound.waitUntilDone(std::chrono::milliseconds(50)));
    state->let();
    ASSERT_TRUE(sound.waitUntilDone(std::chrono::seconds(10)));
    {
        std::lock_guard lock(state->mutex);
        EXPECT_FALSE(state->timedOut) << "play() waited for the backend";
        // Stop, play and stop were asked for during the hold, yet a single "cancel" follows: the
        // requests in between are dropped in favour of the last. The stop() before the first
        // play() leaves no trace either, or "cancel" would come first.
        EXPECT_EQ(state->calls, (std::vector<std::string>{"play", "cancel"}));
    }

    // Played again, and so held again, the sound still lets the program end.
    {
        std::lock_guard lock(state->mutex);
        // Closes the gate again before the second sound exists, so its play() is certain to block.
        state->held = true;
    }
    {
        // The inner scope destroys the sound while its backend is still blocked. A destructor that
        // waited for the thread would sit there until the five-second limit in play() ran out, and
        // timedOut would then be true.
        ThreadedAlarmSound held(std::make_unique<WedgedBackend::Backend>(state));
        held.play();
        // Two calls are on record from the first sound, so the third is this sound's play(). It
        // proves the backend is blocked when the scope ends.
        ASSERT_TRUE(state->called(3));
    }
    EXPECT_FALSE(state->timedOut) << "the end waited for the backend";
    state->let();
    for (int i = 0; i < 100 && !state->freed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Declared last, so it is released first when the test returns. The outer sound is destroyed
    // after it, and its backend's destructor needs this same mutex.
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
    // Mappings belong to the whole process, so a sound played by an earlier test would make the
    // check before play() meaningless. In that case the test is skipped.
    const QString library = QStringLiteral("libcanberra");
    if (isMapped(library))
        GTEST_SKIP() << "another test in this process has played a sound";
    std::unique_ptr<ThreadedAlarmSound> sound = MakeAlarmSound();
    // A stop() with nothing played must not load the library either, so it is called before the
    // first check.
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
    // Remembers whether the variable existed apart from its value, since qgetenv() returns an
    // empty array both for an unset variable and for one set to nothing.
    ScopedEnv(const char* name, const QString& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    // Puts back the old value, or removes the variable if there was none, so later tests in this
    // process see the environment they would have had.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object. The string literals
    // passed here do.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// Points the three XDG variables into a fresh temporary folder for each test, so the entry under
// test and any installed desktop entry come from there and not from the user's home. A test plays
// an installed program by writing data/applications/tovra-alarm.desktop, and an uninstalled one by
// leaving it out.
class AutostartEntry : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString entry() const { return m_dir.filePath(QStringLiteral("config/autostart/tovra-alarm.desktop")); }

    // Uses EXPECT because ASSERT can only return from a void function. After a failed open the
    // result is empty, so comparisons in the caller fail as well.
    QString read(const QString& path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        return QString::fromUtf8(file.readAll());
    }

    void write(const QString& path, const QByteArray& text) const
    {
        // Creates the parent folders, since a fresh temporary directory holds none of them. The
        // file is closed when the function returns, so the text is on disk for the code that reads
        // it next.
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

    // Must stay ahead of the ScopedEnv members, whose initialisers use its path. Destruction runs
    // the other way, so the variables are restored before the folder is deleted.
    QTemporaryDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config"))};
    ScopedEnv m_dataHome{"XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data-home"))};
    ScopedEnv m_dataDirs{"XDG_DATA_DIRS", m_dir.filePath(QStringLiteral("data"))};
};

TEST_F(AutostartEntry, AnUninstalledProgramWritesAnEntryThatStartsItselfHereAndRemovesIt)
{
    // No desktop entry was written to the data folders, so the entry has to be made from the two
    // arguments: the program becomes Exec and the folder becomes Path.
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
    // The second group has a Name of its own and must come through unchanged, which the
    // byte-for-byte comparison of the whole file checks.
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
    // An unchanged folder and no preferences file give an exact copy. Otherwise only Path is
    // replaced or only Exec is extended. Where the installed entry has no Path, one is inserted
    // directly below the group header, so that it belongs to that group.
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
        // The program path given here appears in none of the expected entries: when an installed
        // entry exists, its own Exec line is used.
        XdgAutostart autostart(QStringLiteral("/somewhere/else/tovra-alarm"), QString::fromUtf8(c.folder),
                               QString::fromUtf8(c.preferences));
        // The entry of the previous case is still in place, so turning on what is already on must
        // rewrite it with the current folder and preferences file.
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
    // With no file, the option is left out altogether. A space, a dollar sign, a tilde or an
    // apostrophe brings quotes around the argument, while a percent sign is doubled without
    // quotes, because a single one starts a field code in Exec.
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
    // Only a true Hidden in the [Desktop Entry] group turns the entry off. Spaces around the
    // equals sign and a carriage return at the line's end must not hide it from the reader. A file
    // that says nothing, even an empty one, counts as on.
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
        // Done for the entries that were already on as well: the old text is replaced as a whole,
        // so even Hidden=false or a Hidden in another group is gone afterwards.
        ASSERT_TRUE(autostart.setEnabled(true));
        EXPECT_TRUE(autostart.enabled());
        EXPECT_FALSE(read(entry()).contains(QLatin1String("Hidden")));
    }
    // A folder in the entry's place is no entry, and cannot be replaced by one.
    QFile::remove(entry());
    // The file had to be removed first, since a folder cannot be created at a path that a file
    // occupies.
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
    // Two layers of escaping apply, and the C++ literal adds a third. Quoting an Exec argument
    // puts a backslash before a dollar sign, backtick, double quote or backslash; the desktop
    // file's string rules then double each backslash. So one backslash in the path becomes two,
    // then four in the file, written as eight here. A newline ends up as a backslash and an n,
    // which keeps the entry on one line.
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
// Which presence source a session gets

TEST(PresenceChoice, FollowsTheSessionNotTheToolkit)
{
    using B = PresenceBackend;
    struct Case
    {
        const char* name;
        // Given in the tables as the session type, whether a Wayland display is set, the desktop's
        // name and whether an X display is at hand.
        SessionFacts session;
        std::vector<B> backends;
    };
    // The order of the back-ends counts, as it is the order in which they are tried. Either sign
    // of Wayland, the type or the display, is enough for ExtIdleNotify. GnomeMutter goes in front
    // when one colon-separated part of the desktop name is GNOME in any case:
    // "GNOME-Classic:gnome" matches through its second part, "GNOMEish" does not. XSync comes
    // last, and only with an X display.
    const Case cases[] = {
        // The program on XWayland in GNOME: the X server would miss input to Wayland windows.
        {"GNOME on Wayland, XWayland at hand", {"wayland", true, "GNOME", true}, {B::GnomeMutter, B::ExtIdleNotify, B::XSync}},
        {"Ubuntu's GNOME", {"wayland", true, "ubuntu:GNOME", true}, {B::GnomeMutter, B::ExtIdleNotify, B::XSync}},
        {"GNOME Classic, lower case", {"wayland", true, "GNOME-Classic:gnome", false}, {B::GnomeMutter, B::ExtIdleNotify}},
        {"KDE Plasma on Wayland", {"wayland", true, "KDE", true}, {B::ExtIdleNotify, B::XSync}},
        {"sway without XWayland", {"wayland", true, "sway", false}, {B::ExtIdleNotify}},
        {"a terminal of a Wayland session, no XDG_SESSION_TYPE", {"", true, "", true}, {B::ExtIdleNotify, B::XSync}},
        {"XDG_SESSION_TYPE wayland without WAYLAND_DISPLAY", {"wayland", false, "KDE", false}, {B::ExtIdleNotify}},
        {"GNOME on X11", {"x11", false, "GNOME", true}, {B::XSync}},
        {"Xfce", {"x11", false, "XFCE", true}, {B::XSync}},
        {"a bare X server", {"", false, "", true}, {B::XSync}},
        {"a text console", {"tty", false, "", false}, {}},
        {"GNOME name in a longer one is not GNOME", {"wayland", true, "GNOMEish", false}, {B::ExtIdleNotify}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PresenceBackendsFor(c.session), c.backends);
    }
}

// ---------------------------------------------------------------------------------------------
// Idle inhibitors

TEST(IdleInhibitors, AnotherProgramsIdleInhibitorCounts)
{
    // Matches the last field of the "our own" case, the process id. The program's own inhibitor
    // must not count, or it would keep the user present by itself.
    const quint32 self = 4000;
    struct Case
    {
        const char* name;
        std::vector<LogindInhibitor> list;
        bool holds;
    };
    // The first field is a colon-separated list compared word by word:
    // "sleep:idle:handle-lid-switch" holds idle, "idleness" does not.
    const Case cases[] = {
        {"none", {}, false},
        {"a film", {{"idle", "mpv", "Playing", "block", 1000, 4100}}, true},
        {"idle among others", {{"sleep:idle:handle-lid-switch", "GNOME Shell", "", "block", 1000, 900}}, true},
        {"sleep only", {{"sleep", "NetworkManager", "", "delay", 0, 700}, {"shutdown", "x", "", "delay", 0, 701}}, false},
        {"a word that contains idle is not idle", {{"idleness", "odd", "", "block", 1000, 800}}, false},
        {"our own", {{"idle", "tovra", "", "block", 1000, self}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogindHoldsIdle(c.list, self), c.holds);
    }
}

TEST(IdleInhibitors, AnInhibitorHoldsAwayBackAndIsLookedAtAgain)
{
    struct Case
    {
        const char* name;
        InhibitorReadings readings;
        bool away;
    };
    // The readings are logind, GNOME, the X screen saver being off now, and whether it was off
    // when watching began. An empty optional means no answer and holds nothing back. The third
    // reading counts only when the fourth is false.
    const Case cases[] = {
        {"nothing answered", {}, true},
        {"all answered none", {false, false, false, false}, true},
        {"logind: a film", {true, std::nullopt, std::nullopt, false}, false},
        {"GNOME: a film", {std::nullopt, true, std::nullopt, false}, false},
        {"X screen saver turned off since watching began", {std::nullopt, std::nullopt, true, false}, false},
        // GNOME on X11 keeps the X screen saver off for good: that is no film.
        {"X screen saver off all along", {std::nullopt, std::nullopt, true, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AwayDecision d = DecideAway(c.readings);
        EXPECT_EQ(d.away, c.away);
        // A held-back absence is looked at again after 60,000 ms, one minute, since the inhibitor
        // may end without any new input. Once the user is declared away, 0 means no further look.
        EXPECT_EQ(d.recheckInMs, c.away ? 0 : 60'000);
    }
}

// ---------------------------------------------------------------------------------------------
// The fallback chain

/** A back-end whose events the test sends. */
class FakePresence : public PresenceSource
{
public:
    explicit FakePresence(bool works) : works(works) {}
    bool available() override { return works; }
    void watch(std::int64_t ms) override { watched.push_back(ms); }
    QString name() const override { return QStringLiteral("fake"); }

    // Clears works before the callback, so a chain that asks available() while handling the
    // failure gets the new answer. The check is needed because calling an empty std::function
    // throws.
    void fail()
    {
        works = false;
        if (onUnavailable)
            onUnavailable();
    }

    bool works;
    // Each time passed to watch(), in order, so a test can see both the value and how often it was
    // handed over.
    std::vector<std::int64_t> watched;
};

// Must outlive the chains it makes, because their callbacks and factory capture its address.
// Declaring it before the chain in a test gives that order.
struct ChainFixture
{
    std::map<PresenceBackend, bool> works;
    // Plain pointers to sources that the chain owns, filled in when the factory runs. Use one only
    // while the chain still keeps that source.
    std::map<PresenceBackend, FakePresence*> made;
    std::vector<std::string> events;

    std::unique_ptr<FallbackPresenceSource> chain(std::vector<PresenceBackend> order)
    {
        auto c = std::make_unique<FallbackPresenceSource>(order, [this](PresenceBackend b) {
            // A back-end missing from the map is added with false and so does not work.
            auto p = std::make_unique<FakePresence>(works[b]);
            made[b] = p.get();
            return p;
        });
        c->onAway = [this] { events.push_back("away"); };
        c->onBack = [this] { events.push_back("back"); };
        c->onUnavailable = [this] { events.push_back("unavailable"); };
        return c;
    }
};

TEST(PresenceFallback, AFailingSourceHandsOverAndTheUserIsBroughtBack)
{
    using B = PresenceBackend;
    ChainFixture f;
    f.works = {{B::GnomeMutter, true}, {B::ExtIdleNotify, false}, {B::XSync, true}};
    auto chain = f.chain({B::GnomeMutter, B::ExtIdleNotify, B::XSync});

    // Nothing is made before it is asked for.
    EXPECT_TRUE(f.made.empty());
    // Starts the first source, with 300,000 ms, or five minutes. The same value must reach the
    // next source later, without the caller asking again.
    chain->watch(300'000);
    EXPECT_EQ(chain->current(), B::GnomeMutter);
    EXPECT_EQ(f.made[B::GnomeMutter]->watched, std::vector<std::int64_t>{300'000});

    f.made[B::GnomeMutter]->onAway();
    // GNOME Shell goes while the user is away: back first, then the next that works, watching the same time.
    f.made[B::GnomeMutter]->fail();
    // ExtIdleNotify comes next in the order but does not work, so it is passed over. No
    // "unavailable" is sent while a working source remains.
    EXPECT_EQ(chain->current(), B::XSync);
    EXPECT_EQ(f.made[B::XSync]->watched, std::vector<std::int64_t>{300'000});
    EXPECT_TRUE(chain->available());
    EXPECT_EQ(f.events, (std::vector<std::string>{"away", "back"}));

    f.made[B::XSync]->onAway();
    f.made[B::XSync]->onBack();
    // The user is already back this time, so the failure adds no second "back". The list is
    // exhausted, and "unavailable" is the one event that follows.
    f.made[B::XSync]->fail();
    EXPECT_FALSE(chain->available());
    EXPECT_EQ(f.events, (std::vector<std::string>{"away", "back", "away", "back", "unavailable"}));
}

TEST(PresenceFallback, NoneThatWorksIsUnavailableWithoutAnEvent)
{
    using B = PresenceBackend;
    ChainFixture f;
    f.works = {{B::ExtIdleNotify, false}, {B::XSync, false}};
    auto chain = f.chain({B::ExtIdleNotify, B::XSync});
    EXPECT_FALSE(chain->available());
    // Watching with nothing to watch must stay quiet: "unavailable" reports the loss of a source
    // that worked, and here none did.
    chain->watch(60'000);
    EXPECT_TRUE(f.events.empty());
    EXPECT_FALSE(f.chain({})->available());
}

// ---------------------------------------------------------------------------------------------
// The single-instance guard's folder: the user's own, which nobody else may write

TEST(GuardFolder, OnlyAFolderOfTheUsersOwnThatNobodyElseMayWriteIsTaken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sets the mode with chmod() after creating the folder, because the permissions of a newly
    // made folder are cut down by the umask.
    const auto made = [&](const char* name, mode_t mode) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    };
    // Both folders can be written by anyone, but in a sticky one other users cannot rename or
    // delete what is not theirs. That is why a new folder is taken below the first and refused
    // below the second.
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
    // Made after the table, which holds just the path. Its target, the 0700 folder, is accepted
    // under its own name, so the refusal comes from the link itself.
    ASSERT_TRUE(QFile::link(dir.filePath("private"), dir.filePath("link")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!SingleInstance::SafeFolder(c.folder, c.make).isEmpty(), c.taken);
    }
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(sticky + "/mine").constData(), &st), 0);
    // The folder that SafeFolder() created must be closed to everyone else, down to the special
    // bits. 07777 keeps the permission and special bits and drops the file type.
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // Another user's folder, however closed, is never taken (this needs root to make).
    if (::geteuid() == 0) {
        const QString theirs = made("theirs", 0700);
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        // Tried with and without permission to create, because a folder that already exists must
        // not be taken over in either case.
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
    // The guard is built first because it decides the lock's path, and the link has to be there
    // before claim() opens it. The target does not exist, so following the link while creating the
    // lock would make the file, which the last check would notice.
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(guard.lockPath()).constData()), 0);
    // A lock that cannot be used does not stop the program from starting: the claim succeeds and
    // problem() says what went wrong.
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
    // The same preferences file and runtime folder make this guard compete with the first. Nothing
    // in the test runs an event loop, so the first cannot answer, and the claim gives up after 300
    // ms.
    SingleInstance later(home.filePath("TovraAlarm.INI"), runtime.path());
    EXPECT_EQ(later.claim(std::chrono::milliseconds(300)), SingleInstance::Claim::NoAnswer);
    // Both guards live in the test process, so the holder's pid is the test's own.
    EXPECT_EQ(later.holderPid(), qint64(::getpid()));

    // One that no longer listens is named by the pid in its lock file.
    first.stopListening();
    SingleInstance third(home.filePath("TovraAlarm.INI"), runtime.path());
    EXPECT_EQ(third.claim(std::chrono::milliseconds(100)), SingleInstance::Claim::NoAnswer);
    EXPECT_EQ(third.holderPid(), qint64(::getpid()));
}

} // namespace
