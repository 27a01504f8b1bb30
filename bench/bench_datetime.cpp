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

// The clock window formats the time once a second, and so does the alarm window; the settings
// dialog formats the next occurrence.
void BM_Format(benchmark::State& state, const char* pattern, TDateTime value)
{
    UseProgramFormats();
    const QString text = QString::fromUtf8(pattern);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatDateTime(text, value));
        value += 1.0 / 86'400;
    }
}
BENCHMARK_CAPTURE(BM_Format, ClockTime, "h:nnam/pm", EncodeDate(2025, 3, 3) + EncodeTime(13, 7, 9, 0));
BENCHMARK_CAPTURE(BM_Format, LongTime, "tt", EncodeDate(2025, 3, 3) + EncodeTime(17, 5, 9, 0));
BENCHMARK_CAPTURE(BM_Format, NextOccurrence, "h:nnam/pm\" on \"dd mmm",
                  EncodeDate(2025, 3, 3) + EncodeTime(15, 5, 0, 0));

} // namespace
