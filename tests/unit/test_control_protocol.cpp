// SPDX-License-Identifier: MIT
#include "services/ControlProtocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <variant>

using control::Request;
using Kind = control::Request::Kind;

// Checks the one-line text protocol between the command line and the running program: request
// lines are parsed and rebuilt, answers are built and parsed back, and pause lengths are turned
// into minutes. The tests share no state and can run in any order. Expected refusals are compared
// word for word, so rewording a message in the parser fails here.
TEST(ControlProtocol, RequestsAreReadOrRefusedWithTheReasonTheCommandLinePrints)
{
    struct Case
    {
        QByteArray line;
        std::optional<Request> request; // none: refused
        QString error;
    };
    // A pause until tomorrow travels as 0 minutes, which is why a literal 0 must be refused:
    // accepted, it would be the same request. Postpone has no such form, so tomorrow is a bad
    // number there. The closing newline is optional, but a second space between the words makes
    // the request malformed.
    const Case cases[] = {
        {"tovra-alarm/1 status\n", Request{Kind::Status, 0}, {}},
        {"tovra-alarm/1 status-json", Request{Kind::StatusJson, 0}, {}},
        {"tovra-alarm/1 follow\n", Request{Kind::Follow, 0}, {}},
        {"tovra-alarm/1 pause 90\n", Request{Kind::Pause, 90}, {}},
        {"tovra-alarm/1 pause tomorrow\n", Request{Kind::Pause, 0}, {}},
        {"tovra-alarm/1 resume\n", Request{Kind::Resume, 0}, {}},
        {"tovra-alarm/1 postpone 10\n", Request{Kind::Postpone, 10}, {}},
        {"tovra-alarm/1 reset\n", Request{Kind::Reset, 0}, {}},
        {"tovra-alarm/1 dance\n", std::nullopt, QStringLiteral("unknown command 'dance'")},
        {"tovra-alarm/2 status\n", std::nullopt,
         QStringLiteral("protocol tovra-alarm/2 is not spoken here; this program speaks tovra-alarm/1")},
        {"status\n", std::nullopt, QStringLiteral("malformed request")},
        {"tovra-alarm/1\n", std::nullopt, QStringLiteral("malformed request")},
        {"tovra-alarm/1  status\n", std::nullopt, QStringLiteral("malformed request")},
        {"tovra-alarm/1 pause\n", std::nullopt, QStringLiteral("pause takes one argument")},
        {"tovra-alarm/1 pause 0\n", std::nullopt, QStringLiteral("bad number of minutes '0'")},
        {"tovra-alarm/1 postpone tomorrow\n", std::nullopt, QStringLiteral("bad number of minutes 'tomorrow'")},
        {"tovra-alarm/1 postpone 1441\n", std::nullopt, QStringLiteral("bad number of minutes '1441'")},
        {"tovra-alarm/1 postpone -5\n", std::nullopt, QStringLiteral("bad number of minutes '-5'")},
        {"tovra-alarm/1 reset now\n", std::nullopt, QStringLiteral("reset takes no argument")},
        {"tovra-alarm/1 status " + QByteArray(60, 'x') + "\n", std::nullopt, QStringLiteral("request too long")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const auto parsed = control::ParseRequest(c.line);
        if (c.request) {
            // The streamed text is evaluated only when the assertion fails, and then the variant
            // holds the error, so std::get<QString> does not throw.
            ASSERT_TRUE(std::holds_alternative<Request>(parsed)) << std::get<QString>(parsed).toStdString();
            EXPECT_EQ(std::get<Request>(parsed), *c.request);
            // What the command line sends is what the program reads.
            EXPECT_EQ(std::get<Request>(control::ParseRequest(control::RequestLine(*c.request))), *c.request);
        } else {
            // Ends the test on a mismatch, before std::get<QString> below would throw on a variant
            // holding a Request.
            ASSERT_TRUE(std::holds_alternative<QString>(parsed));
            EXPECT_EQ(std::get<QString>(parsed), c.error);
        }
    }
}

TEST(ControlProtocol, AnswersAreOneLineAndReadBack)
{
    EXPECT_EQ(control::OkAnswer(), "ok\n");
    // A newline ends an answer, so one inside the text has to become a space or the reader would
    // see two lines.
    EXPECT_EQ(control::OkAnswer(QStringLiteral("Alarm up: two\nlines")), "ok Alarm up: two lines\n");
    EXPECT_EQ(control::ErrorAnswer(QStringLiteral("no alarm to postpone")), "error no alarm to postpone\n");
    const auto ok = control::ParseAnswer("ok Next alarm 3:15pm, in 12:40\n");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->ok);
    EXPECT_EQ(ok->text, QStringLiteral("Next alarm 3:15pm, in 12:40"));
    const auto error = control::ParseAnswer("error no alarm to postpone\n");
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->ok);
    // The first word must match whole: okay begins with ok but is no answer.
    EXPECT_FALSE(control::ParseAnswer("okay\n"));
    EXPECT_FALSE(control::ParseAnswer("\n"));
}

TEST(ControlProtocol, PauseLengthsAreMinutesOrHoursUpToADayOrTomorrow)
{
    // The result is in minutes, with 0 standing for tomorrow, so 0m is refused. 24h gives 24 * 60
    // = 1440 and passes, while 25h would be 1500. A number too large for an int must give nothing
    // instead of wrapping.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"30m", 30}, {"1h", 60}, {"2h", 120}, {"90m", 90}, {"tomorrow", 0}, {"24h", 1440},
        {"25h", std::nullopt}, {"0m", std::nullopt}, {"30", std::nullopt}, {"m", std::nullopt},
        {"1.5h", std::nullopt}, {"-30m", std::nullopt}, {"30M", std::nullopt}, {"", std::nullopt},
        {"Tomorrow", std::nullopt}, {"99999999999m", std::nullopt},
    };
    for (const auto& [text, minutes] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(control::ParsePauseLength(QString::fromLatin1(text)), minutes);
    }
}
