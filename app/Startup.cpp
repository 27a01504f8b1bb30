// SPDX-License-Identifier: MIT
#include "Startup.h"

#include "Clock_Form.h"
#include "ProgramIcon.h"
#include "about/About_Form.h"
#include "notify/Alarm_Form_Unit.h"
#include "platform/DateTime.h"
#include "platform/Forms.h"
#include "platform/Termination.h"
#include "settings/Settings_Form.h"

#include <QApplication>

void SetDisplayFormats()
{
    vcl::FormatSettings.ShortTimeFormat = QStringLiteral("h:nn am/pm");
    vcl::FormatSettings.LongTimeFormat = QStringLiteral("h:nn:ss");
    vcl::FormatSettings.ShortDateFormat = QStringLiteral("d/m/y");
    vcl::FormatSettings.LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    vcl::FormatSettings.DateSeparator = u'/';
    vcl::FormatSettings.TimeSeparator = u':';
}

int RunProgram(int argc, char** argv)
{
    // 1. The platform initialises itself; the regional formats are read with it.
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovra Alarm"));
    SetProgramIcon();
    QApplication::setQuitOnLastWindowClosed(false);
    vcl::FormatSettings = vcl::TFormatSettings::fromSystemLocale();

    // 2. The program's own display formats.
    SetDisplayFormats();

    // 3. to 8.
    vcl::TApplication application;
    application.Initialize();
    // A signal or the session's end closes the clock window the normal way, so nothing is lost.
    vcl::InstallTerminationHandler([&application] { application.CloseMainForm(); });
    application.CreateForm(Main_Form);
    application.CreateForm(Settings);
    application.CreateForm(Alarm_Form);
    application.CreateForm(FR_AboutBox);
    application.Run();

    // 9. Reverse order of creation.
    application.DestroyForms();
    vcl::RemoveTerminationHandler();
    // 10.
    return 0;
}
