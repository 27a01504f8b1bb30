// SPDX-License-Identifier: MIT
// The preferences between runs: the four windows created and destroyed as the program does, over a
// real TovraAlarm.INI in a temporary config folder.
#include "ProgramWindows.h"
#include "about/About_Form.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "app/Clock_Form.h"
#include "app/Startup.h"
#include "notify/Alarm_Form_Unit.h"
#include "persist/KVIniComponents.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/Termination.h"
#include "settings/Settings_Form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <sys/stat.h>

using namespace vcl;

namespace
{

// 3 March 2025 is a Monday, a day on which the default alarm fires. The fixture's clock and the
// expected schedules are counted from its midnight.
const TDateTime kMonday = EncodeDate(2025, 3, 3);

// What a first run, closed at once, leaves behind (fonts at 96 dpi).
const char* const kFirstRunFile = R"([Settings]
Left=348
Top=213
Font.Name=MS Sans Serif
Font.Size=8
Font.Bold=0
Font.Italic=0
Font.Underline=0
Font.StrikeOut=0
ApplicationCaption=3
WindowCaption=2
AlarmInFront=1
AlarmAGressive=1
AlarmCount=1
Alarm1On=1

[Alarm.1]
StartHour=8
StartMinute=0
EndHour=17
EndMinute=0
Repeating=1
Interval=15
Message=Time to stretch
Dismiss=0
Picture=Alarm.bmp
AutoDismiss=0
OnMonday=1
OnTuesday=1
OnWednesday=1
OnThursday=1
OnFriday=1
OnSaturday=0
OnSunday=0

[Clock]
Left=400
Top=400
Font.Name=Arial
Font.Size=7
Font.Bold=0
Font.Italic=0
Font.Underline=0
Font.StrikeOut=0
)";

/** The file's lines that carry meaning: section headers and key lines, trimmed, blank lines left out. */
QStringList meaningfulLines(const QByteArray& bytes)
{
    // Trimming also drops a carriage return and the blanks at the end of a value, so tests that
    // care about those compare the raw bytes instead.
    QStringList out;
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

/** The value of `key` in `section` as the file holds it (names compared case-blind, as a read does). */
std::optional<QString> valueIn(const QStringList& lines, const QString& section, const QString& key)
{
    // A linear scan that returns the first match; a second key of the same name would go
    // unnoticed. An absent key gives nullopt, while a key with nothing after its sign gives an
    // empty string, and the tests rely on that difference.
    bool inSection = false;
    for (const QString& line : lines) {
        if (line.startsWith(u'[')) {
            // Cuts the name out of the brackets: in "[Alarm.1]" the closing bracket is at index 8,
            // so 7 characters from index 1 give "Alarm.1".
            inSection = line.mid(1, line.indexOf(u']') - 1).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        // The line is split at its first equals sign, so a value may contain more of them:
        // "Message=a=b; [c]" gives "a=b; [c]". A line that starts with the sign has no key and is
        // passed over.
        const qsizetype eq = line.indexOf(u'=');
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return std::nullopt;
}

// The headers with their brackets, in file order and with repeats kept, so a comparison with a
// list also catches a section written twice or out of place.
QStringList sectionsOf(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        if (line.startsWith(u'['))
            out << line;
    return out;
}

// DecodeTime fills all four parts, of which one is used. This helper and the next turn a loaded
// time into the two numbers the file stores.
int hourOf(TDateTime t)
{
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(t, h, m, s, ms);
    return h;
}

int minuteOf(TDateTime t)
{
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(t, h, m, s, ms);
    return m;
}

// A flag in the notation of the file, for comparing with stored text.
QString bit(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Fixture that plays the program's runs over one temporary config folder. startProgram and
// exitProgram stand for a start and an end, and the file in between is read or written directly by
// the helpers. Message boxes and the clock are replaced for the length of a test.
class SettingsStorage : public ::testing::Test
{
protected:
    // An ASSERT in SetUp keeps the test body from running when the folder could not be made.
    void SetUp() override { ASSERT_TRUE(m_config.isValid()); }

    // A test that stopped at an ASSERT can leave its windows alive, so they are freed here. The
    // check counts on exitProgram leaving m_app empty, or a test that ended its own run would free
    // them twice.
    void TearDown() override
    {
        if (m_app)
            exitProgram();
        // Writable again, so that the folder can be removed; a test may have made the file a folder.
        ::chmod(QFile::encodeName(m_config.path()).constData(), 0700);
        ::chmod(QFile::encodeName(iniPath()).constData(), QFileInfo(iniPath()).isDir() ? 0700 : 0600);
    }

    QString iniPath() const { return m_config.filePath(QStringLiteral("TovraAlarm.INI")); }

    // Replaces the whole file; the text is flushed when `f` goes out of scope. The ASSERT leaves
    // this helper only, so a failed open marks the test as failed but does not stop it.
    void writeIni(const QByteArray& text)
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // A file that is missing or cannot be opened gives empty bytes, the same as an empty file.
    // Tests that compare with an earlier content therefore first make sure that content was not
    // empty, or check existence separately.
    QByteArray iniBytes() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList iniLines() const { return meaningfulLines(iniBytes()); }

    /** Start-up as the program does it: the four windows in their order. */
    void startProgram() { m_app = CreateProgramWindows(); }

    /** Shutdown: the windows freed in reverse, which stores the preferences. */
    void exitProgram() { FreeProgramWindows(m_app); }

    // One run ended and the next begun over the same file: the exit stores and the start reads
    // back what was stored.
    void restart()
    {
        exitProgram();
        startProgram();
    }

    // Tests find alarms by message because the list is sorted, so the position is not the section
    // number. Returns the first match, or -1, which must not be used as an index; hence the
    // ASSERT_GE after many of the calls.
    int indexWithMessage(const QString& message) const
    {
        for (int i = 0; i < Settings->AlarmList->Count(); ++i)
            if (Settings->AlarmAt(i)->FMessage == message)
                return i;
        return -1;
    }

    // Picks the boxes of one type, so that the warning about a missing picture does not disturb a
    // count of errors.
    QList<ShownMessage> boxesOf(TMsgDlgType type) const
    {
        QList<ShownMessage> out;
        for (const ShownMessage& m : m_boxes.messages())
            if (m.type == type)
                out << m;
        return out;
    }

    /** Adds an alarm through the editor and saves it. */
    void addThroughEditor(TDateTime start, const QString& message, const QString& picture)
    {
        // Follows the user's path: Add opens the editor, the fields are filled, Save commits. The
        // change handler is called by hand once the fields are set. A picture that cannot be
        // loaded brings up a warning, so callers pass m_picture unless they want that.
        Settings->BT_Add->click();
        Settings->ED_TimeStart->SetTime(start);
        Settings->ED_Message->setText(message);
        Settings->ED_Picture->setPlainText(picture);
        Settings->ED_TimeStartChange(Settings);
        Settings->BT_Save->click();
    }

    // Must stay above m_picture, whose initialiser uses it: members are constructed in the order
    // of their declaration.
    ProgramFolder m_config;
    // A real bitmap, so that alarms pointing at it load without a warning.
    const QString m_picture = m_config.picture();
    // Collects the boxes shown during the test, which is what lets tests count them and read their
    // texts without anyone there to answer.
    ScopedMessageCapture m_boxes;
    // The time stands at Monday 10:03 until a test sets or advances it, so schedules and
    // countdowns can be given as exact numbers.
    ScopedClock m_clock{kMonday + EncodeTime(10, 3, 0, 0)};
    // Holds the running program and is empty between runs. Declared last, it is destroyed first,
    // while the folder, the clock and the box capture still exist.
    std::unique_ptr<TApplication> m_app;
};

// --- the whole file -------------------------------------------------------------------------

TEST_F(SettingsStorage, FirstRunClosedAtOnceWritesTheWholeDefaultFileInOrder)
{
    // The expected file holds font sizes for 96 dpi, so the comparison is meaningful at that
    // resolution alone.
    ASSERT_EQ(ScreenPixelsPerInch(), 96);
    startProgram();
    EXPECT_EQ(Main_Form->Left(), 400);
    EXPECT_EQ(Main_Form->Top(), 400);
    exitProgram();

    const QStringList expected = meaningfulLines(kFirstRunFile);
    const QStringList written = iniLines();
    // Runs to the end of the longer list and puts an empty string where the other has ended, so a
    // missing or an extra line is reported with its number instead of being read out of bounds.
    for (qsizetype i = 0; i < std::max(expected.size(), written.size()); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i + 1);
        EXPECT_EQ(i < written.size() ? written[i] : QString(), i < expected.size() ? expected[i] : QString());
    }
    // One blank line between sections, nothing before the first.
    EXPECT_TRUE(iniBytes().startsWith("[Settings]\n"));
    EXPECT_TRUE(iniBytes().contains("Alarm1On=1\n\n[Alarm.1]\n"));
    EXPECT_TRUE(iniBytes().contains("OnSunday=0\n\n[Clock]\n"));
    // The only box of a first run is the missing default picture's warning.
    EXPECT_TRUE(boxesOf(TMsgDlgType::mtError).isEmpty());
}

// One key of the file together with everything the tests need to know about it: where it stands, a
// value to store, the value used without it, and a way to read the result back.
struct KeyCase
{
    QString section;
    QString key;
    QString stored; // not the default, so a read that ignored the key would show
    // What a read gives when the key is absent. This is not always what a first run writes: the
    // end hour is 8 here but 17 in the first run's file, and the message is "Alarm" rather than
    // "Time to stretch".
    QString defaultValue;
    // Called while the windows exist and never before. It looks the windows up at the time of the
    // call, so one table serves several runs.
    std::function<QString()> loaded; // what the windows hold, in the file's notation
};

// Lists the keys in the order the program writes them, because fileOf builds its text from this
// order and the round trip is compared byte for byte. A new stored key belongs here at its place
// in the file.
std::vector<KeyCase> everyKey(const QString& picture)
{
    auto clockFont = [] { return Main_Form->Font(); };
    auto dialogFont = [] { return Settings->Font(); };
    // Fetches the record anew at each call. A pointer taken while the table is built would be
    // wrong, since the table is made before the program starts.
    auto alarm = [] { return Settings->AlarmAt(0); };
    auto num = [](int v) { return QString::number(v); };
    // FDays holds one bit for a day, with Sunday as bit 0 and Saturday as bit 6. Monday is bit 1,
    // so a set containing Monday alone has the value 2.
    auto day = [alarm](int b) { return bit(alarm()->FDays & (1u << b)); };
    const QString clock = QStringLiteral("Clock");
    const QString settings = QStringLiteral("Settings");
    const QString a1 = QStringLiteral("Alarm.1");
    return {
        {settings, "Left", "50", "348", [=] { return num(Settings->Left()); }},
        {settings, "Top", "60", "213", [=] { return num(Settings->Top()); }},
        {settings, "Font.Name", "Tahoma", "MS Sans Serif", [=] { return dialogFont()->Name(); }},
        {settings, "Font.Size", "10", "8", [=] { return num(dialogFont()->Size()); }},
        {settings, "Font.Bold", "1", "0", [=] { return bit(dialogFont()->Style() & fsBold); }},
        {settings, "Font.Italic", "1", "0", [=] { return bit(dialogFont()->Style() & fsItalic); }},
        {settings, "Font.Underline", "1", "0", [=] { return bit(dialogFont()->Style() & fsUnderline); }},
        {settings, "Font.StrikeOut", "1", "0", [=] { return bit(dialogFont()->Style() & fsStrikeOut); }},
        {settings, "ApplicationCaption", "1", "3", [=] { return num(Settings->ApplicationCaptionRG->ItemIndex()); }},
        {settings, "WindowCaption", "0", "2", [=] { return num(Settings->WindowCaptionRG->ItemIndex()); }},
        {settings, "AlarmInFront", "0", "1", [=] { return bit(Settings->CB_AlarmInFront->isChecked()); }},
        {settings, "AlarmAGressive", "0", "1", [=] { return bit(Settings->CB_Agressive->isChecked()); }},
        {settings, "AlarmCount", "1", "1", [=] { return num(Settings->AlarmList->Count()); }},
        {settings, "Alarm1On", "0", "1", [=] { return bit(Settings->AlarmList->Checked(0)); }},
        {a1, "StartHour", "9", "8", [=] { return num(hourOf(alarm()->FStartTime)); }},
        {a1, "StartMinute", "30", "0", [=] { return num(minuteOf(alarm()->FStartTime)); }},
        {a1, "EndHour", "16", "8", [=] { return num(hourOf(alarm()->FEndTime)); }},
        {a1, "EndMinute", "45", "0", [=] { return num(minuteOf(alarm()->FEndTime)); }},
        {a1, "Repeating", "0", "1", [=] { return bit(alarm()->FRepeating); }},
        {a1, "Interval", "30", "15", [=] { return num(alarm()->FInterval); }},
        {a1, "Message", "Look away", "Alarm", [=] { return alarm()->FMessage; }},
        {a1, "Dismiss", "20", "120", [=] { return num(alarm()->FDismissSeconds); }},
        {a1, "Picture", picture, "Alarm.bmp", [=] { return alarm()->FPictureFile; }},
        {a1, "AutoDismiss", "1", "0", [=] { return bit(alarm()->FAutoDismiss); }},
        {a1, "OnMonday", "0", "1", [=] { return day(1); }},
        {a1, "OnTuesday", "0", "1", [=] { return day(2); }},
        {a1, "OnWednesday", "0", "1", [=] { return day(3); }},
        {a1, "OnThursday", "0", "1", [=] { return day(4); }},
        {a1, "OnFriday", "0", "1", [=] { return day(5); }},
        {a1, "OnSaturday", "1", "0", [=] { return day(6); }},
        {a1, "OnSunday", "1", "0", [=] { return day(0); }},
        {clock, "Left", "120", "400", [=] { return num(Main_Form->Left()); }},
        {clock, "Top", "130", "400", [=] { return num(Main_Form->Top()); }},
        {clock, "Font.Name", "Courier New", "Arial", [=] { return clockFont()->Name(); }},
        {clock, "Font.Size", "12", "7", [=] { return num(clockFont()->Size()); }},
        {clock, "Font.Bold", "1", "0", [=] { return bit(clockFont()->Style() & fsBold); }},
        {clock, "Font.Italic", "1", "0", [=] { return bit(clockFont()->Style() & fsItalic); }},
        {clock, "Font.Underline", "1", "0", [=] { return bit(clockFont()->Style() & fsUnderline); }},
        {clock, "Font.StrikeOut", "1", "0", [=] { return bit(clockFont()->Style() & fsStrikeOut); }},
    };
}

/** The file of `cases` in the order the program writes it, leaving out the key at `skip`. */
QByteArray fileOf(const std::vector<KeyCase>& cases, std::optional<size_t> skip = std::nullopt)
{
    // Starts a header whenever the section differs from the one before, with a blank line ahead of
    // all but the first. Keys of one section must therefore stand together in `cases`, or its
    // header would appear twice.
    QByteArray out;
    QString section;
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].section != section) {
            section = cases[i].section;
            out += (out.isEmpty() ? "[" : "\n[") + section.toUtf8() + "]\n";
        }
        // Without a value `skip` equals no index, so nothing is left out. The header is written
        // before this test, so a section keeps its header even if its first key is the one
        // skipped.
        if (skip != i)
            out += (cases[i].key + u'=' + cases[i].stored).toUtf8() + '\n';
    }
    return out;
}

// Goes through a full round trip: a file without a single default among its values, apart from the
// alarm count, is loaded, compared through the windows and stored again.
TEST_F(SettingsStorage, EveryKeyIsReadIntoItsWindowAndWrittenBackUnchanged)
{
    const std::vector<KeyCase> cases = everyKey(m_picture);
    const QByteArray file = fileOf(cases);
    writeIni(file);
    startProgram();
    // The readers in the table use alarm 0, so the loop must not start without it.
    ASSERT_EQ(Settings->AlarmList->Count(), 1);
    // Has to come before exitProgram, since the readers look into the live windows.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE((c.section + u' ' + c.key).toStdString());
        EXPECT_EQ(c.loaded(), c.stored);
    }
    exitProgram();
    // Same values, same order, same layout: a run that changes nothing leaves the file as it was.
    EXPECT_EQ(iniBytes(), file);
    // Holds because the stored picture is the real bitmap; the default picture would have brought
    // up a warning.
    EXPECT_TRUE(m_boxes.messages().isEmpty());
}

// A complete run for each key that can be left out. The stored values of the others are no
// defaults, so a default seen here comes from the missing key and not from a file that was
// ignored.
TEST_F(SettingsStorage, EveryAbsentKeyLoadsItsDefaultAndIsWrittenWithIt)
{
    const std::vector<KeyCase> cases = everyKey(m_picture);
    for (size_t i = 0; i < cases.size(); ++i) {
        const KeyCase& c = cases[i];
        if (c.key == u"AlarmCount")
            continue; // without it no alarm is read: its own test
        SCOPED_TRACE((c.section + u' ' + c.key).toStdString());
        // Overwrites what the previous pass stored. Without this the key left out last time would
        // be back with its default, and the file would no longer differ from the table in one key
        // only.
        writeIni(fileOf(cases, i));
        startProgram();
        ASSERT_EQ(Settings->AlarmList->Count(), 1);
        // The same value is then expected in the file after the exit: a default is not merely
        // assumed at loading, it is written out. When Picture is the key left out, the missing
        // default picture brings up a warning, which is not checked here.
        EXPECT_EQ(c.loaded(), c.defaultValue);
        exitProgram();
        EXPECT_EQ(valueIn(iniLines(), c.section, c.key), c.defaultValue);
    }
}

TEST_F(SettingsStorage, SectionWithOnlyAStartTimeEndsAtEightAndFiresMondayToFriday)
{
    // The section has one key, and the other values are filled in one by one: the start minute
    // becomes 0 and the end hour 8, independently of the start hour that was read.
    writeIni("[Settings]\nAlarmCount=1\n[Alarm.1]\nStartHour=7\n");
    startProgram();
    ASSERT_EQ(Settings->AlarmList->Count(), 1);
    const TAlarmSetting* a = Settings->AlarmAt(0);
    // Times are compared as whole milliseconds, so that a tiny difference between two fractions of
    // a day does not decide the test.
    EXPECT_EQ(TimeToMSecs(a->FStartTime), TimeToMSecs(EncodeTime(7, 0, 0, 0)));
    EXPECT_EQ(TimeToMSecs(a->FEndTime), TimeToMSecs(EncodeTime(8, 0, 0, 0))); // not the default alarm's 17:00
    // 62 is 2 + 4 + 8 + 16 + 32, the bits of Monday to Friday.
    EXPECT_EQ(a->FDays, TDaySet(62));
    EXPECT_TRUE(a->FRepeating);
    EXPECT_EQ(a->FInterval, 15);
    EXPECT_EQ(a->FMessage, QStringLiteral("Alarm"));
    EXPECT_EQ(a->FDismissSeconds, 120);
    EXPECT_FALSE(a->FAutoDismiss);
    // There is no Alarm1On key in this file, and an alarm without a mark counts as switched on.
    EXPECT_TRUE(Settings->AlarmList->Checked(0));
}

// --- options and marks ----------------------------------------------------------------------

TEST_F(SettingsStorage, AgressiveIsWrittenAsAlarmAGressiveAndFoundAgainOnTheNextRun)
{
    // Unchecked comes first, because a first run starts with the box checked and setting it to
    // checked would change nothing. The second pass then starts from the unchecked value stored by
    // the first.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "checked" : "unchecked");
        startProgram();
        Settings->CB_Agressive->setChecked(on);
        exitProgram();
        const QStringList lines = iniLines();
        EXPECT_TRUE(lines.contains(QStringLiteral("AlarmAGressive=") + bit(on)));
        // Compared without regard to case, so a second key under another spelling would make the
        // count 2.
        EXPECT_EQ(lines.filter(QStringLiteral("agressive"), Qt::CaseInsensitive).size(), 1);
        startProgram();
        EXPECT_EQ(Settings->CB_Agressive->isChecked(), on);
        exitProgram();
    }
}

// The mark is stored by number, separately from the alarm's own section, so loading has to keep
// the pair together while the list is being sorted, and storing has to number both anew.
TEST_F(SettingsStorage, AnUnmarkedAlarmStaysUnmarkedWhereverItSorts)
{
    // The alarm of section Alarm.2 ("two") sorts first, in the middle or last by its start time.
    struct Case
    {
        const char* name;
        // The start hours of sections 1 to 3; the middle one belongs to "two".
        int hours[3];
        int expectedIndex;
    };
    // The expected places follow the order of the texts, not of the numbers: 10 sorts before 8,
    // and 8 before 9. So "two" is first with hour 10, in the middle with hour 8 between 10 and 9,
    // and last with hour 9.
    const Case cases[] = {
        {"first", {8, 10, 9}, 0},
        {"middle", {10, 8, 9}, 1},
        {"last", {8, 9, 10}, 2},
    };
    const char* const messages[] = {"one", "two", "three"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the second mark is 0, so a mark that slipped to another alarm shows up at once in
        // the loop over the items.
        QByteArray file = "[Settings]\nAlarmCount=3\nAlarm1On=1\nAlarm2On=0\nAlarm3On=1\n";
        for (int n = 0; n < 3; ++n)
            file += QStringLiteral("[Alarm.%1]\nStartHour=%2\nEndHour=17\nMessage=%3\nPicture=%4\n")
                        .arg(n + 1)
                        .arg(c.hours[n])
                        .arg(QString::fromLatin1(messages[n]), m_picture)
                        .toUtf8();
        writeIni(file);
        startProgram();
        ASSERT_EQ(Settings->AlarmList->Count(), 3);
        const int two = indexWithMessage(QStringLiteral("two"));
        EXPECT_EQ(two, c.expectedIndex);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Settings->AlarmList->Checked(i), i != two) << "item " << i;
        exitProgram();

        // Stored in list order: "two" now lives in the section of its position, with its mark.
        const QStringList lines = iniLines();
        // Sections count from 1 and list items from 0. In the case "middle" the index 1 makes this
        // 2, so the message "two" is expected in Alarm.2 and the mark Alarm2On is 0.
        const QString n = QString::number(c.expectedIndex + 1);
        EXPECT_EQ(valueIn(lines, QStringLiteral("Alarm.") + n, QStringLiteral("Message")), QStringLiteral("two"));
        // Looks at all three marks, so it also fails if the 0 was written to the new number but
        // left standing at the old one as well.
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("Alarm%1On").arg(k)),
                      bit(QString::number(k) != n))
                << "mark " << k;
    }
}

// An alarm fresh from Add is no stored alarm until Save, whether the editor is left by Cancel or
// the program ends with it still open.
TEST_F(SettingsStorage, AnAlarmAddedButNeverSavedIsNotWritten)
{
    const struct
    {
        const char* how;
        // How many alarms the file must hold afterwards. The default alarm of a first run counts
        // as one, so the last case expects two: the default and "kept".
        int kept;
        std::function<void()> act;
    } cases[] = {
        {"Add, Cancel", 1, [] { Settings->BT_Add->click(); Settings->BT_Cancel->click(); }},
        {"Add, then exit in the editor", 1, [] { Settings->BT_Add->click(); }},
        {"Add, Cancel beside a saved one", 2,
         [this] {
             addThroughEditor(EncodeTime(7, 0, 0, 0), QStringLiteral("kept"), m_picture);
             Settings->BT_Add->click();
             Settings->BT_Cancel->click();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case begins as a first run; otherwise the alarm saved in an earlier case would be
        // counted again.
        QFile::remove(iniPath());
        startProgram();
        c.act();
        const int kept = c.kept;
        exitProgram();

        const QStringList lines = iniLines();
        EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("AlarmCount")), QString::number(kept));
        // Checks for the absence of the key and, on the next line, of the section just past the
        // kept ones. A stray entry there would be out of reach of the count but still in the file.
        EXPECT_FALSE(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("Alarm%1On").arg(kept + 1)));
        EXPECT_FALSE(sectionsOf(lines).contains(QStringLiteral("[Alarm.%1]").arg(kept + 1)));
        // A never-saved alarm would read back as midnight with no message.
        for (int n = 1; n <= kept; ++n)
            EXPECT_NE(valueIn(lines, QStringLiteral("Alarm.%1").arg(n), QStringLiteral("Message")), QString())
                << "section " << n;
        // Loads the file once more, so that the count is confirmed by a read and not only by its
        // text.
        startProgram();
        EXPECT_EQ(Settings->AlarmList->Count(), kept);
        exitProgram();
    }
}

// --- alarm values ---------------------------------------------------------------------------

TEST_F(SettingsStorage, StartTimeIsStoredAsHourAndMinuteAndComesBackWithoutSeconds)
{
    struct Case
    {
        int h, m, s, ms;
        const char* hour;
        const char* minute;
    };
    // The last two rows stand one millisecond before a full minute and before midnight, where
    // rounding instead of cutting off would give 12:35 or hour 0 of the next day.
    const Case cases[] = {
        {8, 0, 30, 0, "8", "0"},
        {12, 34, 59, 999, "12", "34"}, // never rounded up to the next minute
        {23, 59, 59, 999, "23", "59"}, // nor to the next day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ':' << c.m << ':' << c.s << '.' << c.ms);
        QFile::remove(iniPath());
        startProgram();
        // Takes the first run's default alarm out, so the one added below becomes Alarm.1.
        Settings->AlarmList->Clear();
        addThroughEditor(EncodeTime(c.h, c.m, c.s, c.ms), QStringLiteral("edited"), m_picture);
        ASSERT_EQ(Settings->AlarmList->Count(), 1);
        exitProgram();

        const QStringList lines = iniLines();
        EXPECT_EQ(valueIn(lines, QStringLiteral("Alarm.1"), QStringLiteral("StartHour")), QString::fromLatin1(c.hour));
        EXPECT_EQ(valueIn(lines, QStringLiteral("Alarm.1"), QStringLiteral("StartMinute")), QString::fromLatin1(c.minute));
        startProgram();
        ASSERT_EQ(Settings->AlarmList->Count(), 1);
        // The expected time has zero seconds and milliseconds: 12:34:59.999 comes back as
        // 12:34:00.000.
        EXPECT_EQ(TimeToMSecs(Settings->AlarmAt(0)->FStartTime), TimeToMSecs(EncodeTime(c.h, c.m, 0, 0)));
        exitProgram();
    }
}

TEST_F(SettingsStorage, MessagesWithCommasPercentSignsQuotesAndBlanksComeBackUnchanged)
{
    struct Case
    {
        const char* message;
        const char* stored; // as the file holds it
    };
    // A text gets the extra quotes when it begins and ends with the same kind of quote or has
    // blanks at an end. That is why the one ending in a quote but starting with a letter is stored
    // as it is, while a text of two double quotes is stored as four.
    const Case cases[] = {
        {"Stand up, stretch, sit down", "Stand up, stretch, sit down"},
        {"100% done", "100% done"},
        {"%s %d %%", "%s %d %%"},
        {"Say \"hello\" to the window", "Say \"hello\" to the window"},
        {"\"Quoted\" at the start", "\"Quoted\" at the start"},
        {"at the end \"quoted\"", "at the end \"quoted\""},
        {"It's 'time'", "It's 'time'"},
        {"a=b; [c]", "a=b; [c]"},
        // Texts that a read would otherwise shorten are enclosed in one more pair of quotes.
        {"\"Stand up\" and \"stretch\"", "\"\"Stand up\" and \"stretch\"\""},
        {"'single'", "\"'single'\""},
        {"\"\"", "\"\"\"\""},
        {"  padded  ", "\"  padded  \""},
        {"\ttabbed", "\"\ttabbed\""},
    };
    for (const Case& c : cases) {
        const QString message = QString::fromUtf8(c.message);
        SCOPED_TRACE(c.message);
        QFile::remove(iniPath());
        startProgram();
        Settings->AlarmList->Clear();
        addThroughEditor(EncodeTime(9, 0, 0, 0), message, m_picture);
        exitProgram();
        const QString line = QStringLiteral("Message=") + QString::fromUtf8(c.stored);
        // The raw lines are compared, untrimmed, so a stray blank or carriage return after the
        // value would fail here, which iniLines would hide.
        EXPECT_TRUE(QString::fromUtf8(iniBytes()).split(u'\n').contains(line)) << line.toStdString();
        startProgram();
        ASSERT_EQ(Settings->AlarmList->Count(), 1);
        EXPECT_EQ(Settings->AlarmAt(0)->FMessage.toStdString(), c.message);
        // Still the three sections of a file with one alarm: the settings, the alarm and the
        // clock. A message such as "a=b; [c]" must not be taken for a header.
        EXPECT_EQ(sectionsOf(iniLines()).size(), 3);
        exitProgram();
    }
}

TEST_F(SettingsStorage, TheDefaultAlarmsValuesAreScheduledFromTheMomentOfLoading)
{
    struct Case
    {
        int h, m;
        int nextH, nextM;
    };
    // Loaded at 10:03, the alarm is next due at 10:18, that is 15 minutes after loading and not at
    // 10:15, which would be counted from its start at 8:00. Loaded at 7:00, before the start, it
    // is due at the start itself.
    const Case cases[] = {{10, 3, 10, 18}, {7, 0, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loaded at " << c.h << ':' << c.m);
        writeIni(R"([Settings]
AlarmCount=1
Alarm1On=1
[Alarm.1]
StartHour=8
StartMinute=0
EndHour=17
EndMinute=0
Repeating=1
Interval=15
Message=Time to stretch
Dismiss=0
Picture=Alarm.bmp
AutoDismiss=0
OnMonday=1
OnTuesday=1
OnWednesday=1
OnThursday=1
OnFriday=1
OnSaturday=0
OnSunday=0
)");
        // Set before the start, because the next time is worked out while the alarm is loaded.
        m_clock.set(kMonday + EncodeTime(c.h, c.m, 0, 0));
        startProgram();
        ASSERT_EQ(Settings->AlarmList->Count(), 1);
        // Subtracting midnight leaves the time of day. The two bounds after it fix the date as
        // well, so an alarm put off to another day would not pass.
        EXPECT_EQ(TimeToMSecs(Settings->AlarmAt(0)->FNextTime - kMonday), TimeToMSecs(EncodeTime(c.nextH, c.nextM, 0, 0)));
        EXPECT_GE(Settings->AlarmAt(0)->FNextTime, kMonday);
        EXPECT_LT(Settings->AlarmAt(0)->FNextTime, kMonday + 1);
        // The current alarm is still unset here although the alarm itself already has its next
        // time.
        EXPECT_EQ(Settings->FCurrentAlarm, nullptr); // chosen by the first tick, not by loading
        exitProgram();
    }
}

TEST_F(SettingsStorage, HoursAndMinutesOutOfRangeAreClampedAndTheRestStillLoadsAndIsStored)
{
    // Values just outside and far outside the range stand beside a sound alarm and changed
    // options. One damaged section must cost neither the other alarms nor the settings read around
    // it.
    writeIni(QStringLiteral(R"([Settings]
ApplicationCaption=0
WindowCaption=1
AlarmInFront=0
AlarmCount=3
Alarm1On=1
Alarm2On=0
Alarm3On=1
[Alarm.1]
StartHour=25
StartMinute=99
EndHour=-3
EndMinute=-1
Message=broken
Picture=%1
[Alarm.2]
StartHour=9
StartMinute=15
EndHour=12
Message=fine
Picture=%1
[Alarm.3]
StartHour=2147483647
StartMinute=-2147483648
Message=extreme
Picture=%1
)")
                 .arg(m_picture)
                 .toUtf8());
    startProgram();
    EXPECT_TRUE(m_boxes.messages().isEmpty());
    ASSERT_EQ(Settings->AlarmList->Count(), 3);
    EXPECT_EQ(Settings->ApplicationCaptionRG->ItemIndex(), 0);
    EXPECT_EQ(Settings->WindowCaptionRG->ItemIndex(), 1);
    EXPECT_FALSE(Settings->CB_AlarmInFront->isChecked());
    // Found by message, because the clamped times decide where the alarms sort and the sections'
    // numbers say nothing about their rows.
    const int broken = indexWithMessage(QStringLiteral("broken"));
    const int fine = indexWithMessage(QStringLiteral("fine"));
    const int extreme = indexWithMessage(QStringLiteral("extreme"));
    ASSERT_GE(broken, 0);
    ASSERT_GE(fine, 0);
    ASSERT_GE(extreme, 0);
    // Start hour 25 becomes 23 and minute 99 becomes 59; the end of -3 and -1 becomes 0:00. Each
    // part is limited on its own, without carrying into the other.
    EXPECT_EQ(TimeToMSecs(Settings->AlarmAt(broken)->FStartTime), TimeToMSecs(EncodeTime(23, 59, 0, 0)));
    EXPECT_EQ(TimeToMSecs(Settings->AlarmAt(broken)->FEndTime), 0);
    // The ends of the 32-bit range are limited like the rest: the largest number becomes hour 23
    // and the smallest minute 0.
    EXPECT_EQ(TimeToMSecs(Settings->AlarmAt(extreme)->FStartTime), TimeToMSecs(EncodeTime(23, 0, 0, 0)));
    EXPECT_EQ(TimeToMSecs(Settings->AlarmAt(fine)->FStartTime), TimeToMSecs(EncodeTime(9, 15, 0, 0)));
    EXPECT_FALSE(Settings->AlarmList->Checked(fine));
    // Every record has a schedule the clock can show.
    for (int i = 0; i < 3; ++i)
        EXPECT_NO_THROW(TimeToMSecs(Settings->AlarmAt(i)->FNextTime)) << "item " << i;
    // Fires one tick by hand, so the clock works once through alarms whose times were clamped.
    Main_Form->TM_Clock->Fire();
    exitProgram();

    const QStringList lines = iniLines();
    EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("AlarmCount")), QStringLiteral("3"));
    EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("ApplicationCaption")), QStringLiteral("0"));
    EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("AlarmInFront")), QStringLiteral("0"));
    // The section an alarm is stored in follows from its row in the list, one higher because
    // sections count from 1. The clamped values are written back, so the file is repaired by the
    // exit.
    const QString b = QStringLiteral("Alarm.%1").arg(broken + 1);
    EXPECT_EQ(valueIn(lines, b, QStringLiteral("StartHour")), QStringLiteral("23"));
    EXPECT_EQ(valueIn(lines, b, QStringLiteral("StartMinute")), QStringLiteral("59"));
    EXPECT_EQ(valueIn(lines, b, QStringLiteral("EndHour")), QStringLiteral("0"));
    EXPECT_EQ(valueIn(lines, b, QStringLiteral("EndMinute")), QStringLiteral("0"));
    const QString f = QStringLiteral("Alarm.%1").arg(fine + 1);
    EXPECT_EQ(valueIn(lines, f, QStringLiteral("Message")), QStringLiteral("fine"));
    EXPECT_EQ(valueIn(lines, f, QStringLiteral("StartMinute")), QStringLiteral("15"));
    EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("Alarm%1On").arg(fine + 1)), QStringLiteral("0"));
    EXPECT_TRUE(boxesOf(TMsgDlgType::mtError).isEmpty());
}

// The picture field is a multi-line edit, so a typed or pasted path can hold line breaks. Written
// as they are, they would split the value, and what follows could be read as sections and keys of
// its own.
TEST_F(SettingsStorage, APicturePathWithLineBreaksStaysOneValueAndReadsBackAsAPath)
{
    const QString folder = m_config.path();
    struct Case
    {
        const char* name;
        QString typed;
        QString readBack;
    };
    // Carriage returns and line feeds are taken out and nothing is put in their place: "/bre", a
    // break and "ak.bmp" join to "/break.bmp". The middle two cases therefore depend on the
    // fixture's picture having that name.
    const Case cases[] = {
        {"trailing newline", m_picture + u'\n', m_picture},
        {"CRLF inside", folder + QStringLiteral("/bre\r\nak.bmp"), m_picture},
        {"CR and LF", folder + QStringLiteral("\r/break\n.bmp\r"), m_picture},
        {"a section and a key after it", QStringLiteral("x.bmp\n[Clock]\nLeft=5\n[Evil]\nKey=1"),
         QStringLiteral("x.bmp[Clock]Left=5[Evil]Key=1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(iniPath());
        startProgram();
        Settings->AlarmList->Clear();
        addThroughEditor(EncodeTime(9, 0, 0, 0), QStringLiteral("picture"), c.typed);
        // A known value for the clock's position. If the "Left=5" typed after the path became a
        // key of its own, the lookup of Left below could find 5 instead of 123.
        Main_Form->SetLeft(123);
        exitProgram();

        const QStringList lines = iniLines();
        // The comparison covers names, number and order of the sections, so a section smuggled in
        // through the path, or a second [Clock], would fail.
        EXPECT_EQ(sectionsOf(lines), (QStringList{"[Settings]", "[Alarm.1]", "[Clock]"}));
        // Exactly the lines of a one-alarm file, each a section or a key the program writes.
        EXPECT_EQ(lines.size(), meaningfulLines(kFirstRunFile).size());
        EXPECT_EQ(valueIn(lines, QStringLiteral("Alarm.1"), QStringLiteral("Picture")), c.readBack);
        EXPECT_EQ(valueIn(lines, QStringLiteral("Clock"), QStringLiteral("Left")), QStringLiteral("123"));

        // Drops the boxes of the run before, so that the warnings counted below come from loading
        // the stored path.
        m_boxes.clear();
        startProgram();
        ASSERT_EQ(Settings->AlarmList->Count(), 1);
        EXPECT_EQ(Settings->AlarmAt(0)->FPictureFile, c.readBack);
        EXPECT_EQ(Main_Form->Left(), 123);
        // A path that names the real picture once its line breaks are gone loads it silently.
        EXPECT_EQ(boxesOf(TMsgDlgType::mtWarning).isEmpty(), c.readBack == m_picture);
        exitProgram();
    }
}

// --- the alarm count ------------------------------------------------------------------------

TEST_F(SettingsStorage, DroppingFromThreeAlarmsToTwoLeavesTheThirdSectionUnread)
{
    // Three alarms starting at 8, 9 and 10, of which the third is switched off, so its mark can be
    // followed through the renumbering.
    QByteArray file = "[Settings]\nAlarmCount=3\nAlarm1On=1\nAlarm2On=1\nAlarm3On=0\n";
    for (int n = 1; n <= 3; ++n)
        file += QStringLiteral("[Alarm.%1]\nStartHour=%2\nEndHour=17\nMessage=alarm %1\nPicture=%3\n")
                    .arg(n)
                    .arg(7 + n)
                    .arg(m_picture)
                    .toUtf8();
    writeIni(file);
    startProgram();
    ASSERT_EQ(Settings->AlarmList->Count(), 3);
    // The row is selected by message and the click handler called after it, so that Remove acts on
    // "alarm 1" wherever it sorts.
    Settings->AlarmList->SetItemIndex(indexWithMessage(QStringLiteral("alarm 1")));
    Settings->AlarmListClick(Settings); // as the user's click on the entry would
    Settings->BT_Remove->click();
    ASSERT_EQ(Settings->AlarmList->Count(), 2);
    exitProgram();

    const QStringList lines = iniLines();
    EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("AlarmCount")), QStringLiteral("2"));
    // The third section and mark are left as the earlier run wrote them.
    EXPECT_EQ(valueIn(lines, QStringLiteral("Alarm.3"), QStringLiteral("Message")), QStringLiteral("alarm 3"));
    EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("Alarm3On")), QStringLiteral("0"));
    // Sorted before comparing, because the test asks which two alarms were kept and not which of
    // them comes first. value_or turns a missing message into an empty text, which then fails the
    // comparison instead of throwing.
    QStringList kept = {valueIn(lines, QStringLiteral("Alarm.1"), QStringLiteral("Message")).value_or(QString()),
                        valueIn(lines, QStringLiteral("Alarm.2"), QStringLiteral("Message")).value_or(QString())};
    kept.sort();
    EXPECT_EQ(kept.join(u'|').toStdString(), "alarm 2|alarm 3");

    startProgram();
    ASSERT_EQ(Settings->AlarmList->Count(), 2);
    const int two = indexWithMessage(QStringLiteral("alarm 2"));
    const int three = indexWithMessage(QStringLiteral("alarm 3"));
    ASSERT_GE(two, 0);
    ASSERT_GE(three, 0);
    // The marks moved with their alarms into the new numbering.
    EXPECT_TRUE(Settings->AlarmList->Checked(two));
    EXPECT_FALSE(Settings->AlarmList->Checked(three));
}

// Here the stored count is a proper zero, unlike the damaged counts of the next test, so the
// section present is not searched for. The hexadecimal spelling reads as zero as well.
TEST_F(SettingsStorage, NoStoredAlarmGivesTheDefaultAlarmAgain)
{
    // 0: every alarm was removed, and the section a removal left behind stays unread.
    for (const char* count : {"0", "0x0"}) {
        SCOPED_TRACE(count);
        writeIni(QByteArray("[Settings]\nAlarmCount=") + count + "\n[Alarm.1]\nMessage=old\n");
        startProgram();
        // The one alarm carries the first run's message, not "old", and so comes from the defaults
        // and not from the section in the file.
        ASSERT_EQ(Settings->AlarmList->Count(), 1);
        EXPECT_EQ(Settings->AlarmAt(0)->FMessage, QStringLiteral("Time to stretch"));
        EXPECT_TRUE(Settings->AlarmList->Checked(0));
        exitProgram();
        // After the exit the count says 1: the default alarm is an ordinary alarm from then on.
        EXPECT_EQ(valueIn(iniLines(), QStringLiteral("Settings"), QStringLiteral("AlarmCount")), QStringLiteral("1"));
    }
}

// A count that is no whole number, or is negative, is a value the program never writes: the
// sections present are loaded rather than dropped and written over.
TEST_F(SettingsStorage, ADamagedCountLoadsTheSectionsPresentInNumberOrderWithTheirMarks)
{
    // The counts are negative, no number at all, a fraction, empty, the smallest 32-bit number,
    // and one too large for 32 bits. They all lead to the same result.
    for (const char* count : {"-5", "abc", "1.5", "", "-2147483648", "99999999999"}) {
        SCOPED_TRACE(count);
        QByteArray file = QByteArray("[Settings]\nAlarmCount=") + count + "\nAlarm3On=0\nAlarm12On=1\n";
        // Written out of number order and with gaps, so neither the order in the file nor a run of
        // consecutive numbers can be relied on when they are collected.
        for (const char* n : {"12", "1", "3"})
            file += QStringLiteral("[Alarm.%1]\nStartHour=9\nEndHour=17\nMessage=alarm %1\nPicture=%2\n")
                        .arg(QLatin1String(n), m_picture)
                        .toUtf8();
        // Names the program never writes, and a section without keys that still counts.
        file += "[alarm.7]\n[Alarm.0]\nMessage=zero\n[Alarm.05]\nMessage=padded\n[Alarm.x]\nMessage=x\n"
                "[Alarm.-2]\nMessage=minus\n[Alarm.]\nMessage=none\n";
        writeIni(file);
        startProgram();
        QStringList loaded;
        for (int i = 0; i < Settings->AlarmList->Count(); ++i)
            loaded << Settings->AlarmAt(i)->FMessage;
        // Sorted as text, the default message "Alarm" comes first because capitals sort before
        // small letters, and "alarm 12" stands before "alarm 3".
        loaded.sort();
        // Four are loaded: 1, 3, 12 and the empty section 7, which gives an alarm with the default
        // message and is found although its name is in small letters. The numbers 0, 05 and -2,
        // the letter and the missing number are passed over, and gaps are not filled.
        EXPECT_EQ(loaded.join(u'|').toStdString(), "Alarm|alarm 1|alarm 12|alarm 3");
        const int three = indexWithMessage(QStringLiteral("alarm 3"));
        ASSERT_GE(three, 0);
        EXPECT_FALSE(Settings->AlarmList->Checked(three));
        // Marks are looked up by the section's own number: Alarm12On belongs to section 12,
        // although that is only the fourth section found.
        EXPECT_TRUE(Settings->AlarmList->Checked(indexWithMessage(QStringLiteral("alarm 12"))));
        exitProgram();
        const QStringList lines = iniLines();
        // The exit writes a sound count, so the second start reads the four alarms by number in
        // the usual way.
        EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("AlarmCount")), QStringLiteral("4"));
        startProgram();
        EXPECT_EQ(Settings->AlarmList->Count(), 4);
        exitProgram();
    }
}

// Sections are found by listing the file, so a huge count costs nothing and a gap of any length
// between sections loses none; nothing is made past the last section present, nor read past the
// count.
TEST_F(SettingsStorage, ACountAboveTheSectionsLoadsUpToTheLastSectionPresentAndNoFurther)
{
    struct Case
    {
        const char* count;
        QList<int> sections;
        int loaded;   // items after loading
        int defaults; // of them, made for a missing number below the last section
    };
    // The number loaded is the smaller of the count and the last section's number. Within it,
    // numbers without a section become defaults: sections 1 and 15 under a huge count give 15
    // alarms, 13 of them made up. With count 2 and sections 1 and 3, section 3 is not read and
    // number 2 is a default.
    const Case cases[] = {
        {"5", {1, 2}, 2, 0},
        {"5", {1, 3}, 3, 1},
        {"2147483647", {1, 2}, 2, 0},
        {"2147483647", {1, 15}, 15, 13},
        {"2", {1, 3}, 2, 1},
        {"3", {}, 1, 1}, // nothing stored: the first run's default alarm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " over " << c.sections.size() << " sections");
        QByteArray file = QByteArray("[Settings]\nAlarmCount=") + c.count + "\n";
        for (int n : c.sections)
            file += QStringLiteral("[Alarm.%1]\nStartHour=9\nEndHour=17\nMessage=alarm %1\nPicture=%2\n")
                        .arg(n)
                        .arg(m_picture)
                        .toUtf8();
        writeIni(file);
        startProgram();
        ASSERT_EQ(Settings->AlarmList->Count(), c.loaded);
        int defaults = 0;
        for (int i = 0; i < c.loaded; ++i) {
            const QString message = Settings->AlarmAt(i)->FMessage;
            // Stored messages begin with a small "alarm " and a blank, which neither of the
            // default texts does, so the remaining ones can be counted as defaults.
            if (!message.startsWith(u"alarm "))
                ++defaults;
            // The file has no marks, so stored and made-up alarms alike must come up switched on.
            EXPECT_TRUE(Settings->AlarmList->Checked(i));
        }
        EXPECT_EQ(defaults, c.defaults);
        exitProgram();
        EXPECT_EQ(valueIn(iniLines(), QStringLiteral("Settings"), QStringLiteral("AlarmCount")),
                  QString::number(c.loaded));
    }
}

TEST_F(SettingsStorage, AMissingSectionBelowTheLastOneLoadsAnEnabledDefaultAlarm)
{
    // The last section present is 5, so the numbers 3 and 4 are filled in and the other three are
    // read.
    writeIni(QStringLiteral("[Settings]\nAlarmCount=5\n"
                            "[Alarm.1]\nStartHour=9\nEndHour=17\nMessage=first\nPicture=%1\n"
                            "[Alarm.2]\nStartHour=10\nEndHour=17\nMessage=second\nPicture=%1\n"
                            "[Alarm.5]\nStartHour=11\nEndHour=17\nMessage=fifth\nPicture=%1\n")
                 .arg(m_picture)
                 .toUtf8());
    startProgram();
    ASSERT_EQ(Settings->AlarmList->Count(), 5);
    int defaults = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        const TAlarmSetting* a = Settings->AlarmAt(i);
        EXPECT_TRUE(Settings->AlarmList->Checked(i));
        // A made-up alarm is recognised by the default message; the ones read from the file are
        // skipped and the values below are checked for the defaults alone.
        if (a->FMessage != u"Alarm")
            continue;
        ++defaults;
        EXPECT_EQ(TimeToMSecs(a->FStartTime), TimeToMSecs(EncodeTime(8, 0, 0, 0)));
        // The end equals the start here, as for a section that leaves out its end hour, and
        // differs from the 17:00 of a first run's alarm.
        EXPECT_EQ(TimeToMSecs(a->FEndTime), TimeToMSecs(EncodeTime(8, 0, 0, 0)));
        EXPECT_TRUE(a->FRepeating);
        EXPECT_EQ(a->FInterval, 15);
        EXPECT_EQ(a->FDismissSeconds, 120);
        EXPECT_EQ(a->FPictureFile, QStringLiteral("Alarm.bmp"));
        EXPECT_EQ(a->FDays, TDaySet(62));
    }
    EXPECT_EQ(defaults, 2);
    // One warning for each default alarm's missing picture.
    EXPECT_EQ(boxesOf(TMsgDlgType::mtWarning).size(), 2);
}

// Making an alarm for each number up to the count would exhaust memory and bring up a warning for
// each missing picture. The bound on the number of boxes guards the second effect.
TEST_F(SettingsStorage, AHugeDamagedCountLoadsAHandfulOfAlarmsAndIsRepairedAtExit)
{
    writeIni(QStringLiteral("[Settings]\nAlarmCount=2000000000\n"
                            "[Alarm.1]\nStartHour=9\nEndHour=17\nMessage=first\nPicture=%1\n"
                            "[Alarm.2]\nStartHour=10\nEndHour=17\nMessage=second\nPicture=%1\n")
                 .arg(m_picture)
                 .toUtf8());
    startProgram();
    const int count = Settings->AlarmList->Count();
    EXPECT_EQ(count, 2);
    EXPECT_GE(indexWithMessage(QStringLiteral("first")), 0);
    EXPECT_GE(indexWithMessage(QStringLiteral("second")), 0);
    EXPECT_LE(m_boxes.messages().size(), 10);
    exitProgram();

    const QStringList lines = iniLines();
    EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("AlarmCount")), QString::number(count));
    // One section for each alarm, plus the settings and the clock.
    EXPECT_EQ(sectionsOf(lines).size(), count + 2);
}

// --- the clock window's place ---------------------------------------------------------------

TEST_F(SettingsStorage, ClockWindowIsKeptOnTheScreenByEachEdge)
{
    // A first run only to measure the window and the screen, from which the table of cases is then
    // computed.
    startProgram();
    const int w = Main_Form->Width();
    const int h = Main_Form->Height();
    const int sw = Screen->Width();
    const int sh = Screen->Height();
    exitProgram();
    // Leaves enough room that the coordinate 100, used for the direction not under test, is well
    // inside the screen and stays untouched.
    ASSERT_GT(sw, w + 100);
    ASSERT_GT(sh, h + 100);

    struct Case
    {
        const char* name;
        int left, top;
        int expectedLeft, expectedTop;
    };
    // A window past the right edge is moved to 20 pixels inside it, past the bottom to 40 inside;
    // exactly on the edge it stays. On a screen 1000 wide, a window of 200 keeps left 800 but goes
    // from 810 to 780. Negative places become 0. The largest number covers a place to which the
    // window's size cannot be added in an int.
    const Case cases[] = {
        {"bottom 10 px below the screen", 100, sh - h + 10, 100, sh - h - 40},
        {"bottom exactly on the screen's edge", 100, sh - h, 100, sh - h},
        {"bottom 1 px below", 100, sh - h + 1, 100, sh - h - 40},
        {"right 10 px beyond the screen", sw - w + 10, 100, sw - w - 20, 100},
        {"right exactly on the screen's edge", sw - w, 100, sw - w, 100},
        {"both beyond", sw + 500, sh + 500, sw - w - 20, sh - h - 40},
        {"beyond the top and left", -30, -50, 0, 0},
        {"far beyond the top and left", -500, -400, 0, 0},
        {"damaged: the largest numbers", INT_MAX, INT_MAX, sw - w - 20, sh - h - 40},
        {"damaged: the smallest numbers", INT_MIN, INT_MIN, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeIni(QStringLiteral("[Clock]\nLeft=%1\nTop=%2\n").arg(c.left).arg(c.top).toUtf8());
        startProgram();
        EXPECT_EQ(Main_Form->Left(), c.expectedLeft);
        EXPECT_EQ(Main_Form->Top(), c.expectedTop);
        // Keeping the window on the screen means moving it: its size stays what it was in the
        // measuring run.
        EXPECT_EQ(Main_Form->Width(), w);
        EXPECT_EQ(Main_Form->Height(), h);
        exitProgram();
        const QStringList lines = iniLines();
        // The corrected place is what gets stored, so the next start has nothing left to correct.
        // The two lines after it make sure that no size is written.
        EXPECT_EQ(valueIn(lines, QStringLiteral("Clock"), QStringLiteral("Left")), QString::number(c.expectedLeft));
        EXPECT_EQ(valueIn(lines, QStringLiteral("Clock"), QStringLiteral("Top")), QString::number(c.expectedTop));
        EXPECT_EQ(valueIn(lines, QStringLiteral("Clock"), QStringLiteral("Width")), std::nullopt);
        EXPECT_EQ(valueIn(lines, QStringLiteral("Clock"), QStringLiteral("Height")), std::nullopt);
    }
}

// --- a file that cannot be written ----------------------------------------------------------

TEST_F(SettingsStorage, AReadOnlyFileOrFolderAtExitShowsTheErrorAndKeepsTheOldFile)
{
    struct Case
    {
        const char* name;
        bool folder;
    };
    // A read-only file and a read-only folder are separate cases, because a file can be kept from
    // changing either by its own mode or by a folder that takes no new or renamed entries.
    for (const Case& c : {Case{"file 0444", false}, Case{"folder 0555", true}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(iniPath());
        startProgram();
        exitProgram();
        // The file of a complete run is the content to be kept. It must not be empty, since
        // iniBytes also returns empty bytes when it cannot read the file.
        const QByteArray before = iniBytes();
        ASSERT_FALSE(before.isEmpty());

        startProgram();
        // Changes in both windows, so that each pass has something to store.
        Settings->WindowCaptionRG->SetItemIndex(0);
        Settings->AlarmList->SetChecked(0, false);
        // The clock window is changed as well as the dialog, so a box for each window would show
        // up as two errors.
        Main_Form->SetLeft(111);
        const QByteArray target = QFile::encodeName(c.folder ? m_config.path() : iniPath());
        ASSERT_EQ(::chmod(target.constData(), c.folder ? 0555 : 0444), 0);
        // Cleared after the start, whose picture warning is no concern of this test, and before
        // the store that must fail.
        m_boxes.clear();
        // As the program ends: its exit store, then the windows.
        Main_Form->Store().storeAtExit();
        RemoveTerminationHandler();
        exitProgram();

        // One box for both windows' changes, naming the file's full path and the reason.
        const QList<ShownMessage> errors = boxesOf(TMsgDlgType::mtError);
        // Counted after the windows are gone as well, so a second attempt during their destruction
        // would be noticed.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].caption, QStringLiteral("Tovra Alarm"));
        EXPECT_EQ(errors[0].text, QStringLiteral("Unable to write to ") + iniPath() +
                                      (c.folder ? QStringLiteral(": its folder is read-only.")
                                                : QStringLiteral(": the file is read-only.")));
        EXPECT_EQ(iniBytes(), before);
        // Nothing half-written is left beside it either.
        EXPECT_EQ(QDir(m_config.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("TovraAlarm")),
                  QStringList{QStringLiteral("TovraAlarm.INI")});
        // Has to be undone inside the loop: in a folder without write permission the next case
        // could not remove the old file or write a new one.
        ASSERT_EQ(::chmod(target.constData(), c.folder ? 0700 : 0600), 0);
    }
}

// --- stores while the program runs ------------------------------------------------------------

// Every change the user makes is stored soon after, by the same operation as at exit: after it, a
// kill would lose nothing. A burst of changes asks for one store.
TEST_F(SettingsStorage, EveryChangeIsStoredSoonAfterInTheLayoutOfTheExitStore)
{
    writeIni(QStringLiteral("[Settings]\nAlarmCount=2\n"
                            "[Alarm.1]\nStartHour=9\nEndHour=17\nMessage=first\nPicture=%1\n"
                            "[Alarm.2]\nStartHour=10\nEndHour=17\nMessage=second\nPicture=%1\n")
                 .arg(m_picture)
                 .toUtf8());
    struct Change
    {
        const char* name;
        std::function<void()> make;
    };
    // The order matters, since each change starts from the file the one before has left. "ticked"
    // is a change only after "unticked", and the later entries look up alarms by the messages that
    // are left at that point.
    const Change changes[] = {
        {"unticked", [] { Settings->AlarmList->SetChecked(0, false); }},
        {"ticked", [] { Settings->AlarmList->SetChecked(0, true); }},
        {"display option (window)", [] { Settings->WindowCaptionRG->SetItemIndex(0); }},
        {"display option (taskbar)", [] { Settings->ApplicationCaptionRG->SetItemIndex(1); }},
        {"Alarm In Front", [] { Settings->CB_AlarmInFront->setChecked(false); }},
        {"Agressive", [] { Settings->CB_Agressive->setChecked(false); }},
        {"alarm saved", [this] {
             Settings->AlarmList->SetItemIndex(indexWithMessage(QStringLiteral("first")));
             Settings->BT_Edit->click();
             Settings->ED_Message->setText(QStringLiteral("first, edited"));
             Settings->BT_Save->click();
         }},
        {"alarm removed, once it can no longer be undone", [this] {
             Settings->AlarmList->SetItemIndex(indexWithMessage(QStringLiteral("second")));
             Settings->AlarmListClick(Settings);
             Settings->BT_Remove->click();
             EXPECT_FALSE(Main_Form->Store().pending()) << "stored while the removal can be undone";
             // The time for an undo is measured on the replaced clock, so it is moved on by that
             // length and the timer is fired by hand instead of waiting.
             m_clock.advanceMs(TSettings::UndoMs);
             Settings->TM_Undo->Fire();
         }},
        {"dialog closed", [] {
             Settings->show();
             Settings->hide();
         }},
    };
    startProgram();
    // Loading sets many controls, and none of that may count as a change by the user.
    EXPECT_FALSE(Main_Form->Store().pending()) << "a store at start";
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const QByteArray before = iniBytes();
        c.make();
        // A change only asks for a store. The bytes are compared on the next line to show that
        // nothing has been written yet.
        ASSERT_TRUE(Main_Form->Store().pending());
        EXPECT_EQ(iniBytes(), before) << "stored at once, not grouped";
        // Does now what would otherwise happen when the waiting time is over.
        Main_Form->Store().runPending();
        EXPECT_FALSE(Main_Form->Store().pending());
        const QByteArray stored = iniBytes();
        // What the exit store would write now, the clock window's place and all.
        restart();
        // The restart ended the run with an exit store. If that had anything to add or arrange
        // differently, the file would no longer equal what the store of the single change wrote.
        EXPECT_EQ(iniBytes(), stored);
        EXPECT_FALSE(Main_Form->Store().pending());
    }
    // The end result of all changes together: one alarm left, the edited one, and the caption
    // option from the third entry still in place after the later stores.
    const QStringList lines = iniLines();
    EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("AlarmCount")), QStringLiteral("1"));
    EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("WindowCaption")), QStringLiteral("0"));
    EXPECT_EQ(valueIn(lines, QStringLiteral("Alarm.1"), QStringLiteral("Message")), QStringLiteral("first, edited"));
    EXPECT_TRUE(m_boxes.messages().isEmpty());
}

// Follows one switched-off alarm through four stages: removed but still to be undone, undone,
// removed for good, and another one removed just before the program ends.
TEST_F(SettingsStorage, ARemovedAlarmStaysInTheFileWithItsMarkWhileTheRemovalCanBeUndone)
{
    writeIni(QStringLiteral("[Settings]\nAlarmCount=2\nAlarm1On=1\nAlarm2On=0\n"
                            "[Alarm.1]\nStartHour=9\nEndHour=17\nMessage=first\nPicture=%1\n"
                            "[Alarm.2]\nStartHour=10\nEndHour=17\nMessage=second\nPicture=%1\n")
                 .arg(m_picture)
                 .toUtf8());
    // Searches the sections up to the stored count only. A section left behind above the count is
    // not loaded any more, so it must not count as kept.
    const auto sectionWith = [this](const QString& message) -> std::optional<int> {
        const QStringList lines = iniLines();
        // A missing count turns into an empty text and then 0, so the loop finds nothing instead
        // of failing on an empty optional.
        const int count = valueIn(lines, QStringLiteral("Settings"), QStringLiteral("AlarmCount")).value_or(QString()).toInt();
        for (int n = 1; n <= count; ++n)
            if (valueIn(lines, QStringLiteral("Alarm.%1").arg(n), QStringLiteral("Message")) == message)
                return n;
        return std::nullopt;
    };
    startProgram();
    Settings->AlarmList->SetItemIndex(indexWithMessage(QStringLiteral("second")));
    Settings->AlarmListClick(Settings);
    Settings->BT_Remove->click();
    ASSERT_EQ(indexWithMessage(QStringLiteral("second")), -1);

    // Another change is stored meanwhile: a program killed now would still find the alarm.
    Settings->WindowCaptionRG->SetItemIndex(0);
    // The store of the caption option writes the alarms too. It must still contain the removed
    // one, although the list in the dialog no longer shows it.
    Main_Form->Store().runPending();
    EXPECT_EQ(valueIn(iniLines(), QStringLiteral("Settings"), QStringLiteral("AlarmCount")), QStringLiteral("2"));
    // The alarm may be stored under a different number than before, so its section is looked up
    // and the mark is checked under the number found.
    const std::optional<int> kept = sectionWith(QStringLiteral("second"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(valueIn(iniLines(), QStringLiteral("Settings"), QStringLiteral("Alarm%1On").arg(*kept)), QStringLiteral("0"));

    Settings->BT_Undo->click();
    Main_Form->Store().runPending();
    EXPECT_EQ(valueIn(iniLines(), QStringLiteral("Settings"), QStringLiteral("AlarmCount")), QStringLiteral("2"));
    ASSERT_GE(indexWithMessage(QStringLiteral("second")), 0);
    // Undo brings the mark back with the alarm: it was switched off before the removal and is so
    // again.
    EXPECT_FALSE(Settings->AlarmList->Checked(indexWithMessage(QStringLiteral("second"))));

    // Once the time for an undo has passed, the removal is stored.
    Settings->AlarmList->SetItemIndex(indexWithMessage(QStringLiteral("second")));
    Settings->AlarmListClick(Settings);
    Settings->BT_Remove->click();
    m_clock.advanceMs(TSettings::UndoMs);
    Settings->TM_Undo->Fire();
    // The removal itself asks for a store only now that the time is up; until then the file was
    // meant to keep the alarm.
    ASSERT_TRUE(Main_Form->Store().pending());
    Main_Form->Store().runPending();
    EXPECT_EQ(valueIn(iniLines(), QStringLiteral("Settings"), QStringLiteral("AlarmCount")), QStringLiteral("1"));
    EXPECT_FALSE(sectionWith(QStringLiteral("second")));
    EXPECT_TRUE(sectionWith(QStringLiteral("first")));

    // And so it is when the program ends while it could still be undone.
    Settings->AlarmList->SetItemIndex(0);
    Settings->AlarmListClick(Settings);
    Settings->BT_Remove->click();
    // Makes sure the program really ends within the time for an undo, since otherwise this stage
    // would repeat the one before.
    ASSERT_TRUE(Settings->CanUndoRemove());
    // Checked before the restart, because the default alarm that is loaded afterwards warns about
    // its missing picture.
    EXPECT_TRUE(m_boxes.messages().isEmpty());
    restart();
    EXPECT_EQ(Settings->AlarmList->Count(), 1) << "the default alarm of an empty list";
    EXPECT_EQ(indexWithMessage(QStringLiteral("first")), -1);
}

TEST_F(SettingsStorage, ABurstOfChangesIsOneStore_And_ExitStoresWhatIsStillPending)
{
    startProgram();
    exitProgram();
    startProgram();
    // Alternates on and off; the last pass, with i at 19, leaves the alarm switched off, which is
    // the 0 expected in the file.
    for (int i = 0; i < 20; ++i)
        Settings->AlarmList->SetChecked(0, i % 2 == 0);
    Settings->WindowCaptionRG->SetItemIndex(1);
    ASSERT_TRUE(Main_Form->Store().pending());
    // The pending store is taken over by the exit store, which runs at once.
    Main_Form->Store().storeAtExit();
    // The exit store must use up the pending one. Left standing, it could run again after the
    // program has finished its last store.
    EXPECT_FALSE(Main_Form->Store().pending());
    const QByteArray stored = iniBytes();
    EXPECT_EQ(valueIn(meaningfulLines(stored), QStringLiteral("Settings"), QStringLiteral("Alarm1On")),
              QStringLiteral("0"));
    EXPECT_EQ(valueIn(meaningfulLines(stored), QStringLiteral("Settings"), QStringLiteral("WindowCaption")),
              QStringLiteral("1"));
    // The windows' destruction stores nothing more.
    QFile::remove(iniPath());
    exitProgram();
    // The file was removed after the exit store, so if it were there again, the destruction of the
    // windows would have written it.
    EXPECT_FALSE(QFile::exists(iniPath()));
}

// A preferences file that is there but cannot be read is reported once, at start, with its path and
// the reason; the program goes on with the defaults and never writes over it.
TEST_F(SettingsStorage, AnUnreadableFileIsReportedOnceAtStartAndNeverWrittenOver)
{
    // A folder under the file's name can be found but not read as a file. The folder inside keeps
    // it from being empty, so it could not simply be replaced or removed either.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    ASSERT_TRUE(QDir().mkpath(iniPath() + QStringLiteral("/inside")));
    startProgram();
    QList<ShownMessage> errors = boxesOf(TMsgDlgType::mtError);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].text.contains(iniPath())) << qPrintable(errors[0].text);
    EXPECT_TRUE(errors[0].text.contains(QStringLiteral("it is a folder"))) << qPrintable(errors[0].text);
    // The program goes on with the alarm of a first run, the same as when there is no file.
    ASSERT_EQ(Settings->AlarmList->Count(), 1);
    EXPECT_EQ(Settings->AlarmAt(0)->FMessage, QStringLiteral("Time to stretch"));

    // Takes all the ways a store can come about: after a change, at the exit, and when the windows
    // are freed.
    Settings->AlarmList->SetChecked(0, false);
    Main_Form->Store().runPending();
    Main_Form->Store().storeAtExit();
    exitProgram();
    // Still the one box from the start. The failed stores afterwards add none of their own.
    EXPECT_EQ(boxesOf(TMsgDlgType::mtError).size(), 1);
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());
    EXPECT_TRUE(QFileInfo(iniPath() + QStringLiteral("/inside")).isDir());
}

// A store refused at a change says so in a box, once, with the full path and the reason; the
// changes are kept, and written by the store's own retry once the file can take them, without
// waiting for another change; a store of the next change does the same.
TEST_F(SettingsStorage, AStoreRefusedAtAChangeShowsTheErrorBoxOnce_AndTheChangesAreKept)
{
    // This sentence belongs to a store refused while the program goes on. The message of a refused
    // exit store ends after the reason, since nothing could be written later.
    const QString kept = QStringLiteral("\n\nThe changes are kept and written as soon as the file can be written again.");
    struct Case
    {
        const char* name;
        bool retry; // written by the store's retry rather than by the store of a new change
    };
    for (const Case& c : {Case{"next change", false}, Case{"retry", true}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(iniPath());
        startProgram();
        exitProgram();
        const QByteArray before = iniBytes();
        startProgram();
        // Made read-only after the start, so that loading is not affected and the refusal meets
        // the first change.
        ASSERT_EQ(::chmod(QFile::encodeName(m_config.path()).constData(), 0555), 0);
        m_boxes.clear();
        Settings->AlarmList->SetChecked(0, false);
        Main_Form->Store().runPending();
        const QList<ShownMessage> errors = boxesOf(TMsgDlgType::mtError);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].text, QStringLiteral("Unable to write to ") + iniPath() +
                                      QStringLiteral(": its folder is read-only.") + kept);
        EXPECT_EQ(iniBytes(), before);
        // Still refused: said once only.
        Settings->CB_AlarmInFront->setChecked(false);
        // A second change is tried and refused as well. It must be kept along with the first,
        // which the two keys checked at the end show.
        Main_Form->Store().runPending();
        EXPECT_EQ(boxesOf(TMsgDlgType::mtError).size(), 1);

        // From here on the file can be written again, and the two cases differ only in what sets
        // off the next attempt.
        ASSERT_EQ(::chmod(QFile::encodeName(m_config.path()).constData(), 0700), 0);
        if (c.retry) {
            Main_Form->KV_IniFile->Ini()->UpdateFile(); // what the store's retry timer runs
        } else {
            // A third change, so that the store of a new change also carries the two that were
            // refused before it.
            Settings->CB_Agressive->setChecked(false);
            Main_Form->Store().runPending();
            EXPECT_EQ(valueIn(iniLines(), QStringLiteral("Settings"), QStringLiteral("AlarmAGressive")),
                      QStringLiteral("0"));
        }
        // The attempt that succeeds says nothing: the count still stands at the one box of the
        // first refusal.
        EXPECT_EQ(boxesOf(TMsgDlgType::mtError).size(), 1);
        // This asks the file object whether it still holds unwritten values, which is not the same
        // as a store waiting to run.
        EXPECT_FALSE(Main_Form->KV_IniFile->Ini()->Pending());
        // Both refused changes have arrived: the one that brought up the box and the one refused
        // in silence.
        EXPECT_EQ(valueIn(iniLines(), QStringLiteral("Settings"), QStringLiteral("Alarm1On")), QStringLiteral("0"));
        EXPECT_EQ(valueIn(iniLines(), QStringLiteral("Settings"), QStringLiteral("AlarmInFront")), QStringLiteral("0"));
        exitProgram();
    }
}

// A section and a comment added by hand while the program runs survive its stores.
TEST_F(SettingsStorage, HandEditsMadeWhileTheProgramRunsSurviveItsStores)
{
    // The first run makes a file, and the third call loads it before it is edited. The running
    // program thus knows an older content than the file holds when the next store comes.
    startProgram();
    exitProgram();
    startProgram();
    QByteArray edited = iniBytes();
    edited.prepend("; my notes\n");
    edited += "\n[Mine]\nKeep=this\n";
    // One edit goes into a section the program writes itself, next to one of its own keys; the
    // others are a comment ahead of all sections and a section of the user's own.
    edited.replace("AlarmCount=1", "AlarmCount=1\nHandKey=1");
    writeIni(edited);
    Settings->CB_AlarmInFront->setChecked(false);
    // Two stores run over the edits, this one and the one at the exit, so they must survive being
    // read and written more than once.
    Main_Form->Store().runPending();
    exitProgram();
    const QByteArray after = iniBytes();
    EXPECT_TRUE(after.startsWith("; my notes\n")) << after.constData();
    EXPECT_TRUE(after.contains("[Mine]\nKeep=this\n")) << after.constData();
    EXPECT_TRUE(after.contains("HandKey=1\n")) << after.constData();
    // Keeping the edits must not cost the program's own change, which was stored into the same
    // file.
    EXPECT_EQ(valueIn(meaningfulLines(after), QStringLiteral("Settings"), QStringLiteral("AlarmInFront")),
              QStringLiteral("0"));
}

// At exit the refused store's box waits for an answer; at the end of the desktop session nobody is
// left to give one, so the message goes to stderr only.
TEST_F(SettingsStorage, ARefusedExitStoreShowsItsBox_OrAtTheSessionsEndWritesToStderrOnly)
{
    // The normal exit comes first and so never runs after NoteSessionEnding has been called.
    for (const bool sessionEnding : {false, true}) {
        SCOPED_TRACE(sessionEnding ? "session ending" : "normal exit");
        startProgram();
        exitProgram();
        const QByteArray before = iniBytes();
        startProgram();
        Settings->AlarmList->SetChecked(0, false);
        ASSERT_EQ(::chmod(QFile::encodeName(m_config.path()).constData(), 0555), 0);
        m_boxes.clear();
        if (sessionEnding)
            NoteSessionEnding();
        // The message handler is a plain function pointer, so the lambda cannot capture and can
        // reach the list only because it is static. For the same reason the list must be cleared
        // in each pass.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
        Main_Form->Store().storeAtExit();
        // The former handler is put back right after the store, so that the list holds the
        // messages of the store alone and later ones go their usual way.
        qInstallMessageHandler(previous);
        RemoveTerminationHandler();
        const QList<ShownMessage> errors = boxesOf(TMsgDlgType::mtError);
        if (sessionEnding) {
            EXPECT_TRUE(errors.isEmpty());
            // Compared as a whole list, so exactly one message is allowed. The program's name,
            // which a box carries as its caption, stands here at the front of the text.
            EXPECT_EQ(warnings, QStringList{QStringLiteral("Tovra Alarm: Unable to write to ") + iniPath() +
                                            QStringLiteral(": its folder is read-only.")});
        } else {
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(errors[0].text,
                      QStringLiteral("Unable to write to ") + iniPath() + QStringLiteral(": its folder is read-only."));
        }
        // The windows' destruction shows nothing more.
        exitProgram();
        // The total is checked again after the windows are gone: no box at the session's end and
        // still just the one otherwise.
        EXPECT_EQ(boxesOf(TMsgDlgType::mtError).size(), sessionEnding ? 0 : 1);
        EXPECT_EQ(iniBytes(), before);
        // Put back before the next pass, whose first run has to write its file.
        ASSERT_EQ(::chmod(QFile::encodeName(m_config.path()).constData(), 0700), 0);
    }
}

// The user's moving the clock window is stored soon after; the window manager's placing of the new
// window, right after it is first shown, is not stored on its own.
TEST_F(SettingsStorage, TheClockWindowMovedByTheUserIsStoredSoonAfter)
{
    // A run beforehand, so the window's stored place exists and the stores below are not those of
    // a first run.
    startProgram();
    exitProgram();
    startProgram();
    Main_Form->show();
    QCoreApplication::processEvents();
    // Stands for the window manager, which moves a new window shortly after it appears. The
    // replaced clock has not advanced since show(), so this counts as right after it.
    Main_Form->SetLeft(Main_Form->Left() + 7);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Main_Form->Store().pending()) << "stored the window manager's placing";

    // Two seconds on, a move is taken for the user's. Events are run after it because the window
    // learns of its new place through them.
    m_clock.advanceMs(2000);
    Main_Form->SetLeft(123);
    Main_Form->SetTop(234);
    QCoreApplication::processEvents();
    ASSERT_TRUE(Main_Form->Store().pending());
    Main_Form->Store().runPending();
    const QStringList lines = iniLines();
    EXPECT_EQ(valueIn(lines, QStringLiteral("Clock"), QStringLiteral("Left")), QStringLiteral("123"));
    EXPECT_EQ(valueIn(lines, QStringLiteral("Clock"), QStringLiteral("Top")), QStringLiteral("234"));
    // A move back to where the file says the window is asks for nothing.
    Main_Form->SetLeft(123);
    QCoreApplication::processEvents();
    // The place is compared with the stored one, so a move that ends where it began leaves nothing
    // to write.
    EXPECT_FALSE(Main_Form->Store().pending());
    Main_Form->hide();
}

} // namespace

// The count alone or the section alone would not do: the count limits how many sections are read,
// and a store that kept the old count of 1 would put the new section out of reach for the next
// start.
TEST_F(SettingsStorage, AnAlarmSectionAddedByHandWithItsCountIsTakenInAndNotOrphanedByTheNextStore)
{
    startProgram();
    exitProgram();
    // The program is running with one alarm before the file is edited, so the second can only come
    // in through a later store.
    startProgram();
    ASSERT_EQ(Settings->AlarmList->Count(), 1);
    QByteArray edited = iniBytes();
    // Changes the count and adds the matching section. The new one leaves out most keys, which
    // take their defaults as in any section.
    edited.replace("AlarmCount=1", "AlarmCount=2");
    edited += "\n[Alarm.2]\nStartHour=14\nStartMinute=30\nMessage=Walk\nRepeating=0\n";
    writeIni(edited);
    // Any change of the program's: its store reads the file again first.
    Settings->CB_AlarmInFront->setChecked(false);
    Main_Form->Store().runPending();
    EXPECT_EQ(Settings->AlarmList->Count(), 2) << "the hand-added alarm was not taken in";
    EXPECT_GE(indexWithMessage(QStringLiteral("Walk")), 0);
    // The store has kept the count of 2 instead of writing back the 1 it had loaded.
    EXPECT_EQ(valueIn(iniLines(), QStringLiteral("Settings"), QStringLiteral("AlarmCount")), QStringLiteral("2"));
    restart();
    EXPECT_EQ(Settings->AlarmList->Count(), 2);
    EXPECT_GE(indexWithMessage(QStringLiteral("Walk")), 0);
}

// Save must work on the alarm that was opened, not on the row selected by then, and must not
// change that alarm bit by bit while a warning lets other code run.
TEST_F(SettingsStorage, SaveWritesIntoTheAlarmTheEditorOpenedAndNoTickSeesAHalfEdit)
{
    startProgram();
    addThroughEditor(EncodeTime(11, 0, 0, 0), QStringLiteral("Water"), m_picture);
    addThroughEditor(EncodeTime(12, 0, 0, 0), QStringLiteral("Eyes"), m_picture);
    // Both rows are looked up after both alarms have been added, since the second may have moved
    // the first.
    const int water = indexWithMessage(QStringLiteral("Water"));
    const int eyes = indexWithMessage(QStringLiteral("Eyes"));
    ASSERT_GE(water, 0);
    ASSERT_GE(eyes, 0);
    // The alarms are held by pointer from here on, because a row may come to stand for another
    // alarm when the list is sorted again.
    TAlarmSetting* opened = Settings->AlarmAt(water);
    TAlarmSetting* other = Settings->AlarmAt(eyes);
    Settings->AlarmList->SetItemIndex(water);
    Settings->BT_Edit->click();
    Settings->ED_Message->setText(QStringLiteral("Drink"));
    // A path without a file, so that Save brings up the picture warning in the middle of its work.
    Settings->ED_Picture->setPlainText(m_config.filePath(QStringLiteral("no-such-picture.bmp")));
    // Another row comes to be selected while the editor is open (a click through, a script).
    Settings->AlarmList->SetItemIndex(eyes);

    // The picture warning runs the event loop: a tick then must see the alarm as it was.
    QString seenWhileWarned;
    // Runs its callback when the box is shown, that is, while Save has not returned yet. It notes
    // the message first and then fires a tick, as the clock's timer would do behind an open box.
    ScopedMessageCapture warned([&](const ShownMessage&) {
        seenWhileWarned = opened->FMessage;
        Main_Form->TM_Clock->Fire();
    });
    Settings->BT_Save->click();
    EXPECT_EQ(seenWhileWarned, QStringLiteral("Water")) << "a tick met a half-edited alarm";
    EXPECT_EQ(opened->FMessage, QStringLiteral("Drink"));
    EXPECT_EQ(other->FMessage, QStringLiteral("Eyes")) << "Save wrote into the selected row";
    // The row is asked for again through the model, because Save may have sorted the list. Its
    // text must describe the new values.
    EXPECT_EQ(Settings->AlarmList->Strings(Settings->Model().indexOf(opened)), opened->Describe());
}

// With the clock at 10:03:00 an alarm at 10:10 is 7:00 away. Once it is unticked, the very next
// tick must turn to another alarm.
TEST_F(SettingsStorage, ATickOrUntickReachesTheCountdownAtTheNextTick)
{
    startProgram();
    addThroughEditor(EncodeTime(10, 10, 0, 0), QStringLiteral("Soon"), m_picture);
    Settings->WindowCaptionRG->SetItemIndex(3);
    const int soon = indexWithMessage(QStringLiteral("Soon"));
    ASSERT_GE(soon, 0);
    Main_Form->TM_Clock->Fire();
    ASSERT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("7:00"));
    Settings->AlarmList->SetChecked(soon, false);
    m_clock.advanceMs(1000);
    // The clock now stands at 10:03:01, from where 14:59 are left to 10:18.
    Main_Form->TM_Clock->Fire();
    // The default alarm, due at 10:18, is the one to come now.
    EXPECT_EQ(Main_Form->IndicatorLB->text(), QStringLiteral("14:59")) << "still counting down to the unticked alarm";
}

// At start-up the settings dialog loads the options and the alarms into the model before any of
// its controls exist; they are made when it is first shown. Until then a store must go through the
// model and write what a dialog with its controls would.
TEST_F(SettingsStorage, AnUnbuiltDialogLoadsEveryKeyIntoTheModelAndStoresItBackUnchanged)
{
    const std::vector<KeyCase> cases = everyKey(m_picture);
    const QByteArray file = fileOf(cases);
    const struct
    {
        const char* name;
        bool storeAtExit;
    } exits[] = {{"the program's exit store", true}, {"the dialog's own pass as it is freed", false}};
    // Both ways out are taken over the same file: the store called before the windows are freed,
    // and the one the dialog makes on its own while it is being freed.
    for (const auto& e : exits) {
        SCOPED_TRACE(e.name);
        writeIni(file);
        // With false the windows are created without building their controls, as the next lines
        // confirm by the missing list and button.
        m_app = CreateProgramWindows(false);
        EXPECT_FALSE(Settings->ControlsBuilt());
        EXPECT_EQ(Settings->AlarmList, nullptr);
        EXPECT_EQ(FR_AboutBox->SpeedButton1, nullptr);
        // The expected values are the stored ones from everyKey, read here from the model because
        // there is no control to ask.
        const ReminderOptions& options = Settings->Model().options();
        EXPECT_EQ(options.taskbarCaption, 1);
        EXPECT_EQ(options.windowCaption, 0);
        EXPECT_FALSE(options.alarmInFront);
        EXPECT_FALSE(options.agressive);
        ASSERT_EQ(Settings->Model().alarms().Count(), 1);
        EXPECT_FALSE(Settings->Model().alarms().Checked(0));
        EXPECT_EQ(Settings->AlarmAt(0)->FMessage, QStringLiteral("Look away"));
        if (e.storeAtExit)
            Main_Form->Store().storeAtExit();
        // Storing must not build the controls as a side effect, which would hide whether the model
        // alone is enough.
        EXPECT_FALSE(Settings->ControlsBuilt());
        exitProgram();
        EXPECT_EQ(iniBytes(), file);
    }
    EXPECT_TRUE(m_boxes.messages().isEmpty());
}

// Values the option controls cannot show are taken as they would show them, with or without them.
TEST_F(SettingsStorage, AnUnbuiltDialogTakesTheCaptionModesAsItsRadioGroupsWouldShowThem)
{
    const struct
    {
        const char* keys;
        int taskbar;
        int window;
    } cases[] = {
        {"ApplicationCaption=7\nWindowCaption=-5\n", 3, -1},
        {"ApplicationCaption=-1\nWindowCaption=4\n", -1, 3},
        {"ApplicationCaption=0\nWindowCaption=1\n", 0, 1},
    };
    // The modes run from 0 to 3, with -1 for no choice. Values outside are moved to the nearest
    // end: 7 and 4 become 3, and -5 becomes -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const QByteArray file = QByteArray("[Settings]\n") + c.keys + "AlarmCount=0\n";
        QByteArray stored[2];
        // The same file is loaded once without and once with controls. It is written anew each
        // time because the run before has stored its corrected values over it.
        for (const bool build : {false, true}) {
            writeIni(file);
            m_app = CreateProgramWindows(build);
            EXPECT_EQ(Settings->Model().options().taskbarCaption, c.taskbar);
            EXPECT_EQ(Settings->Model().options().windowCaption, c.window);
            // In the first pass this makes the controls from the model, in the second they are
            // there already; either way the groups must show what the model holds.
            Settings->BuildControls();
            EXPECT_EQ(Settings->ApplicationCaptionRG->ItemIndex(), c.taskbar);
            EXPECT_EQ(Settings->WindowCaptionRG->ItemIndex(), c.window);
            exitProgram();
            // The flag serves as the index, 0 without and 1 with controls, for the comparison
            // after the loop.
            stored[build] = iniBytes();
        }
        EXPECT_EQ(stored[false], stored[true]);
        // The line breaks on both sides make this match a whole line, so a longer number or a key
        // that merely ends in this name does not pass.
        EXPECT_TRUE(stored[false].contains("\nApplicationCaption=" + QByteArray::number(c.taskbar) + '\n'));
        EXPECT_TRUE(stored[false].contains("\nWindowCaption=" + QByteArray::number(c.window) + '\n'));
    }
}

// What the clock's tick and the menus give the dialog while it has no controls shows when it is
// first shown; Test and the exit store need no controls.
TEST_F(SettingsStorage, WhatReachesAnUnbuiltDialogShowsWhenItIsFirstShown)
{
    // Lies over the fixture's clock for this test and is in place before the alarms are loaded, so
    // their next times are counted from 9:30:20.
    const ScopedClock clock{EncodeDate(2025, 3, 3) + EncodeTime(9, 30, 20, 0)};
    m_app = CreateProgramWindows(false);
    // The first tick chooses the current alarm, the second shows it.
    Main_Form->TM_Clock->Fire();
    Main_Form->TM_Clock->Fire();
    const TAlarmSetting* current = Settings->Model().currentAlarm();
    ASSERT_NE(current, nullptr);
    // The expected label text is computed from the model's current alarm, in the format the label
    // uses, so no time has to be written down here.
    const QString next = FormatDateTime(QStringLiteral("tt"), current->FNextTime);
    // Options are changed as a whole: a copy is taken, edited and handed back. That leaves the
    // values not touched here, such as the taskbar caption, as they were loaded.
    ReminderOptions options = Settings->Model().options();
    options.windowCaption = 0;
    options.alarmInFront = false;
    Settings->Model().setOptions(options);
    // Nothing is selected in a list that was never shown: Test has nothing to open.
    Settings->BT_TestClick(Settings);
    EXPECT_FALSE(Alarm_Form->isVisible());
    EXPECT_FALSE(Settings->ControlsBuilt());

    Settings->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Settings->ControlsBuilt());
    EXPECT_EQ(Settings->LB_NextAlarm->text(), next);
    EXPECT_EQ(Settings->WindowCaptionRG->ItemIndex(), 0);
    // The taskbar caption and the Agressive box further down were not changed above, so they show
    // the defaults of a first run.
    EXPECT_EQ(Settings->ApplicationCaptionRG->ItemIndex(), 3);
    EXPECT_FALSE(Settings->CB_AlarmInFront->isChecked());
    EXPECT_TRUE(Settings->CB_Agressive->isChecked());
    EXPECT_EQ(Settings->AlarmList->Count(), 1);
    // Nothing is selected in the newly built list, so there is no alarm that Remove could act on.
    EXPECT_FALSE(Settings->BT_Remove->isEnabled());
    // The controls report to the model from now on, and the tick writes into the label.
    Settings->CB_AlarmInFront->setChecked(true);
    EXPECT_TRUE(Settings->Model().options().alarmInFront);
    Main_Form->TM_Clock->Fire();
    // The label is now written by the tick itself and no longer filled from the model when the
    // dialog is built. The clock has not moved, so the text is the same.
    EXPECT_EQ(Settings->LB_NextAlarm->text(), next);
    Settings->hide();

    Main_Form->Store().storeAtExit();
    exitProgram();
    // Both ways into the model have reached the file: the caption set before the dialog had
    // controls, and the box that was cleared there and checked again by its control.
    const QStringList lines = iniLines();
    EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("WindowCaption")), QStringLiteral("0"));
    EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("AlarmInFront")), QStringLiteral("1"));
    EXPECT_EQ(valueIn(lines, QStringLiteral("Settings"), QStringLiteral("AlarmCount")), QStringLiteral("1"));
}

// A first run that is ended at once never shows the dialog: its store writes the default file.
TEST_F(SettingsStorage, AFirstRunEndedBeforeTheDialogIsShownWritesTheDefaultFile)
{
    ASSERT_EQ(ScreenPixelsPerInch(), 96);
    m_app = CreateProgramWindows(false);
    Main_Form->Store().storeAtExit();
    // Asked after the store and before the windows are freed, when Settings still exists.
    EXPECT_FALSE(Settings->ControlsBuilt());
    exitProgram();
    // The same expected text as for the run whose dialog had its controls, so the two ways of
    // starting cannot drift apart in what they store.
    EXPECT_EQ(iniLines(), meaningfulLines(kFirstRunFile));
}
