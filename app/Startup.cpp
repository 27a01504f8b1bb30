// SPDX-License-Identifier: MIT
#include "Startup.h"

#include "Clock_Form.h"
#include "CommandLine.h"
#include "Control.h"
#include "ProgramIcon.h"
#include "Translations.h"
#include "about/About_Form.h"
#include "notify/Alarm_Form_Unit.h"
#include "platform/Bitmap.h"
#include "platform/DateTime.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/IniFiles.h"
#include "platform/Termination.h"
#include "reminder/EventCommands.h"
#include "reminder/History.h"
#include "reminder/PreferencesStore.h"
#include "reminder/Reminder.h"
#include "services/HeadsUpNotice.h"
#include "services/Services.h"
#include "services/SingleInstance.h"
#include "services/TrayIcon.h"
#include "settings/Settings_Form.h"

#include <QCoreApplication>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QLocale>

#include <cstdio>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void SetDisplayFormats()
{
    vcl::FormatSettings.ShortTimeFormat = QStringLiteral("h:nn am/pm");
    vcl::FormatSettings.LongTimeFormat = QStringLiteral("h:nn:ss");
    vcl::FormatSettings.ShortDateFormat = QStringLiteral("d/m/y");
    vcl::FormatSettings.LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    vcl::FormatSettings.DateSeparator = u'/';
    vcl::FormatSettings.TimeSeparator = u':';
}

namespace
{

// Whether the platform will look for a display that is not there: no X11 or Wayland display is
// named, and the platform asked for (xcb when none is) is one that needs one. The platform itself
// would end with an abort and several lines about plugins.
bool NoDisplayForPlatform(const QStringList& arguments)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("-display") || argument == QLatin1String("--display"))
            return false;
        if ((argument == QLatin1String("-platform") || argument == QLatin1String("--platform")) &&
            i + 1 < arguments.size())
            platforms = arguments[i + 1];
    }
    if (platforms.isEmpty())
        return true;
    // A list is tried in order, so one display-less entry is enough; "name:options" names a platform.
    for (const QString& entry : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        if (name != QLatin1String("xcb") && !name.startsWith(QLatin1String("wayland")))
            return false;
    }
    return true;
}

} // namespace

int RunProgram(int argc, char** argv)
{
    // Before the platform starts, so that --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = ParseCommandLine(arguments, QDir::currentPath());
    std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
    std::fputs(commandLine.error.toLocal8Bit().constData(), stderr);
    if (!commandLine.run)
        return commandLine.exitCode;
    if (!commandLine.preferencesFile.isEmpty())
        TMain_Form::SetPreferencesFile(commandLine.preferencesFile);
    // Commands for a program that runs, and the history: no display, no window.
    if (commandLine.control)
        return RunControlCommand(commandLine, vcl::TIniFile::ResolvePath(TMain_Form::PreferencesFile()));
    if (commandLine.history)
        return PrintHistoryCsv(HistoryFile::DefaultPath(), stdout, stderr);
    if (NoDisplayForPlatform(arguments)) {
        std::fputs("tovra-alarm: no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "start it in a desktop session\n",
                   stderr);
        return 1;
    }

    // 1. The platform initialises itself; the regional formats are read with it.
    // Placing windows, keeping the alarm on top and coming to the front need X11, so where both
    // X11 and Wayland are there the program takes XWayland, unless the user has chosen.
    const bool choosePlatform =
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY");
    if (choosePlatform)
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "xcb;wayland");
#ifdef __GLIBC__
    // One heap for every thread. The program's few threads are idle nearly always, and a heap of
    // its own for each would hold hundreds of KiB more for the whole run.
    mallopt(M_ARENA_MAX, 1);
#endif
    QApplication qtApp(argc, argv);
    if (choosePlatform)
        qunsetenv("QT_QPA_PLATFORM");
    QApplication::setApplicationName(QStringLiteral("Tovra Alarm"));
    const ProgramTranslation translation(QLocale::system().uiLanguages());
    SetProgramIcon();
    vcl::PreloadStylePictures();
    QApplication::setQuitOnLastWindowClosed(false);

    // One program per preferences file, decided before anything reads it.
    const QString preferencesPath = vcl::TIniFile::ResolvePath(TMain_Form::PreferencesFile());
    Services services(preferencesPath, commandLine.preferencesFile);
    switch (services.singleInstance().claim()) {
    case SingleInstance::Claim::First:
        if (!services.singleInstance().problem().isEmpty())
            qWarning("Tovra Alarm: %s; a second start will not be noticed",
                     qUtf8Printable(services.singleInstance().problem()));
        break;
    case SingleInstance::Claim::Forwarded:
        return 0;
    case SingleInstance::Claim::NoAnswer: {
        // A program that has frozen: the user must learn which one, to end it.
        const qint64 pid = services.singleInstance().holderPid();
        const QString text =
            pid > 0 ? QCoreApplication::translate("Startup", "Tovra Alarm is already running with %1 (process %2), but does not answer.")
                          .arg(preferencesPath)
                          .arg(pid)
                    : QCoreApplication::translate("Startup", "Tovra Alarm is already running with %1, but does not answer.").arg(preferencesPath);
        std::fprintf(stderr, "tovra-alarm: %s\n", qUtf8Printable(text));
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
            vcl::ShowErrorBox(text);
        return 1;
    }
    }

    vcl::FormatSettings = vcl::TFormatSettings::fromSystemLocale();

    // 2. The program's own display formats.
    SetDisplayFormats();

    // 3. to 8.
    vcl::TApplication application;
    application.Initialize();
    // A signal or the session's end closes the clock window the normal way, so nothing is lost: an
    // unsaved edit in the settings dialog is kept, as nobody is there to be asked.
    vcl::InstallTerminationHandler([] { TMain_Form::ExitUnasked(); });
    // A later start with the same preferences brings the clock window forward, and any modal
    // window open over it.
    services.singleInstance().onActivate = [&application] {
        application.Restore();
        vcl::desktop::SetForegroundWidget(Main_Form);
        if (QWidget* modal = QApplication::activeModalWidget())
            vcl::desktop::SetForegroundWidget(modal);
    };
    application.CreateForm(Main_Form);
    std::optional<ControlServer> control;
    // Every event of the reminder, one line each in the history file.
    HistoryFile history;
    QObject::connect(&Main_Form->Model(), &Reminder::happened, &Main_Form->Model(),
                     [&history](const ReminderEvent& event) { history.append(event); });
    Main_Form->SetHistoryFile(history.path());
    EventCommands commands(Main_Form->Model());
    Main_Form->SetAutostart(&services.autostart());
    Main_Form->SetPresenceSource(&services.presenceSource());
    Main_Form->SetAlarmSound(&services.alarmSound());
    for (int kind = 0; kind < HoldKindCount; ++kind)
        if (HoldSource* source = services.holdSource(static_cast<HoldKind>(kind)))
            Main_Form->SetHoldSource(static_cast<HoldKind>(kind), source);
    // Native Wayland lets no window place itself or stay on top: the heads-up is a notification there.
    std::unique_ptr<HeadsUpNotice> headsUpNotice;
    if (HeadsUpAsNotice(QGuiApplication::platformName())) {
        headsUpNotice = MakeDesktopHeadsUpNotice();
        Main_Form->SetHeadsUpNotice(headsUpNotice.get());
    }
    application.CreateForm(Settings);
    application.CreateForm(Alarm_Form);
    application.CreateForm(FR_AboutBox);
    Main_Form->SetWindowPlaces(&services.windowPlaces());
    // The tray icon is made in the event loop's first turn, while the window manager maps the clock
    // window: nothing of it is drawn there, and asking the desktop for its tray held the start back.
    QTimer::singleShot(0, Main_Form, [form = Main_Form, &services] { form->AttachTray(services.trayIcon()); });
    // Commands from the command line, answered from the model once the alarms are loaded and the
    // first tick has chosen the current one; one that comes before is told that the program is
    // still starting, and asks again.
    control.emplace(services.singleInstance(), Main_Form->Model());
    application.Run();

    // 9. Reverse order of creation.
    // A start from now on waits for the lock, which is held until the preferences are stored.
    services.singleInstance().stopListening();
    services.singleInstance().onActivate = nullptr;
    control.reset();
    // The exit store, while every window still exists, so that its error box stays until answered.
    if (Main_Form)
        Main_Form->Store().storeAtExit();
    if (Main_Form)
        Main_Form->SetHeadsUpNotice(nullptr);
    application.DestroyForms();
    vcl::RemoveTerminationHandler();
    // 10.
    return 0;
}
