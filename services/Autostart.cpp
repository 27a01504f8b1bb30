// SPDX-License-Identifier: MIT
#include "Autostart.h"

#include "DesktopTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace
{

// Turns start at login on and off by writing or deleting one desktop entry, and reads that same
// file back to tell which it is. setEnabled(true) has entryText build the whole content afresh,
// from an installed entry or the built-in template, and then replaces the file. Reading and
// building both go through editEntryGroup, which hands a callback the lines of the main group
// only. Program, folder and preferences file are fixed at construction, while the entry's path is
// looked up at each call.
const QString EntryName = QStringLiteral("tovra-alarm.desktop");

// Expects a trimmed line. Asking for the equals sign keeps longer keys apart: for "Exec", "Exec =
// x" matches and "ExecFoo=x" does not.
bool isKey(const QString& line, QLatin1String key)
{
    return line.startsWith(key) && line.mid(key.size()).trimmed().startsWith(u'=');
}

// Splits at the first equals sign, so later ones stay in the value: "Exec=a --b=1" gives "a
// --b=1".
QString valueOf(const QString& line)
{
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

/** The lines of the entry's [Desktop Entry] group, each passed to `keep`; the other groups as they are. */
template<typename Keep>
QStringList editEntryGroup(const QString& text, Keep keep)
{
    QStringList out;
    bool inEntry = false;
    for (const QString& raw : text.split(u'\n')) {
        QString line = raw;
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'['))
            inEntry = trimmed == QLatin1String("[Desktop Entry]");
        // Group headers are copied here and never reach `keep`; a line for which `keep` returns
        // nothing is dropped.
        if (!inEntry || trimmed.startsWith(u'['))
            out << line;
        else if (std::optional<QString> kept = keep(trimmed))
            out << *kept;
    }
    // Text that ends in a newline splits into a last empty line; without this, entryText would add
    // its own newline after a blank line.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace

QString DesktopStringValue(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// Whether to quote is decided on the argument as given; an empty one becomes "" so that it still
// counts as an argument. For a$b this gives "a\$b", which DesktopStringValue, applied afterwards,
// turns into "a\\$b". A reader undoes the two layers in reverse, so their order matters.
QString DesktopExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString quoted = argument;
    quoted.replace(u'%', QLatin1String("%%"));
    const bool mustQuote =
        argument.isEmpty() || std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); });
    if (!mustQuote)
        return quoted;
    QString out = QStringLiteral("\"");
    for (const QChar c : std::as_const(quoted)) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

XdgAutostart::XdgAutostart(QString program, QString folder, QString preferencesFile)
    : m_program(program.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(program))
    // Taken now, at start: the folder this run takes its relative picture paths against.
    , m_folder(folder.isEmpty() ? QDir::currentPath() : std::move(folder))
    , m_preferencesFile(std::move(preferencesFile))
{
}

QString XdgAutostart::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/") +
           EntryName;
}

bool XdgAutostart::enabled() const
{
    QFile file(entryPath());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    bool hidden = false;
    // Only the walk over the lines is wanted, so the edited text is thrown away; of several Hidden
    // lines the last decides.
    editEntryGroup(QString::fromUtf8(file.readAll()), [&hidden](const QString& line) -> std::optional<QString> {
        if (isKey(line, QLatin1String("Hidden")))
            hidden = valueOf(line) == QLatin1String("true");
        return std::nullopt;
    });
    return !hidden;
}

QString XdgAutostart::entryText() const
{
    const QString installed =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("applications/") + EntryName);
    QFile file(installed);
    QString source;
    bool made = true;
    // An installed entry that cannot be opened counts as none: the template is used and `made`
    // stays true.
    if (!installed.isEmpty() && file.open(QIODevice::ReadOnly)) {
        source = QString::fromUtf8(file.readAll());
        made = false;
    } else {
        source = QString::fromUtf8(DesktopEntryTemplate);
    }
    // The leading space is part of the option, so that without a preferences file the Exec line
    // gains nothing.
    const QString options = m_preferencesFile.isEmpty()
                                ? QString()
                                : QStringLiteral(" --config ") + DesktopStringValue(DesktopExecArgument(m_preferencesFile));
    const QString path = QStringLiteral("Path=") + DesktopStringValue(m_folder);
    bool hasPath = false;
    // An entry turned off before is turned on by this copy, whatever it said.
    QStringList lines = editEntryGroup(source, [&](const QString& line) -> std::optional<QString> {
        if (line.startsWith(u'#') && made)
            return std::nullopt;
        if (isKey(line, QLatin1String("Hidden")))
            return std::nullopt;
        if (isKey(line, QLatin1String("Exec"))) {
            if (made)
                return QStringLiteral("Exec=") + DesktopStringValue(DesktopExecArgument(m_program)) + options;
            return line + options;
        }
        // The program as it runs now: relative picture paths are found where they are found today.
        if (isKey(line, QLatin1String("Path"))) {
            hasPath = true;
            return path;
        }
        return line;
    });
    // Path goes straight under the header: at the end of the text it could fall into a later
    // group.
    if (const qsizetype group = lines.indexOf(QStringLiteral("[Desktop Entry]")); !hasPath && group >= 0)
        lines.insert(group + 1, path);
    return lines.join(u'\n') + u'\n';
}

bool XdgAutostart::setEnabled(bool on, QString* error)
{
    const QString path = entryPath();
    if (!on) {
        // Turning off what is already off counts as success.
        if (!QFileInfo::exists(path) || QFile::remove(path))
            return true;
        if (error)
            *error = QStringLiteral("cannot remove %1").arg(path);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot make the folder %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    QSaveFile file(path);
    // QSaveFile puts the new text in place only on commit, so a failed write leaves the former
    // entry whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(entryText().toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
