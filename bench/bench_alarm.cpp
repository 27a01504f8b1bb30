// SPDX-License-Identifier: MIT
#include "BenchAlarms.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "platform/Controls.h"
#include "platform/DateTime.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

const vcl::TDateTime Now = vcl::EncodeDate(2025, 3, 3) + vcl::EncodeTime(10, 0, 0, 0); // a Monday

// The tick's scan, as the program runs it: over the alarm list's own items, all enabled. On a
// tick of an idle program no alarm has passed (each scan moves the passed ones on), so the scan
// reads the clock once and compares.
void BM_CurrentAlarmScan(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    vcl::ScopedClock clock(Now);
    vcl::TCheckListModel list;
    for (int i = 0; i < count; ++i) {
        auto alarm = MakeBenchAlarm(i);
        const QString text = alarm->Describe();
        list.SetChecked(list.Add(text, std::move(alarm)), true);
    }
    UpdateCurrentAlarm(list);
    for (auto _ : state)
        benchmark::DoNotOptimize(UpdateCurrentAlarm(list));
    state.SetComplexityN(count);
}

// The same with half the alarms passed, so that each of those is moved on (at most a tick after
// the machine wakes from sleep).
void BM_CurrentAlarmScanHalfPassed(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    vcl::ScopedClock clock(Now);
    vcl::TCheckListModel list;
    std::vector<TAlarmSetting*> alarms;
    for (int i = 0; i < count; ++i) {
        auto alarm = MakeBenchAlarm(i);
        alarms.push_back(alarm.get());
        const QString text = alarm->Describe();
        list.SetChecked(list.Add(text, std::move(alarm)), true);
    }
    const vcl::TDateTime passed = Now - 1.0 / 24;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < count; i += 2)
            alarms[static_cast<std::size_t>(i)]->FNextTime = passed;
        state.ResumeTiming();
        benchmark::DoNotOptimize(UpdateCurrentAlarm(list));
    }
    state.SetComplexityN(count);
}

// Filling the list as loading does: each alarm described and added at its sorted place, in the
// scrambled order of a hand-made file.
void BM_FillAlarmList(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    vcl::ScopedClock clock(Now);
    for (auto _ : state) {
        vcl::TCheckListModel list;
        for (int i = 0; i < count; ++i) {
            auto alarm = MakeBenchAlarm((i * 7919) % count);
            const QString text = alarm->Describe();
            list.SetChecked(list.Add(text, std::move(alarm)), true);
        }
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetComplexityN(count);
}

} // namespace

BENCHMARK(BM_CurrentAlarmScan)->RangeMultiplier(10)->Range(10, 100'000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(BM_CurrentAlarmScanHalfPassed)
    ->RangeMultiplier(10)
    ->Range(1'000, 100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_FillAlarmList)->RangeMultiplier(10)->Range(10, 10'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
