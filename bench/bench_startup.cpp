// The window program started as a new process, beside a bare Qt window with one label started the
// same way: the time to the first painted window and the peak memory on the way there. Then the
// first resize drag after start-up, which meets the program's memory as a user's first drag does.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/summary_reporter.h"
#include "tests/private_runtime_dir.h"

extern char** environ;

namespace {

struct TProgram {
    const char* Name;
    const char* Path;
};

const TProgram kWindow = {"StartUp/knobscale", KNOBSCALE_STARTUP_WINDOW};
const TProgram kBare = {"StartUp/bare_window", KNOBSCALE_STARTUP_BARE_WINDOW};
const TProgram kFirstDrag = {"ResizeDrag/first_after_start", KNOBSCALE_FIRST_DRAG_WINDOW};

struct TRun {
    std::string Error;  // empty when the program did its work and ended normally
    std::string Output; // what it wrote on standard output
    long PeakKiB = 0;
};

// Starts `path` with this process's environment, no shell in between, reads its standard output
// and waits for it.
TRun RunOnce(const char* path) {
    TRun run;
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        run.Error = std::string("no pipe: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    char* const arguments[] = {const_cast<char*>(path), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        run.Error = std::string("cannot start ") + path + ": " + std::strerror(spawned);
        return run;
    }
    char buffer[256];
    for (;;) {
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got > 0) {
            run.Output.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(output[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            run.Error = std::string("cannot wait for ") + path + ": " + std::strerror(errno);
            return run;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.Error = std::string(path) + " did not do its work and end normally";
        return run;
    }
    run.PeakKiB = usage.ru_maxrss;
    return run;
}

// Wall time from the start of the process to its end, which follows the first paint at once.
void StartUp(benchmark::State& state, const char* path) {
    double peakMiB = 0;
    for (auto _ : state) {
        const TRun run = RunOnce(path);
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
        const TRun run = RunOnce(path);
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
