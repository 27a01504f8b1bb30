// SPDX-License-Identifier: MIT
#include "SysUtils.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vcl
{

// Supplies the program's error classes, a small formatter and integer parser that raise
// EConvertError on bad input, and the two steps of replacing a file durably. An Exception keeps
// its message in UTF-8 beside the QString, so the pointer from what() stays valid as long as the
// object does. The file functions do not throw: they return false and leave the reason in errno.
// WriteDurably has to succeed on the new file before RenameDurably puts it in place.
Exception::Exception(const QString& message)
    : m_message(message)
    , m_utf8(message.toUtf8())
{
}

EInvalidCast::EInvalidCast()
    : Exception(QStringLiteral("Invalid class typecast"))
{
}

// Walks the format once, taking the next argument at each directive: "%d%% of %s" with 5 and "x"
// gives "5% of x". Arguments left over at the end are ignored.
QString Format(const QString& format, std::initializer_list<FormatArg> args)
{
    QString result;
    result.reserve(format.size() + 16);
    auto next = args.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A lone "%" as the last character is copied as it stands.
        if (c != u'%' || i + 1 >= format.size()) {
            result += c;
            continue;
        }
        const QChar directive = format.at(++i);
        // Handled before the argument check, since "%%" uses up no argument.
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

// "$1F" and "0x1F" both give 31. Empty text and values outside the range of int raise the error
// too.
int StrToInt(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    int value = 0;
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

bool WriteDurably(int fd, QByteArrayView data)
{
    const char* at = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        // A write may take only part of the data, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += n;
        left -= n;
    }
    return ::fsync(fd) == 0;
}

bool RenameDurably(const QByteArray& from, const QByteArray& to)
{
    if (::rename(from.constData(), to.constData()) != 0)
        return false;
    const qsizetype slash = to.lastIndexOf('/');
    // "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : to.left(slash);
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace vcl
