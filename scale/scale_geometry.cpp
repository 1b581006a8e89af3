// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scale/scale_geometry.h"

#include <cstdint>
#include <string>

#include "extended_arithmetic.h"

using namespace ExtendedArithmetic;

namespace {

// The stored constants, each in the one format the scale uses it in.
constexpr float kHalf = 0.5f;
constexpr float kQuarterTurn = 90.0f;
constexpr double kPi = 3.141592653589793238462643383279502884;
// Rounded to extended once, here; multiplying by it can round differently in the last bit from
// dividing by 180.
constexpr Extended kOneOver180 = 1.0L / 180.0L;
constexpr Extended kOneOver90 = 1.0L / 90.0L; // a multiplier: 90 * (1/90) lies just below 1
constexpr double kFanStep = 0.9;
constexpr Extended kPercent = 0.01L;
constexpr double kCaptionDistance = 1.2; // lies just below 1.2

constexpr int kFanLineCount = 10;

// 32-bit arithmetic that wraps, as the scale's integer formulas do for sizes near the limits.
int WrappingMultiply(int a, int b) {
    // Signed overflow is undefined in C++, while unsigned arithmetic wraps modulo 2^32; the cast
    // back reads the same bits as a signed value.
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
int WrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int WrappingSubtract(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Degrees held as single to radians held as single: the product by pi first, then by 1/180.
float ToRadians(Extended degrees) {
    // The pi here is the double constant widened, not an extended pi. Merging the two products
    // into one factor would change the rounding and could move a pixel.
    const Extended byPi = degrees * static_cast<Extended>(kPi);
    const Extended radians = byPi * kOneOver180;
    return RoundToSingle(radians);
}

struct Point {
    int X, Y;
};

// The point at an angle and radius about a centre: each product rounded to extended, then the sum,
// then truncated.
Point PointAt(const SineCosine& angle, int radius, int centerX, int centerY) {
    const Extended r = radius;
    const Extended dx = angle.Cosine * r;
    const Extended dy = angle.Sine * r;
    const Extended x = static_cast<Extended>(centerX) + dx;
    const Extended y = static_cast<Extended>(centerY) + dy;
    // Y grows downwards, so a positive sine goes down and angles run clockwise: 0 degrees at
    // radius 50 about (100, 100) gives (150, 100).
    return {TruncToInt(x), TruncToInt(y)};
}

TScaleElement Line(Point from, Point to, int penWidth) {
    return {ekLine, from.X, from.Y, to.X, to.Y, penWidth, {}};
}

// A circle is held as the corners of its bounding box: radius 40 about (50, 100) gives (10, 60) to
// (90, 140).
TScaleElement Circle(const TScaleLayout& layout, int radius) {
    const int cx = layout.CenterX;
    const int cy = layout.CenterY;
    return {ekCircle,
            WrappingSubtract(cx, radius),
            WrappingSubtract(cy, radius),
            WrappingAdd(cx, radius),
            WrappingAdd(cy, radius),
            0,
            {}};
}

// Called for every tenth tick only, where the integer divisions are exact: tick 10 gives 20 / 10 =
// 2, or 20 * 6 / 10 = 12; tick 90 gives 10 or 60.
std::string LabelText(int tick, int markingsIndex) {
    const int value = markingsIndex == 0 ? (tick + 10) / 10 : ((tick + 10) * 6) / 10;
    return std::to_string(value);
}

} // namespace

// Start is -angle/2 - 90 - angle * min / (max - min), and Sweep is angle * nominal / (max - min).
// An angle of 300 with resistances 100 to 10100 and nominal 10000 gives a quotient of 3, so Start
// is -243 and Sweep 300.
TScaleSweep ComputeScaleSweep(const TScaleParameters& p) {
    const Extended angle = p.PotAngle;
    const Extended angleTimesMin = angle * static_cast<Extended>(p.PotMinRes);
    const Extended span = static_cast<Extended>(p.PotMaxRes) - static_cast<Extended>(p.PotMinRes);
    // Caught before the divisions, which would otherwise yield a NaN or an infinity: 0 / 0 is an
    // invalid operation, anything else over 0 a division by zero.
    if (span == 0) {
        if (angleTimesMin == 0) {
            throw EInvalidOp(std::string(ErrorMessages::kInvalidOp));
        }
        throw EZeroDivide(std::string(ErrorMessages::kZeroDivide));
    }
    const Extended quotient = angleTimesMin / span;
    const Extended halfTurn = -angle * static_cast<Extended>(kHalf);
    const Extended centred = halfTurn - static_cast<Extended>(kQuarterTurn);
    const float start = RoundToSingle(centred - quotient);

    const Extended angleTimesNom = angle * static_cast<Extended>(p.PotNomRes);
    const float sweep = RoundToSingle(angleTimesNom / span);
    return {start, sweep};
}

void AppendScaleEndStops(const TScaleLayout& layout, float potAngle,
                         std::vector<TScaleElement>& elements) {
    const Extended angle = potAngle;
    // Half the travel to each side of straight up, which is -90: a travel of 300 ends at -240 and
    // 60. The resistances play no part.
    const Extended ccwEnd =
        -angle * static_cast<Extended>(kHalf) - static_cast<Extended>(kQuarterTurn);
    const Extended cwEnd = ccwEnd + angle;
    const Point centre{layout.CenterX, layout.CenterY};
    for (const Extended degrees : {ccwEnd, cwEnd}) {
        const SineCosine sc = SinCos(ToRadians(degrees));
        const Point end = PointAt(sc, layout.Radius + 10, layout.CenterX, layout.CenterY);
        elements.push_back(Line(centre, end, 2));
    }
}

// Tick 0 stands at Start and tick 90 at Start + Sweep: with -240 and 300, tick 45 comes to -90,
// straight up. The single result is what both the drawing and ComputeScaleMarks use.
float ScaleTickDegrees(TScaleSweep angles, int tick) {
    const Extended step = static_cast<Extended>(tick) * kOneOver90;
    const Extended along = step * static_cast<Extended>(angles.Sweep);
    return RoundToSingle(along + static_cast<Extended>(angles.Start));
}

TTextExtent AppendScaleTick(const TScaleLayout& layout, float degrees, bool major,
                            std::string label, const TTextMeasure& measure,
                            std::vector<TScaleElement>& elements) {
    const int R = layout.Radius;
    const int cx = layout.CenterX;
    const int cy = layout.CenterY;
    const SineCosine sc = SinCos(ToRadians(degrees));
    const Point inner = PointAt(sc, R / 2, cx, cy);
    const Point outer = PointAt(sc, major ? R : R - 5, cx, cy);
    if (major && !label.empty()) {
        const Extended labelRadius = R + 15;
        // The anchor is narrowed to double before half the text size is taken off; keeping it in
        // extended could truncate to another pixel.
        const double anchorX = static_cast<Extended>(cx) + sc.Cosine * labelRadius;
        const double anchorY = static_cast<Extended>(cy) + sc.Sine * labelRadius;
        const TTextExtent extent = measure(label);
        // From the anchor to the top left corner of the text; the halving is integer division, so
        // a width of 7 moves it by 3.
        const int x1 = TruncToInt(static_cast<Extended>(anchorX) - extent.Width / 2);
        const int y1 = TruncToInt(static_cast<Extended>(anchorY) - extent.Height / 2);
        // The label goes in ahead of its line, which fixes the drawing order. It is moved from
        // here, so it must be measured first.
        elements.push_back({ekLabel, x1, y1, 0, 0, 0, std::move(label)});
        elements.push_back(Line(inner, outer, 1));
        return extent;
    }
    // Minor ticks and major ones without a label never call `measure`.
    elements.push_back(Line(inner, outer, 1));
    return {0, 0};
}

void AppendScaleCaption(const TScaleLayout& layout, const std::string& caption,
                        const TTextMeasure& measure, std::vector<TScaleElement>& elements) {
    const TTextExtent extent = measure(caption);
    const int x1 = WrappingSubtract(layout.CenterX, extent.Width / 2);
    const Extended below =
        static_cast<Extended>(layout.Radius) * static_cast<Extended>(kCaptionDistance);
    // The constant just below 1.2 shows here: centre 150 and radius 80 give slightly less than
    // 246, which truncates to 245.
    const int y1 = TruncToInt(static_cast<Extended>(layout.CenterY) + below);
    // Added even when the caption is empty.
    elements.push_back({ekLabel, x1, y1, 0, 0, 0, caption});
}

namespace {

void AppendTicks(const TScaleLayout& layout, const TScaleParameters& p, TScaleSweep angles,
                 const TTextMeasure& measure, std::vector<TScaleElement>& elements) {
    for (int i = 0; i < kScaleTickCount; ++i) {
        const bool major = i % 10 == 0;
        AppendScaleTick(layout, ScaleTickDegrees(angles, i), major,
                        major ? LabelText(i, p.MarkingsIndex) : std::string(), measure, elements);
    }
}

// Ten lines from the fan's own centre, each 0.9% of Sweep after the last: a Sweep of 300 puts them
// 2.7 degrees apart, the last 24.3 past Start.
void AppendFan(const TScaleLayout& layout, TScaleSweep angles,
               std::vector<TScaleElement>& elements) {
    const Point centre{layout.FanX, layout.FanY};
    for (int j = 0; j < kFanLineCount; ++j) {
        const Extended step = static_cast<Extended>(j) * static_cast<Extended>(kFanStep);
        const Extended along = step * static_cast<Extended>(angles.Sweep);
        const Extended share = along * kPercent;
        const float degrees = RoundToSingle(share + static_cast<Extended>(angles.Start));
        const SineCosine sc = SinCos(ToRadians(degrees));
        elements.push_back(Line(centre, PointAt(sc, layout.Radius - 10, centre.X, centre.Y), 1));
    }
}

} // namespace

// A 400 x 300 area gives centre (100, 150), fan centre (300, 150) and radius 80.
TScaleLayout ComputeScaleLayout(int width, int height) {
    TScaleLayout layout{};
    layout.CenterX = width / 4;
    layout.CenterY = height / 2;
    // Multiplied before dividing, which keeps the remainder: width 402 gives 1206 / 4 = 301, where
    // 3 * (402 / 4) would give 300.
    layout.FanX = WrappingMultiply(3, width) / 4;
    layout.FanY = height / 2;
    layout.Radius = width / 5;
    return layout;
}

namespace {

void AppendCircles(const TScaleLayout& layout, std::vector<TScaleElement>& elements) {
    elements.push_back(Circle(layout, layout.Radius));
    // Minor ticks end at this same radius less 5 in AppendScaleTick, so the two must change
    // together.
    elements.push_back(Circle(layout, layout.Radius - 5));
}

} // namespace

std::vector<TScaleElement> ComputeScaleCircles(const TScaleLayout& layout) {
    std::vector<TScaleElement> elements;
    elements.reserve(2);
    AppendCircles(layout, elements);
    return elements;
}

void ComputeScaleMarkings(const TScaleLayout& layout, const TScaleParameters& parameters,
                          const TTextMeasure& measure, std::vector<TScaleElement>& elements) {
    // Computed first because it can throw: a zero resistance span then leaves `elements` as it
    // was.
    const TScaleSweep angles = ComputeScaleSweep(parameters);
    if (parameters.MechLimits) {
        AppendScaleEndStops(layout, parameters.PotAngle, elements);
    }
    AppendTicks(layout, parameters, angles, measure, elements);
    AppendFan(layout, angles, elements);
    AppendScaleCaption(layout, parameters.MarkingsCaption, measure, elements);
}

std::vector<TScaleElement> ComputeScale(int width, int height, const TScaleParameters& parameters,
                                        const TTextMeasure& measure) {
    const TScaleLayout layout = ComputeScaleLayout(width, height);
    // One allocation for the whole list: the rings, the end stops, a label on every tenth tick,
    // the fan and the caption.
    std::vector<TScaleElement> elements;
    // The 1 after the tenths is tick 0's label: 91 / 10 is 9, but ten ticks are numbered. The sum
    // is 116, or two more than needed without end stops.
    elements.reserve(2 + 2 + kScaleTickCount + kScaleTickCount / 10 + 1 + kFanLineCount + 1);
    AppendCircles(layout, elements);
    ComputeScaleMarkings(layout, parameters, measure, elements);
    return elements;
}
