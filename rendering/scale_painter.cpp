// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/scale_painter.h"

#include "rendering/custom_scale_entries.h"
#include "scale/marked_scale.h"

// Paints a scale onto a canvas in layers: the filled background, the rings, then the marks and
// caption. DrawScale converts the entries and picks the custom or the Hz/RPM path; both compute a
// list of elements, with texts measured on the same canvas, and hand it to PaintScaleElements.
TTextMeasure CanvasMeasure(TCanvas& canvas) {
    // The returned function holds a reference to the canvas, so it must not be used after the
    // canvas is gone.
    return [&canvas](const std::string& text) {
        return TTextExtent{canvas.TextWidth(text), canvas.TextHeight(text)};
    };
}

void PaintScaleElements(TCanvas& canvas, const std::vector<TScaleElement>& elements) {
    // Tracks the width instead of asking the canvas, so the pen must be 1 wide on entry.
    int penWidth = 1;
    for (const TScaleElement& e : elements) {
        switch (e.Kind) {
        case ekCircle:
            canvas.Ellipse(e.X1, e.Y1, e.X2, e.Y2);
            break;
        case ekLine:
            if (e.PenWidth != penWidth) {
                penWidth = e.PenWidth;
                canvas.SetPenWidth(penWidth);
            }
            canvas.MoveTo(e.X1, e.Y1);
            canvas.LineTo(e.X2, e.Y2);
            break;
        case ekLabel:
            // Brings the pen back to 1 before text, so the next line compares its width with 1.
            if (penWidth != 1) {
                penWidth = 1;
                canvas.SetPenWidth(penWidth);
            }
            canvas.TextOut(e.X1, e.Y1, e.Text);
            break;
        }
    }
    // Leaves the pen as the next call expects it; DrawScale makes two calls on one canvas.
    if (penWidth != 1) {
        canvas.SetPenWidth(1);
    }
}

namespace {

void DrawCustomScale(TCanvas& canvas, const TScaleLayout& layout, float potAngle,
                     const TScaleEntries& entries, std::vector<std::string>* warnings) {
    const TCustomScale scale = ConvertCustomScale(entries, potAngle);
    // Gathered locally because the caller's list may be null, and added to it only after painting,
    // so a throw on the way leaves that list unchanged.
    std::vector<std::string> said;
    const std::vector<TScaleMark> marks = ComputeCustomMarks(scale, said);
    std::vector<TScaleElement> markings;
    // Room for two elements a mark and one more; this is only a reserve, so a larger number would
    // still fit.
    markings.reserve(marks.size() * 2 + 1);
    ComputeMarkedScaleMarkings(layout, potAngle, marks, scale.Caption, CanvasMeasure(canvas),
                               markings, said);
    PaintScaleElements(canvas, markings);
    if (warnings != nullptr) {
        warnings->insert(warnings->end(), said.begin(), said.end());
    }
}

} // namespace

void DrawScale(TCanvas& canvas, const TScaleLayout& layout, float potAngle,
               const TScaleEntries& entries, const TRect& pictureArea,
               std::vector<std::string>* warnings) {
    canvas.SetBrushColor(clWhite);
    canvas.SetBrushStyle(bsSolid);
    canvas.FillRect(pictureArea);
    PaintScaleElements(canvas, ComputeScaleCircles(layout));
    if (entries.Custom) {
        DrawCustomScale(canvas, layout, potAngle, entries, warnings);
        return;
    }

    const TScaleParameters parameters = ConvertScaleParameters(entries, potAngle);

    std::vector<TScaleElement> markings;
    markings.reserve(116);
    ComputeScaleMarkings(layout, parameters, CanvasMeasure(canvas), markings);
    PaintScaleElements(canvas, markings);
}
