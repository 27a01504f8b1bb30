// SPDX-License-Identifier: MIT
// The settings dialog with many alarms: how long it takes to show with its list drawn, the first
// time (its controls made then) and again, and how long each page of scrolling the list takes to
// draw.
#include "BenchAlarms.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "platform/Controls.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "reminder/Reminder.h"
#include "settings/Settings_Form.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

/** A dialog made on its own (it starts from the defaults) with `count` more alarms in its list,
 *  its controls not made yet, as at start-up. */
TSettings* dialogWith(int count)
{
    auto* form = vcl::CreateLoadedForm<TSettings>(nullptr, [](TSettings* s) { Settings = s; });
    vcl::TCheckListModel& alarms = form->Model().alarms();
    for (int i = 0; i < count; ++i) {
        auto alarm = MakeBenchAlarm(i);
        const QString text = alarm->Describe();
        alarms.SetChecked(alarms.Add(text, std::move(alarm)), true);
    }
    return form;
}

void freeDialog(TSettings* form)
{
    form->Free();
    Settings = nullptr;
}

// From the user's Setup to the dialog on the screen with its list drawn, the controls made before.
void BM_SettingsDialogOpen(benchmark::State& state)
{
    TSettings* form = dialogWith(static_cast<int>(state.range(0)));
    form->BuildControls();
    for (auto _ : state) {
        form->show();
        form->repaint(); // draws every visible row, now
        QApplication::processEvents();
        state.PauseTiming();
        form->hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    freeDialog(form);
    state.SetComplexityN(state.range(0));
}

// The first Setup of a run: the dialog's controls are made, arranged and drawn, its list's
// visible rows included. Each iteration has a dialog of its own that was never shown.
void BM_SettingsDialogFirstShow(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TSettings* form = dialogWith(count);
        QApplication::processEvents();
        state.ResumeTiming();
        form->show();
        form->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        form->hide();
        freeDialog(form);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// Scrolling the list a page at a time from top to bottom; each iteration draws one page. The
// slowest page is reported as max_page_ms: a page slower than a frame (16 ms) would stutter.
void BM_SettingsDialogScrollPage(benchmark::State& state)
{
    TSettings* form = dialogWith(static_cast<int>(state.range(0)));
    form->show();
    QApplication::processEvents();
    QScrollBar* bar = form->AlarmList->verticalScrollBar();
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        form->AlarmList->viewport()->repaint();
        slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
    }
    state.counters["max_page_ms"] = slowest;
    freeDialog(form);
}

} // namespace

BENCHMARK(BM_SettingsDialogOpen)->RangeMultiplier(10)->Range(10, 10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsDialogFirstShow)->Arg(10)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsDialogScrollPage)->Arg(10'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir runtime;
    if (!std::getenv("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // The offscreen platform warns at every dialog shown that it keeps no size hints.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtWarningMsg || !message.contains(QStringLiteral("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    // The default alarm's picture is not here: its warning must not wait for a click.
    vcl::ScopedMessageCapture boxes;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
