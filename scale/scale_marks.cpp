// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scale/scale_marks.h"

namespace {

constexpr long double kQuarterTurn = 90;

// A tick's value in tenths of the unit: Hz from 1 by a tenth, RPM from 6 by six tenths.
long double TickReading(int tick, int markingsIndex) {
    const long double tenths = markingsIndex == 0 ? tick + 10 : 6 * (tick + 10);
    return tenths / 10;
}

} // namespace

std::vector<TScaleMark> ComputeScaleMarks(const TScaleParameters& p) {
    const TScaleSweep angles = ComputeScaleSweep(p);
    std::vector<TScaleMark> marks;
    marks.reserve(2 + kScaleTickCount);
    if (p.MechLimits) {
        // The ticks read 1 + 9 R / nominal (RPM six times that): the ends of the travel read the
        // minimum's and the maximum's.
        const long double unit = p.MarkingsIndex == 0 ? 1 : 6;
        const long double half = static_cast<long double>(p.PotAngle) / 2;
        const long double nominal = p.PotNomRes;
        for (const auto& [angle, resistance] :
             {std::pair{-half, static_cast<long double>(p.PotMinRes)},
              std::pair{half, static_cast<long double>(p.PotMaxRes)}}) {
            const long double reading = unit * (1 + 9 * resistance / nominal);
            marks.push_back({angle, reading, {}, TMarkKind::Stop});
        }
    }
    for (int i = 0; i < kScaleTickCount; ++i) {
        const bool major = i % 10 == 0;
        const long double reading = TickReading(i, p.MarkingsIndex);
        const long double angle =
            static_cast<long double>(ScaleTickDegrees(angles, i)) + kQuarterTurn;
        std::string label;
        if (major) {
            label = std::to_string(p.MarkingsIndex == 0 ? (i + 10) / 10 : ((i + 10) * 6) / 10);
        }
        marks.push_back(
            {angle, reading, std::move(label), major ? TMarkKind::Major : TMarkKind::Minor});
    }
    return marks;
}
