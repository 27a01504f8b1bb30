// SPDX-License-Identifier: MIT
// The INI store on any bytes: reading never crashes, what is written reads back as written, and
// what was only read is written back unchanged.
#include "platform/IniFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

std::unique_ptr<QTemporaryDir> g_folder;

const char* const kSections[] = {"Settings", "sETTINGS", "Clock", "Alarm.1", "Alarm.2", "Alarm.2147483647", ""};
const char* const kKeys[] = {"AlarmCount", "alarmcount", "Alarm1On", "Left", "Top", "Font.Name", "Message",
                             "Interval", "Picture", "Dismiss", ""};

void writeFile(const QString& path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

// Text taken from the input, so that names and values the file holds are used too.
QString textFrom(const uint8_t* data, size_t size, size_t from, size_t length)
{
    if (from >= size)
        return QString();
    const size_t n = std::min(length, size - from);
    return QString::fromUtf8(reinterpret_cast<const char*>(data + from), static_cast<qsizetype>(n));
}

[[noreturn]] void fault(const char* what, const QString& expected, const QString& got)
{
    std::fprintf(stderr, "%s: expected \"%s\", read \"%s\"\n", what, qUtf8Printable(expected), qUtf8Printable(got));
    std::abort();
}

struct Kept
{
    QString section;
    QString key;
    QString value;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tovra-fuzz-ini.XXXXXX"));
    if (!g_folder->isValid())
        std::abort();
    std::atexit([] { g_folder.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = g_folder->filePath(QStringLiteral("TovraAlarm.INI"));
    writeFile(path, data, size);

    // A value the input chooses: the first line of its last 40 bytes (a value holds no line break).
    QString value = textFrom(data, size, size > 40 ? size - 40 : 0, 40);
    for (const QChar end : {QChar(u'\n'), QChar(u'\r')}) {
        const qsizetype at = value.indexOf(end);
        if (at >= 0)
            value.truncate(at);
    }
    const QString ownSection = textFrom(data, size, 1, 12);
    const QString ownKey = textFrom(data, size, 14, 8);
    // Keys the writes below leave alone, unless the input's own section is theirs.
    std::vector<Kept> kept = {{QStringLiteral("Clock"), QStringLiteral("Font.Name"), {}},
                              {QStringLiteral("Settings"), QStringLiteral("Left"), {}}};
    {
        vcl::TIniFile ini(path);
        for (const char* section : kSections) {
            for (const char* key : kKeys) {
                const QString s = QString::fromLatin1(section);
                const QString k = QString::fromLatin1(key);
                ini.ReadString(s, k, QStringLiteral("default"));
                ini.ReadInteger(s, k, -1);
                ini.ReadBool(s, k, true);
            }
        }
        ini.ReadString(ownSection, ownKey, QString());
        ini.ReadInteger(ownSection, ownKey, 0);
        for (Kept& k : kept)
            k.value = ini.ReadString(k.section, k.key, QStringLiteral("<none>"));

        // The input's own names first, so that the program's keys below have the last word.
        ini.WriteString(ownSection, ownKey, value);
        ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("AlarmCount"), 7);
        ini.WriteString(QStringLiteral("Alarm.1"), QStringLiteral("Message"), value);
        ini.WriteBool(QStringLiteral("New section"), QStringLiteral("Key"), true);
        ini.UpdateFile();
    }

    // The rewritten file, read afresh.
    vcl::TIniFile again(path);
    const int count = again.ReadInteger(QStringLiteral("Settings"), QStringLiteral("AlarmCount"), -1);
    if (count != 7)
        fault("AlarmCount", QStringLiteral("7"), QString::number(count));
    const QString message =
        again.ReadString(QStringLiteral("Alarm.1"), QStringLiteral("Message"), QStringLiteral("<none>"));
    if (message != value)
        fault("Message", value, message);
    if (!again.ReadBool(QStringLiteral("New section"), QStringLiteral("Key"), false))
        fault("New section", QStringLiteral("1"), QStringLiteral("0"));
    for (const Kept& k : kept) {
        const QString now = again.ReadString(k.section, k.key, QStringLiteral("<none>"));
        const bool written = k.section.compare(ownSection.trimmed(), Qt::CaseInsensitive) == 0;
        if (!written && now != k.value)
            fault("a key only read", k.value, now);
    }
    return 0;
}
