// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A scale of another kind against the Hz scale, computed and drawn the way every picture is: the
// entries converted, the marks placed and painted on a new raster of the window's outer size. The
// custom scale is to cost no more than 1.2 times the Hz scale.

#include <cstdlib>

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "rendering/picture_area.h"
#include "rendering/scale_redraw.h"

namespace {

TScaleEntries HzEntries() {
    return {"280", "12", "22030", "22000", 0, "Hz", true, false, {}};
}

// The Hz scale's own ticks as a custom scale: 10 numbered marks and 81 between them.
TScaleEntries HzAsCustom() {
    TScaleEntries entries = HzEntries();
    entries.Custom = true;
    entries.CustomScale.Readings = "1:10";
    entries.CustomScale.Labels = "1,2,3,4,5,6,7,8,9,10";
    entries.CustomScale.Minor = "9";
    return entries;
}

// An RC oscillator's dial, its marks chosen by the program, four between each two.
TScaleEntries RcOscillator() {
    TScaleEntries entries = HzEntries();
    entries.Custom = true;
    entries.CustomScale.Law = "reciprocal";
    entries.CustomScale.Readings = "10k:100";
    entries.CustomScale.Minor = "4";
    return entries;
}

void Redraw(benchmark::State& state, const TScaleEntries& entries) {
    constexpr int kWidth = 417;
    constexpr int kHeight = 281;
    for (auto _ : state) {
        auto raster = RedrawScale(kWidth, kHeight, entries,
                                  {kWidth + kPictureAreaMarginX, kHeight + kPictureAreaMarginY},
                                  {0, 0, kWidth, kHeight});
        benchmark::DoNotOptimize(raster.get());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    QGuiApplication application(argc, argv);
    const TScaleEntries hz = HzEntries();
    const TScaleEntries hzAsCustom = HzAsCustom();
    const TScaleEntries rc = RcOscillator();
    benchmark::RegisterBenchmark("ScaleRedraw/hz", Redraw, hz)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ScaleRedraw/custom_hz_ticks", Redraw, hzAsCustom)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ScaleRedraw/custom_rc_oscillator", Redraw, rc)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
