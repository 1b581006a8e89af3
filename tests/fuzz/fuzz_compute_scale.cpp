// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any size, any finite entries, any caption and any measure: the scale is either the whole element
// list or exactly one of the arithmetic failures with its exact message, the same every time and
// whatever was computed before.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "errors/error_messages.h"
#include "scale/scale_geometry.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_input.h"

using FuzzCheck::Fail;
using FuzzCheck::Require;

namespace {

struct Outcome {
    std::vector<TScaleElement> Elements;
    std::string Failure; // the exception's class and message; empty for a scale
};

bool Same(const Outcome& a, const Outcome& b) {
    return a.Failure == b.Failure && a.Elements == b.Elements;
}

template <class E> void RequireMessage(const E& e, std::string_view expected, const char* name) {
    Require(e.Message() == expected, std::string(name) + " with the message '" + e.Message() + "'");
}

Outcome Compute(int width, int height, const TScaleParameters& parameters,
                const TTextMeasure& measure) {
    try {
        return {ComputeScale(width, height, parameters, measure), {}};
    } catch (const EOverflow& e) {
        RequireMessage(e, ErrorMessages::kOverflow, "overflow");
        return {{}, "EOverflow"};
    } catch (const EZeroDivide& e) {
        RequireMessage(e, ErrorMessages::kZeroDivide, "division by zero");
        return {{}, "EZeroDivide"};
    } catch (const EInvalidOp& e) {
        RequireMessage(e, ErrorMessages::kInvalidOp, "invalid operation");
        return {{}, "EInvalidOp"};
    } catch (const std::exception& e) {
        Fail(std::string("a failure the scale does not have: ") + e.what());
    }
}

std::int64_t Magnitude(std::int64_t v) {
    return v < 0 ? -v : v;
}

// A point truncated from centre + radius * (cos, sin) lies within the radius of the centre.
void RequireWithin(const char* what, std::int64_t x, std::int64_t y, std::int64_t cx,
                   std::int64_t cy, std::int64_t radius, std::int64_t slack = 0) {
    const std::int64_t reach = Magnitude(radius) + slack;
    Require(Magnitude(x - cx) <= reach && Magnitude(y - cy) <= reach,
            std::string(what) + " lies beyond its radius");
}

std::uint32_t Wrapped(std::int64_t v) {
    return static_cast<std::uint32_t>(v);
}

void RequireShape(const std::vector<TScaleElement>& e, int width, int height,
                  const TScaleParameters& p, const TTextMeasure& measure) {
    const std::size_t stops = p.MechLimits ? 2 : 0;
    Require(e.size() == 114 + stops, "a scale of " + std::to_string(e.size()) + " elements");

    const TScaleLayout layout = ComputeScaleLayout(width, height);
    const std::int64_t cx = layout.CenterX, cy = layout.CenterY, r = layout.Radius;

    // The two rings, centred, the inner one five pixels in.
    for (std::size_t k = 0; k < 2; ++k) {
        const TScaleElement& ring = e[k];
        Require(ring.Kind == ekCircle && ring.PenWidth == 0 && ring.Text.empty(),
                "elements 0 and 1 are not the rings");
        Require(Wrapped(std::int64_t{ring.X1} + ring.X2) == Wrapped(2 * cx) &&
                    Wrapped(std::int64_t{ring.Y1} + ring.Y2) == Wrapped(2 * cy),
                "a ring off the centre");
        const std::int64_t ringRadius = k == 0 ? r : r - 5;
        Require(Wrapped(std::int64_t{ring.X2} - ring.X1) == Wrapped(2 * ringRadius),
                "a ring of the wrong size");
    }

    std::size_t k = 2;
    for (; k < 2 + stops; ++k) {
        Require(e[k].Kind == ekLine && e[k].PenWidth == 2, "an end stop that is not a thick line");
        Require(e[k].X1 == cx && e[k].Y1 == cy, "an end stop that leaves the centre");
        RequireWithin("an end stop", e[k].X2, e[k].Y2, cx, cy, r + 10);
    }

    for (int tick = 0; tick <= 90; ++tick) {
        if (tick % 10 == 0) {
            const TScaleElement& label = e[k++];
            const int number = p.MarkingsIndex == 0 ? tick / 10 + 1 : (tick / 10 + 1) * 6;
            Require(label.Kind == ekLabel && label.Text == std::to_string(number),
                    "label " + std::to_string(tick / 10) + " reads '" + label.Text + "'");
            const TTextExtent extent = measure(label.Text);
            // The anchor is held as a double before the half extent comes off: one pixel of slack.
            RequireWithin("a label", std::int64_t{label.X1} + extent.Width / 2,
                          std::int64_t{label.Y1} + extent.Height / 2, cx, cy, r + 15, 1);
        }
        const TScaleElement& line = e[k++];
        Require(line.Kind == ekLine && line.PenWidth == 1, "a tick that is not a thin line");
        RequireWithin("a tick's inner end", line.X1, line.Y1, cx, cy, r / 2);
        RequireWithin("a tick's outer end", line.X2, line.Y2, cx, cy, tick % 10 == 0 ? r : r - 5);
    }

    for (int j = 0; j < 10; ++j) {
        const TScaleElement& line = e[k++];
        Require(line.Kind == ekLine && line.PenWidth == 1, "a fan line that is not a thin line");
        Require(line.X1 == layout.FanX && line.Y1 == layout.FanY,
                "a fan line that leaves the fan's centre");
        RequireWithin("a fan line", line.X2, line.Y2, layout.FanX, layout.FanY, r - 10);
    }

    const TScaleElement& caption = e[k];
    Require(caption.Kind == ekLabel && caption.Text == p.MarkingsCaption,
            "the caption is not the last element");
    // 1.2 radii below the centre, truncated.
    const std::int64_t low = cy + (r < 0 ? 2 * r : r) - 1;
    const std::int64_t high = cy + (r < 0 ? r : 2 * r) + 1;
    Require(caption.Y1 >= low && caption.Y1 <= high, "the caption is not below the rings");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput::ComputeInput input;
    if (!FuzzInput::DecodeCompute(data, size, input)) {
        return 0;
    }
    const TTextMeasure measure = [&input](const std::string& text) {
        return FuzzInput::MeasureFrom(input.Extents, text);
    };
    const TScaleParameters& p = input.Parameters;

    // Here, after whatever the inputs before this one left behind.
    const Outcome outcome = Compute(input.Width, input.Height, p, measure);
    if (outcome.Failure.empty()) {
        RequireShape(outcome.Elements, input.Width, input.Height, p, measure);
    }

    // On a thread of its own nothing was computed before: the same result.
    Outcome alone;
    std::thread([&] { alone = Compute(input.Width, input.Height, p, measure); }).join();
    Require(Same(alone, outcome), "the result depends on the scales computed before it");

    // Another scale in between must leave nothing behind that changes this one.
    const TScaleParameters defaults{280, 12, 22030, 22000, 0, "Hz", true};
    Compute(input.Height, input.Width, defaults, measure);
    Require(Same(Compute(input.Width, input.Height, p, measure), outcome),
            "the same input gave another result");

    // The end stops are drawn first and change nothing after them; they can add a failure of
    // their own, an angle with no sine, but take none away.
    TScaleParameters other = p;
    other.MechLimits = !p.MechLimits;
    const Outcome flipped = Compute(input.Width, input.Height, other, measure);
    const Outcome& with = p.MechLimits ? outcome : flipped;
    const Outcome& without = p.MechLimits ? flipped : outcome;
    if (with.Failure.empty() && without.Failure.empty()) {
        std::vector<TScaleElement> expected = without.Elements;
        expected.insert(expected.begin() + 2, with.Elements.begin() + 2, with.Elements.begin() + 4);
        Require(with.Elements == expected, "the end stops changed the rest of the scale");
    } else if (!without.Failure.empty()) {
        Require(with.Failure == without.Failure || with.Failure == "EInvalidOp",
                "end stops turned " + without.Failure + " into '" + with.Failure + "'");
    }
    return 0;
}
