// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the starting corpora of the fuzz targets from the cases of the unit tests: every entry
// text of the conversion table, and the scales with known coordinates and the failures.

#include <cfloat>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/scale/conversion_cases.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

namespace fs = std::filesystem;

// The position in this list becomes the number in the file name, so a case inserted in the middle
// of the table renumbers the seeds after it.
std::vector<FuzzInput::NumberInput> NumberSeeds() {
    std::vector<FuzzInput::NumberInput> seeds;
    for (const ConversionCase& c : kConversionCases) {
        // The separator goes first and the text second.
        seeds.push_back({c.Separator, c.Text});
    }
    // The number target checks an empty separator as if it were ".".
    seeds.push_back({"", "22030"}); // no separator given: the default one
    return seeds;
}

// Every seed gets the same four extents here, so seeds differ only in size and parameters unless
// the caller replaces the extents afterwards.
FuzzInput::ComputeInput Scale(int width, int height, TScaleParameters parameters) {
    FuzzInput::ComputeInput input;
    input.Width = width;
    input.Height = height;
    input.Parameters = std::move(parameters);
    input.Extents = {{{6, 13}, {12, 13}, {18, 13}, {0, 0}}};
    return input;
}

std::vector<FuzzInput::ComputeInput> ComputeSeeds() {
    // These are the main window's start-up values: angle 280, minimum 12, maximum 22030, nominal
    // 22000, first marking "Hz", limits drawn.
    const TScaleParameters hz{280, 12, 22030, 22000, 0, "Hz", true};
    const TScaleParameters rpm{280, 12, 22030, 22000, 1, "RPM", false};
    // Besides ordinary scales, the list holds extreme sizes, a reversed range (22030 to 12) and
    // floats near the largest single, about 3.4e38. Two seeds have minimum and maximum both 5:
    // with angle 280 that is a division by zero, with angle 0 it is zero by zero, which the window
    // reports as a different failure.
    std::vector<FuzzInput::ComputeInput> seeds = {
        Scale(417, 281, hz),
        Scale(361, 329, rpm),
        Scale(400, 280, {180, 0, 1, 1, 0, "Hz", false}),
        Scale(361, 329, {280, 22030, 12, 22000, 0, "Hz", true}),
        Scale(20, 20, hz),
        Scale(400, 280, {0, 12, 22030, 22000, 0, "Hz", true}),
        Scale(INT_MAX, INT_MAX, hz),
        Scale(INT_MIN, INT_MIN, hz),
        Scale(-46, 10, hz),
        Scale(417, 281, {280, 5, 5, 10, 0, "Hz", true}),
        Scale(417, 281, {0, 5, 5, 10, 0, "Hz", true}),
        Scale(417, 281, {3e38f, 5, 5, 1e38f, 0, "Hz", true}),
        Scale(417, 281, {3e38f, 1, 2, 0, 0, "Hz", true}),
        Scale(417, 281, {3e38f, 0, 1, 10, 0, "Hz", false}),
        Scale(417, 281, {1.1e18f, 0, 1, 0, 0, "Hz", true}),
        Scale(417, 281, {1, 0, 1, 5e18f, 0, "Hz", false}),
        Scale(417, 281, {FLT_MAX, -FLT_MAX, FLT_MAX, FLT_TRUE_MIN, 7, "", true}),
    };
    // Size and parameters stay ordinary, so the extents alone are extreme in this seed.
    FuzzInput::ComputeInput wide = Scale(417, 281, hz);
    wide.Extents = {{{INT_MAX, INT_MAX}, {0, INT_MAX}, {INT_MAX, 0}, {1, 1}}};
    seeds.push_back(wide);
    return seeds;
}

bool WriteAll(const fs::path& folder, const std::vector<std::string>& seeds) {
    std::error_code error;
    // The error_code overload does not throw; a folder that could not be made shows up below, when
    // the first file fails to open.
    fs::create_directories(folder, error);
    for (std::size_t k = 0; k < seeds.size(); ++k) {
        // Binary mode keeps the encoded bytes unchanged, and a seed of the same name is
        // overwritten.
        std::ofstream out(folder / ("seed-" + std::to_string(k)), std::ios::binary);
        out << seeds[k];
        if (!out) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write in %s\n", folder.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<std::string> numbers;
    for (const FuzzInput::NumberInput& seed : NumberSeeds()) {
        // The target decodes its raw input with DecodeNumber, so a seed is stored encoded, not as
        // plain text.
        numbers.push_back(FuzzInput::EncodeNumber(seed));
    }
    std::vector<std::string> scales;
    for (const FuzzInput::ComputeInput& seed : ComputeSeeds()) {
        scales.push_back(FuzzInput::EncodeCompute(seed));
    }
    // If the first corpus fails, the second is not attempted; a failed write exits with 1, wrong
    // usage with 2.
    return WriteAll(root / "scale_number", numbers) && WriteAll(root / "compute_scale", scales) ? 0
                                                                                                : 1;
}
