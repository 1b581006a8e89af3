// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window program started as a new process, beside a bare Qt window with one label started the
// same way: the time to the first painted window and the peak memory on the way there. Then the
// first resize drag after start-up, which meets the program's memory as a user's first drag does.

#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/child_process.h"
#include "bench/summary_reporter.h"
#include "tests/support/private_runtime_dir.h"

namespace {

struct TProgram {
    const char* Name;
    const char* Path;
};

const TProgram kWindow = {"StartUp/knobscale", KNOBSCALE_STARTUP_WINDOW};
const TProgram kBare = {"StartUp/bare_window", KNOBSCALE_STARTUP_BARE_WINDOW};
const TProgram kFirstDrag = {"ResizeDrag/first_after_start", KNOBSCALE_FIRST_DRAG_WINDOW};

// Wall time from the start of the process to its end, which follows the first paint at once.
void StartUp(benchmark::State& state, const char* path) {
    double peakMiB = 0;
    for (auto _ : state) {
        const TChildRun run = RunChild({path});
        if (!run.Error.empty()) {
            state.SkipWithError(run.Error.c_str());
            return;
        }
        peakMiB += static_cast<double>(run.PeakKiB) / 1024;
    }
    state.counters["peak_MiB"] = benchmark::Counter(peakMiB, benchmark::Counter::kAvgIterations);
}

// The drag alone, as the program timed it; its start-up is not counted.
void FirstDrag(benchmark::State& state, const char* path) {
    double seconds = 0;
    double redraws = 0;
    for (auto _ : state) {
        const TChildRun run = RunChild({path});
        long long nanoseconds = 0;
        long count = 0;
        if (run.Error.empty() &&
            std::sscanf(run.Output.c_str(), "%lld %ld", &nanoseconds, &count) != 2) {
            state.SkipWithError("the drag program reported no figures");
            return;
        }
        if (!run.Error.empty()) {
            state.SkipWithError(run.Error.c_str());
            return;
        }
        state.SetIterationTime(static_cast<double>(nanoseconds) * 1e-9);
        seconds += static_cast<double>(nanoseconds) * 1e-9;
        redraws += static_cast<double>(count);
    }
    state.counters["redraws_per_drag"] =
        benchmark::Counter(redraws, benchmark::Counter::kAvgIterations);
    state.counters["redraws_per_s"] = benchmark::Counter(seconds > 0 ? redraws / seconds : 0);
}

void PrintSummary(const TSummaryReporter& report) {
    const auto windowTime = report.Seconds(kWindow.Name);
    const auto bareTime = report.Seconds(kBare.Name);
    const auto windowPeak = report.Counter(kWindow.Name, "peak_MiB");
    const auto barePeak = report.Counter(kBare.Name, "peak_MiB");
    if (windowTime && bareTime && windowPeak && barePeak) {
        std::printf("\nStart-up to the first painted window (medians)\n");
        std::printf("%-22s %12s %14s\n", "", "start-up", "peak memory");
        std::printf("%-22s %9.1f ms %10.1f MiB\n", "knobscale window", *windowTime * 1e3,
                    *windowPeak);
        std::printf("%-22s %9.1f ms %10.1f MiB\n", "bare window, one label", *bareTime * 1e3,
                    *barePeak);
        std::printf("%-22s %11.2fx %13.2fx\n", "ratio", *windowTime / *bareTime,
                    *windowPeak / *barePeak);
    }
    const auto perSecond = report.Counter(kFirstDrag.Name, "redraws_per_s");
    const auto perDrag = report.Counter(kFirstDrag.Name, "redraws_per_drag");
    if (perSecond && perDrag) {
        std::printf("\nFirst resize drag after start-up: %.0f redraws, %.0f/s\n", *perDrag,
                    *perSecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The children inherit both: painted off-screen, and no warning about a missing runtime folder
    // in every start.
    ChooseHeadlessQtUnlessSet();
    const TPrivateRuntimeDir runtimeDir;
    std::vector<char*> arguments = ArgumentsWithInterleaving(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    for (const TProgram& program : {kWindow, kBare}) {
        benchmark::RegisterBenchmark(program.Name, StartUp, program.Path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark(kFirstDrag.Name, FirstDrag, kFirstDrag.Path)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    TSummaryReporter reporter(PrintSummary);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
