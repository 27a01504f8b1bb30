// SPDX-License-Identifier: MIT
#include "platform/IniFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using vcl::TIniFile;

namespace
{

// Times TIniFile with the keys of many alarms, in a temporary folder. One benchmark creates the
// file and reads it back through a second store; the other rewrites a file already filled. Both
// write through writeAlarm, and readAlarm asks for the same sections and keys, so a key added to
// one belongs in the other and in the key counter.
const char* const DayKeys[] = {"OnMonday", "OnTuesday", "OnWednesday", "OnThursday",
                               "OnFriday", "OnSaturday", "OnSunday"};

// The keys an alarm section holds, 17 of them, through the typed operations.
void writeAlarm(TIniFile& ini, int n)
{
    const QString section = QStringLiteral("Alarm.%1").arg(n);
    ini.WriteInteger(section, "StartHour", 8);
    ini.WriteInteger(section, "StartMinute", n % 60);
    ini.WriteInteger(section, "EndHour", 17);
    ini.WriteInteger(section, "EndMinute", 0);
    ini.WriteBool(section, "Repeating", true);
    ini.WriteInteger(section, "Interval", 15);
    ini.WriteString(section, "Message", QStringLiteral("Time to stretch, alarm %1").arg(n));
    ini.WriteInteger(section, "Dismiss", 30);
    ini.WriteString(section, "Picture", QStringLiteral("/home/user/Pictures/alarm-%1.bmp").arg(n));
    ini.WriteBool(section, "AutoDismiss", false);
    // DayKeys starts at Monday, so d < 5 turns on Monday to Friday.
    for (int d = 0; d < 7; ++d)
        ini.WriteBool(section, DayKeys[d], d < 5);
    ini.WriteBool("Settings", QStringLiteral("Alarm%1On").arg(n), true);
}

// Folds every value into one sum, a bool as 0 or 1 and a string as its length, so that the caller
// can hand the compiler a result that depends on all the reads.
int readAlarm(TIniFile& ini, int n)
{
    const QString section = QStringLiteral("Alarm.%1").arg(n);
    int sum = ini.ReadInteger(section, "StartHour", 0) + ini.ReadInteger(section, "StartMinute", 0) +
              ini.ReadInteger(section, "EndHour", 0) + ini.ReadInteger(section, "EndMinute", 0) +
              ini.ReadBool(section, "Repeating", false) + ini.ReadInteger(section, "Interval", 0) +
              int(ini.ReadString(section, "Message", "").size()) + ini.ReadInteger(section, "Dismiss", 0) +
              int(ini.ReadString(section, "Picture", "").size()) + ini.ReadBool(section, "AutoDismiss", false);
    for (const char* day : DayKeys)
        sum += ini.ReadBool(section, day, false);
    return sum + ini.ReadBool("Settings", QStringLiteral("Alarm%1On").arg(n), false);
}

// Stores N alarms into a new file, flushes, and reads them all back through a fresh store: the
// whole cost of one exit and the next start.
void BM_StoreAndReadAlarms(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("TovraAlarm.INI");
    for (auto _ : state) {
        // Removing the old file is kept out of the timing. Without the removal, later iterations
        // would update an existing file instead of creating one.
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
        {
            // The block destroys the writing store before the reading one is made, and that
            // destruction is timed too.
            TIniFile ini(path);
            ini.WriteInteger("Settings", "AlarmCount", count);
            for (int n = 1; n <= count; ++n)
                writeAlarm(ini, n);
            ini.UpdateFile();
        }
        TIniFile fresh(path);
        int sum = fresh.ReadInteger("Settings", "AlarmCount", 0);
        for (int n = 1; n <= count; ++n)
            sum += readAlarm(fresh, n);
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(count);
    // Each alarm has 17 keys in its own section and one AlarmNOn key in Settings, so 10 alarms
    // report 180. The single AlarmCount key is left out.
    state.counters["keys"] = double(count) * 18;
}
BENCHMARK(BM_StoreAndReadAlarms)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

// Rewriting the values of a file that already holds N alarms, as every later exit does.
void BM_RewriteExistingAlarms(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("TovraAlarm.INI");
    {
        TIniFile ini(path);
        for (int n = 1; n <= count; ++n)
            writeAlarm(ini, n);
    }
    // Gives Dismiss a new value in each iteration. The first finds 30 in every alarm and leaves 1,
    // the next leaves 2, so the values to be stored always differ from the previous ones.
    int round = 0;
    for (auto _ : state) {
        TIniFile ini(path);
        ++round;
        for (int n = 1; n <= count; ++n) {
            writeAlarm(ini, n);
            // Must follow writeAlarm, which sets Dismiss back to 30.
            ini.WriteInteger(QStringLiteral("Alarm.%1").arg(n), "Dismiss", round);
        }
        ini.UpdateFile();
    }
    state.SetComplexityN(count);
}
// Complexity() without an argument lets the library choose the best-fitting growth curve from the
// three sizes, using the count given to SetComplexityN.
BENCHMARK(BM_RewriteExistingAlarms)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
