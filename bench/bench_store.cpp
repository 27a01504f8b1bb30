// SPDX-License-Identifier: MIT
// The store the program makes at every change: the settings dialog's save pass over N alarms, the
// clock window's, then the file replaced in one step (written beside it, fsync, rename).
#include "about/About_Form.h"
#include "app/Clock_Form.h"
#include "app/Startup.h"
#include "notify/Alarm_Form_Unit.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "reminder/PreferencesStore.h"
#include "reminder/Reminder.h"
#include "settings/Settings_Form.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{

// A preferences file of n alarms, each with every key.
QByteArray fileOf(int n)
{
    QByteArray text = "[Settings]\nAlarmCount=" + QByteArray::number(n) + "\n";
    for (int i = 1; i <= n; ++i)
        text += "Alarm" + QByteArray::number(i) + "On=1\n";
    for (int i = 1; i <= n; ++i) {
        text += "\n[Alarm." + QByteArray::number(i) + "]\nStartHour=8\nStartMinute=" + QByteArray::number(i % 60) +
                "\nEndHour=17\nEndMinute=0\nRepeating=1\nInterval=15\nMessage=Time to stretch, alarm " +
                QByteArray::number(i) +
                "\nDismiss=30\nPicture=\nAutoDismiss=0\nOnMonday=1\nOnTuesday=1\nOnWednesday=1\nOnThursday=1"
                "\nOnFriday=1\nOnSaturday=0\nOnSunday=0\n";
    }
    return text;
}

void BM_StoreAtAChange(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    {
        QFile file(config.filePath(QStringLiteral("TovraAlarm.INI")));
        file.open(QIODevice::WriteOnly);
        file.write(fileOf(n));
    }
    vcl::ScopedMessageCapture boxes; // pictures that are not there warn without a box
    auto app = std::make_unique<vcl::TApplication>();
    app->CreateForm(Main_Form);
    app->CreateForm(Settings);
    app->CreateForm(Alarm_Form);
    app->CreateForm(FR_AboutBox);
    bool mark = false;
    for (auto _ : state) {
        // One change, so that every store has something to write.
        Settings->Model().alarms().SetChecked(0, mark);
        mark = !mark;
        Main_Form->Store().store();
    }
    state.SetComplexityN(n);
    app->DestroyForms();
}
BENCHMARK(BM_StoreAtAChange)->Arg(10)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    SetDisplayFormats();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
