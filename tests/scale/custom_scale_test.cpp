// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Real dials as the model places their marks, each worked out by hand, and the Hz scale as the
// linear special case of a custom one.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scale/custom_scale.h"
#include "scale/marked_scale.h"
#include "scale/round_marks.h"
#include "scale/scale_geometry.h"
#include "scale/scale_marks.h"
#include "tests/scale/test_measures.h"

namespace {

constexpr long double kDegreesWithin = 0.001L;

// A 300-degree part of 0 to 10k, nominal 10k: the resistance share is the track fraction, and
// the angle is 300 x - 150.
TCustomScale TenK() {
    TCustomScale s;
    s.PotAngle = 300;
    s.PotMinRes = 0;
    s.PotMaxRes = 10000;
    s.PotNomRes = 10000;
    s.MechLimits = false;
    return s;
}

struct TExpected {
    const char* Label;
    long double Angle;
};

struct TDial {
    const char* Name;
    TCustomScale Scale;
    std::vector<TExpected> Marks; // the numbered ones, by rising angle
};

TCustomScale Rc() {
    TCustomScale s = TenK();
    s.Law = TLaw::Reciprocal;
    s.ReadingAtZero = 10000;
    s.ReadingAtNominal = 100;
    return s;
}

TCustomScale Vco() {
    TCustomScale s = TenK();
    s.Law = TLaw::Exponential;
    s.ReadingAtZero = 20;
    s.ReadingAtNominal = 20000;
    return s;
}

TCustomScale Db() {
    TCustomScale s = TenK();
    s.Law = TLaw::Db;
    return s;
}

TCustomScale LogFifteen() {
    TCustomScale s = TenK();
    s.Taper.Kind = TTaperKind::Log;
    s.Taper.Middle = 0.15L;
    s.ReadingAtZero = 0;
    s.ReadingAtNominal = 10;
    return s;
}

TCustomScale MeasuredTaper() {
    TCustomScale s = TenK();
    s.Taper.Kind = TTaperKind::Table;
    s.Taper.Points = {{0, 0}, {0.25L, 0.05L}, {0.5L, 0.15L}, {0.75L, 0.45L}, {1, 1}};
    s.ReadingAtZero = 0;
    s.ReadingAtNominal = 10;
    s.AutoLabels = false;
    s.Labels = {{0, "0"}, {1, "1"}, {2, "2"}, {5, "5"}, {10, "10"}};
    return s;
}

TCustomScale ThreePointCalibration() {
    TCustomScale s = TenK();
    s.Calibration = {{-150, 20}, {0, 700}, {150, 20000}};
    s.CalibrationDomain = TCalibrationDomain::Log;
    return s;
}

TCustomScale TwelvePositions() {
    TCustomScale s = TenK();
    s.SwitchPositions = 12;
    s.SwitchStep = 30;
    s.AutoLabels = false;
    for (const char* text :
         {"1", "2", "5", "10", "20", "50", "100", "200", "500", "1k", "2k", "5k"}) {
        s.Labels.push_back({std::strtold(text, nullptr), text});
    }
    return s;
}

const std::vector<TDial>& Dials() {
    static const std::vector<TDial> dials{
        // An RC oscillator, 10 kHz at no resistance down to 100 Hz at the nominal:
        // 1/v = 1e-4 + 0.0099 u, so u = (1/v - 1e-4) / 0.0099 and the angle is 300 u - 150.
        // 1-2-5 a decade over 100...10000: 5000 is u = 1e-4/0.0099 = 0.010101, 3.0303 - 150;
        // 2000 u = 4e-4/0.0099 = 0.040404; 1000 u = 0.090909; 500 u = 0.191919; 200 u = 0.494949.
        {"RC oscillator 10 kHz to 100 Hz",
         Rc(),
         {{"10000", -150},
          {"5000", -146.970L},
          {"2000", -137.879L},
          {"1000", -122.727L},
          {"500", -92.424L},
          {"200", -1.515L},
          {"100", 150}}},
        // An exponential VCO, 20 Hz to 20 kHz: v = 20 x 1000^u, u = log10(v/20) / 3, so the angle
        // is 100 log10(v/20) - 150: 50 is 100 x 0.397940 - 150, 100 is 100 x 0.698970 - 150, ...
        {"exponential VCO 20 Hz to 20 kHz",
         Vco(),
         {{"20", -150},
          {"50", -110.206L},
          {"100", -80.103L},
          {"200", -50},
          {"500", -10.206L},
          {"1000", 19.897L},
          {"2000", 50},
          {"5000", 89.794L},
          {"10000", 119.897L},
          {"20000", 150}}},
        // A dB control on a linear part: v = 20 log10(u); zero resistance is -infinity, so the
        // range starts 1 % into the travel, at -40 dB; 1-2-5 below 0 dB: u = 10^(v/20),
        // -20 is u = 0.1, 30 - 150; -10 u = 0.316228; -5 u = 0.562341; -2 u = 0.794328;
        // -1 u = 0.891251.
        {"dB control",
         Db(),
         {{"-20", -120},
          {"-10", -55.132L},
          {"-5", 18.702L},
          {"-2", 88.298L},
          {"-1", 117.375L},
          {"0", 150}}},
        // A 15 % log part numbered 0 to 10 by resistance: t = v/10; below t = 0.15 the rotation is
        // t / 0.3 (1 is x = 1/3, -50), above it ((t - 0.15) / 0.85 + 1) / 2: 2 is x = 0.529412
        // (8.824), and every further unit 300 x 0.1/0.85/2 = 17.647 degrees on.
        {"15 % log part",
         LogFifteen(),
         {{"0", -150},
          {"1", -50},
          {"2", 8.824L},
          {"3", 26.471L},
          {"4", 44.118L},
          {"5", 61.765L},
          {"6", 79.412L},
          {"7", 97.059L},
          {"8", 114.706L},
          {"9", 132.353L},
          {"10", 150}}},
        // A measured taper (0,0 25,5 50,15 75,45 100,100 in %), numbered 0 to 10 by resistance:
        // 1 is t = 0.1, x = 0.25 + 0.05/0.10 x 0.25 = 0.375 (-37.5); 2 is x = 0.5 + 0.05/0.30 x
        // 0.25 = 0.541667 (12.5); 5 is x = 0.75 + 0.05/0.55 x 0.25 = 0.772727 (81.818).
        {"measured taper table",
         MeasuredTaper(),
         {{"0", -150}, {"1", -37.5L}, {"2", 12.5L}, {"5", 81.818L}, {"10", 150}}},
        // A VCO calibrated at three points, 20 Hz at -150, 700 Hz at 0, 20 kHz at 150, in the log
        // domain: below 700 the angle is -150 + 150 ln(v/20)/ln 35, above it
        // 150 ln(v/700)/ln(20000/700): 50 is -150 + 150 x 0.916291/3.555348 = -111.342, ...
        {"calibration from three points",
         ThreePointCalibration(),
         {{"20", -150},
          {"50", -111.342L},
          {"100", -82.098L},
          {"200", -52.854L},
          {"500", -14.196L},
          {"1000", 15.959L},
          {"2000", 46.973L},
          {"5000", 87.972L},
          {"10000", 118.986L},
          {"20000", 150}}},
        // A 12-position switch 30 degrees a detent, centred on straight up: (k - 5.5) x 30.
        {"12-position switch",
         TwelvePositions(),
         {{"1", -165},
          {"2", -135},
          {"5", -105},
          {"10", -75},
          {"20", -45},
          {"50", -15},
          {"100", 15},
          {"200", 45},
          {"500", 75},
          {"1k", 105},
          {"2k", 135},
          {"5k", 165}}},
    };
    return dials;
}

TEST(CustomScale, RealDialsPutTheirMarksWhereWorkedOutByHand) {
    for (const TDial& dial : Dials()) {
        SCOPED_TRACE(dial.Name);
        std::vector<std::string> warnings;
        const std::vector<TScaleMark> marks = ComputeCustomMarks(dial.Scale, warnings);
        std::vector<TScaleMark> numbered;
        for (const TScaleMark& mark : marks) {
            if (mark.Kind == TMarkKind::Major) {
                numbered.push_back(mark);
            }
        }
        ASSERT_EQ(numbered.size(), dial.Marks.size());
        for (std::size_t k = 0; k < numbered.size(); ++k) {
            EXPECT_EQ(numbered[k].Label, dial.Marks[k].Label);
            EXPECT_NEAR(static_cast<double>(numbered[k].Angle),
                        static_cast<double>(dial.Marks[k].Angle),
                        static_cast<double>(kDegreesWithin))
                << numbered[k].Label;
        }
    }
}

// The Hz scale's default part with readings 1 at zero and 10 at the nominal resistance, the ten
// numbers and nine marks between: the Hz scale's 91 ticks.
TCustomScale HzAsCustom() {
    TCustomScale s;
    s.PotAngle = 280;
    s.PotMinRes = 12;
    s.PotMaxRes = 22030;
    s.PotNomRes = 22000;
    s.Caption = "Hz";
    s.ReadingAtZero = 1;
    s.ReadingAtNominal = 10;
    s.AutoLabels = false;
    for (int k = 1; k <= 10; ++k) {
        s.Labels.push_back({static_cast<long double>(k), std::to_string(k)});
    }
    s.Minor = 9;
    return s;
}

TEST(CustomScale, TheHzScaleIsTheLinearSpecialCase) {
    const TScaleParameters hz{280, 12, 22030, 22000, 0, "Hz", true};
    const std::vector<TScaleMark> expected = ComputeScaleMarks(hz);
    std::vector<std::string> warnings;
    const std::vector<TScaleMark> marks = ComputeCustomMarks(HzAsCustom(), warnings);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(marks.size(), expected.size());
    for (std::size_t k = 0; k < marks.size(); ++k) {
        EXPECT_EQ(marks[k].Kind, expected[k].Kind) << k;
        EXPECT_EQ(marks[k].Label, expected[k].Label) << k;
        EXPECT_NEAR(static_cast<double>(marks[k].Angle), static_cast<double>(expected[k].Angle),
                    static_cast<double>(kDegreesWithin))
            << k;
        EXPECT_NEAR(static_cast<double>(marks[k].Reading), static_cast<double>(expected[k].Reading),
                    1e-9)
            << k;
    }

    // Drawn, every element is the Hz scale's within a pixel, the fan aside.
    const TScaleLayout layout = ComputeScaleLayout(417, 281);
    std::vector<TScaleElement> hzElements;
    ComputeScaleMarkings(layout, hz, SixByThirteen, hzElements);
    std::vector<TScaleElement> elements;
    ComputeMarkedScaleMarkings(layout, 280, marks, "Hz", SixByThirteen, elements, warnings);
    EXPECT_TRUE(warnings.empty());
    // The Hz list: 2 end stops, 10 labels and 91 ticks interleaved, 10 fan lines, the caption.
    std::vector<TScaleElement> withoutFan(hzElements.begin(), hzElements.end() - 11);
    withoutFan.push_back(hzElements.back());
    ASSERT_EQ(elements.size(), withoutFan.size());
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const TScaleElement& a = elements[k];
        const TScaleElement& b = withoutFan[k];
        EXPECT_EQ(a.Kind, b.Kind) << k;
        EXPECT_EQ(a.Text, b.Text) << k;
        EXPECT_EQ(a.PenWidth, b.PenWidth) << k;
        for (const auto& [p, q] : {std::pair{a.X1, b.X1}, std::pair{a.Y1, b.Y1},
                                   std::pair{a.X2, b.X2}, std::pair{a.Y2, b.Y2}}) {
            EXPECT_LE(std::abs(p - q), 1) << k;
        }
    }
}

TEST(CustomScale, MarksWithNoPlaceAreLeftOutAndNamed) {
    TCustomScale s = MeasuredTaper();
    s.Labels.push_back({12, "12"});
    std::vector<std::string> warnings;
    const std::vector<TScaleMark> marks = ComputeCustomMarks(s, warnings);
    EXPECT_EQ(marks.size(), 5u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "warning: the mark '12' has no place on the knob (its resistance lies "
                           "outside min...max) and is left out");

    // A linear taper carries marks on past the travel, as the Hz scale does.
    TCustomScale linear = TenK();
    linear.ReadingAtZero = 0;
    linear.ReadingAtNominal = 10;
    linear.AutoLabels = false;
    linear.Labels = {{12, "12"}};
    warnings.clear();
    const std::vector<TScaleMark> beyond = ComputeCustomMarks(linear, warnings);
    ASSERT_EQ(beyond.size(), 1u);
    EXPECT_NEAR(static_cast<double>(beyond[0].Angle), 210, 1e-9);
    EXPECT_TRUE(warnings.empty());
}

TEST(CustomScale, MinorMarksBunchAsTheNumberedOnesDo) {
    TCustomScale s = Vco();
    s.AutoLabels = false;
    s.Labels = {{20, "20"}, {200, "200"}};
    s.Minor = 1;
    std::vector<std::string> warnings;
    const std::vector<TScaleMark> marks = ComputeCustomMarks(s, warnings);
    ASSERT_EQ(marks.size(), 3u);
    // Halfway in reading, 110 Hz: 100 log10(5.5) - 150 = 100 x 0.740363 - 150 = -75.964.
    EXPECT_EQ(marks[1].Kind, TMarkKind::Minor);
    EXPECT_EQ(marks[1].Label, "");
    EXPECT_NEAR(static_cast<double>(marks[1].Angle), -75.964, 0.001);
}

TEST(CustomScale, EndStopsReadWhatTheTravelsEndsRead) {
    TCustomScale s = Rc();
    s.MechLimits = true;
    std::vector<std::string> warnings;
    const std::vector<TScaleMark> marks = ComputeCustomMarks(s, warnings);
    ASSERT_GE(marks.size(), 2u);
    EXPECT_EQ(marks[0].Kind, TMarkKind::Stop);
    EXPECT_EQ(marks[0].Angle, -150);
    EXPECT_NEAR(static_cast<double>(marks[0].Reading), 10000, 1e-6);
    EXPECT_EQ(marks[1].Angle, 150);
    EXPECT_NEAR(static_cast<double>(marks[1].Reading), 100, 1e-9);
}

TEST(CustomScale, SettingsThatMakeNoScaleNameTheSettingAndTheValue) {
    struct TCase {
        const char* Name;
        TCustomScale Scale;
        const char* Message;
    };
    TCustomScale zero = Rc();
    zero.ReadingAtNominal = 0;
    TCustomScale signs = Vco();
    signs.ReadingAtZero = -20;
    TCustomScale same = TenK();
    same.ReadingAtNominal = same.ReadingAtZero;
    TCustomScale tooMany = TwelvePositions();
    tooMany.Labels.push_back({13, "13"});
    TCustomScale noNominal = Db();
    noNominal.PotNomRes = 0;
    const TCase cases[] = {
        {"reciprocal of 0", zero,
         "readings '10000:0': a reciprocal law needs two readings of one sign, neither of them 0"},
        {"exponential across 0", signs,
         "readings '-20:20000': an exponential law needs two readings of one sign, neither of them "
         "0"},
        {"linear of one reading", same, "readings '1:1': the two readings must differ"},
        {"more labels than positions", tooMany,
         "labels: 13 texts for a switch of 12 positions: one text a position"},
        {"nominal 0", noNominal,
         "nominal 0 gives the law no scale: it reads the resistance as a share of the nominal one"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> warnings;
        try {
            ComputeCustomMarks(c.Scale, warnings);
            ADD_FAILURE() << "no failure";
        } catch (const EScaleSetting& failure) {
            EXPECT_EQ(failure.Message(), c.Message);
        }
    }
}

TEST(CustomScale, OverlappingLabelsAreNamedAPairALine) {
    std::vector<std::string> warnings;
    const std::vector<TScaleMark> marks = ComputeCustomMarks(Rc(), warnings);
    std::vector<TScaleElement> elements;
    ComputeMarkedScaleMarkings(ComputeScaleLayout(417, 281), 300, marks, "", SixByThirteen,
                               elements, warnings);
    // 10000 at -150 degrees, 5000 three degrees on and 2000 twelve: at a radius of 98 pixels
    // their 24-, 30- and 24-pixel labels crowd the end of the scale.
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"warning: the labels '10000' and '5000' overlap",

                                        "warning: the labels '5000' and '2000' overlap"}));
}

TEST(RoundMarks, StepsOfOneTwoTwoAndAHalfOrFiveAndOneTwoFiveADecade) {
    auto texts = [](const std::vector<TMarkLabel>& marks) {
        std::string joined;
        for (const TMarkLabel& m : marks) {
            joined += (joined.empty() ? "" : " ") + m.Text;
            EXPECT_EQ(m.Value, std::strtold(m.Text.c_str(), nullptr)) << m.Text;
        }
        return joined;
    };
    EXPECT_EQ(texts(LinearRoundMarks(0, 10)), "0 1 2 3 4 5 6 7 8 9 10");
    EXPECT_EQ(texts(LinearRoundMarks(0, 2.2L)), "0 0.2 0.4 0.6 0.8 1 1.2 1.4 1.6 1.8 2 2.2");
    EXPECT_EQ(texts(LinearRoundMarks(0, 25)), "0 2.5 5 7.5 10 12.5 15 17.5 20 22.5 25");
    EXPECT_EQ(texts(LinearRoundMarks(60, 6)), "10 15 20 25 30 35 40 45 50 55 60");
    EXPECT_EQ(texts(LinearRoundMarks(-0.03L, 0.03L)), "-0.03 -0.02 -0.01 0 0.01 0.02 0.03");
    EXPECT_EQ(texts(DecadeRoundMarks(100, 10000)), "100 200 500 1000 2000 5000 10000");
    EXPECT_EQ(texts(DecadeRoundMarks(1e-3L, 1e6L)),
              "0.001 0.01 0.1 1 10 100 1000 10000 100000 1000000");
    // Less than a decade holds too few: linear steps instead.
    EXPECT_EQ(texts(DecadeRoundMarks(100, 300)), "100 120 140 160 180 200 220 240 260 280 300");
}

} // namespace
