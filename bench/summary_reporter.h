// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The console report, followed by a few lines that set one figure beside another. A figure is the
// median of the repetitions where there are several, so one slow repetition on a busy machine does
// not move a ratio.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    using TSummary = std::function<void(const TSummaryReporter&)>;

    explicit TSummaryReporter(TSummary summary) : summary_(std::move(summary)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            TFigures& figures = figures_[run.run_name.function_name];
            if (run.run_type == Run::RT_Iteration) {
                figures.Seconds.push_back(run.GetAdjustedRealTime() /
                                          benchmark::GetTimeUnitMultiplier(run.time_unit));
                for (const auto& [name, counter] : run.counters) {
                    figures.Counters[name].push_back(counter.value);
                }
            } else if (run.aggregate_name == "median") {
                figures.MedianSeconds =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                for (const auto& [name, counter] : run.counters) {
                    figures.MedianCounters[name] = counter.value;
                }
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::fflush(stdout);
        summary_(*this);
        std::fflush(stdout);
    }

    // The wall time of one iteration of `benchmark`, if it ran without an error.
    std::optional<double> Seconds(const std::string& benchmark) const {
        const auto found = figures_.find(benchmark);
        if (found == figures_.end()) {
            return std::nullopt;
        }
        if (found->second.MedianSeconds) {
            return found->second.MedianSeconds;
        }
        return Median(found->second.Seconds);
    }

    std::optional<double> Counter(const std::string& benchmark, const std::string& counter) const {
        const auto found = figures_.find(benchmark);
        if (found == figures_.end()) {
            return std::nullopt;
        }
        const auto median = found->second.MedianCounters.find(counter);
        if (median != found->second.MedianCounters.end()) {
            return median->second;
        }
        const auto values = found->second.Counters.find(counter);
        if (values == found->second.Counters.end()) {
            return std::nullopt;
        }
        return Median(values->second);
    }

private:
    struct TFigures {
        std::vector<double> Seconds;
        std::map<std::string, std::vector<double>> Counters;
        std::optional<double> MedianSeconds;
        std::map<std::string, double> MedianCounters;
    };

    static std::optional<double> Median(std::vector<double> values) {
        if (values.empty()) {
            return std::nullopt;
        }
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

    TSummary summary_;
    std::map<std::string, TFigures> figures_;
};

// Google Benchmark's own command line, with the repetitions of every benchmark shuffled among
// each other unless the caller says otherwise: a figure and the one it is compared with are then
// taken in the same minutes, and a machine that slows down for a while slows both.
inline std::vector<char*> ArgumentsWithInterleaving(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleave);
    arguments.push_back(nullptr);
    return arguments;
}
