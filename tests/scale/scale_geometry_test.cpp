// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Scales with known coordinates, reproduced to the pixel, and the failures in their order.

#include <cfenv>
#include <climits>
#include <cmath>
#include <iterator>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "scale/extended_arithmetic.h"
#include "scale/scale_geometry.h"
#include "tests/scale/test_measures.h"

namespace {

// Checks the knob scale's geometry against fixed expectations: whole pixels, exact
// single-precision sweeps, drawing order and reported failures. Most tests take a parameter set
// from the small builders, compute its flat element list with a fixed text measure, sort that list
// by role and compare end points. The sorting relies on the drawing order that one test checks as
// a string of kinds. Other tests go below the elements, to the layout, the sweep and the
// truncation that turns coordinates into integers. The last groups compare whole results as text
// to show that no computation affects the next, and check which failure is raised first and how
// many labels were measured by then.
struct Pt {
    int X, Y;
    bool operator==(const Pt&) const = default;
};

// GoogleTest prints a value through its stream operator, so a failed comparison shows coordinates
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Pt& p) {
    return os << "(" << p.X << ", " << p.Y << ")";
}

// The values are PotAngle, PotMinRes, PotMaxRes, PotNomRes, MarkingsIndex, MarkingsCaption and
// MechLimits. The aggregate is filled by position, so a change to the field order silently changes
// each such list here.
TScaleParameters Defaults() {
    return {280, 12, 22030, 22000, 0, "Hz", true};
}
// Takes its argument by value and returns the changed copy, so variants can be nested, as in
// NoLimits(Rpm(Defaults())), without touching a shared set.
TScaleParameters Rpm(TScaleParameters p) {
    p.MarkingsIndex = 1;
    p.MarkingsCaption = "RPM";
    return p;
}
TScaleParameters NoLimits(TScaleParameters p) {
    p.MechLimits = false;
    return p;
}

// The scale taken apart by role, following the drawing order.
struct Scale {
    std::vector<TScaleElement> Circles, EndStops, Ticks, Labels, Fan;
    TScaleElement Caption;
    std::size_t Count = 0;
};

// Sorts by kind and pen width, and by position where those two do not tell roles apart. The list
// must hold at least one label, because the last one is taken off as the caption.
Scale Split(const std::vector<TScaleElement>& elements) {
    Scale s;
    // Counted before sorting, so the total includes the caption: 2 circles, 2 end stops, 91 ticks,
    // 10 labels, 10 fan lines and 1 caption make 116, or 114 without end stops.
    s.Count = elements.size();
    for (const TScaleElement& e : elements) {
        if (e.Kind == ekCircle) {
            // Pen width 2 is the only thing that separates an end stop from a tick here, as both
            // are lines. An end stop of another width would be counted as a tick and push the last
            // ticks into the fan.
            s.Circles.push_back(e);
        } else if (e.Kind == ekLine && e.PenWidth == 2) {
            s.EndStops.push_back(e);
        } else if (e.Kind == ekLine) {
            (s.Ticks.size() < 91 ? s.Ticks : s.Fan).push_back(e);
        } else {
            s.Labels.push_back(e);
        }
    }
    // The caption is a label like the numbers and is known only by being drawn last; it is removed
    // so that Labels holds just the numbers.
    s.Caption = s.Labels.back();
    s.Labels.pop_back();
    return s;
}

Scale Compute(int w, int h, const TScaleParameters& p) {
    return Split(ComputeScale(w, h, p, SixByThirteen));
}

Pt From(const TScaleElement& e) {
    return {e.X1, e.Y1};
}
Pt To(const TScaleElement& e) {
    return {e.X2, e.Y2};
}
std::vector<Pt> Positions(const std::vector<TScaleElement>& labels) {
    std::vector<Pt> out;
    for (const TScaleElement& e : labels) {
        out.push_back(From(e));
    }
    return out;
}

TEST(ScaleGeometry, DefaultHzScaleAt417x281HasItsKnownCoordinates) {
    // The expected values are integer quotients: 417 / 4 = 104, 281 / 2 = 140, 3 x 417 / 4 = 312
    // and 417 / 5 = 83.
    const TScaleLayout layout = ComputeScaleLayout(417, 281);
    EXPECT_EQ(layout.CenterX, 104);
    EXPECT_EQ(layout.CenterY, 140);
    EXPECT_EQ(layout.FanX, 312);
    EXPECT_EQ(layout.FanY, 140);
    EXPECT_EQ(layout.Radius, 83);

    // The sweep is 280 x 22000 / (22030 - 12) = 279.7711 degrees. The start is -90 - 280 / 2 - 280
    // x 12 / 22018 = -230.1526, where -90 points straight up. Both are compared exactly, so the
    // rounding to single precision is tested too.
    const TScaleSweep sweep = ComputeScaleSweep(Defaults());
    EXPECT_EQ(sweep.Start, -230.1526031494140625f);
    EXPECT_EQ(sweep.Sweep, 279.771087646484375f);

    const Scale s = Compute(417, 281, Defaults());
    EXPECT_EQ(s.Count, 116u);
    ASSERT_EQ(s.Circles.size(), 2u);
    // The outer circle is given by its box, 104 - 83 = 21 to 104 + 83 = 187; the inner one is 5
    // pixels smaller in radius, 104 - 78 = 26.
    EXPECT_EQ(From(s.Circles[0]), (Pt{21, 57}));
    EXPECT_EQ(To(s.Circles[0]), (Pt{187, 223}));
    EXPECT_EQ(From(s.Circles[1]), (Pt{26, 62}));
    EXPECT_EQ(To(s.Circles[1]), (Pt{182, 218}));

    ASSERT_EQ(s.EndStops.size(), 2u);
    // End stops run from the centre to 10 pixels past the radius: at -230 degrees, 104 - 93 x
    // 0.6428 = 44.2 and 140 + 93 x 0.7660 = 211.2.
    EXPECT_EQ(From(s.EndStops[0]), (Pt{104, 140}));
    EXPECT_EQ(To(s.EndStops[0]), (Pt{44, 211}));
    EXPECT_EQ(From(s.EndStops[1]), (Pt{104, 140}));
    EXPECT_EQ(To(s.EndStops[1]), (Pt{163, 211}));

    ASSERT_EQ(s.Ticks.size(), 91u);
    // Ticks start at half the radius, 83 / 2 = 41. Every tenth one, the first included, reaches
    // the full radius of 83, while the others stop at the inner circle, 78: tick 45 runs from 140
    // - 41 = 99 to about 140 - 78 = 62.
    EXPECT_EQ(From(s.Ticks[0]), (Pt{77, 171}));
    EXPECT_EQ(To(s.Ticks[0]), (Pt{50, 203}));
    EXPECT_EQ(From(s.Ticks[1]), (Pt{76, 170}));
    EXPECT_EQ(To(s.Ticks[1]), (Pt{50, 197}));
    EXPECT_EQ(From(s.Ticks[45]), (Pt{103, 99}));
    EXPECT_EQ(To(s.Ticks[45]), (Pt{103, 62}));
    EXPECT_EQ(From(s.Ticks[90]), (Pt{130, 171}));
    EXPECT_EQ(To(s.Ticks[90]), (Pt{157, 203}));

    const std::vector<Pt> labels{{38, 209}, {8, 166},  {5, 113},   {29, 67},   {74, 39},
                                 {126, 39}, {171, 66}, {196, 112}, {193, 165}, {161, 208}};
    EXPECT_EQ(Positions(s.Labels), labels);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(s.Labels[k].Text, std::to_string(k + 1));
    }

    ASSERT_EQ(s.Fan.size(), 10u);
    EXPECT_EQ(From(s.Fan[0]), (Pt{312, 140}));
    EXPECT_EQ(To(s.Fan[0]), (Pt{265, 196}));
    EXPECT_EQ(From(s.Fan[9]), (Pt{312, 140}));
    EXPECT_EQ(To(s.Fan[9]), (Pt{247, 173}));

    EXPECT_EQ(s.Caption.Text, "Hz");
    // The caption is centred under the dial: two characters of 6 pixels give 104 - 12 / 2 = 98,
    // and 140 + 1.2 x 83 = 239.6 truncates to 239.
    EXPECT_EQ(From(s.Caption), (Pt{98, 239}));
}

TEST(ScaleGeometry, ElementsComeInDrawingOrder) {
    const std::vector<TScaleElement> elements = ComputeScale(417, 281, Defaults(), SixByThirteen);
    std::string kinds;
    for (const TScaleElement& e : elements) {
        kinds += e.Kind == ekCircle ? 'C' : e.Kind == ekLabel ? 'T' : e.PenWidth == 2 ? 'E' : 'L';
    }
    std::string expected = "CCEE";
    for (int i = 0; i <= 90; ++i) {
        // The number comes before its own tick, at ticks 0, 10 and so on up to 90, which makes ten
        // numbers.
        expected += i % 10 == 0 ? "TL" : "L";
    }
    expected += std::string(10, 'L') + "T";
    EXPECT_EQ(kinds, expected);
}

TEST(ScaleGeometry, RpmChangesOnlyLabelsAndCaption) {
    const Scale hz = Compute(417, 281, Defaults());
    const Scale rpm = Compute(417, 281, Rpm(Defaults()));
    // Labels are centred on their marks, so those that grow from one digit to two move left by
    // half a character, 3 pixels. The first ("1" to "6") and the last ("10" to "60") keep their
    // width and their place.
    const std::vector<Pt> labels{{38, 209}, {5, 166},  {2, 113},   {26, 67},   {71, 39},
                                 {123, 39}, {168, 66}, {193, 112}, {190, 165}, {161, 208}};
    EXPECT_EQ(Positions(rpm.Labels), labels);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(rpm.Labels[k].Text, std::to_string(6 * (k + 1)));
    }
    EXPECT_EQ(rpm.Caption.Text, "RPM");
    EXPECT_EQ(From(rpm.Caption), (Pt{95, 239}));
    for (int i = 0; i < 91; ++i) {
        EXPECT_EQ(From(rpm.Ticks[i]), From(hz.Ticks[i]));
        EXPECT_EQ(To(rpm.Ticks[i]), To(hz.Ticks[i]));
    }
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(To(rpm.Fan[j]), To(hz.Fan[j]));
    }
}

TEST(ScaleGeometry, HalfTurnOnAUnitTrackShowsTheRoundingOfTheStoredConstants) {
    const TScaleParameters p{180, 0, 1, 1, 0, "Hz", false};
    const TScaleSweep sweep = ComputeScaleSweep(p);
    // With minimum 0 and a span equal to the nominal, the sweep is the whole 180 degrees and
    // starts at -90 - 90 = -180, so any odd pixel below comes from rounding and not from the
    // parameters.
    EXPECT_EQ(sweep.Start, -180.0f);
    EXPECT_EQ(sweep.Sweep, 180.0f);
    const TScaleLayout layout = ComputeScaleLayout(400, 280);
    EXPECT_EQ(layout.CenterX, 100);
    EXPECT_EQ(layout.CenterY, 140);
    EXPECT_EQ(layout.Radius, 80);

    const Scale s = Compute(400, 280, p);
    EXPECT_EQ(s.Count, 114u);
    EXPECT_TRUE(s.EndStops.empty());
    // -90 degrees held as single radians lies just beyond -pi/2: the cosine is a tiny negative.
    EXPECT_EQ(From(s.Ticks[45]), (Pt{99, 100}));
    EXPECT_EQ(To(s.Ticks[45]), (Pt{99, 65}));
    // 90 * (1/90) lies just below 1: the last tick sits a hair above the axis.
    EXPECT_EQ(From(s.Ticks[90]), (Pt{140, 139}));
    EXPECT_EQ(To(s.Ticks[90]), (Pt{180, 139}));
    EXPECT_EQ(From(s.Labels[9]), (Pt{189, 134}));
    EXPECT_EQ(From(s.Ticks[0]), (Pt{60, 140}));
    EXPECT_EQ(To(s.Ticks[0]), (Pt{20, 140}));
    EXPECT_EQ(From(s.Labels[0]), (Pt{2, 134}));
    // The stored 1.2 lies just below 1.2: 140 + 96 - 1.
    EXPECT_EQ(From(s.Caption), (Pt{94, 235}));
}

TEST(ScaleGeometry, RpmWithoutEndStopsAtTheFirstResizeSize) {
    const TScaleLayout layout = ComputeScaleLayout(361, 329);
    EXPECT_EQ(layout.CenterX, 90);
    EXPECT_EQ(layout.CenterY, 164);
    EXPECT_EQ(layout.FanX, 270);
    EXPECT_EQ(layout.FanY, 164);
    EXPECT_EQ(layout.Radius, 72);

    const Scale s = Compute(361, 329, NoLimits(Rpm(Defaults())));
    EXPECT_EQ(s.Count, 114u);
    EXPECT_EQ(From(s.Circles[0]), (Pt{18, 92}));
    EXPECT_EQ(To(s.Circles[0]), (Pt{162, 236}));
    EXPECT_EQ(From(s.Circles[1]), (Pt{23, 97}));
    EXPECT_EQ(To(s.Circles[1]), (Pt{157, 231}));
    EXPECT_EQ(From(s.Labels[0]), (Pt{31, 224}));
    EXPECT_EQ(s.Labels[0].Text, "6");
    EXPECT_EQ(From(s.Ticks[0]), (Pt{66, 191}));
    EXPECT_EQ(To(s.Ticks[0]), (Pt{43, 219}));
    EXPECT_EQ(From(s.Labels[9]), (Pt{140, 224}));
    EXPECT_EQ(s.Labels[9].Text, "60");
    EXPECT_EQ(From(s.Ticks[90]), (Pt{113, 191}));
    // One pixel higher than tick 0's outer end at 219. The last tick stands at -230.1526 +
    // 279.7711 = 49.6185 degrees, so y is 164 + 72 x 0.7618 = 218.8, against 164 + 72 x 0.7677 =
    // 219.3 for the first.
    EXPECT_EQ(To(s.Ticks[90]), (Pt{136, 218}));
    // Its left edge works out at -1.09 and truncates toward zero.
    EXPECT_EQ(From(s.Labels[2]), (Pt{-1, 139}));
    EXPECT_EQ(s.Labels[2].Text, "18");
    EXPECT_EQ(From(s.Fan[0]), (Pt{270, 164}));
    EXPECT_EQ(To(s.Fan[0]), (Pt{230, 211}));
    EXPECT_EQ(To(s.Fan[9]), (Pt{215, 192}));
    EXPECT_EQ(From(s.Caption), (Pt{81, 250}));
}

TEST(ScaleGeometry, SwappedMinimumAndMaximumRunTheScaleTheOtherWay) {
    TScaleParameters p = Defaults();
    p.PotMinRes = 22030;
    p.PotMaxRes = 12;
    const TScaleSweep sweep = ComputeScaleSweep(p);
    // With the ends swapped the span is -22018, so the start is -90 - 140 + 280 x 22030 / 22018 =
    // 50.1526 and the sweep turns negative.
    EXPECT_EQ(sweep.Start, 50.1526031494140625f);
    EXPECT_EQ(sweep.Sweep, -279.771087646484375f);

    const Scale s = Compute(361, 329, p);
    EXPECT_EQ(From(s.Labels[0]), (Pt{142, 224}));
    EXPECT_EQ(From(s.Labels[9]), (Pt{27, 224}));
    // The end stops keep their order, left then right: they follow the part's angle and not the
    // direction of the readings.
    EXPECT_EQ(To(s.EndStops[0]), (Pt{37, 226}));
    EXPECT_EQ(To(s.EndStops[1]), (Pt{142, 226}));
}

TEST(ScaleGeometry, TinyAreaGivesNegativeRadiiWithoutFailing) {
    const Scale s = Compute(20, 20, Defaults());
    EXPECT_EQ(s.Count, 116u);
    // The radius is 20 / 5 = 4, so the inner circle gets 4 - 5 = -1 and its corners change places:
    // 5 + 1 = 6 first, then 5 - 1 = 4.
    EXPECT_EQ(From(s.Circles[1]), (Pt{6, 11}));
    EXPECT_EQ(To(s.Circles[1]), (Pt{4, 9}));
    EXPECT_EQ(From(s.Ticks[1]), (Pt{3, 11}));
    EXPECT_EQ(To(s.Ticks[1]), (Pt{5, 9}));
    EXPECT_EQ(From(s.Caption), (Pt{-1, 14}));
}

TEST(ScaleGeometry, LayoutFollowsIntegerRulesForAnyWidth) {
    struct Case {
        int W, H;
        TScaleLayout Expected;
    };
    const Case cases[] = {
        {-46, 10, {-11, 5, -34, 5, -9}},
        {0, 0, {0, 0, 0, 0, 0}},
        // 3 * w is formed in 32 bits and wraps.
        {INT_MAX, INT_MAX, {536870911, 1073741823, 536870911, 1073741823, 429496729}},
        {1000000000, -7, {250000000, -3, -323741824, -3, 200000000}},
        {INT_MIN, INT_MIN, {-536870912, -1073741824, -536870912, -1073741824, -429496729}},
    };
    for (const Case& c : cases) {
        const TScaleLayout l = ComputeScaleLayout(c.W, c.H);
        EXPECT_EQ(l.CenterX, c.Expected.CenterX) << c.W;
        EXPECT_EQ(l.CenterY, c.Expected.CenterY) << c.H;
        EXPECT_EQ(l.FanX, c.Expected.FanX) << c.W;
        EXPECT_EQ(l.FanY, c.Expected.FanY) << c.H;
        EXPECT_EQ(l.Radius, c.Expected.Radius) << c.W;
        EXPECT_EQ(l.Radius / 2, c.Expected.Radius / 2);
    }
    // Halving a negative radius truncates toward zero: -46 / 5 is -9 and -9 / 2 is -4, where an
    // arithmetic shift or a floor would give -5.
    EXPECT_EQ(ComputeScaleLayout(-46, 0).Radius / 2, -4);
}

TEST(ScaleGeometry, ExtremeSizesComputeWithoutFailing) {
    // Besides the ends of the int range, 4 and 5 lie on either side of the first nonzero radius: 4
    // / 5 = 0 and 5 / 5 = 1.
    for (const int size : {INT_MAX, INT_MIN, -1, 1, 4, 5}) {
        const std::vector<TScaleElement> e = ComputeScale(size, size, Defaults(), SixByThirteen);
        EXPECT_EQ(e.size(), 116u) << size;
    }
}

TEST(ScaleGeometry, ZeroAngleStacksEverythingStraightUp) {
    TScaleParameters p = Defaults();
    p.PotAngle = 0;
    const TScaleSweep sweep = ComputeScaleSweep(p);
    EXPECT_EQ(sweep.Start, -90.0f);
    EXPECT_EQ(sweep.Sweep, 0.0f);
    const Scale s = Compute(400, 280, p);
    EXPECT_EQ(s.Count, 116u);
    for (const auto* group : {&s.EndStops, &s.Ticks}) {
        for (const TScaleElement& e : *group) {
            // An end stop starts at the integer centre, 100. A tick's start is computed, and the
            // tiny negative cosine at -90 degrees puts it just under 100, which truncates to 99.
            EXPECT_EQ(e.X1, e.PenWidth == 2 ? 100 : 99);
            EXPECT_EQ(e.X2, 99);
            EXPECT_LT(e.Y2, 140);
        }
    }
    for (const TScaleElement& e : s.Fan) {
        EXPECT_EQ(e.X2, 300 - 1);
        EXPECT_LT(e.Y2, 140);
    }
    for (const TScaleElement& e : s.Labels) {
        EXPECT_EQ(e.Y1, s.Labels[0].Y1);
        // The centre is at 140 and the radius is 80, so a label's top edge must lie above the
        // outer circle's top at 60.
        EXPECT_LT(e.Y1, 140 - 80);
    }
}

// Every coordinate goes through this truncation: at the ends of its range, at and around halves
// and whole numbers, in each rounding mode the unit could be left in.
TEST(ExtendedArithmetic, TruncatesTowardZeroInEveryRoundingMode) {
    struct Case {
        long double Value;
        int Expected;
    };
    const Case cases[] = {
        {0.0L, 0},
        {-0.0L, 0},
        {0x1.fffffffffffffffep-1L, 0}, // the largest below 1
        {-0x1.fffffffffffffffep-1L, 0},
        {0.5L, 0},
        {-0.5L, 0},
        {1.0L, 1},
        {1.5L, 1},
        {2.5L, 2},
        {-1.5L, -1},
        {-2.5L, -2},
        {-1.0L, -1},
        {0x1.0000000000000002p+1L, 2}, // just above 2
        {1e-4000L, 0},
        {2147483647.0L, INT_MAX},
        {2147483647.5L, INT_MAX},
        {0x1.fffffffffffffffep+30L, INT_MAX}, // the largest below 2^31
        {-2147483647.5L, -2147483647},
        {-2147483648.0L, INT_MIN},
        {-2147483648.5L, INT_MIN},
        {-0x1.00000001fffffffep+31L, INT_MIN}, // the nearest above -2^31 - 1
    };
    for (const int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        // The rounding mode belongs to the thread and stays set until changed, which is why
        // nearest is put back after the loop; later tests compare exact floating-point results.
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const Case& c : cases) {
            EXPECT_EQ(ExtendedArithmetic::TruncToInt(c.Value), c.Expected)
                << std::hexfloat << c.Value << " in rounding mode " << mode;
        }
    }
    ASSERT_EQ(std::fesetround(FE_TONEAREST), 0);
    // 2^31 and -2^31 - 1 are the first values on each side whose truncation does not fit an int;
    // the accepted cases above go right up to them. NaN and infinity have no integer at all.
    for (const long double outside : {0x1p+31L, -0x1.00000002p+31L, static_cast<long double>(NAN),
                                      static_cast<long double>(INFINITY)}) {
        EXPECT_THROW(ExtendedArithmetic::TruncToInt(outside), EInvalidOp);
    }
}

// A scale as one comparable text: every element, or the failure's message.
std::string Outcome(int w, int h, const TScaleParameters& p) {
    try {
        std::string out;
        for (const TScaleElement& e : ComputeScale(w, h, p, SixByThirteen)) {
            out += std::to_string(e.Kind) + " " + std::to_string(e.X1) + " " +
                   std::to_string(e.Y1) + " " + std::to_string(e.X2) + " " + std::to_string(e.Y2) +
                   " " + std::to_string(e.PenWidth) + " " + e.Text + "\n";
        }
        return out;
    } catch (const Exception& e) {
        return "failed: " + e.Message();
    }
}

// The geometry keeps nothing from one scale to the next: each follows from its own entries alone,
// whatever was computed before it, a failure half-way included.
TEST(ScaleGeometry, EachScaleFollowsFromItsOwnEntriesAlone) {
    struct Case {
        int W, H;
        TScaleParameters P;
    };
    // The failing case must stay at index 1, which is checked by number below. Angles 0 and -0.0f
    // are separate cases although they compare equal, so one cannot stand in for the other
    // unnoticed.
    const Case cases[] = {
        {417, 281, Defaults()},
        {417, 281, {1, 0, 1, 5e18f, 0, "Hz", false}}, // fails at the eleventh tick
        {361, 329, NoLimits(Rpm(Defaults()))},
        {361, 329, Defaults()},
        {400, 280, {180, 0, 1, 1, 0, "Hz", false}},
        {400, 280, {0, 12, 22030, 22000, 0, "Hz", true}},
        {400, 280, {-0.0f, 12, 22030, 22000, 0, "Hz", true}},
        {417, 281, {280, 22030, 12, 22000, 0, "Hz", true}},
    };
    constexpr std::size_t n = std::size(cases);
    // A thread of its own has nothing kept from before: each case alone.
    std::vector<std::string> alone(n);
    for (std::size_t k = 0; k < n; ++k) {
        // Joined at once, so the cases run one at a time and the captured references to k and
        // alone stay valid while the thread uses them.
        std::thread([&] { alone[k] = Outcome(cases[k].W, cases[k].H, cases[k].P); }).join();
    }
    EXPECT_EQ(alone[1], "failed: Invalid floating point operation");
    // Every case again straight after every other one, on this thread.
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = 0; b < n; ++b) {
            // The result is dropped on purpose: this call only puts case a ahead of case b. With a
            // equal to b, a case is also run straight after itself.
            Outcome(cases[a].W, cases[a].H, cases[a].P);
            EXPECT_EQ(Outcome(cases[b].W, cases[b].H, cases[b].P), alone[b])
                << "case " << b << " after case " << a;
        }
    }
}

// The failures: the first condition met is the one reported, and the computation stops there.
struct FailureCase {
    // Becomes part of the test's name, so it must be unique within the suite and keep to the
    // characters GoogleTest accepts there.
    const char* Name;
    TScaleParameters Parameters;
    // A pointer because type_info cannot be copied; the object that typeid refers to lives until
    // the program ends.
    const std::type_info* Class;
    const char* Message;
    // Shows how far the computation got, which the message alone cannot: two cases share a message
    // and differ only in this count or in their cause.
    int LabelsMeasuredBeforeFailure;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// FailureCase.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.Name;
}

class ScaleFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ScaleFailure, ReportsTheFirstConditionAndStops) {
    const FailureCase& c = GetParam();
    int measured = 0;
    // Wraps the usual measure without changing its result, so counting cannot alter the geometry
    // or the point of failure.
    const TTextMeasure counting = [&](const std::string& text) {
        ++measured;
        return SixByThirteen(text);
    };
    try {
        ComputeScale(417, 281, c.Parameters, counting);
        FAIL() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), c.Message);
        // typeid on the caught reference gives the class actually thrown, so a class derived from
        // the expected one does not pass.
        EXPECT_EQ(typeid(e), *c.Class) << typeid(e).name();
    }
    EXPECT_EQ(measured, c.LabelsMeasuredBeforeFailure);
}

// The equal-ends cases turn on angle x minimum / 0: 280 x 5 = 1400 over zero is a division by
// zero, while 0 x 5 and 280 x 0 give 0 / 0, an invalid operation. StartOverflows reaches -1.5e38 -
// 3e38 = -4.5e38, beyond single precision; SweepOverflows has a start that fits but a sweep of
// 3e39. In the last case tick 9 stands near 5e17 degrees and tick 10 near 5.6e17.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ScaleFailure,
    testing::Values(
        FailureCase{"EqualEndsNonZeroProduct",
                    {280, 5, 5, 10, 0, "Hz", true},
                    &typeid(EZeroDivide),
                    "Floating point division by zero",
                    0},
        FailureCase{"EqualEndsZeroAngle",
                    {0, 5, 5, 10, 0, "Hz", true},
                    &typeid(EInvalidOp),
                    "Invalid floating point operation",
                    0},
        FailureCase{"EqualEndsZeroMinimum",
                    {280, 0, 0, 10, 0, "Hz", true},
                    &typeid(EInvalidOp),
                    "Invalid floating point operation",
                    0},
        // The quotient is checked before S could overflow.
        FailureCase{"DivisionBeforeOverflow",
                    {3e38f, 5, 5, 1e38f, 0, "Hz", true},
                    &typeid(EZeroDivide),
                    "Floating point division by zero",
                    0},
        FailureCase{"StartOverflows",
                    {3e38f, 1, 2, 0, 0, "Hz", true},
                    &typeid(EOverflow),
                    "Floating point overflow",
                    0},
        FailureCase{"SweepOverflows",
                    {3e38f, 0, 1, 10, 0, "Hz", false},
                    &typeid(EOverflow),
                    "Floating point overflow",
                    0},
        // An angle with no sine: the end stops fail before any label is measured.
        FailureCase{"EndStopHasNoSine",
                    {1.1e18f, 0, 1, 0, 0, "Hz", true},
                    &typeid(EInvalidOp),
                    "Invalid floating point operation",
                    0},
        // Ticks 0 to 9 have a sine, tick 10 does not: one label was measured before it failed.
        FailureCase{"TickTenHasNoSine",
                    {1, 0, 1, 5e18f, 0, "Hz", false},
                    &typeid(EInvalidOp),
                    "Invalid floating point operation",
                    1}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.Name; });

} // namespace
