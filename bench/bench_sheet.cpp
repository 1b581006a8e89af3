// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A panel's sheet: 500 different scales laid out and written in one process, as PDF pages and as
// one SVG page, in scales per second; beside it the export of a single scale as a process of its
// own, which is what a panel costs drawn one scale per run.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/child_process.h"
#include "bench/summary_reporter.h"
#include "errors/exceptions.h"
#include "export/headless_application.h"
#include "sheet/sheet_export.h"
#include "sheet/sheet_source.h"
#include "tests/support/private_runtime_dir.h"

namespace {

constexpr int kScales = 500;

struct TSheetCase {
    const char* Name;
    TExportFormat Format;
    bool TextAsPaths;
};

const TSheetCase kSheets[] = {
    {"Sheet500/pdf", TExportFormat::Pdf, false},
    {"Sheet500/svg", TExportFormat::Svg, false},
    {"Sheet500/pdf_text_as_paths", TExportFormat::Pdf, true},
    {"Sheet500/svg_text_as_paths", TExportFormat::Svg, true},
};
const char* const kSheetProcess = "Process/sheet500_pdf";
// The table alone, in each form, and the PDF sheet from each spreadsheet.
const char* const kTableForms[] = {"csv", "ods", "xlsx"};
const char* const kSheetFromOds = "Sheet500/pdf_from_ods";
const char* const kSheetFromXlsx = "Sheet500/pdf_from_xlsx";

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void ReadTable(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        try {
            const TSheetSource source = ReadSheetSource(bytes, "panel", "");
            if (source.Rows.size() != static_cast<std::size_t>(kScales)) {
                state.SkipWithError("the table does not hold the 500 rows");
                return;
            }
            benchmark::DoNotOptimize(source.Rows.data());
        } catch (const Exception& failure) {
            state.SkipWithError(failure.Message().c_str());
            return;
        }
    }
}
const char* const kSingleProcess = "Process/single_scale_pdf";

// 500 rows, each its own scale: every angle, track, markings, end stops and ring size differ from
// the row's neighbours, so nothing is drawn once for several rows.
std::string PanelTable() {
    std::string table = "caption,angle,min,max,nominal,markings,limits,ring_diameter\n";
    for (int i = 0; i < kScales; ++i) {
        table += "Knob " + std::to_string(i + 1) + "," + std::to_string(200 + i % 100) + "," +
                 std::to_string(i) + "," + std::to_string(20000 + i) + "," +
                 std::to_string(19000 + i) + "," + (i % 2 == 0 ? "Hz" : "RPM") + "," +
                 (i % 3 == 0 ? "no" : "yes") + "," + std::to_string(20 + i % 15) + "mm\n";
    }
    return table;
}

TSheetExport Sheet(const TSheetCase& c) {
    TSheetExport sheet;
    sheet.TablePath = "panel.csv";
    sheet.Format = c.Format;
    sheet.TextAsPaths = c.TextAsPaths;
    if (c.Format == TExportFormat::Svg) {
        // One page holds them all: 3 x 3 m.
        sheet.Page = {3000 * kPointsPerMillimetre, 3000 * kPointsPerMillimetre};
    }
    return sheet;
}

// The table read, every scale converted, computed and drawn, laid out and the file made in
// memory: all the program does but starting and writing the bytes to disk.
void SheetInProcess(benchmark::State& state, const TSheetCase& c, const std::string& table) {
    const TSheetExport sheet = Sheet(c);
    double bytes = 0;
    for (auto _ : state) {
        try {
            const std::string file = RenderSheet(sheet, table);
            benchmark::DoNotOptimize(file.data());
            bytes = static_cast<double>(file.size());
        } catch (const Exception& failure) {
            state.SkipWithError(failure.Message().c_str());
            return;
        }
    }
    state.counters["scales_per_s"] =
        benchmark::Counter(kScales, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_MiB"] = bytes / (1 << 20);
}

// The whole program, start to end, as a user runs it.
void Process(benchmark::State& state, const std::vector<std::string>& command) {
    for (auto _ : state) {
        const TChildRun run = RunChild(command);
        if (!run.Error.empty()) {
            state.SkipWithError(run.Error.c_str());
            return;
        }
    }
}

void PrintSummary(const TSummaryReporter& report) {
    std::printf("\nA sheet of %d different scales in one process (medians)\n", kScales);
    std::printf("%-28s %10s %12s\n", "", "sheet", "scales/s");
    for (const TSheetCase& c : kSheets) {
        const auto seconds = report.Seconds(c.Name);
        const auto perSecond = report.Counter(c.Name, "scales_per_s");
        if (seconds && perSecond) {
            std::printf("%-28s %7.0f ms %12.0f\n", c.Name, *seconds * 1e3, *perSecond);
        }
    }
    const auto pdf = report.Seconds("Sheet500/pdf");
    for (const char* name : {kSheetFromOds, kSheetFromXlsx}) {
        if (const auto seconds = report.Seconds(name)) {
            std::printf("%-28s %7.0f ms\n", name, *seconds * 1e3);
        }
    }
    std::printf("\nReading the %d-row table alone (medians)\n", kScales);
    for (const char* form : kTableForms) {
        const std::string name = std::string("Table500/") + form;
        if (const auto seconds = report.Seconds(name); seconds && pdf) {
            std::printf("%-28s %7.2f ms, %.1f %% of the PDF sheet's time\n", name.c_str(),
                        *seconds * 1e3, 100 * *seconds / *pdf);
        }
    }
    const auto sheet = report.Seconds(kSheetProcess);
    const auto single = report.Seconds(kSingleProcess);
    if (sheet && single) {
        std::printf("\nknobscale-export, start to end: the %d-scale PDF sheet %.0f ms; one scale's "
                    "PDF %.1f ms,\nso %d single runs %.1f s: the sheet is %.0f x faster a scale\n",
                    kScales, *sheet * 1e3, *single * 1e3, kScales, *single * kScales,
                    *single * kScales / *sheet);
    }
}

} // namespace

int main(int argc, char** argv) {
    ChooseHeadlessQtUnlessSet();
    const TPrivateRuntimeDir runtimeDir;
    std::vector<char*> arguments = ArgumentsWithInterleaving(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    const THeadlessApplication application("bench_sheet");

    // The programs' files go to a folder of their own, removed at the end.
    std::string folder = "/tmp/knobscale-bench-sheet-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("bench_sheet: no folder for the files");
        return 1;
    }
    const std::string table = PanelTable();
    const std::string tablePath = folder + "/panel.csv";
    std::ofstream(tablePath, std::ios::binary) << table;

    for (const TSheetCase& c : kSheets) {
        benchmark::RegisterBenchmark(c.Name, SheetInProcess, c, table)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    const std::string tables = KNOBSCALE_BENCH_TABLES;
    const std::string forms[] = {table, ReadFile(tables + "/panel500.ods"),
                                 ReadFile(tables + "/panel500.xlsx")};
    for (std::size_t k = 0; k < std::size(kTableForms); ++k) {
        benchmark::RegisterBenchmark((std::string("Table500/") + kTableForms[k]).c_str(), ReadTable,
                                     forms[k])
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark(kSheetFromOds, SheetInProcess, kSheets[0], forms[1])
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(kSheetFromXlsx, SheetInProcess, kSheets[0], forms[2])
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(kSheetProcess, Process,
                                 std::vector<std::string>{KNOBSCALE_EXPORT_PROGRAM, "--sheet",
                                                          tablePath, "-o", folder + "/sheet.pdf"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        kSingleProcess, Process,
        std::vector<std::string>{KNOBSCALE_EXPORT_PROGRAM, "-o", folder + "/single.pdf"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    TSummaryReporter reporter(PrintSummary);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* file : {"/panel.csv", "/sheet.pdf", "/single.pdf"}) {
        unlink((folder + file).c_str());
    }
    rmdir(folder.c_str());
    return 0;
}
