// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's redraw beside the least any redraw costs: a new white raster of the same size, and
// the arithmetic of the scale (ComputeScale); and the window dragged larger, one redraw per size
// the system reports.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QSize>
#include <QWindow>
#include <benchmark/benchmark.h>

#include "bench/resize_drag.h"
#include "bench/summary_reporter.h"
#include "main_window/Unit1.h"
#include "main_window/window_program.h"
#include "paint/bitmap.h"
#include "widgets/application.h"
#include "rendering/picture_area.h"
#include "scale/scale_geometry.h"
#include "tests/support/private_runtime_dir.h"

namespace {

struct TOuterSize {
    int Width, Height;
    std::string Name;
};

const std::vector<TOuterSize> kSizes = {
    {527, 403, "527x403"}, // the window as it opens
    {1920, 1080, "1920x1080"},
    {3840, 2160, "3840x2160"},
};

// A failure shown by the window while a benchmark drives it; the benchmark then reports an error
// instead of a figure for work that was not done.
std::string g_windowError;

bool WindowFailed(benchmark::State& state) {
    if (g_windowError.empty()) {
        return false;
    }
    state.SkipWithError(g_windowError.c_str());
    return true;
}

// The floor: a new white raster of the size a redraw makes, taken and held as the picture area
// holds its picture, so the previous one is let go only once the next one exists; its memory then
// comes and goes as a redraw's does. Returns the seconds it took.
double WhiteRaster(int width, int height, QImage& taken) {
    const auto start = std::chrono::steady_clock::now();
    TBitmap raster;
    raster.SetHeight(height);
    raster.SetWidth(width);
    taken = raster.Image();
    benchmark::DoNotOptimize(taken.constBits());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The scale's elements for the window's entries as they stand, the drawing area of the outer size
// `width` x `height`: the computation a redraw cannot do without. Texts are measured as 6 x 13
// pixels a character at no cost, so only the arithmetic is timed. Returns the seconds it took.
double ComputeElements(int width, int height) {
    TScaleParameters parameters{};
    parameters.PotAngle = ConvertScaleNumber(MainForm->PotAngleEdit->Text());
    parameters.PotMinRes = ConvertScaleNumber(MainForm->PotMinResEdit->Text());
    parameters.PotMaxRes = ConvertScaleNumber(MainForm->PotMaxResEdit->Text());
    parameters.PotNomRes = ConvertScaleNumber(MainForm->PotNomResEdit->Text());
    parameters.MarkingsIndex = MainForm->Markings->ItemIndex();
    parameters.MarkingsCaption = MainForm->Markings->SelectedItemText();
    parameters.MechLimits = MainForm->MechLimitsCheck->Checked();
    const TTextMeasure measure = [](const std::string& text) {
        return TTextExtent{static_cast<int>(text.size()) * 6, 13};
    };
    const auto start = std::chrono::steady_clock::now();
    const std::vector<TScaleElement> elements = ComputeScale(
        width - kPictureAreaMarginX, height - kPictureAreaMarginY, parameters, measure);
    benchmark::DoNotOptimize(elements.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One redraw for the picture area's size, the raster of the window's outer size handed over. The
// floors are taken right after each redraw, so they meet the same machine and the ratios hold
// while a busy machine's speed changes. The time reported is the redraw's.
void WindowRedraw(benchmark::State& state, int width, int height) {
    if (!ResizeOuter(QSize(width, height))) {
        state.SkipWithError("the window did not take the wanted outer size");
        return;
    }
    MainForm->MarkingsClick(nullptr);
    if (MainForm->Image->Picture().size() != QSize(width, height)) {
        state.SkipWithError("the picture is not the raster of the window's outer size");
        return;
    }
    QImage taken;
    double redraws = 0;
    double floors = 0;
    double computes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        MainForm->MarkingsClick(nullptr);
        const double redraw =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(redraw);
        redraws += redraw;
        floors += WhiteRaster(width, height, taken);
        computes += ComputeElements(width, height);
    }
    if (WindowFailed(state)) {
        return;
    }
    state.counters["floor_ms"] =
        benchmark::Counter(floors * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = benchmark::Counter(floors > 0 ? redraws / floors : 0);
    state.counters["compute_ms"] =
        benchmark::Counter(computes * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["x_floor_compute"] =
        benchmark::Counter(floors + computes > 0 ? redraws / (floors + computes) : 0);
}

// A drag after an earlier one: the memory of the earlier drag's rasters is there to be used again.
// The first drag after start-up is measured in a new process (bench_startup).
void ResizeDragAgain(benchmark::State& state) {
    const std::vector<QSize> sizes = DragSizes();
    long redraws = 0;
    MainForm->SetRedrawObserver([&redraws](int, int) { ++redraws; });
    bool sized = ResizeOuter(kDragFrom);
    for (const QSize& size : sizes) {
        sized = ResizeOuter(size) && sized;
    }
    long counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sized = ResizeOuter(kDragFrom) && sized;
        const long before = redraws;
        state.ResumeTiming();
        for (const QSize& size : sizes) {
            sized = ResizeOuter(size) && sized;
        }
        counted += redraws - before;
    }
    MainForm->SetRedrawObserver(nullptr);
    if (WindowFailed(state)) {
        return;
    }
    if (!sized) {
        state.SkipWithError("the window did not take every size of the drag");
        return;
    }
    state.counters["redraws_per_drag"] =
        benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kAvgIterations);
    state.counters["redraws_per_s"] =
        benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kIsRate);
}

void PrintSummary(const TSummaryReporter& report) {
    std::printf("\nRedraw beside a new white raster of the window's outer size and beside that "
                "raster plus ComputeScale (medians)\n");
    std::printf("%-12s %12s %14s %8s %14s %16s\n", "outer size", "redraw", "white raster", "ratio",
                "ComputeScale", "ratio to both");
    for (const TOuterSize& size : kSizes) {
        const std::string name = "WindowRedraw/" + size.Name;
        const auto redraw = report.Seconds(name);
        const auto floor = report.Counter(name, "floor_ms");
        const auto ratio = report.Counter(name, "x_floor");
        const auto compute = report.Counter(name, "compute_ms");
        const auto ratioToBoth = report.Counter(name, "x_floor_compute");
        if (!redraw || !floor || !ratio || !compute || !ratioToBoth) {
            std::printf("%-12s %12s\n", size.Name.c_str(), "(no figure)");
            continue;
        }
        std::printf("%-12s %9.3f ms %11.3f ms %7.2fx %11.3f ms %15.2fx\n", size.Name.c_str(),
                    *redraw * 1e3, *floor, *ratio, *compute, *ratioToBoth);
    }
    const auto perSecond = report.Counter("ResizeDrag/again", "redraws_per_s");
    const auto perDrag = report.Counter("ResizeDrag/again", "redraws_per_drag");
    if (perSecond && perDrag) {
        std::printf(
            "\nResize drag %dx%d to %dx%d in %d events, after a first one: %.0f redraws, %.0f/s\n",
            kDragFrom.width(), kDragFrom.height(), kDragTo.width(), kDragTo.height(), kDragEvents,
            *perDrag, *perSecond);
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

    TApplication application(count, arguments.data());
    Application->SetErrorPresenter([](const QString& title, const QString& text) {
        g_windowError = (title + QStringLiteral(": ") + text).toStdString();
        std::fprintf(stderr, "%s\n", g_windowError.c_str());
    });
    StartMainWindow(application);
    MainForm->show();
    // Shown as a user sees it before anything is measured: exposed, and painted once.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!MainForm->windowHandle()->isExposed() && std::chrono::steady_clock::now() < giveUp) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QApplication::processEvents();
    if (!MainForm->windowHandle()->isExposed()) {
        std::fprintf(stderr, "bench_window: the window was never shown\n");
        return 1;
    }

    for (const TOuterSize& size : kSizes) {
        benchmark::RegisterBenchmark(("WindowRedraw/" + size.Name).c_str(), WindowRedraw,
                                     size.Width, size.Height)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
    benchmark::RegisterBenchmark("ResizeDrag/again", ResizeDragAgain)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    TSummaryReporter reporter(PrintSummary);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
