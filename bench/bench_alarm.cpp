// SPDX-License-Identifier: MIT
#include "alarm/TAlarmSettings_Unit.h"
#include "platform/DateTime.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

// The tick runs this scan once a second over the whole alarm list: half the alarms have passed and
// are moved on, the other half are only compared.
void BM_CurrentAlarmScan(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    const vcl::TDateTime now = vcl::EncodeDate(2025, 3, 3) + vcl::EncodeTime(10, 0, 0, 0); // a Monday
    const vcl::TDateTime passed = now - 1.0 / 24;
    vcl::ScopedClock clock(now);

    std::vector<std::unique_ptr<TAlarmSetting>> alarms;
    alarms.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto alarm = std::make_unique<TAlarmSetting>();
        alarm->FRepeating = true;
        alarm->FStartTime = vcl::EncodeTime(8, 0, 0, 0);
        alarm->FEndTime = vcl::EncodeTime(17, 0, 0, 0);
        alarm->FInterval = 15 + i % 45;
        // Pending ones spread over the next few hours, so the earliest is not simply the first.
        alarm->FNextTime = now + (1 + (i * 7919) % 20000) / 86400.0;
        alarms.push_back(std::move(alarm));
    }

    AlarmListView list;
    list.count = [&] { return count; };
    list.checked = [](int) { return true; };
    list.record = [&](int i) { return alarms[static_cast<std::size_t>(i)].get(); };

    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < count; i += 2)
            alarms[static_cast<std::size_t>(i)]->FNextTime = passed;
        state.ResumeTiming();
        benchmark::DoNotOptimize(UpdateCurrentAlarm(list));
    }
    state.SetComplexityN(count);
}

} // namespace

BENCHMARK(BM_CurrentAlarmScan)
    ->RangeMultiplier(10)
    ->Range(1'000, 100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
