// SPDX-License-Identifier: MIT
#include "platform/DateTime.h"

#include <benchmark/benchmark.h>

using namespace vcl;

namespace
{

void UseProgramFormats()
{
    FormatSettings.ShortTimeFormat = QStringLiteral("h:nn am/pm");
    FormatSettings.LongTimeFormat = QStringLiteral("h:nn:ss");
    FormatSettings.ShortDateFormat = QStringLiteral("d/m/y");
    FormatSettings.LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    FormatSettings.DateSeparator = u'/';
    FormatSettings.TimeSeparator = u':';
}

// The clock window formats the time once a second, and so does the alarm window.
void BM_FormatClockTime(benchmark::State& state)
{
    UseProgramFormats();
    const QString pattern = QStringLiteral("h:nnam/pm");
    TDateTime value = EncodeDate(2025, 3, 3) + EncodeTime(13, 7, 9, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatDateTime(pattern, value));
        value += 1.0 / 86'400;
    }
}
BENCHMARK(BM_FormatClockTime);

void BM_FormatLongTime(benchmark::State& state)
{
    UseProgramFormats();
    const QString pattern = QStringLiteral("tt");
    TDateTime value = EncodeDate(2025, 3, 3) + EncodeTime(17, 5, 9, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatDateTime(pattern, value));
        value += 1.0 / 86'400;
    }
}
BENCHMARK(BM_FormatLongTime);

void BM_FormatNextOccurrence(benchmark::State& state)
{
    UseProgramFormats();
    const QString pattern = QStringLiteral("h:nnam/pm\" on \"dd mmm");
    TDateTime value = EncodeDate(2025, 3, 3) + EncodeTime(15, 5, 0, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatDateTime(pattern, value));
        value += 1.0 / 86'400;
    }
}
BENCHMARK(BM_FormatNextOccurrence);

} // namespace
