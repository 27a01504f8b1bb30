// SPDX-License-Identifier: MIT
// Libraries opened when a feature first needs them: what a missing library or a missing function
// gives, in the helper and in the hold sources that use it.
#include "platform/DateTime.h"
#include "services/HoldSources.h"
#include "services/SharedLibrary.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <memory>

// Declared for its type only; no library has it.
extern "C" int tovra_no_such_function(int);

namespace
{
// The same name is handed to the loaders and then looked for in the problem text and the warnings,
// so it must be a name no machine can resolve.
constexpr const char* kNoLibrary = "libtovra-no-such-library.so.0";

#define TOVRA_TEST_LIBC(X) X(strlen)
TOVRA_LIBRARY_TABLE(Libc, TOVRA_TEST_LIBC);
// One name that libc has and one that it lacks: the load must give null for the whole table, not a
// table with a hole in it.
#define TOVRA_TEST_LIBC_AND_MORE(X) X(strlen) X(tovra_no_such_function)
TOVRA_LIBRARY_TABLE(LibcAndMore, TOVRA_TEST_LIBC_AND_MORE);

// Runs the event loop while waiting, so timers and notifiers of the watched objects can fire. The
// condition is asked once more after the deadline, so a change in the last pass still counts.
template<class F> bool waitFor(F done, int ms = 3000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

/** The warnings printed while it lives. */
class Warnings
{
public:
    // A message handler is a plain function pointer and the lambda can capture nothing, so it
    // reaches the text through the static pointer. Only one object may live at a time, since a
    // second would redirect the pointer. Messages of every type are kept, not just warnings.
    Warnings()
    {
        // Set before the handler is installed, because a message may arrive from then on.
        s_text = &m_text;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            *s_text += text + u'\n';
        });
    }
    ~Warnings() { qInstallMessageHandler(m_previous); }
    const QString& text() const { return m_text; }

private:
    static inline QString* s_text = nullptr;
    QString m_text;
    QtMessageHandler m_previous = nullptr;
};
} // namespace

TEST(SharedLibrary, AMissingLibraryOrFunctionGivesNoTableAndSaysWhatIsMissing)
{
    struct Case
    {
        const char* what;
        std::function<bool(QString*)> load; // whether a table came
        const char* problem;                // a part of the problem said; empty: none
    } const cases[] = {
        {"no such library", [](QString* p) { return LoadLibraryTable<Libc>(kNoLibrary, p) != nullptr; }, kNoLibrary},
        {"a function missing",
         [](QString* p) { return LoadLibraryTable<LibcAndMore>("libc.so.6", p) != nullptr; },
         "libc.so.6 has no tovra_no_such_function"},
        {"everything there", [](QString* p) { return LoadLibraryTable<Libc>("libc.so.6", p) != nullptr; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asked twice: the second answer, from the table already loaded, is the same.
        for (int round = 0; round < 2; ++round) {
            // Starts non-empty, so a successful load has to clear it to pass the check for an
            // empty problem.
            QString problem = QStringLiteral("not set");
            const bool loaded = c.load(&problem);
            EXPECT_EQ(loaded, *c.problem == '\0');
            if (*c.problem)
                EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << qPrintable(problem);
            else
                EXPECT_EQ(problem, QString());
        }
    }
    // Without a problem pointer the load works too, and repeated loads give the same table.
    const Libc* libc = LoadLibraryTable<Libc>("libc.so.6");
    ASSERT_NE(libc, nullptr);
    EXPECT_EQ(libc, LoadLibraryTable<Libc>("libc.so.6"));
    EXPECT_EQ(libc->strlen("four"), 4u);
}

TEST(SharedLibrary, AHoldWhoseLibraryIsMissingSaysSoOnceAndHoldsNothing)
{
    QTemporaryDir dir;
    const QString calendarFile = dir.filePath(QStringLiteral("busy.ics"));
    {
        QFile f(calendarFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The event runs from 2000 to 2100, so the present falls inside it. The empty reason
        // expected below therefore comes from the missing library, not from a calendar with
        // nothing on.
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:all@test\r\n"
                "DTSTART:20000101T000000Z\r\nDTEND:21000101T000000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    struct Case
    {
        const char* what;
        std::unique_ptr<HoldSource> source;
        QStringList paths;
        bool available; // after the library was looked for
    };
    Case cases[] = {
        // Nothing to read from without it.
        {"calendar", MakeCalendarHoldSource(kNoLibrary), {calendarFile}, false},
        // The cameras still tell a call, as where the sound server is absent.
        {"calls", MakeCallHoldSource(dir.filePath(QStringLiteral("video")), 100, kNoLibrary), {}, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Warnings warnings;
        // Turning a source off must not touch the library; only watch(true) may look for it.
        c.source->watch(false);
        EXPECT_TRUE(c.source->available()) << "looked for before it was needed";
        EXPECT_EQ(warnings.text(), QString()) << "looked for before it was needed";
        for (int round = 0; round < 2; ++round) {
            c.source->watch(true, c.paths);
            // The condition is never true, so this spends the full 200 ms running events, giving
            // late results time to show.
            waitFor([] { return false; }, 200);
            EXPECT_EQ(c.source->reason(), QString());
            EXPECT_EQ(c.source->available(), c.available);
            c.source->watch(false);
        }
        // Counted over both rounds: a second watch(true) must not repeat the warning.
        EXPECT_EQ(warnings.text().count(QString::fromUtf8(kNoLibrary)), 1) << qPrintable(warnings.text());
    }

    const QString camera = dir.filePath(QStringLiteral("video0"));
    QFile(camera).open(QIODevice::WriteOnly);
    // Taken by position, so the calls case must stay second in the array.
    HoldSource& calls = *cases[1].source;
    calls.watch(true);
    QProcess holder;
    // The shell gets the camera path as $0 and opens it on descriptor 3. The second exec turns the
    // shell itself into sleep, so the process that kill() reaches is the one holding the file. The
    // 30 seconds outlast the 3 second wait.
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\"; exec sleep 30"), camera});
    ASSERT_TRUE(holder.waitForStarted());
    EXPECT_TRUE(waitFor([&] { return !calls.reason().isEmpty(); })) << "the camera held open was not seen";
    holder.kill();
    holder.waitForFinished();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Must exist before the tests run, as they process events and start a child process.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
