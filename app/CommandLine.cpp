// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>

#include <initializer_list>

#ifndef TOVRA_VERSION
// Turns an argument list into a CommandLine value without printing or exiting. The options are
// registered, the list is parsed, and the outcomes are tested in a fixed order: parse error, help,
// version, stray argument, --config. The first that ends the run fills the shared result and
// returns it; otherwise run stays true and the caller goes on to start.
#define TOVRA_VERSION "unknown"
#endif

namespace
{

constexpr int UsageError = 2;

// Options that the platform reads from the same command line. A session manager restarts the
// program with -session, so refusing them would break a restored session.
constexpr std::initializer_list<const char*> PlatformValueOptions = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "display", "session",
    "style", "stylesheet", "qwindowgeometry", "qwindowicon", "qwindowtitle",
};
constexpr std::initializer_list<const char*> PlatformFlagOptions = {"reverse", "widgetcount", "sync"};

} // namespace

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
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(config);
    // The value name makes the parser take the following argument too: in "-display :0" the ":0"
    // would otherwise be left over as a positional argument and be refused below.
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
    // Fills the captured result and returns a copy, so a caller can return it directly. The
    // message brings its own full stop.
    auto usageError = [&](const QString& message) {
        result.run = false;
        result.exitCode = UsageError;
        result.error = program + QStringLiteral(": ") + message + QStringLiteral("\nTry '") + program +
                       QStringLiteral(" --help' for more information.\n");
        return result;
    };

    // parse() only reports failure, whereas process() would print the error and end the program
    // itself.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Tested before the version and the stray arguments, so "--help --version extra" prints the
    // help and exits with 0.
    if (parser.isSet(help)) {
        result.run = false;
        // The parser names the program after the application object, which does not exist yet.
        const QString text = parser.helpText();
        // The first line of the help text is the parser's own usage line. The slice starts at its
        // newline, which then ends the replacement line.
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
        // One entry for each time the option is given, so "--config a --config b" yields two.
        // isSet() guarantees at least one, which constFirst() needs.
        const QStringList values = parser.values(config);
        if (values.size() > 1)
            return usageError(QStringLiteral("--config is given more than once."));
        const QString& file = values.constFirst();
        // "--config=" parses without error but gives an empty value, which would name no file.
        if (file.isEmpty())
            return usageError(QStringLiteral("--config needs a file name."));
        // With currentDir "/home/user/work", "../a.ini" becomes "/home/user/a.ini"; an absolute
        // name ignores currentDir.
        result.preferencesFile = QDir::cleanPath(QDir(currentDir).absoluteFilePath(file));
    }
    return result;
}
