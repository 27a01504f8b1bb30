// SPDX-License-Identifier: MIT
#include "ControlProtocol.h"

#include <QList>
#include <QRegularExpression>

#include <array>
#include <utility>

namespace control
{

namespace
{
// Turns control requests and answers into single lines of text and back. A request is the version,
// a command word and at most one argument, parted by single spaces; an answer starts with ok or
// error. RequestLine and ParseRequest work from the same Names table, and ParseAnswer reads what
// OkAnswer and ErrorAnswer write. No state is kept between calls, and input that does not fit
// comes back as a message or an empty optional.
struct Name
{
    QByteArrayView word;
    Request::Kind kind;
};
// RequestLine searches this by kind and ParseRequest by word, so a kind missing here would go out
// with no command word.
constexpr std::array<Name, 7> Names{{
    {"status", Request::Kind::Status},
    {"status-json", Request::Kind::StatusJson},
    {"follow", Request::Kind::Follow},
    {"pause", Request::Kind::Pause},
    {"resume", Request::Kind::Resume},
    {"postpone", Request::Kind::Postpone},
    {"reset", Request::Kind::Reset},
}};

bool takesMinutes(Request::Kind kind)
{
    return kind == Request::Kind::Pause || kind == Request::Kind::Postpone;
}

// A newline ends an answer, so line breaks inside the text become spaces.
QByteArray oneLine(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes;
}
} // namespace

QString StillStarting()
{
    return QStringLiteral("the program is still starting");
}

QByteArray RequestLine(const Request& request)
{
    QByteArray line = Version.toByteArray() + ' ';
    for (const Name& name : Names)
        if (name.kind == request.kind)
            line += name.word.toByteArray();
    // A pause of zero minutes stands for "tomorrow" and travels as that word; one of 90 goes out
    // as "pause 90".
    if (request.kind == Request::Kind::Pause && request.minutes == 0)
        line += " tomorrow";
    else if (takesMinutes(request.kind))
        line += ' ' + QByteArray::number(request.minutes);
    return line + '\n';
}

std::variant<Request, QString> ParseRequest(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.size() >= MaxRequestLine)
        return QStringLiteral("request too long");
    // Empty words are kept, so a doubled space counts: "pause  5" after the version makes four
    // words and is refused.
    const QList<QByteArray> words = line.toByteArray().split(' ');
    const QByteArray& version = words.value(0);
    if (!version.startsWith("tovra-alarm/"))
        return QStringLiteral("malformed request");
    // Checked before the command, so that a sender with another version is told of that and not of
    // an unknown command.
    if (version != Version)
        return QStringLiteral("protocol %1 is not spoken here; this program speaks %2")
            .arg(QString::fromUtf8(version), QString::fromUtf8(Version));
    if (words.size() < 2 || words[1].isEmpty())
        return QStringLiteral("malformed request");
    for (const Name& name : Names) {
        if (words[1] != name.word)
            continue;
        Request request{name.kind, 0};
        if (!takesMinutes(name.kind)) {
            if (words.size() != 2)
                return QStringLiteral("%1 takes no argument").arg(QString::fromUtf8(words[1]));
            return request;
        }
        if (words.size() != 3)
            return QStringLiteral("%1 takes one argument").arg(QString::fromUtf8(words[1]));
        const QString argument = QString::fromUtf8(words[2]);
        if (name.kind == Request::Kind::Pause && argument == QLatin1String("tomorrow"))
            return request;
        // ParseMinutes refuses 0, so "pause 0" is an error and is not taken for "pause tomorrow".
        const std::optional<int> minutes = ParseMinutes(argument);
        if (!minutes)
            return QStringLiteral("bad number of minutes '%1'").arg(argument);
        request.minutes = *minutes;
        return request;
    }
    return QStringLiteral("unknown command '%1'").arg(QString::fromUtf8(words[1]));
}

QByteArray OkAnswer(const QString& text)
{
    return text.isEmpty() ? QByteArrayLiteral("ok\n") : "ok " + oneLine(text) + '\n';
}

QByteArray ErrorAnswer(const QString& text)
{
    return "error " + oneLine(text) + '\n';
}

std::optional<Answer> ParseAnswer(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line == "ok")
        return Answer{true, {}};
    if (line.startsWith("ok "))
        return Answer{true, QString::fromUtf8(line.sliced(3))};
    if (line.startsWith("error "))
        return Answer{false, QString::fromUtf8(line.sliced(6))};
    return std::nullopt;
}

std::optional<int> ParseMinutes(const QString& text)
{
    // Five digits at most keep toInt from overflowing; signs do not match.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int minutes = text.toInt();
    if (minutes < 1 || minutes > MaxMinutes)
        return std::nullopt;
    return minutes;
}

// A result of 0 means "tomorrow", as in a pause request, so "0m" is refused. "2h" gives 120. The
// largest count, 99999h, makes 5999940 minutes, which still fits an int when the limit is checked.
std::optional<int> ParsePauseLength(const QString& text)
{
    if (text == QLatin1String("tomorrow"))
        return 0;
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,5})([mh])$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int count = match.captured(1).toInt();
    const int minutes = match.captured(2) == QLatin1String("h") ? count * 60 : count;
    if (minutes < 1 || minutes > MaxMinutes)
        return std::nullopt;
    return minutes;
}

} // namespace control
