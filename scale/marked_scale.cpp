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
        const TTextExtent extent =
            AppendScaleTick(layout, degrees, major, mark.Label, measure, elements);
        if (major && !mark.Label.empty()) {
            const TScaleElement& label = elements[elements.size() - 2];
            boxes.push_back({label.X1, label.Y1, label.X1 + extent.Width, label.Y1 + extent.Height,
                             &mark.Label});
        }
    }
    // Neighbours in the marks' order, and the last with the first where a scale closes the
    // circle: a line for each place that crowds, however long the list.
    for (std::size_t k = 0; k + 1 < boxes.size(); ++k) {
        const std::size_t next = k + 1;
        if (Overlap(boxes[k], boxes[next])) {
            warnings.push_back("warning: the labels '" + *boxes[k].Text + "' and '" +
                               *boxes[next].Text + "' overlap");
        }
    }
    if (boxes.size() > 2 && Overlap(boxes.back(), boxes.front())) {
        warnings.push_back("warning: the labels '" + *boxes.back().Text + "' and '" +
                           *boxes.front().Text + "' overlap");
    }
    AppendScaleCaption(layout, caption, measure, elements);
}
