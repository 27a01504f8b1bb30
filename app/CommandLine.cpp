// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>

#include <initializer_list>

#ifndef TOVRA_VERSION
// Used only when the build passes no version of its own. It has to be a string literal, since
// --version wraps it in QStringLiteral, which is resolved at compile time.
#define TOVRA_VERSION "unknown"
#endif

namespace
{

// Exit code of a refused command line. It differs from the 1 that RunControlCommand returns for a
// command that was understood but failed, so a script can tell the two apart.
constexpr int UsageError = 2;

// Options that the platform reads from the same command line. A session manager restarts the
// program with -session, so refusing them would break a restored session.
constexpr std::initializer_list<const char*> PlatformValueOptions = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "display", "session",
    "style", "stylesheet", "qwindowgeometry", "qwindowicon", "qwindowtitle",
};
// Kept apart from the options with a value: registered as one of those, "-reverse" would swallow
// the argument after it.
constexpr std::initializer_list<const char*> PlatformFlagOptions = {"reverse", "widgetcount", "sync"};

} // namespace

// The checks run in a fixed order and the first that settles the matter returns. Help and version
// come right after parsing, so "--help --json" still prints the help although --json alone is
// refused; an unknown option is refused even beside --help, because parsing fails first.
CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentDir)
{
    CommandLine result;

    QCommandLineParser parser;
    // "-platform xcb" is one option, as the platform itself reads it.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Tovra Alarm: a break reminder with a tiny clock window."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption config(
        QStringLiteral("config"),
        QStringLiteral("Keep the preferences in FILE instead of TovraAlarm.INI in the config folder. "
                       "One program runs per preferences file."),
        QStringLiteral("FILE"));
    const QCommandLineOption status(QStringLiteral("status"),
                                    QStringLiteral("Print what the running program stands at, in one line."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("With --status: as one JSON object."));
    const QCommandLineOption follow(
        QStringLiteral("follow"),
        QStringLiteral("With --status: a JSON object at each change, one a line, until interrupted."));
    const QCommandLineOption pause(QStringLiteral("pause"),
                                   QStringLiteral("Pause the reminders for LENGTH: 30m, 1h, 2h, 90m, ... or tomorrow."),
                                   QStringLiteral("LENGTH"));
    const QCommandLineOption resume(QStringLiteral("resume"), QStringLiteral("End a pause."));
    const QCommandLineOption postpone(
        QStringLiteral("postpone"),
        QStringLiteral("Postpone the alarm that is up, or else the next one, by MINUTES."), QStringLiteral("MINUTES"));
    const QCommandLineOption reset(QStringLiteral("reset"),
                                   QStringLiteral("Restart the next alarm's schedule from now."));
    const QCommandLineOption history(QStringLiteral("history"),
                                     QStringLiteral("With --csv: print the history of the alarms and pauses."));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("With --history: as CSV."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(config);
    for (const QCommandLineOption* option : {&status, &json, &follow, &pause, &resume, &postpone, &reset, &history, &csv})
        parser.addOption(*option);
    // The value name makes the parser take the next argument as this option's value. Without it
    // the "xcb" of "-platform xcb" would be left over as a positional argument and refused below.
    for (const char* name : PlatformValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : PlatformFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    const QString program = QStringLiteral("tovra-alarm");
    // Fills the shared result and returns a copy of it. Fields set earlier, such as
    // preferencesFile, stay as they are, so a caller has to look at `run` first. The text ends
    // with its own newline and can be printed as it is.
    auto usageError = [&](const QString& message) {
        result.run = false;
        result.exitCode = UsageError;
        result.error = program + QStringLiteral(": ") + message + QStringLiteral("\nTry '") + program +
                       QStringLiteral(" --help' for more information.\n");
        return result;
    };

    // parse() only reports a failure, whereas process() would print and end the program itself and
    // needs the application object.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        result.run = false;
        // The parser names the program after the application object, which does not exist yet.
        const QString text = parser.helpText();
        // Only the first line, the one with the program's name, is replaced. The rest is kept from
        // the newline on, so no line break has to be added.
        const qsizetype lineEnd = text.indexOf(u'\n');
        result.output = QStringLiteral("Usage: ") + program + QStringLiteral(" [options]") + text.sliced(lineEnd);
        return result;
    }
    if (parser.isSet(version)) {
        result.run = false;
        result.output = program + QStringLiteral(" ") + QStringLiteral(TOVRA_VERSION) + u'\n';
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(config)) {
        // values() gives every occurrence, while value() would quietly take the last. Two --config
        // options could name two files, so they are refused rather than one being picked.
        const QStringList values = parser.values(config);
        if (values.size() > 1)
            return usageError(QStringLiteral("--config is given more than once."));
        const QString& file = values.constFirst();
        if (file.isEmpty())
            return usageError(QStringLiteral("--config needs a file name."));
        // An absolute name stays as given; a relative one is joined to currentDir, and "." and
        // ".." are folded: "../a.ini" seen from /home/u/x becomes /home/u/a.ini. The folding works
        // on the text alone, so symbolic links are not resolved.
        result.preferencesFile = QDir::cleanPath(QDir(currentDir).absoluteFilePath(file));
    }

    // Counts the different commands, not their occurrences: "--reset --reset" counts as 1 and
    // passes, "--reset --resume" counts as 2 and is refused. --json, --follow and --csv only
    // modify a command and are checked on their own below.
    int commands = 0;
    for (const QCommandLineOption* option : {&status, &pause, &resume, &postpone, &reset, &history})
        commands += parser.isSet(*option) ? 1 : 0;
    if (commands > 1)
        return usageError(QStringLiteral("give one of --status, --pause, --resume, --postpone, --reset and --history."));
    // These are the two commands that carry a value. The code below reads it with value(), which
    // would silently use the last of several.
    for (const QCommandLineOption* option : {&pause, &postpone})
        if (parser.values(*option).size() > 1)
            return usageError(QStringLiteral("--%1 is given more than once.").arg(option->names().constFirst()));
    if ((parser.isSet(json) || parser.isSet(follow)) && !parser.isSet(status))
        return usageError(QStringLiteral("--%1 goes with --status.").arg(parser.isSet(json) ? QStringLiteral("json")
                                                                                            : QStringLiteral("follow")));
    if (parser.isSet(csv) && !parser.isSet(history))
        return usageError(QStringLiteral("--csv goes with --history."));
    using Kind = control::Request::Kind;
    // --follow wins over --json when both are given, which loses nothing, as a follower is sent
    // JSON anyway. The 0 fills the minutes, which these kinds do not use.
    if (parser.isSet(status))
        result.control = control::Request{parser.isSet(follow) ? Kind::Follow
                                          : parser.isSet(json) ? Kind::StatusJson
                                                               : Kind::Status,
                                          0};
    if (parser.isSet(pause)) {
        const QString value = parser.value(pause);
        // The test below is on the optional, not on the number, so a parsed 0 is accepted.
        // ControlServer reads 0 minutes in a Pause request as "until tomorrow".
        const std::optional<int> minutes = control::ParsePauseLength(value);
        if (!minutes)
            return usageError(QStringLiteral("--pause takes 30m, 1h, 2h, 90m (minutes or hours up to a day) or "
                                             "tomorrow, not '%1'.")
                                  .arg(value));
        result.control = control::Request{Kind::Pause, *minutes};
    }
    if (parser.isSet(resume))
        result.control = control::Request{Kind::Resume, 0};
    if (parser.isSet(reset))
        result.control = control::Request{Kind::Reset, 0};
    if (parser.isSet(postpone)) {
        const QString value = parser.value(postpone);
        const std::optional<int> minutes = control::ParseMinutes(value);
        // In the message the user's text is put in by the last arg(), so a "%1" typed by the user
        // is shown as it is and not replaced by the limit.
        if (!minutes)
            return usageError(
                QStringLiteral("--postpone takes a whole number of minutes from 1 to %1, not '%2'.")
                    .arg(control::MaxMinutes)
                    .arg(value));
        result.control = control::Request{Kind::Postpone, *minutes};
    }
    // --history and --csv need each other: --csv alone was refused above, --history alone is
    // refused here.
    if (parser.isSet(history)) {
        if (!parser.isSet(csv))
            return usageError(QStringLiteral("--history prints CSV: give --csv with it."));
        result.history = true;
    }
    // `run` is still true here even for a command or --history, so the caller has to look at
    // `control` and `history` before it starts the program.
    return result;
}
