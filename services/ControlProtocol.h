// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <variant>

/** The requests a command line sends to the running program over its single-instance socket, and
 *  the answers. A request is one line, "tovra-alarm/1 <command>[ <argument>]", of at most
 *  MaxRequestLine bytes with its newline; an answer is one line, "ok[ <text>]" or "error <text>".
 *  To "follow" the program answers with one "ok <json>" line at each change until either side
 *  closes. The version lets a newer command line tell an older program apart, and the reverse. */
namespace control
{

inline constexpr QByteArrayView Version = "tovra-alarm/1";
inline constexpr qsizetype MaxRequestLine = 64;
/** A pause or a postponement longer than a day is no break reminder's business. */
inline constexpr int MaxMinutes = 24 * 60;

struct Request
{
    enum class Kind
    {
        Status, // one line for people
        StatusJson, // one JSON object
        Follow, // a JSON object at each change
        Pause, // `minutes`, or until tomorrow when 0
        Resume,
        Postpone, // `minutes`
        Reset,
    };
    Kind kind = Kind::Status;
    int minutes = 0;

    bool operator==(const Request&) const = default;
};

/** The error text of a program that cannot answer yet: the command line asks again. */
QString StillStarting();

/** The request line of `request`, with its newline. */
QByteArray RequestLine(const Request& request);

/** Reads a request line (its newline may be there or not); the error answer's text otherwise. */
std::variant<Request, QString> ParseRequest(QByteArrayView line);

/** The answer lines, with their newline. The text is one line: line breaks in it become spaces. */
QByteArray OkAnswer(const QString& text = QString());
QByteArray ErrorAnswer(const QString& text);

struct Answer
{
    bool ok = false;
    QString text;
};
/** Reads an answer line; none for a line that is neither. */
std::optional<Answer> ParseAnswer(QByteArrayView line);

/** "30m", "1h", "90m", "2h", "tomorrow": the minutes of a pause, 0 for until tomorrow; none for a
 *  length that is not one (bad form, 0, more than a day). */
std::optional<int> ParsePauseLength(const QString& text);
/** The minutes of a postponement: a whole number from 1 to a day. */
std::optional<int> ParseMinutes(const QString& text);

} // namespace control
