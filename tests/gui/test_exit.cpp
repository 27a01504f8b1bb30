// SPDX-License-Identifier: MIT
// Ending the program while the settings dialog has an unsaved edit: an exit the user asks for asks
// about it, one nobody can answer keeps it. The four windows over a real TovraAlarm.INI in a
// temporary config folder, the dialog open modally as the clock window opens it.
#include "ProgramWindows.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "app/ClockTray.h"
#include "app/Clock_Form.h"
#include "app/Startup.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Termination.h"
#include "reminder/PreferencesStore.h"
#include "services/TrayIcon.h"
#include "settings/Settings_Form.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <string>

using namespace vcl;

namespace
{

class ExitWithEdit : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_config.isValid()); }

    void TearDown() override
    {
        FreeProgramWindows(m_app);
        RemoveTerminationHandler();
    }

    /** One alarm, "Time to stretch", whose picture loads. */
    void startProgram()
    {
        QFile f(m_config.filePath(QStringLiteral("TovraAlarm.INI")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[Settings]\nAlarmCount=1\nAlarm1On=1\n\n[Alarm.1]\nMessage=Time to stretch\n"
                               "Picture=%1\n")
                    .arg(m_picture)
                    .toUtf8());
        f.close();
        // An exit earlier in the test ended the event loops, and every loop started since would
        // return at once: the application's own loop, run for a moment, forgets it.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        m_app = CreateProgramWindows();
        Main_Form->AttachTray(m_tray);
        Main_Form->Show();
        m_boxes.clear();
    }

    /** What start-up does once the event loop has returned: the exit store, the windows freed. */
    void finishExit()
    {
        Main_Form->Store().storeAtExit();
        FreeProgramWindows(m_app);
    }

    /** The values of `key` in the file's alarm sections, in file order. */
    QStringList alarmValuesInIni(const QString& key) const
    {
        QFile f(m_config.filePath(QStringLiteral("TovraAlarm.INI")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList values;
        bool inAlarm = false;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            if (line.startsWith(u'['))
                inAlarm = line.startsWith(QLatin1String("[Alarm."));
            else if (inAlarm && line.startsWith(key + u'='))
                values << line.mid(key.size() + 1);
        }
        return values;
    }

    bool onDetailPage() const { return Settings->PC_Pages->currentWidget() == Settings->TS_AlarmDetail; }

    /** Opens the settings dialog as the clock window does, runs `whileOpen` inside its loop, and
     *  closes what is still open afterwards. */
    void withSettingsOpen(const std::function<void()>& whileOpen)
    {
        QTimer::singleShot(0, [&] {
            whileOpen();
            if (Settings->isVisible()) {
                Settings->BT_Cancel->click();
                Settings->close();
            }
        });
        Main_Form->Settings1Click(Main_Form);
    }

    /** The editor on the alarm of the file with its message changed, or on a new alarm with one. */
    void editAlarm(bool newAlarm, const QString& message, const QString& picture = QString())
    {
        if (newAlarm) {
            Settings->BT_Add->click();
        } else {
            Settings->AlarmList->SetItemIndex(0);
            Settings->BT_Edit->click();
        }
        Settings->ED_Message->setText(message);
        Settings->ED_Picture->setPlainText(picture.isEmpty() ? m_picture : picture);
        ASSERT_TRUE(Settings->EditorChanged());
    }

    ProgramFolder m_config;
    // A real bitmap, so that alarms pointing at it load without a warning.
    const QString m_picture = m_config.picture();
    ScopedMessageCapture m_boxes;
    ScopedClock m_clock{kMonday + EncodeTime(10, 3, 0, 0)};
    NullTrayIcon m_tray;
    std::unique_ptr<TApplication> m_app;
};

const QList<TMsgDlgBtn> kSaveDiscardCancel = {TMsgDlgBtn::mbSave, TMsgDlgBtn::mbDiscard, TMsgDlgBtn::mbCancel};

TEST_F(ExitWithEdit, AnExitAskedForAtTheDesktopAsksAboutTheEditAndDoesWhatTheAnswerSays)
{
    const struct
    {
        const char* exit;
        std::function<void()> trigger;
    } exits[] = {
        {"clock window's Exit", [] { Main_Form->Exit1Click(Main_Form); }},
        {"tray's Exit", [] { Main_Form->Tray()->ExitItem->trigger(); }},
    };
    const struct
    {
        const char* what;
        bool newAlarm;
        TMsgDlgBtn answer;
        bool exits;
        QStringList messagesStored;
    } cases[] = {
        {"Save", false, TMsgDlgBtn::mbSave, true, {"edited"}},
        {"Discard", false, TMsgDlgBtn::mbDiscard, true, {"Time to stretch"}},
        {"Cancel", false, TMsgDlgBtn::mbCancel, false, {"Time to stretch"}},
        {"a new alarm, Save", true, TMsgDlgBtn::mbSave, true, {"Time to stretch", "new one"}},
        {"a new alarm, Discard", true, TMsgDlgBtn::mbDiscard, true, {"Time to stretch"}},
        {"a new alarm, Cancel", true, TMsgDlgBtn::mbCancel, false, {"Time to stretch"}},
    };
    for (const auto& e : exits) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(e.exit) + ", " + c.what);
            startProgram();
            const QString typed = c.newAlarm ? QStringLiteral("new one") : QStringLiteral("edited");
            bool stayedInEdit = false;
            withSettingsOpen([&] {
                editAlarm(c.newAlarm, typed);
                m_boxes.answerNext(c.answer);
                e.trigger();
                stayedInEdit = Settings->isVisible() && onDetailPage() && Settings->ED_Message->text() == typed &&
                               Settings->EditorChanged();
            });
            ASSERT_EQ(m_boxes.messages().size(), 1);
            EXPECT_EQ(m_boxes.messages()[0].type, TMsgDlgType::mtConfirmation);
            EXPECT_EQ(m_boxes.messages()[0].buttons, kSaveDiscardCancel);
            EXPECT_EQ(m_boxes.messages()[0].defaultButton, TMsgDlgBtn::mbSave) << "Enter saves";
            EXPECT_EQ(Application->Terminated(), c.exits);
            EXPECT_EQ(stayedInEdit, !c.exits) << "Cancel goes back to the edit as it was";
            if (!c.exits) {
                EXPECT_TRUE(Main_Form->isVisible());
                // The program runs on; a later exit with nothing to ask asks nothing.
                m_boxes.clear();
                e.trigger();
                EXPECT_TRUE(m_boxes.messages().isEmpty());
                EXPECT_TRUE(Application->Terminated());
            }
            finishExit();
            QStringList stored = alarmValuesInIni(QStringLiteral("Message"));
            stored.sort();
            EXPECT_EQ(stored, c.messagesStored);
        }
    }
}

TEST_F(ExitWithEdit, AnExitAskedForWithoutAnEditAsksNothing)
{
    const struct
    {
        const char* what;
        std::function<void()> before;
    } cases[] = {
        {"on the list page", [] {}},
        {"editor opened and left as it was", [] {
             Settings->AlarmList->SetItemIndex(0);
             Settings->BT_Edit->click();
         }},
        {"a new alarm untouched", [] { Settings->BT_Add->click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startProgram();
        withSettingsOpen([&] {
            c.before();
            Main_Form->Tray()->ExitItem->trigger();
        });
        EXPECT_TRUE(m_boxes.messages().isEmpty());
        EXPECT_TRUE(Application->Terminated());
        finishExit();
        EXPECT_EQ(alarmValuesInIni(QStringLiteral("Message")), QStringList{"Time to stretch"});
    }
    // The dialog closed: the clock window's Exit asks nothing either.
    startProgram();
    Main_Form->Exit1Click(Main_Form);
    EXPECT_TRUE(m_boxes.messages().isEmpty());
    EXPECT_TRUE(Application->Terminated());
}

// Save from the box warns about a picture that cannot be loaded, as the Save button does, keeps the
// path as typed and exits.
TEST_F(ExitWithEdit, SaveFromTheExitBoxWarnsAboutAPictureThatCannotBeLoadedAndExits)
{
    startProgram();
    const QString missing = m_config.filePath(QStringLiteral("gone.bmp"));
    withSettingsOpen([&] {
        editAlarm(false, QStringLiteral("edited"), missing);
        m_boxes.answerNext(TMsgDlgBtn::mbSave);
        Main_Form->Tray()->ExitItem->trigger();
    });
    ASSERT_EQ(m_boxes.messages().size(), 2);
    EXPECT_EQ(m_boxes.messages()[1].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(m_boxes.messages()[1].text, QStringLiteral("I had problems loading the picture ") + missing);
    EXPECT_TRUE(Application->Terminated());
    finishExit();
    EXPECT_EQ(alarmValuesInIni(QStringLiteral("Message")), QStringList{"edited"});
    EXPECT_EQ(alarmValuesInIni(QStringLiteral("Picture")), QStringList{missing});
}

/** Runs the event loop until `done` or two seconds have passed. */
bool processEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// A signal or the session's end: nobody is there to answer, so no box opens and the edit is saved
// as Save would save it (a picture that cannot be loaded keeps its path), then stored at exit.
TEST_F(ExitWithEdit, AnExitNobodyCanAnswerSavesTheEditWithoutABoxAndTheExitStoreWritesIt)
{
    const QString missing = m_config.filePath(QStringLiteral("gone.bmp"));
    const struct
    {
        const char* how;
        std::function<void()> end;
        bool newAlarm;
        bool pictureLoads;
        QStringList messagesStored;
    } cases[] = {
        {"SIGTERM", [] { ::raise(SIGTERM); }, false, true, {"edited"}},
        {"SIGINT", [] { ::raise(SIGINT); }, false, true, {"edited"}},
        {"SIGHUP, a new alarm", [] { ::raise(SIGHUP); }, true, true, {"Time to stretch", "edited"}},
        {"SIGTERM, a picture that cannot be loaded", [] { ::raise(SIGTERM); }, false, false, {"edited"}},
        {"the session's end",
         [] {
             NoteSessionEnding();
             TMain_Form::ExitUnasked();
         },
         false, true, {"edited"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        startProgram();
        InstallTerminationHandler(&TMain_Form::ExitUnasked);
        const QString picture = c.pictureLoads ? m_picture : missing;
        bool ended = false;
        withSettingsOpen([&] {
            editAlarm(c.newAlarm, QStringLiteral("edited"), picture);
            c.end();
            ended = processEventsUntil([] { return Application->Terminated(); });
        });
        EXPECT_TRUE(ended);
        EXPECT_FALSE(Settings->isVisible());
        EXPECT_TRUE(m_boxes.messages().isEmpty()) << qPrintable(m_boxes.messages().value(0).text);
        finishExit();
        RemoveTerminationHandler();
        QStringList stored = alarmValuesInIni(QStringLiteral("Message"));
        stored.sort();
        EXPECT_EQ(stored, c.messagesStored);
        EXPECT_TRUE(alarmValuesInIni(QStringLiteral("Picture")).contains(picture));
    }
}

// The exit box, or Save's picture warning, is open when a signal comes: the edit is still kept,
// once, and the program ends.
TEST_F(ExitWithEdit, ASignalWhileABoxIsOpenStillKeepsTheEditAndEnds)
{
    const QString missing = m_config.filePath(QStringLiteral("gone.bmp"));
    const struct
    {
        const char* box;
        QString picture;
        std::function<void()> ask;
    } cases[] = {
        {"the exit box", QString(), [] { Main_Form->Tray()->ExitItem->trigger(); }},
        {"the close box", QString(), [] { Settings->close(); }},
        {"Save's picture warning", missing, [] { Settings->BT_Save->click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        startProgram();
        InstallTerminationHandler(&TMain_Form::ExitUnasked);
        ScopedMessageCapture whileOpen([](const ShownMessage&) {
            // The box is open: the signal is seen by the loop the box runs.
            ::raise(SIGTERM);
            processEventsUntil([] { return Application->Terminated(); });
        });
        withSettingsOpen([&] {
            editAlarm(false, QStringLiteral("edited"), c.picture);
            c.ask();
        });
        EXPECT_TRUE(Application->Terminated());
        EXPECT_EQ(whileOpen.messages().size(), 1);
        finishExit();
        RemoveTerminationHandler();
        EXPECT_EQ(alarmValuesInIni(QStringLiteral("Message")), QStringList{"edited"});
    }
}

} // namespace
