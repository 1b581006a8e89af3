// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The scale of a potentiometer knob as a list of elements with integer pixel coordinates.
// Nothing here draws or knows of a windowing platform: the renderer, the window, the export
// program and the tests all start from this list.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "errors/exceptions.h"
#include "scale/scale_number.h"

// Every coordinate rests on the x87 80-bit extended format. Refuse to build a scale on a platform
// whose long double is something else rather than draw a different one.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the scale geometry needs the 80-bit extended long double (x86 x87)");

enum TElementKind { ekCircle, ekLine, ekLabel };

struct TScaleElement {
    TElementKind Kind;
    int X1, Y1, X2, Y2;
    int PenWidth;
    std::string Text;

    bool operator==(const TScaleElement&) const = default;
};

struct TScaleParameters {
    float PotAngle, PotMinRes, PotMaxRes, PotNomRes;
    int MarkingsIndex;           // 0 = Hz, anything else = RPM
    std::string MarkingsCaption; // UTF-8
    bool MechLimits;
};

struct TScaleLayout {
    int CenterX, CenterY, FanX, FanY, Radius;
};

struct TTextExtent {
    int Width, Height;
};

using TTextMeasure = std::function<TTextExtent(const std::string& text)>;

TScaleLayout ComputeScaleLayout(int width, int height);

// S, the angle in degrees at which a linear track would read zero, and W, the degrees the scale
// spans from there up to the nominal resistance.
struct TScaleSweep {
    float Start, Sweep;
};
TScaleSweep ComputeScaleSweep(const TScaleParameters& parameters);

// The ticks of the Hz/RPM scale, and the screen degrees (0 at 3 o'clock, clockwise) of tick
// `tick`, 0 to kScaleTickCount - 1.
inline constexpr int kScaleTickCount = 91;
float ScaleTickDegrees(TScaleSweep angles, int tick);

// The parts every scale is drawn with, each as the Hz/RPM scale draws its own: the two end stops
// at the ends of the travel of `potAngle` degrees; a tick at screen degrees from half the radius
// out to the outer ring (major) or to the inner one, with a major tick's label (when not empty)
// centred outside the outer ring; and the caption under the centre.
void AppendScaleEndStops(const TScaleLayout& layout, float potAngle,
                         std::vector<TScaleElement>& elements);
// AppendScaleTick returns the extent of the label it placed, or 0 x 0 for none.
TTextExtent AppendScaleTick(const TScaleLayout& layout, float degrees, bool major,
                            std::string label, const TTextMeasure& measure,
                            std::vector<TScaleElement>& elements);
void AppendScaleCaption(const TScaleLayout& layout, const std::string& caption,
                        const TTextMeasure& measure, std::vector<TScaleElement>& elements);

// The two rings (outer, inner): they follow from the layout alone, so a renderer can draw them
// before the resistance entries are converted.
std::vector<TScaleElement> ComputeScaleCircles(const TScaleLayout& layout);

// Everything after the two rings, in drawing order: end stops, labels and ticks, fan, caption.
// Appends to `elements`; on failure throws and appends nothing further of use.
void ComputeScaleMarkings(const TScaleLayout& layout, const TScaleParameters& parameters,
                          const TTextMeasure& measure, std::vector<TScaleElement>& elements);

// The whole scale in drawing order: the two rings, then ComputeScaleMarkings.
std::vector<TScaleElement> ComputeScale(int width, int height, const TScaleParameters& parameters,
                                        const TTextMeasure& measure);
