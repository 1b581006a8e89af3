// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scale/marked_scale.h"

#include <algorithm>

#include "extended_arithmetic.h"

namespace {

constexpr long double kQuarterTurn = 90;

struct TLabelBox {
    int Left, Top, Right, Bottom;
    const std::string* Text;
};

bool Overlap(const TLabelBox& a, const TLabelBox& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

} // namespace

void ComputeMarkedScaleMarkings(const TScaleLayout& layout, float potAngle,
                                const std::vector<TScaleMark>& marks, const std::string& caption,
                                const TTextMeasure& measure, std::vector<TScaleElement>& elements,
                                std::vector<std::string>& warnings) {
    if (std::any_of(marks.begin(), marks.end(),
                    [](const TScaleMark& m) { return m.Kind == TMarkKind::Stop; })) {
        AppendScaleEndStops(layout, potAngle, elements);
    }
    std::vector<TLabelBox> boxes;
    for (const TScaleMark& mark : marks) {
        if (mark.Kind == TMarkKind::Stop) {
            continue;
        }
        // Degrees on the screen, where 0 is at 3 o'clock, as the Hz/RPM scale holds its ticks'.
        const float degrees = ExtendedArithmetic::RoundToSingle(mark.Angle - kQuarterTurn);
        const bool major = mark.Kind == TMarkKind::Major;
        AppendScaleTick(layout, degrees, major, mark.Label, measure, elements);
        if (major && !mark.Label.empty()) {
            const TScaleElement& label = elements[elements.size() - 2];
            const TTextExtent extent = measure(mark.Label);
            boxes.push_back({label.X1, label.Y1, label.X1 + extent.Width, label.Y1 + extent.Height,
                             &mark.Label});
        }
    }
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            if (Overlap(boxes[a], boxes[b])) {
                warnings.push_back("warning: the labels '" + *boxes[a].Text + "' and '" +
                                   *boxes[b].Text + "' overlap");
            }
        }
    }
    AppendScaleCaption(layout, caption, measure, elements);
}
