// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The HPGL plot read back instruction by instruction: pen moves only, at 40 units to the
// millimetre with y turned up, a circle as a polygon that keeps to the circle, a pen a job.

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/hpgl_document.h"

namespace {

struct TInstruction {
    std::string Name;
    std::vector<long> Numbers;
};

std::vector<TInstruction> Instructions(const std::string& plot) {
    std::vector<TInstruction> instructions;
    static const std::regex kInstruction(R"(([A-Z]{2})([-0-9,]*);\n?)");
    std::size_t at = 0;
    for (std::sregex_iterator it(plot.begin(), plot.end(), kInstruction), end; it != end; ++it) {
        EXPECT_EQ(static_cast<std::size_t>(it->position()), at) << "not an instruction at " << at;
        at = static_cast<std::size_t>(it->position() + it->length());
        TInstruction instruction{(*it)[1], {}};
        const std::string numbers = (*it)[2];
        for (std::size_t from = 0; from < numbers.size();) {
            const std::size_t comma = std::min(numbers.find(',', from), numbers.size());
            instruction.Numbers.push_back(std::stol(numbers.substr(from, comma - from)));
            from = comma + 1;
        }
        instructions.push_back(instruction);
    }
    EXPECT_EQ(at, plot.size()) << "the plot does not end in whole instructions";
    return instructions;
}

// A pen-up move and the pen-down run after it, as the points the pen visits.
struct TStroke {
    int Pen;
    std::vector<std::pair<long, long>> Points;
};

std::vector<TStroke> Strokes(const std::vector<TInstruction>& instructions) {
    std::vector<TStroke> strokes;
    int pen = 0;
    for (const TInstruction& i : instructions) {
        if (i.Name == "SP") {
            pen = static_cast<int>(i.Numbers.at(0));
        } else if (i.Name == "PU" && i.Numbers.size() == 2) {
            strokes.push_back({pen, {{i.Numbers[0], i.Numbers[1]}}});
        } else if (i.Name == "PD") {
            EXPECT_FALSE(strokes.empty());
            EXPECT_EQ(i.Numbers.size() % 2, 0u);
            for (std::size_t k = 0; k + 1 < i.Numbers.size(); k += 2) {
                strokes.back().Points.emplace_back(i.Numbers[k], i.Numbers[k + 1]);
            }
        }
    }
    return strokes;
}

TMachineDrawing Drawing() {
    TMachineDrawing d;
    d.Width = 100;
    d.Height = 80;
    d.Circles = {{TMachineJob::Engrave, {50, 40}, 15, 0.25}, {TMachineJob::Cut, {50, 40}, 0.5, 0}};
    d.Paths = {{TMachineJob::Engrave, {{50, 25}, {50, 22.5}}, false, 0.25},
               {TMachineJob::Mark, {{1, 1}, {5, 1}, {5, 5}}, true, 0},
               {TMachineJob::Engrave, {{7, 7}}, false, 0.25}};
    return d;
}

TEST(HpglDocument, IsPenMovesOnlyBetweenInitialisingAndParking) {
    const std::vector<TInstruction> plot = Instructions(HpglDocument(Drawing()));
    ASSERT_GE(plot.size(), 3u);
    EXPECT_EQ(plot[0].Name, "IN");
    EXPECT_EQ(plot[1].Name, "SP");
    EXPECT_EQ(plot[1].Numbers, std::vector<long>{1});
    EXPECT_EQ(plot[plot.size() - 2].Name, "PU");
    EXPECT_TRUE(plot[plot.size() - 2].Numbers.empty());
    EXPECT_EQ(plot.back().Name, "SP");
    EXPECT_EQ(plot.back().Numbers, std::vector<long>{0});
    for (const TInstruction& i : plot) {
        EXPECT_TRUE(i.Name == "IN" || i.Name == "SP" || i.Name == "PU" || i.Name == "PD") << i.Name;
    }
}

TEST(HpglDocument, PlacesLinesAtFortyUnitsAMillimetreWithYUp) {
    const std::vector<TStroke> strokes = Strokes(Instructions(HpglDocument(Drawing())));
    ASSERT_EQ(strokes.size(), 4u); // the one-point path draws nothing
    using P = std::vector<std::pair<long, long>>;
    EXPECT_EQ(strokes[2].Pen, 1);
    EXPECT_EQ(strokes[2].Points, (P{{2000, 2200}, {2000, 2300}}));
    // A closed path returns to its start.
    EXPECT_EQ(strokes[3].Pen, 3);
    EXPECT_EQ(strokes[3].Points, (P{{40, 3160}, {200, 3160}, {200, 3000}, {40, 3160}}));
}

TEST(HpglDocument, DrawsACircleAsAClosedPolygonOnTheCircle) {
    const std::vector<TStroke> strokes = Strokes(Instructions(HpglDocument(Drawing())));
    ASSERT_GE(strokes.size(), 2u);
    const struct {
        int Pen;
        double Radius; // plotter units
    } circles[] = {{1, 600}, {2, 20}};
    for (std::size_t c = 0; c < 2; ++c) {
        const TStroke& ring = strokes[c];
        EXPECT_EQ(ring.Pen, circles[c].Pen);
        ASSERT_GE(ring.Points.size(), 17u);
        EXPECT_EQ((ring.Points.size() - 1) % 4, 0u);
        EXPECT_EQ(ring.Points.front(), ring.Points.back());
        double widest = 0, tallest = 0;
        for (std::size_t k = 0; k + 1 < ring.Points.size(); ++k) {
            const auto [x, y] = ring.Points[k];
            // Each corner on the circle, to the unit it is rounded to.
            EXPECT_NEAR(std::hypot(x - 2000.0, y - 1600.0), circles[c].Radius, 0.71);
            const auto [nx, ny] = ring.Points[k + 1];
            // Between corners, the chord keeps within half a unit or so of the circle.
            const double mid = std::hypot((x + nx) / 2.0 - 2000, (y + ny) / 2.0 - 1600);
            EXPECT_GT(mid, circles[c].Radius - 1.3);
            widest = std::max(widest, std::abs(x - 2000.0));
            tallest = std::max(tallest, std::abs(y - 1600.0));
        }
        // The polygon reaches the circle's extremes across and up.
        EXPECT_DOUBLE_EQ(widest, circles[c].Radius);
        EXPECT_DOUBLE_EQ(tallest, circles[c].Radius);
    }
}

} // namespace
