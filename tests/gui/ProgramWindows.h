// SPDX-License-Identifier: MIT
#pragma once

#include "about/About_Form.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "app/Clock_Form.h"
#include "app/Startup.h"
#include "notify/Alarm_Form_Unit.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "reminder/PreferencesStore.h"
#include "reminder/Reminder.h"
#include "settings/Settings_Form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

/** A fresh folder that the program takes for its config folder and its working folder (where
 *  relative picture names such as "Alarm.bmp" are looked for, and find none), with the program's
 *  display formats and a small bitmap that loads, `picture()`. All put back when it goes. */
class ProgramFolder
{
public:
    ProgramFolder()
        : m_savedConfig(qgetenv("XDG_CONFIG_HOME"))
        , m_savedCwd(QDir::currentPath())
        , m_savedFormats(vcl::FormatSettings)
    {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        QDir::setCurrent(m_dir.path());
        SetDisplayFormats();
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        m_pictureSaved = image.save(picture(), "BMP");
    }
    ~ProgramFolder()
    {
        QDir::setCurrent(m_savedCwd);
        vcl::FormatSettings = m_savedFormats;
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    bool isValid() const { return m_dir.isValid() && m_pictureSaved; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    QString picture() const { return m_dir.filePath(QStringLiteral("break.bmp")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_savedConfig;
    QString m_savedCwd;
    vcl::TFormatSettings m_savedFormats;
    bool m_pictureSaved = false;
};

/** A menu's shown items as the user reads them, a separator as "-". */
inline QStringList VisibleMenuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (action->isVisible())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

/** The program's four windows, made in the order start-up makes them. The settings dialog has
 *  loaded the preferences without its controls, as at start-up; `buildSettings` then makes them,
 *  for the tests that work the dialog's controls. */
inline std::unique_ptr<vcl::TApplication> CreateProgramWindows(bool buildSettings = true)
{
    auto app = std::make_unique<vcl::TApplication>();
    app->CreateForm(Main_Form);
    app->CreateForm(Settings);
    app->CreateForm(Alarm_Form);
    app->CreateForm(FR_AboutBox);
    if (buildSettings)
        Settings->BuildControls();
    return app;
}

/** Frees the windows in reverse, as exit does (which stores the preferences), and the application. */
inline void FreeProgramWindows(std::unique_ptr<vcl::TApplication>& app)
{
    if (!app)
        return;
    app->DestroyForms();
    app.reset();
    Main_Form = nullptr;
    Settings = nullptr;
    Alarm_Form = nullptr;
    FR_AboutBox = nullptr;
}

/** Natural breaks as the clock window's menu sets them. */
inline void SetNaturalBreaks(bool on, int minutes)
{
    ReminderOptions options = Settings->Model().options();
    options.naturalBreaks = on;
    options.naturalBreakMinutes = minutes;
    Settings->Model().setOptions(options);
}

/** The alarm sound option as the clock window's menu sets it. */
inline void SetPlaySound(bool on)
{
    ReminderOptions options = Settings->Model().options();
    options.playSound = on;
    Settings->Model().setOptions(options);
}

/** The Monday the window tests run on. */
inline const vcl::TDateTime kMonday = vcl::EncodeDate(2025, 3, 3);

/** The program's four windows, made as start-up makes them and freed as exit frees them, over a
 *  fresh config folder, with the program's display formats and the clock held at 9:30:20 on
 *  Monday 3 March 2025. The alarm list starts empty. */
class ProgramWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_savedFormats = vcl::FormatSettings;
        SetDisplayFormats();
    }

    void TearDown() override
    {
        closeWindows();
        vcl::FormatSettings = m_savedFormats;
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    void openWindows()
    {
        m_app = CreateProgramWindows();
        Settings->AlarmList->Clear();
        Settings->UpdateCurrentAlarm();
    }

    void closeWindows() { FreeProgramWindows(m_app); }

    /** A repeating 8:00 to 17:00 alarm every `interval` minutes, enabled, next due at `next`. */
    TAlarmSetting* addAlarm(vcl::TDateTime next, int interval = 15)
    {
        auto record = std::make_unique<TAlarmSetting>();
        record->FRepeating = true;
        record->FStartTime = vcl::EncodeTime(8, 0, 0, 0);
        record->FEndTime = vcl::EncodeTime(17, 0, 0, 0);
        record->FInterval = interval;
        record->FNextTime = next;
        TAlarmSetting* raw = record.get();
        const int index = Settings->AlarmList->Add(raw->Describe(), std::move(record));
        Settings->AlarmList->SetChecked(index, true);
        Settings->UpdateCurrentAlarm();
        return raw;
    }

    QTemporaryDir m_config;
    QByteArray m_savedConfig;
    vcl::ScopedMessageCapture m_boxes; // the default alarm's picture warning, if any
    vcl::ScopedClock m_clock{kMonday + vcl::EncodeTime(9, 30, 20, 0)};
    vcl::TFormatSettings m_savedFormats;
    std::unique_ptr<vcl::TApplication> m_app;
};
