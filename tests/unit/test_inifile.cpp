// SPDX-License-Identifier: MIT
#include "platform/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

using vcl::EIniFileException;
using vcl::TIniFile;

namespace
{

// A literal with NUL bytes in it.
template <size_t N>
QByteArray bytes(const char (&text)[N])
{
    // N counts the literal's closing NUL, so N - 1 keeps just the bytes written. The constructor
    // without a length would stop at the first NUL inside.
    return QByteArray(text, N - 1);
}

// An unreadable file gives a marker text instead of an empty array, so a comparison fails visibly
// and cannot be mistaken for an empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// Truncates and rewrites the file in place, so it stays the same file to anyone who has it open;
// replaceBytes is the counterpart that puts a new file there. A failed ASSERT returns from this
// helper only.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every entry of a folder, hidden ones included: a left-over temporary file shows here.
QStringList entries(const QString& folder)
{
    // QDir::System is needed to list special files such as a FIFO. The result is sorted by name,
    // so tests compare it with sorted lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// stat follows a symbolic link, so this gives the target's mode. The mask drops the file type and
// keeps the permission bits. If the file does not exist, the zeroed struct gives 0.
mode_t modeOf(const QString& path)
{
    struct stat st{};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << qPrintable(path);
}

// Puts an environment variable back as it was at the end of the scope. Being unset and being empty
// are kept apart, because the config folder rules are tested with both. It stores the name as a
// bare pointer, which must outlive the guard; the callers pass literals.
class EnvGuard
{
public:
    explicit EnvGuard(const char* name)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
    }
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The text of a refused write when unwritten changes are not kept. It holds the name as it was
// given to the store, not the resolved path, which matters for a bare name.
QString writeMessage(const QString& name)
{
    return QStringLiteral("Unable to write to ") + name;
}

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, ReadInteger_Should_AcceptDecimalAndHex_And_GiveDefaultOtherwise)
{
    struct Case
    {
        QByteArray text;
        int expected;
    };
    // No row has 99 as its own value, so a result of 99 can only be the default.
    const int def = 99;
    // Hex stands for 32 bits and may set the sign: $FFFFFFFF is -1 and 0x80000000 is INT_MIN,
    // while 0x100000000 needs a 33rd bit and gives the default. Decimal must fit an int, so
    // 2147483648 falls back. Blanks and one pair of quotes around the number are allowed; a sign
    // before hex, a fraction or trailing text is not.
    const Case cases[] = {
        {"0x1F", 31},
        {"$1E", 30},
        {"0X1e", 30},
        {"$ff", 255},
        {"-5", -5},
        {"+5", 5},
        {"007", 7},
        {" 7 ", 7},
        {"\t7\t", 7},
        {"\"12\"", 12},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"$FFFFFFFF", -1},
        {"0x80000000", INT_MIN},
        {"0x", def},
        {"$", def},
        {"0xG", def},
        {"-0x10", def},
        {"0x100000000", def},
        {"2147483648", def},
        {"-2147483649", def},
        {"99999999999999999999", def},
        {"12abc", def},
        {"abc", def},
        {"true", def},
        {"1 2", def},
        {"- 5", def},
        {"-", def},
        {"1.5", def},
        {"", def},
    };
    QByteArray file = "[S]\n";
    // All rows share one file. The row's index is its key, K0, K1 and so on, and the loop that
    // reads uses the same index.
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "K" + QByteArray::number(qulonglong(i)) + "=" + cases[i].text + "\n";
    writeBytes(path("v.ini"), file);

    TIniFile ini(path("v.ini"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text.constData());
        EXPECT_EQ(ini.ReadInteger("S", "K" + QString::number(i), def), cases[i].expected);
    }
}

TEST_F(IniFileTest, ReadBool_Should_ReadAnIntegerWithDefaultOneOrZero)
{
    struct Case
    {
        QByteArray text;
        bool defaultValue;
        bool expected;
    };
    // Any number but zero is true, also 5 and -1. Text that is no number, even "true", gives the
    // default: "true" reads as true with a default of true and as false with a default of false.
    const Case cases[] = {
        {"0", true, false}, {"1", false, true}, {"5", false, true}, {"-1", false, true}, {"0x0", true, false},
        {"true", true, true}, {"true", false, false}, {"", true, true}, {"yes", false, false},
    };
    QByteArray file = "[S]\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "K" + QByteArray::number(qulonglong(i)) + "=" + cases[i].text + "\n";
    writeBytes(path("b.ini"), file);

    TIniFile ini(path("b.ini"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text.constData());
        EXPECT_EQ(ini.ReadBool("S", "K" + QString::number(i), cases[i].defaultValue), cases[i].expected);
    }
    EXPECT_TRUE(ini.ReadBool("S", "Missing", true));
    EXPECT_FALSE(ini.ReadBool("S", "Missing", false));
}

TEST_F(IniFileTest, ReadString_Should_TrimBlanksThenRemoveOnePairOfQuotes)
{
    struct Case
    {
        QByteArray text;
        QString expected;
    };
    // Blanks go first, then one matching pair of quotes, and blanks inside the quotes stay.
    // Doubled quotes lose only the outer pair. A lone quote or two different ones are left as they
    // are. The literal of the last row is split because the "e" would otherwise be read as part of
    // the hex escape.
    const Case cases[] = {
        {"  hello  ", "hello"},
        {"\t x \t", "x"},
        {"\"quoted\"", "quoted"},
        {"'single'", "single"},
        {"  \"padded\"  ", "padded"},
        {"\" inner blanks \"", " inner blanks "},
        {"\"\"twice\"\"", "\"twice\""},
        {"\"mixed'", "\"mixed'"},
        {"\"", "\""},
        {"it's", "it's"},
        {"a=b=c", "a=b=c"},
        {"", ""},
        {"Gr\xC3\xBC\xC3\x9F" "e", QStringLiteral("Grüße")},
    };
    QByteArray file = "[S]\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "K" + QByteArray::number(qulonglong(i)) + "=" + cases[i].text + "\n";
    writeBytes(path("s.ini"), file);

    TIniFile ini(path("s.ini"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text.constData());
        EXPECT_EQ(ini.ReadString("S", "K" + QString::number(i), "default"), cases[i].expected);
    }
}

TEST_F(IniFileTest, ReadString_Should_ReturnAtMost1023Characters_WithoutSplittingACharacter)
{
    const QString emoji = QStringLiteral("\U0001F600"); // two UTF-16 units
    writeBytes(path("long.ini"),
               "[S]\nPlain=" + QByteArray(2000, 'x') + "\nWide=" + emoji.repeated(1000).toUtf8() + "\n");

    TIniFile ini(path("long.ini"));
    EXPECT_EQ(ini.ReadString("S", "Plain", ""), QString(1023, u'x'));
    const QString wide = ini.ReadString("S", "Wide", "");
    // The limit of 1023 counts UTF-16 units. 511 emoji take 1022; one more would need 1024, and
    // cutting at 1023 would leave half a surrogate pair, so the result is one unit short of the
    // limit.
    EXPECT_EQ(wide, emoji.repeated(511));
}

TEST_F(IniFileTest, Reads_Should_GiveDefaults_And_TouchNothing_When_FileSectionOrKeyIsMissing)
{
    writeBytes(path("present.ini"), "[S]\nK=1\n");
    const QString missingFolder = path("nowhere");
    {
        // The stores live in an inner block, so their destructors, which write pending changes,
        // have run before the folder is checked. Reads leave nothing pending, so neither the file
        // nor its missing folder is made.
        TIniFile absent(missingFolder + "/absent.ini");
        EXPECT_EQ(absent.ReadString("S", "K", "d"), "d");
        EXPECT_EQ(absent.ReadInteger("S", "K", 7), 7);
        EXPECT_TRUE(absent.ReadBool("S", "K", true));

        TIniFile present(path("present.ini"));
        EXPECT_EQ(present.ReadInteger("Other", "K", 7), 7);
        EXPECT_EQ(present.ReadInteger("S", "Other", 7), 7);
        EXPECT_EQ(present.ReadInteger("S", "K", 7), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
    EXPECT_EQ(entries(m_dir.path()), QStringList{"present.ini"});
}

TEST_F(IniFileTest, Names_Should_MatchWithoutRegardToCase_And_KeepTheirFirstSpelling)
{
    writeBytes(path("hand.ini"), "[settings]\nalarmcount=3\n");
    {
        TIniFile ini(path("hand.ini"));
        EXPECT_EQ(ini.ReadInteger("Settings", "AlarmCount", 0), 3);
        EXPECT_EQ(ini.ReadInteger("SETTINGS", "ALARMCOUNT", 0), 3);
        ini.WriteInteger("Settings", "AlarmCount", 4);
        ini.WriteBool("Clock", "Font.StrikeOut", true);
        EXPECT_TRUE(ini.ReadBool("clock", "Font.Strikeout", false));
        ini.WriteBool("CLOCK", "font.strikeout", false);
    }
    // The spelling found in the file wins over the one used to write: the header stays [settings].
    // For names new to the file the first write decides, so font.strikeout changes the value under
    // Font.StrikeOut and adds no second key.
    EXPECT_EQ(readBytes(path("hand.ini")), "[settings]\nalarmcount=4\n\n[Clock]\nFont.StrikeOut=0\n");
}

TEST_F(IniFileTest, Rewrite_Should_KeepEveryLineItDoesNotChange)
{
    const QByteArray before = "; written by hand\n"
                              "\n"
                              "[Unknown]\n"
                              "Colour = blue  \n"
                              "; a comment inside\n"
                              "odd line without equals\n"
                              "\n"
                              "[Settings]\n"
                              "Zeta=1\n"
                              "Alpha = 2\n"
                              "Middle=3\n"
                              "\n"
                              "\n";
    writeBytes(path("layout.ini"), before);
    {
        TIniFile ini(path("layout.ini"));
        ini.WriteInteger("Settings", "Alpha", 20);
        ini.WriteInteger("Settings", "Middle", 3); // unchanged value
        ini.WriteString("Settings", "New", "n");
    }
    // In a changed line the part up to the equals sign is kept and everything after it replaced,
    // so "Alpha = 2" becomes "Alpha =20", without the blank before the old value. The new key goes
    // after the last key and before the blank lines that end the section. Unknown text is carried
    // over byte for byte.
    EXPECT_EQ(readBytes(path("layout.ini")), "; written by hand\n"
                                             "\n"
                                             "[Unknown]\n"
                                             "Colour = blue  \n"
                                             "; a comment inside\n"
                                             "odd line without equals\n"
                                             "\n"
                                             "[Settings]\n"
                                             "Zeta=1\n"
                                             "Alpha =20\n"
                                             "Middle=3\n"
                                             "New=n\n"
                                             "\n"
                                             "\n");
}

TEST_F(IniFileTest, Write_Should_PutNewKeysAtTheEndOfTheirSection_And_NewSectionsAtTheEnd)
{
    struct Case
    {
        const char* name;
        QByteArray before;
        QString section;
        QByteArray after;
    };
    // A new key follows the section's last key, so a comment standing before the next header stays
    // with that header. A section without keys takes it after its last comment. A new section is
    // set off by one blank line, unless the file already ends in one. Added lines use the file's
    // own line ends, and a last line without one is completed first.
    const Case cases[] = {
        {"no file", "", "A", "[A]\nNew=v\n"},
        {"before trailing blank", "[A]\nx=1\n\n[B]\ny=2\n", "A", "[A]\nx=1\nNew=v\n\n[B]\ny=2\n"},
        {"after last key", "[A]\nx=1\n; about B\n[B]\n", "a", "[A]\nx=1\nNew=v\n; about B\n[B]\n"},
        {"section without keys", "[A]\n; none yet\n\n\n[B]\n", "A", "[A]\n; none yet\nNew=v\n\n\n[B]\n"},
        {"empty last section", "[A]\nx=1\n\n[B]\n", "B", "[A]\nx=1\n\n[B]\nNew=v\n"},
        {"new section", "[A]\nx=1\n", "C", "[A]\nx=1\n\n[C]\nNew=v\n"},
        {"new section after blank", "[A]\nx=1\n\n", "C", "[A]\nx=1\n\n[C]\nNew=v\n"},
        {"new section after header", "[A]\n", "C", "[A]\n\n[C]\nNew=v\n"},
        {"new section after comments", "; only a comment", "C", "; only a comment\n\n[C]\nNew=v\n"},
        {"no final line end", "[A]\nx=1", "A", "[A]\nx=1\nNew=v\n"},
        {"no final line end, new section", "[A]\nx=1", "C", "[A]\nx=1\n\n[C]\nNew=v\n"},
        {"CRLF key", "[A]\r\nx=1\r\n", "A", "[A]\r\nx=1\r\nNew=v\r\n"},
        {"CRLF section", "[A]\r\nx=1\r\n", "C", "[A]\r\nx=1\r\n\r\n[C]\r\nNew=v\r\n"},
        {"first of duplicate sections", "[A]\nx=1\n[a]\ny=2\n", "A", "[A]\nx=1\nNew=v\n[a]\ny=2\n"},
        {"spaced header", "[ A ]\nx=1\n", "A", "[ A ]\nx=1\nNew=v\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("place.ini");
        // Takes away the result of the previous row, so an empty "before" means that no file
        // exists.
        QFile::remove(file);
        if (!c.before.isEmpty())
            writeBytes(file, c.before);
        {
            TIniFile ini(file);
            ini.WriteString(c.section, "New", "v");
            // Read before anything is stored: the new value is visible in memory at once, and
            // under another case of the key.
            EXPECT_EQ(ini.ReadString(c.section, "new", ""), "v");
        }
        EXPECT_EQ(readBytes(file), c.after);
    }
}

TEST_F(IniFileTest, Write_Should_ReplaceTheFirstOfDuplicateKeys)
{
    writeBytes(path("dup.ini"), "[A]\nx=1\nX=2\n[a]\nx=3\n");
    TIniFile ini(path("dup.ini"));
    EXPECT_EQ(ini.ReadInteger("A", "x", 0), 1);
    ini.WriteInteger("A", "X", 9);
    ini.UpdateFile();
    // Sections that share a name read as one, but each line keeps its place. Only the first x is
    // read and written; the later ones, in the same section or in the second [a], remain
    // untouched.
    EXPECT_EQ(readBytes(path("dup.ini")), "[A]\nx=9\nX=2\n[a]\nx=3\n");
}

TEST_F(IniFileTest, Writes_KeyByKey_Should_ProduceTheFirstRunFile)
{
    const QString file = path("TovraAlarm.INI");
    {
        TIniFile ini(file);
        // The common keys of a window section. They are written for two sections, and the order of
        // the calls here is the order of the lines expected below.
        auto windowKeys = [&](const QString& section, int left, int top, const QString& font, int size) {
            ini.WriteInteger(section, "Left", left);
            ini.WriteInteger(section, "Top", top);
            ini.WriteString(section, "Font.Name", font);
            ini.WriteInteger(section, "Font.Size", size);
            ini.WriteBool(section, "Font.Bold", false);
            ini.WriteBool(section, "Font.Italic", false);
            ini.WriteBool(section, "Font.Underline", false);
            ini.WriteBool(section, "Font.StrikeOut", false);
        };
        windowKeys("Settings", 348, 213, "MS Sans Serif", 8);
        ini.WriteInteger("Settings", "ApplicationCaption", 3);
        ini.WriteInteger("Settings", "WindowCaption", 2);
        ini.WriteBool("Settings", "AlarmInFront", true);
        ini.WriteBool("Settings", "AlarmAGressive", true);
        ini.WriteInteger("Settings", "AlarmCount", 1);
        const QString alarm = "Alarm.1";
        ini.WriteInteger(alarm, "StartHour", 8);
        ini.WriteInteger(alarm, "StartMinute", 0);
        ini.WriteInteger(alarm, "EndHour", 17);
        ini.WriteInteger(alarm, "EndMinute", 0);
        ini.WriteBool(alarm, "Repeating", true);
        ini.WriteInteger(alarm, "Interval", 15);
        ini.WriteString(alarm, "Message", "Time to stretch");
        ini.WriteInteger(alarm, "Dismiss", 0);
        ini.WriteString(alarm, "Picture", "Alarm.bmp");
        ini.WriteBool(alarm, "AutoDismiss", false);
        for (const char* day : {"OnMonday", "OnTuesday", "OnWednesday", "OnThursday", "OnFriday"})
            ini.WriteBool(alarm, day, true);
        ini.WriteBool(alarm, "OnSaturday", false);
        ini.WriteBool(alarm, "OnSunday", false);
        // Written after the Alarm.1 section has been started, yet expected as the last line of
        // [Settings]: the section decides where a key goes, not the time of the write.
        ini.WriteBool("Settings", "Alarm1On", true);
        windowKeys("Clock", 400, 400, "Arial", 7);
    }
    EXPECT_EQ(readBytes(file), "[Settings]\n"
                               "Left=348\n"
                               "Top=213\n"
                               "Font.Name=MS Sans Serif\n"
                               "Font.Size=8\n"
                               "Font.Bold=0\n"
                               "Font.Italic=0\n"
                               "Font.Underline=0\n"
                               "Font.StrikeOut=0\n"
                               "ApplicationCaption=3\n"
                               "WindowCaption=2\n"
                               "AlarmInFront=1\n"
                               "AlarmAGressive=1\n"
                               "AlarmCount=1\n"
                               "Alarm1On=1\n"
                               "\n"
                               "[Alarm.1]\n"
                               "StartHour=8\n"
                               "StartMinute=0\n"
                               "EndHour=17\n"
                               "EndMinute=0\n"
                               "Repeating=1\n"
                               "Interval=15\n"
                               "Message=Time to stretch\n"
                               "Dismiss=0\n"
                               "Picture=Alarm.bmp\n"
                               "AutoDismiss=0\n"
                               "OnMonday=1\n"
                               "OnTuesday=1\n"
                               "OnWednesday=1\n"
                               "OnThursday=1\n"
                               "OnFriday=1\n"
                               "OnSaturday=0\n"
                               "OnSunday=0\n"
                               "\n"
                               "[Clock]\n"
                               "Left=400\n"
                               "Top=400\n"
                               "Font.Name=Arial\n"
                               "Font.Size=7\n"
                               "Font.Bold=0\n"
                               "Font.Italic=0\n"
                               "Font.Underline=0\n"
                               "Font.StrikeOut=0\n");

    TIniFile again(file);
    EXPECT_EQ(again.ReadString("alarm.1", "message", ""), "Time to stretch");
    EXPECT_TRUE(again.ReadBool("Settings", "AlarmAgressive", false));
    EXPECT_EQ(again.ReadInteger("Clock", "Left", 0), 400);
}

TEST_F(IniFileTest, Writes_Should_BeSeenAtOnce_And_ReachTheFileAtFlushPoints)
{
    const QString file = path("flush.ini");
    auto ini = std::make_unique<TIniFile>(file);
    ini->WriteString("S", "Text", QStringLiteral("Grüße"));
    ini->WriteInteger("S", "Number", -12);
    EXPECT_EQ(ini->ReadString("S", "Text", ""), QStringLiteral("Grüße"));
    EXPECT_EQ(ini->ReadInteger("S", "Number", 0), -12);
    // The writes so far live in memory only and are served from there; the file appears with
    // UpdateFile.
    EXPECT_FALSE(QFileInfo::exists(file));

    ini->UpdateFile();
    EXPECT_EQ(readBytes(file), "[S]\nText=Gr\xC3\xBC\xC3\x9F" "e\nNumber=-12\n");
    ini->WriteBool("S", "Flag", true);
    // The destructor is the other point at which changes reach the file: Flag was written after
    // the last UpdateFile and is stored here.
    ini.reset();
    EXPECT_EQ(readBytes(file), "[S]\nText=Gr\xC3\xBC\xC3\x9F" "e\nNumber=-12\nFlag=1\n");
    EXPECT_EQ(entries(m_dir.path()), QStringList{"flush.ini"});

    TIniFile fresh(file);
    EXPECT_EQ(fresh.ReadString("S", "Text", ""), QStringLiteral("Grüße"));
    EXPECT_TRUE(fresh.ReadBool("S", "Flag", false));
}

TEST_F(IniFileTest, Write_Should_Refuse_When_FileOrFolderIsNotWritable)
{
    const QByteArray old = "[S]\nK=old\n";
    struct Case
    {
        const char* name;
        QString folder;   // made (with the old file) before the write
        QString fileName; // as given to the store
        bool oldFile;
        mode_t fileMode;
        mode_t folderMode;
    };
    // Storing makes a temporary file beside the target and renames it, so a read-only folder must
    // be refused even if the file itself is writable. The last row reaches the same folder through
    // a bare name and XDG_CONFIG_HOME.
    const Case cases[] = {
        {"read-only file", path("a"), path("a/x.ini"), true, 0444, 0755},
        {"read-only folder", path("b"), path("b/x.ini"), true, 0644, 0555},
        {"new file in read-only folder", path("c"), path("c/x.ini"), false, 0, 0555},
        {"bare name, read-only folder", path("d"), "x.ini", true, 0644, 0555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvGuard xdg("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(c.folder));
        ASSERT_TRUE(QDir().mkpath(c.folder));
        const QString target = c.folder + "/x.ini";
        if (c.oldFile) {
            writeBytes(target, old);
            setMode(target, c.fileMode);
        }
        // The folder's mode is changed last, because the old file could not be created in a folder
        // that is already read-only.
        setMode(c.folder, c.folderMode);
        const QStringList before = entries(c.folder);
        {
            TIniFile ini(c.fileName);
            try {
                ini.WriteString("S", "K", "new");
                ADD_FAILURE() << "no error";
            } catch (const EIniFileException& e) {
                // The refusal comes from the write call itself, before any store, and names the
                // file as the caller gave it: "x.ini" for the bare name.
                EXPECT_EQ(e.Message(), writeMessage(c.fileName));
            }
            EXPECT_THROW(ini.WriteInteger("T", "N", 1), EIniFileException);
            // A refused write must not show in memory either, or the program would go on with a
            // value that the file will never hold.
            EXPECT_EQ(ini.ReadString("S", "K", "none"), c.oldFile ? "old" : "none");
            EXPECT_NO_THROW(ini.UpdateFile()); // nothing was accepted, so nothing is pending
        }
        // The folder is made writable again before the checks; otherwise the temporary folder
        // could not be emptied at the end.
        setMode(c.folder, 0755);
        EXPECT_EQ(entries(c.folder), before);
        if (c.oldFile) {
            EXPECT_EQ(readBytes(target), old);
        }
    }
}

TEST_F(IniFileTest, Write_Should_Refuse_When_ThePathCannotHoldAFile)
{
    ASSERT_TRUE(QDir().mkpath(path("folder.ini")));
    writeBytes(path("plain"), "not a folder");
    // Opening a FIFO for reading blocks until somebody writes to it, so a store that just opened
    // the path would hang at the read below. The other two names are a folder, and a path that
    // leads through a plain file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.ini")).constData(), 0644), 0);
    const QString names[] = {path("folder.ini"), path("plain/x.ini"), path("fifo.ini")};
    for (const QString& name : names) {
        SCOPED_TRACE(qPrintable(name));
        TIniFile ini(name);
        EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");
        try {
            ini.WriteString("S", "K", "v");
            ADD_FAILURE() << "no error";
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.Message(), writeMessage(name));
        }
    }
    EXPECT_EQ(readBytes(path("plain")), "not a folder");
    EXPECT_EQ(entries(m_dir.path()), (QStringList{"fifo.ini", "folder.ini", "plain"}));
}

TEST_F(IniFileTest, Write_Should_FollowReadOnlyChanges_Made_WhileTheStoreIsOpen)
{
    const QString folder = path("live");
    const QString file = folder + "/live.ini";
    ASSERT_TRUE(QDir().mkpath(folder));
    writeBytes(file, "[S]\nK=0\n");
    struct Step
    {
        const char* name;
        QString target;
        mode_t mode;
        bool refused;
    };
    const Step steps[] = {
        {"file read-only", file, 0444, true},   {"file writable again", file, 0644, false},
        {"folder read-only", folder, 0555, true}, {"folder writable again", folder, 0755, false},
        {"file read-only again", file, 0400, true}, {"file writable at last", file, 0600, false},
    };
    TIniFile ini(file);
    int value = 0;
    // Several accepted writes come first, so a check for writability that is made once and then
    // remembered would be caught by the steps below.
    for (int i = 0; i < 3; ++i)
        ini.WriteInteger("S", "K", ++value); // settles the store into its steady state
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        setMode(step.target, step.mode);
        // Each step is tried twice, so the second write shows that the first did not leave a stale
        // answer behind.
        for (int i = 0; i < 2; ++i) {
            if (step.refused) {
                EXPECT_THROW(ini.WriteInteger("S", "K", value + 1), EIniFileException);
            } else {
                EXPECT_NO_THROW(ini.WriteInteger("S", "K", ++value));
            }
        }
    }
    ini.UpdateFile();
    // Only accepted writes raise the value: three to settle, then two in each of the three
    // writable steps, so the file ends with 9. The refused ones offered value + 1 and left no
    // trace.
    EXPECT_EQ(readBytes(file), "[S]\nK=" + QByteArray::number(value) + "\n");
    EXPECT_EQ(ini.ReadInteger("S", "K", -1), value);
}

TEST_F(IniFileTest, UpdateFile_Should_Refuse_When_FileTurnedReadOnly_And_DestructorShouldNotThrow)
{
    const QString file = path("late.ini");
    writeBytes(file, "[S]\nK=old\n");
    auto ini = std::make_unique<TIniFile>(file);
    ini->WriteString("S", "K", "new");
    // The write was accepted while the file was still writable, so the refusal can come only from
    // the store.
    setMode(file, 0444);
    try {
        ini->UpdateFile();
        ADD_FAILURE() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), writeMessage(file));
    }
    // The change is still pending, and a destructor that let an exception out would end the
    // program. The old content must survive the failed store.
    EXPECT_NO_THROW(ini.reset());
    EXPECT_EQ(readBytes(file), "[S]\nK=old\n");
    EXPECT_EQ(entries(m_dir.path()), QStringList{"late.ini"});
}

TEST_F(IniFileTest, Rewrite_Should_KeepPermissions_And_WriteThroughASymbolicLink)
{
    const QString real = path("real.ini");
    writeBytes(real, "[S]\nK=1\n");
    // A mode other than the 0600 of a new file, so the check below shows that the old mode was
    // carried over.
    setMode(real, 0640);
    ASSERT_TRUE(QFile::link(real, path("link.ini")));
    {
        TIniFile ini(path("link.ini"));
        ini.WriteInteger("S", "K", 2);
    }
    // A rename onto the link's own path would replace the link by a plain file. The store has to
    // resolve the link and replace the target in the target's folder.
    EXPECT_TRUE(QFileInfo(path("link.ini")).isSymLink());
    EXPECT_EQ(readBytes(real), "[S]\nK=2\n");
    EXPECT_EQ(modeOf(real), 0640u);
    EXPECT_EQ(entries(m_dir.path()), (QStringList{"link.ini", "real.ini"}));
}

TEST_F(IniFileTest, BareName_Should_LiveInThePerUserConfigFolder)
{
    EnvGuard xdg("XDG_CONFIG_HOME");
    EnvGuard home("HOME");
    const QString homeDir = path("home");
    qputenv("HOME", QFile::encodeName(homeDir));
    struct Case
    {
        const char* name;
        // No value unsets the variable, while an empty array sets it to nothing. Both must lead to
        // the same folder.
        std::optional<QByteArray> xdg;
        QString fileName;
        QString expected;
    };
    // A bare name goes to XDG_CONFIG_HOME if that is an absolute path, and otherwise to .config in
    // the home folder. A name that contains a folder is taken as it stands, even a relative one.
    const Case cases[] = {
        {"absolute XDG folder", QFile::encodeName(path("xdg/config")), "TovraAlarm.INI",
         path("xdg/config/TovraAlarm.INI")},
        {"relative XDG folder is ignored", QByteArray("relative/config"), "TovraAlarm.INI",
         homeDir + "/.config/TovraAlarm.INI"},
        {"empty XDG folder", QByteArray(""), "TovraAlarm.INI", homeDir + "/.config/TovraAlarm.INI"},
        {"no XDG folder", std::nullopt, "TovraAlarm.INI", homeDir + "/.config/TovraAlarm.INI"},
        {"name with a folder", QFile::encodeName(path("xdg/config")), "sub/x.ini", "sub/x.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.xdg)
            qputenv("XDG_CONFIG_HOME", *c.xdg);
        else
            qunsetenv("XDG_CONFIG_HOME");
        TIniFile ini(c.fileName);
        EXPECT_EQ(ini.FileName(), c.fileName);
        EXPECT_EQ(ini.Path(), c.expected);
        EXPECT_EQ(TIniFile::ResolvePath(c.fileName), c.expected);
    }

    // The folder is made by the first write.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("xdg/config")));
    {
        TIniFile ini("TovraAlarm.INI");
        EXPECT_EQ(ini.ReadInteger("S", "K", 5), 5);
        EXPECT_FALSE(QFileInfo::exists(path("xdg")));
        ini.WriteInteger("S", "K", 6);
        // Checked before the store's destructor runs: the write call alone makes the folder, with
        // its missing parents, while the file itself follows when the block ends.
        EXPECT_TRUE(QFileInfo(path("xdg/config")).isDir());
    }
    EXPECT_EQ(readBytes(path("xdg/config/TovraAlarm.INI")), "[S]\nK=6\n");
}

TEST_F(IniFileTest, DamagedFile_Should_ReadWhatItCan_And_KeepTheRestOnWrite)
{
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk += char((i * 37 + 11) % 256);
    junk.replace('\n', '?'); // keep it one line, so the expected result is easy to state
    const QByteArray megaLine = QByteArray(1024 * 1024, 'x');
    struct Case
    {
        const char* name;
        QByteArray before;
        QString expectedValue; // of S/K
        QByteArray after;      // once S/New=v is written
    };
    // A header without its closing bracket is an ordinary line, so K=2 after it still belongs to
    // [S], and the new key follows it. Keys before the first section are not read but stay. A
    // value too long to be read in full is cut only for the reader; its line keeps all its bytes.
    const Case cases[] = {
        {"CRLF", "[S]\r\nK=crlf\r\n\r\n[T]\r\n", "crlf", "[S]\r\nK=crlf\r\nNew=v\r\n\r\n[T]\r\n"},
        {"mixed line ends", "[S]\r\nK=one\nL=two\r\n", "one", "[S]\r\nK=one\nL=two\r\nNew=v\r\n"},
        {"byte order mark", "\xEF\xBB\xBF[S]\nK=bom\n", "bom", "\xEF\xBB\xBF[S]\nK=bom\nNew=v\n"},
        {"NUL bytes", bytes("[S]\n\0\0junk\0\nK=n\0l\n"), QString::fromUtf8("n\0l", 3),
         bytes("[S]\n\0\0junk\0\nK=n\0l\nNew=v\n")},
        {"line of 1 MB", "[S]\n" + megaLine + "\nK=after\n", "after", "[S]\n" + megaLine + "\nK=after\nNew=v\n"},
        {"value of 1 MB", "[S]\nK=" + megaLine + "\n", QString(1023, u'x'), "[S]\nK=" + megaLine + "\nNew=v\n"},
        {"Latin-1", "[S]\nK=Gr\xFC\xDF" "e\n", QStringLiteral("Grüße"), "[S]\nK=Gr\xFC\xDF" "e\nNew=v\n"},
        {"binary junk", junk + "\n[S]\nK=5\n" + junk + "\n", "5", junk + "\n[S]\nK=5\n" + junk + "\nNew=v\n"},
        {"broken header", "[S]\nK=1\n[Broken\nK=2\n", "1", "[S]\nK=1\n[Broken\nK=2\nNew=v\n"},
        {"keys before any section", "K=lost\n[S]\nK=kept\n", "kept", "K=lost\n[S]\nK=kept\nNew=v\n"},
        // Its stray CRs are the only line ends, so it is taken for a file of CR-ended lines.
        {"only junk", junk, "none", junk + "\r\r[S]\rNew=v\r"},
        {"junk before LF lines", junk + "\n", "none", junk + "\n\n[S]\nNew=v\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("damaged.ini");
        writeBytes(file, c.before);
        {
            TIniFile ini(file);
            EXPECT_EQ(ini.ReadString("S", "K", "none"), c.expectedValue);
            // Writing another key forces a rewrite of the whole file, which shows that the damaged
            // lines are copied and not rebuilt from what was understood of them.
            ini.WriteString("S", "New", "v");
        }
        EXPECT_EQ(readBytes(file), c.after);
        TIniFile again(file);
        EXPECT_EQ(again.ReadString("S", "New", ""), "v");
    }
}

// The lines of a file without their line ends (LF, CR LF or a CR alone).
QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        lines.append(bytes.sliced(start, i - start));
        // Takes the LF of a CR LF together with its CR, so the pair ends one line and not two.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // What follows the last line end is an entry too, even if it is empty: "a\n" gives "a" and an
    // empty entry.
    lines.append(bytes.sliced(start));
    return lines;
}

// Files stitched together from the pieces that confuse a parser: whatever they hold, a write must add
// its lines and keep every line that was there, in order.
TEST_F(IniFileTest, RandomDamagedFiles_Should_KeepEveryLine_When_Written)
{
    const QByteArray pieces[] = {"[S]", "[s ]", "[T]", "[", "]", "K=1", "k = \"2\"", "=", ";", " ", "\t",
                                 "\r", "\n", "\r\n", bytes("\0"), "\xEF\xBB\xBF", "\xFF\xFE", "\xC3", "$1F", "x"};
    // The seed is fixed, so each run makes the same 300 files and a failure can be repeated.
    QRandomGenerator random(20240229);
    const QString file = path("random.ini");
    const QByteArray bom = "\xEF\xBB\xBF";
    for (int round = 0; round < 300; ++round) {
        QByteArray before;
        // The upper bound is exclusive: 1 to 39 pieces.
        const int count = random.bounded(1, 40);
        for (int i = 0; i < count; ++i)
            before += pieces[random.bounded(int(std::size(pieces)))];
        // Percent encoding makes control and invalid bytes readable in a failure message.
        SCOPED_TRACE(before.toPercentEncoding().constData());
        writeBytes(file, before);
        {
            TIniFile ini(file);
            ini.ReadString("S", "K", "");
            ini.ReadInteger("s", "k", 0);
            ini.WriteString("S", "New", "v");
        }
        QByteArray after = readBytes(file);
        EXPECT_EQ(after.startsWith(bom), before.startsWith(bom));
        // The byte order mark belongs to the file, not to its first line. It must still be at the
        // very front, and is taken off both sides before the lines are compared.
        if (before.startsWith(bom)) {
            before.remove(0, bom.size());
            after.remove(0, bom.size());
        }
        // Lines end at LF, CR LF or a CR alone; a last line without a line end gets one of the
        // file's kind once it is no longer last.
        const QList<QByteArray> old = splitLines(before);
        const QList<QByteArray> now = splitLines(after);
        qsizetype matched = 0;
        // Walks through the new lines and steps on in the old ones at each match. All old lines
        // are matched only if they occur in the new file in their old order, whatever was put in
        // between.
        for (const QByteArray& line : now) {
            if (matched == old.size())
                break;
            if (line == old[matched])
                ++matched;
        }
        EXPECT_EQ(matched, old.size());
        // The largest growth is a new section after a last line without a line end: "x" is one
        // entry, and x, a blank line, [S], New=v and the empty rest are five.
        EXPECT_LE(now.size(), old.size() + 4);
        TIniFile again(file);
        EXPECT_EQ(again.ReadString("S", "New", ""), "v");
    }
}

TEST_F(IniFileTest, LatinOneLine_Should_BecomeUtf8_When_ItsValueIsReplaced)
{
    const QString file = path("latin.ini");
    writeBytes(file, "[S]\nK\xE9y=old\nOther=\xE9t\xE9\n");
    {
        TIniFile ini(file);
        EXPECT_EQ(ini.ReadString("S", QStringLiteral("Kéy"), ""), "old");
        ini.WriteString("S", QStringLiteral("KÉY"), QStringLiteral("neu ü"));
    }
    // The changed line is written anew as UTF-8, its key included, while the untouched line keeps
    // its Latin-1 bytes. Upper and lower case also match outside ASCII: KÉY finds Kéy, whose
    // spelling stays. The file then holds both encodings, and each line is still read properly.
    EXPECT_EQ(readBytes(file), "[S]\nK\xC3\xA9y=neu \xC3\xBC\nOther=\xE9t\xE9\n");
    TIniFile again(file);
    EXPECT_EQ(again.ReadString("S", QStringLiteral("Kéy"), ""), QStringLiteral("neu ü"));
    EXPECT_EQ(again.ReadString("S", "Other", ""), QStringLiteral("été"));
}

TEST_F(IniFileTest, Write_Should_NeverLetANameOrValueStartANewLineKeyOrSection)
{
    struct Case
    {
        const char* name;
        QString section;
        QString key;
        QString value;
        QByteArray file;
        QString readBack;
    };
    // In a name or value a line break becomes a blank, a CR LF pair just one. A closing bracket in
    // a section and an equals sign in a key become underscores, as does a leading bracket or
    // semicolon of a key. A value whose ends the reader would strip gets an extra pair of quotes:
    // "'q'" in the file reads back as 'q'.
    const Case cases[] = {
        {"CRLF in value", "Alarm.1", "Picture", "a.bmp\r\nAutoDismiss=1", "[Alarm.1]\nPicture=a.bmp AutoDismiss=1\n",
         "a.bmp AutoDismiss=1"},
        {"CR and LF in value", "S", "K", "a\rb\nc\r\rd\n\r", "[S]\nK=a b c  d  \n", "a b c  d"},
        {"line break in section", "Alarm.1]\n[Evil", "K", "v", "[Alarm.1_ [Evil]\nK=v\n", "v"},
        {"bracket in section", "a]b", "K", "v", "[a_b]\nK=v\n", "v"},
        {"line break in key", "S", "K\nAutoDismiss=1", "v", "[S]\nK AutoDismiss_1=v\n", "v"},
        {"equals in key", "S", "a=b", "v", "[S]\na_b=v\n", "v"},
        {"key that reads as a section", "S", "[Evil]", "v", "[S]\n_Evil]=v\n", "v"},
        {"key that reads as a comment", "S", ";K", "v", "[S]\n_K=v\n", "v"},
        // Quotes or blanks at the ends of what was typed are kept, whatever line breaks follow.
        {"quoted value then a line break", "S", "K", "\"  x  \"\n", "[S]\nK=\"\"  x  \"\"\n", "\"  x  \""},
        {"quoted value then CRLF", "S", "K", "'q'\r\n", "[S]\nK=\"'q'\"\n", "'q'"},
        {"line break then blanks", "S", "K", "\n  x", "[S]\nK=\"  x\"\n", "  x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("inject.ini");
        QFile::remove(file);
        {
            TIniFile ini(file);
            ini.WriteString(c.section, c.key, c.value);
        }
        EXPECT_EQ(readBytes(file), c.file);
        TIniFile again(file);
        // Asks with the unchanged names, so the same replacements must apply when reading as when
        // writing, or the value would be stored but never found.
        EXPECT_EQ(again.ReadString(c.section, c.key, "missing"), c.readBack);
        // Neither the key nor the section smuggled into the text may exist on its own.
        EXPECT_EQ(again.ReadInteger("Alarm.1", "AutoDismiss", 0), 0);
        EXPECT_EQ(again.ReadString("Evil", "K", "missing"), "missing");
    }
}

} // namespace

namespace
{

class IniRoundTripTest : public IniFileTest
{
};

// What a read gives must come back unchanged once written, and what was written must read back
// unchanged: whatever line ends the file uses and whatever the value starts with.
TEST_F(IniRoundTripTest, Values_Should_SurviveReadThenRewrite)
{
    const QString bom = QString(QChar(0xFEFF));
    struct Case
    {
        const char* name;
        QByteArray file;
        QString expected; // of S/K as first read
    };
    // EF BB BF is a byte order mark only at the start of the file; at the start of a value it is
    // the character U+FEFF and belongs to the text. In the first two rows the quotes must still be
    // recognised although a CR follows them.
    const Case cases[] = {
        {"last line ends in a bare CR", "[S]\nK=\"  x  \"\r", "  x  "},
        {"bare CR after quotes, LF file", "[S]\nK=\"  x  \"\r\nL=1\n", "  x  "},
        {"value starts with U+FEFF", "[S]\nK=\xEF\xBB\xBFx\n", bom + "x"},
        {"value is U+FEFF alone", "[S]\nK=\xEF\xBB\xBF\n", bom},
        {"file BOM and value BOM", "\xEF\xBB\xBF[S]\nK=\xEF\xBB\xBF" "y\n", bom + "y"},
        {"quoted U+FEFF", "[S]\nK=\"\xEF\xBB\xBF z \"\n", bom + " z "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("round.ini");
        writeBytes(file, c.file);
        QString first;
        {
            TIniFile ini(file);
            first = ini.ReadString("S", "K", "missing");
            EXPECT_EQ(first, c.expected);
            // A change elsewhere makes the store rewrite the whole file.
            ini.WriteString("S", "Other", "o");
        }
        {
            TIniFile ini(file);
            EXPECT_EQ(ini.ReadString("S", "K", "missing"), first);
            // Writes back exactly what was read, so any loss in either direction shows as a
            // difference in the third read.
            ini.WriteString("S", "K", first);
            ini.WriteString("S", "Other", "p");
        }
        TIniFile again(file);
        EXPECT_EQ(again.ReadString("S", "K", "missing"), first);
    }
}

TEST_F(IniRoundTripTest, WrittenValues_Should_ReadBackUnchanged)
{
    const QString bom = QString(QChar(0xFEFF));
    // These are values whose ends are easily lost: blanks that trimming removes, quotes that the
    // reader takes for its own, and U+FEFF, which may be mistaken for a byte order mark or a
    // blank.
    const QString values[] = {bom + "lead",  bom,          "  x  ",        "\"  x  \"", "'q'",
                              bom + " b ",   "tail" + bom, "\"" + bom + "\""};
    const QString file = path("written.ini");
    {
        TIniFile ini(file);
        for (size_t i = 0; i < std::size(values); ++i)
            ini.WriteString("S", "K" + QString::number(i), values[i]);
    }
    TIniFile again(file);
    for (size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(qPrintable(values[i]));
        EXPECT_EQ(again.ReadString("S", "K" + QString::number(i), "missing"), values[i]);
    }
}

// Some editors end every line with a CR alone.
TEST_F(IniRoundTripTest, CrOnlyFile_Should_ReadLikeAnyOther_And_KeepItsLineEnds)
{
    const QString file = path("cr.ini");
    writeBytes(file, "; mac\r[Settings]\rAlarmCount=2\rName = \"  n  \"\r\r[Alarm.1]\rMessage=hello\r");
    {
        TIniFile ini(file);
        EXPECT_EQ(ini.ReadInteger("Settings", "AlarmCount", 0), 2);
        EXPECT_EQ(ini.ReadString("Settings", "Name", ""), "  n  ");
        EXPECT_EQ(ini.ReadString("Alarm.1", "Message", ""), "hello");
        ini.WriteInteger("Settings", "AlarmCount", 3);
        ini.WriteString("Alarm.2", "Message", "new");
    }
    // The added lines end in a CR alone like the rest, and so does the blank line before the new
    // section. The line with the quoted name was only read and keeps its blanks around the equals
    // sign.
    EXPECT_EQ(readBytes(file), "; mac\r[Settings]\rAlarmCount=3\rName = \"  n  \"\r\r[Alarm.1]\rMessage=hello\r\r"
                               "[Alarm.2]\rMessage=new\r");
}

} // namespace

namespace
{

// A pid that no process has: a child that has already ended and been waited for.
pid_t deadPid()
{
    // The child leaves through _exit, which skips the exit handlers and buffered output it shares
    // with the test program. Waiting for it matters: a child that has ended but was not waited for
    // still occupies its pid.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

void setAge(const QString& path, int seconds)
{
    // Moves both the access and the modification time into the past, so a file can count as old
    // without any waiting.
    const struct timespec then[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), then, 0);
}

// A crash between making the temporary file and renaming it leaves the file behind. The next store
// removes such files of its own name, unless a running program may still be writing one.
TEST_F(IniFileTest, Store_Should_RemoveTemporaryFilesLeftByACrash_ButNoneStillBeingWritten)
{
    const QString dead = QString::number(deadPid());
    const QString self = QString::number(::getpid());
    const QStringList left = {
        ".s.ini.tmp-" + dead + "-1f2e",  // its writer is gone
        ".s.ini.tmp-" + self + "-77",    // this process, which writes nothing now
        ".s.ini.tmp-9a0b1c2d3e4f5061",  // an older name without a pid, untouched for an hour
    };
    const QStringList kept = {
        ".s.ini.tmp-1-abc",             // its writer (pid 1) is running
        ".s.ini.tmp-" + dead + "-held", // someone holds its lock: it is being written
        ".s.ini.tmp-0123456789abcdef",  // an older name, written just now
        ".other.ini.tmp-" + dead + "-1", // another file's
        ".s.ini.tmp",
        "s.ini.tmp-" + dead + "-1",
        "notes.txt",
    };
    for (const QString& name : left + kept)
        writeBytes(path(name), "partial");
    setAge(path(left[2]), 3600);
    // A flock belongs to the open file, not to the process. The store opens the file anew, so it
    // meets this lock although both are in the same process.
    const int held = ::open(QFile::encodeName(path(kept[1])).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    {
        TIniFile ini(path("s.ini"));
        // A store must really take place here; the lock is released only after it and the
        // destructor are done.
        ini.WriteString("S", "K", "v");
        ini.UpdateFile();
    }
    ::close(held);
    QStringList expected = kept;
    expected << "s.ini";
    expected.sort();
    EXPECT_EQ(entries(m_dir.path()), expected);
}

} // namespace

namespace
{

// Replaces the file as an editor that saves through a new file and a rename does.
void replaceBytes(const QString& path, const QByteArray& bytes)
{
    // The new content is complete before the rename, which swaps it in at one stroke. The path
    // then leads to a different file, unlike after writeBytes.
    writeBytes(path + ".editor", bytes);
    ASSERT_EQ(::rename(QFile::encodeName(path + ".editor").constData(), QFile::encodeName(path).constData()), 0);
}

// A user may edit the file while the program runs. Each store and each read looks at the file as it
// is now: what was added by hand stays, values changed by hand are seen, and the program's own
// writes since its last store go on top.
TEST_F(IniFileTest, HandEdits_MadeWhileTheStoreIsOpen_Should_BeSeen_And_SurviveTheNextStore)
{
    const QString file = path("live.ini");
    writeBytes(file, "[S]\nA=1\nB=2\n");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("S", "A", 0), 1);
    ini.WriteInteger("S", "A", 10);
    ini.UpdateFile();

    // Edited in place: a comment, a key and a section added, a value changed.
    writeBytes(file, "; note\n[S]\nA=10\nB=20\nC=hand\n\n[Mine]\nX=1\n");
    // This read comes after the program's own store, so the edit must be noticed from the file
    // itself. B changed by hand, while the write of A that follows goes on top of the edited text.
    EXPECT_EQ(ini.ReadInteger("S", "B", 0), 20);
    ini.WriteInteger("S", "A", 11);
    ini.UpdateFile();
    EXPECT_EQ(readBytes(file), "; note\n[S]\nA=11\nB=20\nC=hand\n\n[Mine]\nX=1\n");

    // Saved through a rename between a write and the store: the pending write stays on top, for a
    // read as for the store.
    ini.WriteInteger("S", "A", 12);
    ini.WriteString("New", "K", "v");
    replaceBytes(file, "; note\n[S]\nA=99\nB=21\n\n[Late]\nY=1\n");
    // A was changed on both sides: the pending 12 wins over the 99 in the file. B was changed only
    // by hand, so the file's 21 counts.
    EXPECT_EQ(ini.ReadInteger("S", "A", 0), 12);
    EXPECT_EQ(ini.ReadInteger("S", "B", 0), 21);
    EXPECT_EQ(ini.ReadString("New", "K", ""), "v");
    ini.UpdateFile();
    // The pending section is added after the one that came in by hand, and the key C, deleted in
    // that edit, does not return.
    EXPECT_EQ(readBytes(file), "; note\n[S]\nA=12\nB=21\n\n[Late]\nY=1\n\n[New]\nK=v\n");

    // The same length, so only the file's times tell the change.
    writeBytes(file, "; note\n[S]\nA=12\nB=22\n\n[Late]\nY=1\n\n[New]\nK=v\n");
    EXPECT_EQ(ini.ReadInteger("S", "B", 0), 22);

    // Removed by hand: the next store writes the program's values into a new file.
    ASSERT_TRUE(QFile::remove(file));
    ini.WriteInteger("S", "A", 13);
    ini.UpdateFile();
    // Only the write made since the last store is replayed. B, [Late] and [New] were in the
    // removed file and are not brought back.
    EXPECT_EQ(readBytes(file), "[S]\nA=13\n");
}

// A batch looks at the disk once, at its first operation; what changed meanwhile is seen right after.
TEST_F(IniFileTest, ABatch_Should_LookForChangesOnDiskOnce_And_SeeThemAtTheFirstOperationAfter)
{
    const QString file = path("batch.ini");
    writeBytes(file, "[S]\nA=1\n");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("S", "A", 0), 1);

    ini.StartBatch();
    EXPECT_EQ(ini.ReadInteger("S", "A", 0), 1);
    writeBytes(file, "[S]\nA=2\n");
    EXPECT_EQ(ini.ReadInteger("S", "A", 0), 1) << "the batch reads what was there at its start";
    // Batches nest: the inner end must not end the outer batch, so the read that follows still
    // gives the old value.
    ini.StartBatch();
    ini.FinishBatch();
    EXPECT_EQ(ini.ReadInteger("S", "A", 0), 1) << "an inner batch ended the outer one";
    ini.FinishBatch();
    EXPECT_EQ(ini.ReadInteger("S", "A", 0), 2);

    // A store inside a batch still goes on top of an edit made by hand meanwhile.
    ini.StartBatch();
    ini.WriteInteger("S", "A", 3);
    writeBytes(file, "[S]\nA=2\nHand=1\n");
    // A batch puts off looking at the disk for reads, but a store still has to look, or the line
    // added by hand would be overwritten by the older state in memory.
    ini.UpdateFile();
    ini.FinishBatch();
    EXPECT_EQ(readBytes(file), "[S]\nA=3\nHand=1\n");
    writeBytes(file, "[S]\nA=2\n");
    EXPECT_EQ(ini.ReadInteger("S", "A", 0), 2);

    // A mode changed during a batch is seen by the first write after it; an unmatched end is harmless.
    ini.StartBatch();
    ini.WriteInteger("S", "B", 1);
    setMode(file, 0444);
    ini.FinishBatch();
    // This end has no matching start. Were it counted, the next batch would begin out of balance.
    ini.FinishBatch();
    EXPECT_THROW(ini.WriteInteger("S", "B", 2), EIniFileException);
    setMode(file, 0644);
    ini.WriteInteger("S", "B", 3);
    ini.UpdateFile();
    // B=1 was pending from the batch when the mode changed. The refused 2 left no trace, and the
    // accepted 3 took the place of the 1 before the store.
    EXPECT_EQ(readBytes(file), "[S]\nA=2\nB=3\n");
}

// The program's own store must not count as a change: nothing is read again after it.
TEST_F(IniFileTest, OwnStores_Should_NotMakeTheStoreReadTheFileAgain)
{
    const QString file = path("own.ini");
    {
        TIniFile ini(file);
        ini.WriteString("S", "K", "one");
        ini.UpdateFile();
        // Had the store read its own file anew, a write made since would be all there is to replay.
        ini.WriteString("S", "L", "two");
        EXPECT_EQ(ini.ReadString("S", "K", ""), "one");
        ini.UpdateFile();
    }
    EXPECT_EQ(readBytes(file), "[S]\nK=one\nL=two\n");
}

TEST_F(IniFileTest, ReadProblem_Should_NameWhyTheFileCannotBeRead_And_FollowTheFile)
{
    ASSERT_TRUE(QDir().mkpath(path("folder.ini")));
    EXPECT_EQ(TIniFile(path("folder.ini")).ReadProblem(), "it is a folder");
    // A missing file is not a problem to report, since a first run begins that way; the text stays
    // empty.
    EXPECT_EQ(TIniFile(path("absent.ini")).ReadProblem(), "");
    writeBytes(path("fine.ini"), "[S]\nK=1\n");
    EXPECT_EQ(TIniFile(path("fine.ini")).ReadProblem(), "");

    // Root may read a file whatever its mode, so this part means something only for an ordinary
    // user.
    if (::geteuid() != 0) {
        writeBytes(path("locked.ini"), "[S]\nK=1\n");
        setMode(path("locked.ini"), 0);
        TIniFile locked(path("locked.ini"));
        EXPECT_EQ(locked.ReadProblem(), QString::fromLocal8Bit(::strerror(EACCES)));
        setMode(path("locked.ini"), 0600);
        // The same object is asked again after the mode has changed: the problem is looked up anew
        // and not remembered from the first call.
        EXPECT_EQ(locked.ReadProblem(), "");
        EXPECT_EQ(locked.ReadInteger("S", "K", 0), 1);
    }
    // A folder in the file's place that goes away again: the store reads the file put there.
    TIniFile later(path("folder.ini"));
    EXPECT_EQ(later.ReadProblem(), "it is a folder");
    ASSERT_TRUE(QDir().rmdir(path("folder.ini")));
    writeBytes(path("folder.ini"), "[S]\nK=5\n");
    EXPECT_EQ(later.ReadProblem(), "");
    EXPECT_EQ(later.ReadInteger("S", "K", 0), 5);
}

// Many writes without a store (stores that keep failing) still put the last value of each key on
// top of the file as it is now, new keys in the order they were made.
TEST_F(IniFileTest, ManyWritesBetweenStores_Should_PutTheLastValueOfEachKeyOnTop)
{
    const QString file = path("many.ini");
    writeBytes(file, "[S]\nA=0\n");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("S", "A", -1), 0);
    for (int i = 0; i < 30000; ++i) {
        ini.WriteInteger("S", "A", i);
        ini.WriteInteger("s", "b", i % 7);
        ini.WriteInteger("T" + QString::number(i % 3), "K", i);
    }
    replaceBytes(file, "; hand\n[S]\nA=-5\nC=3\n");
    EXPECT_EQ(ini.ReadInteger("S", "A", -1), 29999);
    ini.UpdateFile();
    // 90000 writes come down to five keys with their last values: b is 29999 % 7 = 4, and 29997,
    // 29998 and 29999 are the last numbers with remainders 0, 1 and 2. C from the edited file
    // comes before b, because b is new to that file and goes to the end of the section.
    EXPECT_EQ(readBytes(file), "; hand\n[S]\nA=29999\nC=3\nb=4\n\n[T0]\nK=29997\n\n[T1]\nK=29998\n\n[T2]\nK=29999\n");
}

} // namespace

namespace
{

using Point = TIniFile::StorePoint;

// Adds to the existing file without truncating it, so the file stays the same one and only grows.
void appendBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A hand edit saved while a store runs (right before its rename, or into the old file right after
// it) is merged and kept; an editor that never stops makes the store give up after a few tries.
TEST_F(IniFileTest, AnEditMadeDuringAStore_Should_BeMerged_NotOverwritten)
{
    struct Case
    {
        const char* name;
        Point point;
        int edits; // how many stores in a row the editor interrupts
        bool keep; // SetKeepUnwritten
        QByteArray after; // the file after the store
        bool pending;
    };
    const QByteArray merged = "[S]\nK=new\nHand1=1\n";
    const Case cases[] = {
        {"appended before the rename", Point::BeforeRename, 1, false, merged, false},
        {"written into the old file after the rename", Point::AfterRename, 1, false, merged, false},
        {"twice in a row", Point::BeforeRename, 2, false, "[S]\nK=new\nHand1=1\nHand2=2\n", false},
        // Bounded: at the eighth try the store writes, and only that try's edit is lost.
        {"without end, nothing kept", Point::BeforeRename, 1000, false,
         "[S]\nK=new\nHand1=1\nHand2=2\nHand3=3\nHand4=4\nHand5=5\nHand6=6\nHand7=7\n", false},
        // Kept: the store is put off, and the file holds every edit.
        {"without end, kept", Point::BeforeRename, 1000, true,
         "[S]\nK=old\nHand1=1\nHand2=2\nHand3=3\nHand4=4\nHand5=5\nHand6=6\nHand7=7\nHand8=8\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("race.ini");
        writeBytes(file, "[S]\nK=old\n");
        TIniFile ini(file);
        ini.SetKeepUnwritten(c.keep);
        EXPECT_EQ(ini.ReadString("S", "K", ""), "old");
        ini.WriteString("S", "K", "new");
        int made = 0;
        int held = -1;
        // The store calls the hook at fixed points of its work, so the edit falls into the same
        // gap on each run without a second process or any timing.
        ini.SetStoreHook([&](Point point, const QString&) {
            if (made >= c.edits)
                return;
            // As an editor does that has the file open when the program renames.
            if (point == Point::BeforeRename && c.point == Point::AfterRename)
                held = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (point != c.point)
                return;
            ++made;
            // Each edit adds a line with its own number, so the expected content shows which tries
            // were merged and which was not.
            const QByteArray line = "Hand" + QByteArray::number(made) + "=" + QByteArray::number(made) + "\n";
            if (held >= 0) {
                ASSERT_EQ(::write(held, line.constData(), size_t(line.size())), line.size());
                ::close(held);
                held = -1;
            } else {
                appendBytes(file, line);
            }
        });
        ini.UpdateFile();
        // With endless edits both rows end after eight tries. Without keeping, the last rename
        // covers Hand8, so the file holds K=new and seven lines. With keeping, nothing is renamed:
        // the file has K=old and all eight, and the write stays pending.
        EXPECT_EQ(readBytes(file), c.after);
        EXPECT_EQ(ini.Pending(), c.pending);
        ini.SetStoreHook(nullptr);
        // With the editor gone, the store that was put off goes through. In the other rows nothing
        // is pending, and the file stays as it is.
        ini.UpdateFile();
        EXPECT_FALSE(ini.Pending());
        EXPECT_TRUE(readBytes(file).startsWith("[S]\nK=new\n")) << readBytes(file).constData();
        EXPECT_EQ(entries(m_dir.path()), QStringList{"race.ini"});
        QFile::remove(file);
    }
}

// The temporary file beside a long name must itself be a name the folder takes.
TEST_F(IniFileTest, LongFileNames_Should_BeWritten_And_LeaveNoTemporaryFile)
{
    const QByteArray umlaut = "\xC3\xBC"; // two bytes: a shortened name must not end in half of it
    const QByteArray names[] = {
        QByteArray(200, 'a') + ".ini",
        QByteArray(218, 'b') + ".ini", // 222 bytes: the longest that is not shortened
        QByteArray(219, 'c') + ".ini",
        QByteArray(246, 'd') + ".ini", // 250 bytes
        QByteArray(251, 'e') + ".ini", // 255 bytes, the most a name may have
        QByteArray(1, 'f') + umlaut.repeated(125) + ".ini",
        QByteArray(2, 'g') + umlaut.repeated(124) + ".ini",
    };
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.size());
        // Joined by hand from decoded bytes: the limit for a name counts the encoded bytes, not
        // the characters.
        const QString file = m_dir.path() + u'/' + QFile::decodeName(name);
        {
            TIniFile ini(file);
            // The first store creates the file and the second, in the destructor, replaces it;
            // both need a temporary name.
            ini.WriteString("S", "K", "v1");
            ini.UpdateFile();
            ini.WriteString("S", "K", "v2");
        }
        EXPECT_EQ(readBytes(file), "[S]\nK=v2\n");
        EXPECT_EQ(entries(m_dir.path()), QStringList{QFile::decodeName(name)});
        QFile::remove(file);
    }

    // A left-over of such a name's crashed store is found and removed like any other.
    const QString file = m_dir.path() + u'/' + QFile::decodeName(names[3]);
    QString leftOver;
    {
        TIniFile ini(file);
        ini.SetStoreHook([&](Point point, const QString& temp) {
            if (point == Point::TemporaryCreated)
                leftOver = temp;
        });
        ini.WriteString("S", "K", "v");
        ini.UpdateFile();
    }
    ASSERT_FALSE(leftOver.isEmpty());
    // Takes the name the store really used and puts in the pid of an ended process, which makes it
    // look like the remains of a crash. The file is created anew, since the store has already
    // renamed the real one.
    const QString dead = QFileInfo(leftOver).fileName().replace(QString::number(::getpid()) + "-",
                                                                 QString::number(deadPid()) + "-");
    writeBytes(m_dir.filePath(dead), "partial");
    {
        TIniFile ini(file);
        ini.WriteString("S", "K", "w");
    }
    EXPECT_EQ(entries(m_dir.path()), QStringList{QFileInfo(file).fileName()});
}

// The new file is never open to more people than the old one, not even for a moment, whatever the
// umask; a new file is the user's alone.
TEST_F(IniFileTest, TheNewFile_Should_HaveTheFinalModeBeforeAByteIsWritten)
{
    struct Case
    {
        mode_t umask;
        std::optional<mode_t> old; // the file's mode before the store, or no file
    };
    // A umask only takes bits away at creation. With 000 a file made with wide permissions would
    // be open to all, so the mode must be narrow from the start; with 077 an old 0644 cannot come
    // from creation alone and has to be set explicitly.
    const Case cases[] = {
        {000, std::nullopt}, {077, std::nullopt}, {022, std::nullopt},
        {000, 0600},         {077, 0644},         {000, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask << " old " << (c.old ? *c.old : 0));
        const QString file = path("mode.ini");
        QFile::remove(file);
        if (c.old) {
            writeBytes(file, "[S]\nK=old\n");
            setMode(file, *c.old);
        }
        const mode_t want = c.old ? *c.old : 0600;
        // The umask applies to the whole process, so it is put back right after the store.
        const mode_t saved = ::umask(c.umask);
        {
            TIniFile ini(file);
            ini.SetStoreHook([&](Point point, const QString& temp) {
                // After the rename the temporary name no longer exists, so there is no mode to
                // look at.
                if (point == Point::AfterRename)
                    return;
                EXPECT_EQ(modeOf(temp), want) << (point == Point::TemporaryCreated ? "created" : "written");
                if (point == Point::TemporaryCreated) {
                    // The right mode at size 0 shows that it was set before any content could be
                    // read by others.
                    EXPECT_EQ(QFileInfo(temp).size(), 0);
                }
            });
            ini.WriteString("S", "K", "new");
            ini.UpdateFile();
        }
        ::umask(saved);
        EXPECT_EQ(modeOf(file), want);
        EXPECT_EQ(readBytes(file), "[S]\nK=new\n");
    }
}

// A link put in the file's place while the program runs (the file moved into a dotfiles folder)
// is written through, beside its target, and stays a link.
TEST_F(IniFileTest, ALinkSwappedInWhileTheStoreIsOpen_Should_BeWrittenThrough_AndKept)
{
    const QString file = path("prefs.ini");
    ASSERT_TRUE(QDir().mkpath(path("dotfiles")));
    ASSERT_TRUE(QDir().mkpath(path("other")));
    const QString moved = path("dotfiles/prefs.ini");
    const QString second = path("other/prefs.ini");
    writeBytes(file, "[S]\nA=1\n");
    TIniFile ini(file);
    ini.WriteInteger("S", "A", 2);
    ini.UpdateFile();

    // As stow does it: the file goes into the managed folder, a relative link takes its place.
    ASSERT_EQ(::rename(QFile::encodeName(file).constData(), QFile::encodeName(moved).constData()), 0);
    setMode(moved, 0640);
    // A relative target counts from the link's own folder, not from the program's current one.
    ASSERT_EQ(::symlink("dotfiles/prefs.ini", QFile::encodeName(file).constData()), 0);
    // The edit goes into the moved file, so the store has to follow the link to merge it, and must
    // take its mode, 0640, from the target.
    appendBytes(moved, "Hand=1\n");
    ini.WriteInteger("S", "A", 3);
    ini.UpdateFile();
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    EXPECT_EQ(readBytes(moved), "[S]\nA=3\nHand=1\n");
    EXPECT_EQ(modeOf(moved), 0640u);
    EXPECT_EQ(entries(path("dotfiles")), QStringList{"prefs.ini"});

    // The link turned to another file, in another folder.
    writeBytes(second, "[S]\nA=1\nElse=1\n");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_EQ(::symlink(QFile::encodeName(second).constData(), QFile::encodeName(file).constData()), 0);
    // The link was exchanged while the store was open. The path has to be resolved again, since a
    // target remembered from before would still lead to the first file.
    EXPECT_EQ(ini.ReadInteger("S", "Else", 0), 1);
    ini.WriteInteger("S", "A", 4);
    ini.UpdateFile();
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    EXPECT_EQ(readBytes(second), "[S]\nA=4\nElse=1\n");
    // The former target is left as it was stored last; the 4 went only into the file that the link
    // names now.
    EXPECT_EQ(readBytes(moved), "[S]\nA=3\nHand=1\n");
    EXPECT_EQ(entries(path("other")), QStringList{"prefs.ini"});
    EXPECT_EQ(entries(m_dir.path()), (QStringList{"dotfiles", "other", "prefs.ini"}));
}

} // namespace

namespace
{

// With kept writes, what the file cannot take stays in memory: the failure is said once, with the
// full path and the reason, and the changes reach the file once it can take them.
TEST_F(IniFileTest, KeptWrites_Should_BeSaidOnce_WithPathAndReason_AndWrittenWhenTheFileCanTakeThem)
{
    const QString kept = "\n\nThe changes are kept and written as soon as the file can be written again.";
    struct Case
    {
        const char* name;
        // The first makes storing impossible and the second undoes it, both on the path of the
        // file. Each case must leave the file's content as it was, because the merged result is
        // compared afterwards.
        std::function<void(const QString& file)> spoil, mend;
        QString reason;
    };
    const Case cases[] = {
        {"file read-only", [](const QString& f) { setMode(f, 0444); }, [](const QString& f) { setMode(f, 0644); },
         "the file is read-only"},
        {"folder read-only", [](const QString& f) { setMode(QFileInfo(f).path(), 0555); },
         [](const QString& f) { setMode(QFileInfo(f).path(), 0755); }, "its folder is read-only"},
        {"a folder in its place",
         [](const QString& f) {
             ASSERT_TRUE(QFile::rename(f, f + ".saved"));
             ASSERT_TRUE(QDir().mkdir(f));
         },
         [](const QString& f) {
             ASSERT_TRUE(QDir().rmdir(f));
             ASSERT_TRUE(QFile::rename(f + ".saved", f));
         },
         "it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(path("k")));
        const QString file = path("k/kept.ini");
        writeBytes(file, "[S]\nA=0\n; hand\n");
        TIniFile ini(file);
        ini.SetKeepUnwritten(true);
        ini.WriteInteger("S", "A", 1);
        ini.UpdateFile();
        c.spoil(file);
        // With kept writes the write call itself no longer refuses; the value is accepted into
        // memory and the trouble is reported by the store.
        EXPECT_NO_THROW(ini.WriteInteger("S", "A", 2));
        try {
            ini.UpdateFile();
            ADD_FAILURE() << "no error";
        } catch (const EIniFileException& e) {
            // Here the message has the full path and the reason, followed by the promise to keep
            // the changes, unlike the short text of a refused write.
            EXPECT_EQ(e.Message(), "Unable to write to " + file + ": " + c.reason + "." + kept);
        }
        EXPECT_EQ(ini.WriteProblem(), c.reason);
        // A further change during the same failure is accepted as well, and the next store fails
        // silently, because the message has been given.
        ini.WriteInteger("S", "B", 3);
        EXPECT_NO_THROW(ini.UpdateFile()) << "said once";
        EXPECT_TRUE(ini.Pending());
        c.mend(file);
        ini.UpdateFile();
        EXPECT_FALSE(ini.Pending());
        EXPECT_EQ(ini.WriteProblem(), "");
        // Both kept changes arrive with one store. B goes after the last key, so the comment added
        // by hand remains at the end.
        EXPECT_EQ(readBytes(file), "[S]\nA=2\nB=3\n; hand\n");

        // Failing again after a good store is new: said again. The last store says it even when
        // it was said before, and without the promise.
        c.spoil(file);
        ini.WriteInteger("S", "A", 4);
        EXPECT_THROW(ini.UpdateFile(), EIniFileException);
        EXPECT_NO_THROW(ini.UpdateFile());
        // Marks the coming store as the last chance. Nothing will be written later, so the failure
        // is reported again, and the sentence about keeping the changes is left out.
        ini.SetLastStore();
        try {
            ini.UpdateFile();
            ADD_FAILURE() << "no error at the last store";
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.Message(), "Unable to write to " + file + ": " + c.reason + ".");
        }
        // The case must be mended before the folder is removed: nothing can be deleted inside a
        // read-only folder.
        c.mend(file);
        QDir(path("k")).removeRecursively();
    }

    // A file that could not be read from the first look on is never written over, silently.
    ASSERT_TRUE(QDir().mkpath(path("start.ini")));
    TIniFile unreadable(path("start.ini"));
    unreadable.SetKeepUnwritten(true);
    unreadable.WriteInteger("S", "A", 1);
    EXPECT_NO_THROW(unreadable.UpdateFile());
    // The store keeps the change and does not report it as written; Pending is how a caller can
    // tell, since no exception comes.
    EXPECT_TRUE(unreadable.Pending());
    EXPECT_TRUE(QFileInfo(path("start.ini")).isDir());
}

} // namespace
