// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The most memory knobscale-export takes for a sheet whose table is far too long: 4 million tiny
// rows (16 MiB), refused at the first row past the most scales a sheet holds, beside the export
// of one scale. Peak resident memory of the process, in MiB.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/child_process.h"
#include "tests/support/private_runtime_dir.h"

namespace {

constexpr int kRows = 4'000'000;

// The table: a caption and one copy a row.
void WriteLongTable(const std::string& path) {
    std::string table = "caption,copies\n";
    table.reserve(table.size() + 4 * static_cast<std::size_t>(kRows));
    for (int i = 0; i < kRows; ++i) {
        table += "A,1\n";
    }
    std::ofstream(path, std::ios::binary) << table;
}

void PeakMemory(benchmark::State& state, const std::vector<std::string>& command, bool refuses) {
    long peakKiB = 0;
    for (auto _ : state) {
        const TChildRun run = RunChild(command, refuses);
        if (!run.Error.empty()) {
            state.SkipWithError(run.Error.c_str());
            return;
        }
        peakKiB = std::max(peakKiB, run.PeakKiB);
    }
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024;
}

} // namespace

int main(int argc, char** argv) {
    ChooseHeadlessQtUnlessSet();
    const TPrivateRuntimeDir runtimeDir;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::string folder = "/tmp/knobscale-bench-memory-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("bench_table_memory: no folder for the files");
        return 1;
    }
    const std::string table = folder + "/long.csv";
    WriteLongTable(table);

    benchmark::RegisterBenchmark(
        "PeakMemory/one_scale_pdf", PeakMemory,
        std::vector<std::string>{KNOBSCALE_EXPORT_PROGRAM, "-o", folder + "/single.pdf"}, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("PeakMemory/refused_4M_row_csv", PeakMemory,
                                 std::vector<std::string>{KNOBSCALE_EXPORT_PROGRAM, "--sheet",
                                                          table, "-o", folder + "/sheet.pdf"},
                                 true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* file : {"/long.csv", "/single.pdf", "/sheet.pdf"}) {
        unlink((folder + file).c_str());
    }
    rmdir(folder.c_str());
    return 0;
}
