// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace
{

// One row of the table: the arguments without the program name, and what the parse must give back.
// Rows are filled by position, so a new member in the middle shifts the values of every row.
struct Case
{
    QStringList arguments;
    bool run;
    int exitCode;
    const char* outputHas; // text standard output must hold, or null for none at all
    const char* errorHas; // likewise for standard error
    const char* preferencesFile; // expected --config file, for a run
};

// The texts are fragments, so wording around them may change; "tovra-alarm 1." leaves the rest of
// the version open. Relative file names are expected against /home/u/work with dots resolved:
// ../mine.ini becomes /home/u/mine.ini. The 1441 row is the first value past the upper limit of
// 1440.
const Case kCases[] = {
    {{}, true, 0, nullptr, nullptr, ""},
    {{"-h"}, false, 0, "--config <FILE>", nullptr, ""},
    {{"--help"}, false, 0, "Usage: tovra-alarm [options]", nullptr, ""},
    {{"--help"}, false, 0, "-v, --version", nullptr, ""},
    {{"-v"}, false, 0, "tovra-alarm 1.", nullptr, ""},
    {{"--version"}, false, 0, "tovra-alarm 1.", nullptr, ""},
    {{"--bogus"}, false, 2, nullptr, "Unknown option 'bogus'", ""},
    {{"-x"}, false, 2, nullptr, "--help", ""},
    {{"--config"}, false, 2, nullptr, "Missing value after '--config'", ""},
    {{"--config", ""}, false, 2, nullptr, "--config needs a file name", ""},
    {{"--config", "a.ini", "--config", "b.ini"}, false, 2, nullptr, "more than once", ""},
    {{"stray"}, false, 2, nullptr, "unexpected argument 'stray'", ""},
    {{"--config", "mine.ini"}, true, 0, nullptr, nullptr, "/home/u/work/mine.ini"},
    {{"--config", "prefs/mine.ini"}, true, 0, nullptr, nullptr, "/home/u/work/prefs/mine.ini"},
    {{"--config=../mine.ini"}, true, 0, nullptr, nullptr, "/home/u/mine.ini"},
    {{"--config", "/etc/../srv/mine.ini"}, true, 0, nullptr, nullptr, "/srv/mine.ini"},
    // The platform's own options, as a session manager's restart command gives them.
    {{"-session", "1234abcd", "-platform", "xcb", "-reverse"}, true, 0, nullptr, nullptr, ""},
    // Commands for the running program: refused here when bad, sent by start-up otherwise.
    {{"--pause", "3x"}, false, 2, nullptr, "--pause takes 30m, 1h, 2h, 90m", ""},
    {{"--pause", "0m"}, false, 2, nullptr, "not '0m'", ""},
    {{"--pause"}, false, 2, nullptr, "Missing value after '--pause'", ""},
    {{"--pause", "1h", "--pause", "2h"}, false, 2, nullptr, "--pause is given more than once", ""},
    {{"--postpone", "1441"}, false, 2, nullptr, "from 1 to 1440, not '1441'", ""},
    {{"--status", "--reset"}, false, 2, nullptr, "give one of --status", ""},
    {{"--follow"}, false, 2, nullptr, "--follow goes with --status", ""},
    {{"--history"}, false, 2, nullptr, "give --csv with it", ""},
    {{"--csv"}, false, 2, nullptr, "--csv goes with --history", ""},
    {{"--status", "--json", "--config", "mine.ini"}, true, 0, nullptr, nullptr, "/home/u/work/mine.ini"},
};

TEST(CommandLine, EachArgumentListRunsOrEndsWithItsTextAndStatus)
{
    for (const Case& c : kCases) {
        // Names the row in a failure message, since all rows share the same checks; the row
        // without arguments shows as an empty trace.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // The program's own path goes first, as in argv, and the working directory is passed in,
        // so the expected paths don't depend on where the test runs.
        const CommandLine result =
            ParseCommandLine(QStringList{QStringLiteral("/usr/bin/tovra-alarm")} + c.arguments, QStringLiteral("/home/u/work"));
        EXPECT_EQ(result.run, c.run);
        EXPECT_EQ(result.exitCode, c.exitCode);
        // A null expectation is a check too: a refused command line must leave standard output
        // empty, and help or version must leave standard error empty.
        if (c.outputHas) {
            EXPECT_TRUE(result.output.contains(QString::fromUtf8(c.outputHas))) << result.output.toStdString();
        } else {
            EXPECT_TRUE(result.output.isEmpty()) << result.output.toStdString();
        }
        if (c.errorHas) {
            EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.errorHas))) << result.error.toStdString();
        } else {
            EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        }
        // Rows that end at once hold "" only as a filler, which is not compared. For a run without
        // --config, "" is a real expectation, and a null QString meets it as well, because Qt
        // compares null and empty strings as equal.
        if (c.run) {
            EXPECT_EQ(result.preferencesFile, QString::fromUtf8(c.preferencesFile));
        }
    }
}

// Such options are still accepted, as the -session row above shows; they are only kept out of the
// help text.
TEST(CommandLine, HelpHidesThePlatformsOwnOptions)
{
    const CommandLine help = ParseCommandLine({QStringLiteral("tovra-alarm"), QStringLiteral("--help")}, QStringLiteral("/"));
    // The bare word is searched for, without dashes, so an option description that mentions it in
    // lower case fails as well.
    EXPECT_FALSE(help.output.contains(QStringLiteral("session")));
    EXPECT_FALSE(help.output.contains(QStringLiteral("platform")));
}

} // namespace
