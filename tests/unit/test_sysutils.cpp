// SPDX-License-Identifier: MIT
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

using namespace vcl;

namespace
{

// The list does not own its arguments. Those written in the case arrays live as long as the array,
// but a copy of a case kept longer would refer to dead ones.
struct FormatCase
{
    const char* format;
    std::initializer_list<FormatArg> args;
    const char* expected;
};

TEST(Format, FillsDirectivesInOrder)
{
    // Each %d or %s takes the next argument, while %% takes none: "%d%%" with 50 gives "50%".
    // Numbers are not padded, so 9 and 5 give "9:5".
    const FormatCase cases[] = {
        {"Alarm.%d", {7}, "Alarm.7"},
        {"Alarm.%d", {-12}, "Alarm.-12"},
        {"%s", {QStringLiteral("Tea")}, "Tea"},
        {"%s at %d:%d", {QStringLiteral("Tea"), 9, 5}, "Tea at 9:5"},
        {"100%%", {}, "100%"},
        {"%d%%", {50}, "50%"},
        // A string argument is inserted as it stands, directives inside it included.
        {"[%s]", {QStringLiteral("50% %d %s")}, "[50% %d %s]"},
        {"no directives", {}, "no directives"},
        {"", {}, ""},
        {"%s", {QString()}, ""},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected));
    }
}

TEST(Format, ADirectiveWithoutAMatchingArgumentRaises)
{
    // Too few arguments, a type that does not fit, and an unknown directive. Nothing is converted
    // to fit: the string "7" is refused for %d. The expected text is unused here.
    const FormatCase cases[] = {
        {"Alarm.%d", {}, ""},
        {"%s and %s", {QStringLiteral("one")}, ""},
        {"%d", {QStringLiteral("7")}, ""},
        {"%s", {7}, ""},
        {"%x", {7}, ""},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_THROW(Format(QString::fromUtf8(c.format), c.args), EConvertError);
    }
    // Caught as the base class to read the message, which must name the format that failed.
    try {
        Format(QStringLiteral("Alarm.%d"), {});
        FAIL() << "no error raised";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Alarm.%d"))) << e.what();
    }
}

TEST(StrToInt, ReadsDecimalAndHexadecimalAndRaisesOnAnythingElse)
{
    const struct
    {
        const char* text;
        int value;
    } good[] = {{"42", 42}, {"-7", -7}, {"0", 0}, {"$FF", 255}, {"0x10", 16}, {"2147483647", 2147483647}};
    for (const auto& g : good) {
        SCOPED_TRACE(g.text);
        EXPECT_EQ(StrToInt(QString::fromUtf8(g.text)), g.value);
    }
    // Trailing text is refused rather than cut off, a lone "$" has no digits, and 2147483648 is
    // one above the largest int and must raise, not wrap.
    for (const char* bad : {"", "abc", "12abc", "1.5", "2147483648", "$"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StrToInt(QString::fromUtf8(bad)), EConvertError);
    }
}

// The marker tells a file that cannot be opened from an empty one.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// The two steps of a replace: a large content arrives whole, a rename over an existing file leaves
// the new content under its name, and a failed step says why and changes nothing.
TEST(DurableReplace, WritesAllAndRenamesOver_OrSaysWhyItCouldNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("file")));
    // In the same directory as the target, since a rename cannot cross file systems.
    const QByteArray beside = target + ".new";
    // 3 MiB of one letter, with a single 'y' so that content shifted or put together in the wrong
    // order does not compare equal.
    QByteArray big(3 << 20, 'x');
    big[12345] = 'y';
    {
        QFile old(QFile::decodeName(target));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }

    // O_EXCL makes the open fail if the name is already taken, so the write starts on a new file.
    const int fd = ::open(beside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(WriteDurably(fd, big));
    ::close(fd);
    EXPECT_EQ(contentOf(QFile::decodeName(target)), QByteArray("old")) << "replaced before the rename";
    EXPECT_TRUE(RenameDurably(beside, target));
    EXPECT_EQ(contentOf(QFile::decodeName(target)), big);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(beside)));

    // A descriptor opened for reading refuses writes whatever the user's rights, so the failure
    // also comes when run as root.
    const int readOnly = ::open(target.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    // Cleared so that the value checked below can only come from this call, which must leave errno
    // as the failed step set it.
    errno = 0;
    EXPECT_FALSE(WriteDurably(readOnly, QByteArrayView("more")));
    EXPECT_EQ(errno, EBADF);
    ::close(readOnly);
    errno = 0;
    // The earlier rename moved this source away, hence ENOENT. The target must survive the failure
    // with its content.
    EXPECT_FALSE(RenameDurably(beside, target));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(contentOf(QFile::decodeName(target)), big);
}

} // namespace
