// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The arithmetic of one scale, apart from any painting.

#include <string>

#include <benchmark/benchmark.h>

#include "scale/scale_geometry.h"

namespace {

// Stands in for a real font so that no text measuring is timed: "22000" counts as 30 x 13 pixels.
TTextExtent FixedMeasure(const std::string& text) {
    return {static_cast<int>(text.size()) * 6, 13};
}

void BM_ComputeScale_DefaultEntries(benchmark::State& state) {
    const TScaleParameters parameters{280, 12, 22030, 22000, 0, "Hz", true};
    // Wrapped once, outside the loop, so that building the function object is not part of the
    // figure.
    const TTextMeasure measure = FixedMeasure;
    for (auto _ : state) {
        std::vector<TScaleElement> elements = ComputeScale(361, 329, parameters, measure);
        benchmark::DoNotOptimize(elements.data());
    }
}
BENCHMARK(BM_ComputeScale_DefaultEntries);

void BM_ConvertScaleNumber_Short(benchmark::State& state) {
    const std::string text = "22030";
    const std::string separator = ".";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertScaleNumber(text, separator));
    }
}
BENCHMARK(BM_ConvertScaleNumber_Short);

// Same text as the short case but with the separator left out, so the gap between the two figures
// is the cost of the call finding its own.
void BM_ConvertScaleNumber_LocaleSeparator(benchmark::State& state) {
    const std::string text = "22030";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertScaleNumber(text));
    }
}
BENCHMARK(BM_ConvertScaleNumber_LocaleSeparator);

void BM_ConvertScaleNumber_OneMegabyte(benchmark::State& state) {
    // 1,048,576 leading zeros before the five digits make a text of 1,048,581 characters, built
    // before timing starts.
    const std::string text = std::string(1 << 20, '0') + "22030";
    const std::string separator = ".";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertScaleNumber(text, separator));
    }
    // Set after the loop, when the iteration count is final, to report throughput beside the time.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ConvertScaleNumber_OneMegabyte)->Unit(benchmark::kMillisecond);

} // namespace
