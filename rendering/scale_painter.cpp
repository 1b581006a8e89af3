// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/scale_painter.h"

TTextMeasure CanvasMeasure(TCanvas& canvas) {
    return [&canvas](const std::string& text) {
        return TTextExtent{canvas.TextWidth(text), canvas.TextHeight(text)};
    };
}

void PaintScaleElements(TCanvas& canvas, const std::vector<TScaleElement>& elements) {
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
            if (penWidth != 1) {
                penWidth = 1;
                canvas.SetPenWidth(penWidth);
            }
            canvas.TextOut(e.X1, e.Y1, e.Text);
            break;
        }
    }
    if (penWidth != 1) {
        canvas.SetPenWidth(1);
    }
}

void DrawScale(TCanvas& canvas, const TScaleLayout& layout, float potAngle,
               const TScaleEntries& entries, const TRect& pictureArea) {
    canvas.SetBrushColor(clWhite);
    canvas.SetBrushStyle(bsSolid);
    canvas.FillRect(pictureArea);
    PaintScaleElements(canvas, ComputeScaleCircles(layout));

    TScaleParameters parameters{};
    parameters.PotAngle = potAngle;
    parameters.PotMinRes = ConvertScaleNumber(entries.PotMinRes);
    parameters.PotMaxRes = ConvertScaleNumber(entries.PotMaxRes);
    parameters.PotNomRes = ConvertScaleNumber(entries.PotNomRes);
    parameters.MarkingsIndex = entries.MarkingsIndex;
    parameters.MarkingsCaption = entries.MarkingsCaption;
    parameters.MechLimits = entries.MechLimits;

    std::vector<TScaleElement> markings;
    markings.reserve(116);
    ComputeScaleMarkings(layout, parameters, CanvasMeasure(canvas), markings);
    PaintScaleElements(canvas, markings);
}
