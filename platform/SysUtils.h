// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <exception>
#include <initializer_list>
#include <variant>

namespace vcl
{

/** The root of every error the program raises; carries only its message text. */
class Exception : public std::exception
{
public:
    explicit Exception(const QString& message);
    const QString& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

class EAbstractError : public Exception
{
public:
    using Exception::Exception;
};

class EInvalidCast : public Exception
{
public:
    EInvalidCast();
};

class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

/** One argument of Format: a string for %s or an integer for %d. */
using FormatArg = std::variant<QString, int>;

/** Fills %s with the next string and %d with the next integer; "%%" is a percent sign.
 *  A directive without a matching argument raises EConvertError. */
QString Format(const QString& format, std::initializer_list<FormatArg> args);

/** Decimal text to integer; raises EConvertError on anything else ("$" hex accepted). */
int StrToInt(const QString& text);

// A file is replaced in one step, so that a crash leaves the old content or the new, never a mix:
// the new content goes into a file beside it (WriteDurably), which is then renamed over it
// (RenameDurably). Each gives false with errno set when a step fails.

/** Writes all of `data` to `fd`, then waits until it is on the disk. */
bool WriteDurably(int fd, QByteArrayView data);
/** Renames `from` over `to` (both in one folder), then waits until the folder's new entry is on
 *  the disk; a folder that cannot be synced leaves the rename done. */
bool RenameDurably(const QByteArray& from, const QByteArray& to);

} // namespace vcl
