// SPDX-License-Identifier: MIT
// The INI store on any bytes: reading never crashes, what is written reads back as written, and
// what was only read is written back unchanged.
#include "platform/IniFiles.h"

#include <QByteArray>
#include <QDir>
#include <QtGlobal>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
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

// Text as the store decodes it, a leading U+FEFF included (QString::fromUtf8 would drop it, and
// with it the fault of a store that drops it too).
QString decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Text taken from the input, so that names and values the file holds are used too.
QString textFrom(const uint8_t* data, size_t size, size_t from, size_t length)
{
    if (from >= size)
        return QString();
    const size_t n = std::min(length, size - from);
    return decodeUtf8(QByteArrayView(reinterpret_cast<const char*>(data + from), static_cast<qsizetype>(n)));
}

// A name that the store keeps as it is: no control character, blank or character that the store
// replaces or that ends a name. Such a name can be told apart from the file's names by comparing.
QString plainName(QString name)
{
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c == u'[' || c == u']' || c == u'=' || c == u';' || c.isSpace() ||
            c.isSurrogate() || c == QChar::ReplacementCharacter)
            c = u'_';
    }
    return name.isEmpty() ? QStringLiteral("Own") : name;
}

// The section and key names of the file's key lines, roughly as a reader finds them: enough to
// look each one up before and after the rewrite.
std::vector<std::pair<QString, QString>> keysOf(QByteArrayView bytes)
{
    std::vector<std::pair<QString, QString>> keys;
    QString section;
    bool inSection = false;
    qsizetype pos = 0;
    while (pos < bytes.size() && keys.size() < 24) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QString line = decodeUtf8(bytes.sliced(pos, end - pos)).trimmed();
        pos = end + 1;
        if (line.startsWith(u'[') && line.indexOf(u']') > 0) {
            section = line.sliced(1, line.indexOf(u']') - 1).trimmed();
            inSection = true;
        } else if (inSection && !line.startsWith(u';') && line.indexOf(u'=') > 0) {
            keys.emplace_back(section, line.first(line.indexOf(u'=')).trimmed());
        }
    }
    return keys;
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

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Qt's warnings about damaged input would fill the log and slow each run; failures show as
    // crashes, not as messages.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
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
    const QString rawSection = textFrom(data, size, 1, 12);
    const QString rawKey = textFrom(data, size, 14, 8);
    const QString ownSection = plainName(rawSection);
    const QString ownKey = plainName(rawKey);
    // Keys that the writes below leave alone: what a read gave before the rewrite it gives after.
    std::vector<Kept> kept = {{QStringLiteral("Clock"), QStringLiteral("Font.Name"), {}},
                              {QStringLiteral("Settings"), QStringLiteral("Left"), {}}};
    for (const auto& [section, key] : keysOf(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))))
        kept.push_back({section, key, {}});
    const std::pair<QString, QString> written[] = {{ownSection, ownKey},
                                                   {QStringLiteral("Settings"), QStringLiteral("AlarmCount")},
                                                   {QStringLiteral("Alarm.1"), QStringLiteral("Message")},
                                                   {QStringLiteral("New section"), QStringLiteral("Key")}};
    std::erase_if(kept, [&](const Kept& k) {
        return std::any_of(std::begin(written), std::end(written), [&](const auto& w) {
            return sameName(k.section, w.first) && sameName(k.key, w.second);
        });
    });
    // The first few of the file's own keys are written back with the value read, as every store of
    // the program does with what it loaded; they too must read the same afterwards.
    const size_t rewrittenCount = std::min<size_t>(kept.size(), 4);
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
        for (size_t i = 0; i < rewrittenCount; ++i) {
            if (kept[i].value != QStringLiteral("<none>"))
                ini.WriteString(kept[i].section, kept[i].key, kept[i].value);
        }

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
        if (now != k.value)
            fault(qUtf8Printable(QStringLiteral("[%1] %2, only read,").arg(k.section, k.key)), k.value, now);
    }

    // Names as the input gives them, line breaks and brackets included: written, stored and read.
    again.WriteString(rawSection, rawKey, value);
    again.UpdateFile();
    vcl::TIniFile last(path);
    last.ReadString(rawSection, rawKey, QString());
    return 0;
}
