// SPDX-License-Identifier: MIT
#include "SysUtils.h"

namespace vcl
{

// Holds the program's error type and the conversions that raise it. An exception keeps its text
// twice, as a QString and as UTF-8 bytes, because what() returns a pointer that must stay valid as
// long as the object lives. Format and StrToInt return only on success; bad input leaves them as
// an EConvertError that quotes the text they were given.
Exception::Exception(const QString& message)
    : m_message(message)
    , m_utf8(message.toUtf8())
{
}

EInvalidCast::EInvalidCast()
    : Exception(QStringLiteral("Invalid class typecast"))
{
}

// Walks the format once, taking one argument per directive, so "%d%%" with 5 gives "5%". Arguments
// left over at the end are ignored.
QString Format(const QString& format, std::initializer_list<FormatArg> args)
{
    QString result;
    result.reserve(format.size() + 16);
    auto next = args.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A percent sign that ends the format has no directive after it and is copied as it
        // stands.
        if (c != u'%' || i + 1 >= format.size()) {
            result += c;
            continue;
        }
        const QChar directive = format.at(++i);
        if (directive == u'%') {
            result += u'%';
            continue;
        }
        if (next == args.end()) {
            throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
        }
        if (directive == u's' || directive == u'S') {
            const auto* s = std::get_if<QString>(&*next);
            if (!s)
                throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
            result += *s;
        } else if (directive == u'd' || directive == u'D') {
            const auto* n = std::get_if<int>(&*next);
            if (!n)
                throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
            result += QString::number(*n);
        } else {
            throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
        }
        ++next;
    }
    return result;
}

int StrToInt(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    int value = 0;
    // "$1F" and "0x1f" both give 31; a bare prefix or a value beyond int clears ok.
    if (t.startsWith(u'$'))
        value = t.mid(1).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toInt(&ok, 16);
    else
        value = t.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace vcl
