// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/scale_redraw.h"

#include <utility>

// Splits a redraw into a part that needs no device and a part that paints. Prepare computes the
// layout and converts the angle, and the object it returns keeps them until it is called with a
// canvas. RedrawScale runs both parts around the making of a bitmap.
TScaleDrawing::TScaleDrawing(TScaleLayout layout, float potAngle, const TScaleEntries& entries,
                             const TRect& pictureArea, std::vector<std::string>* warnings)
    : layout_(std::move(layout)), potAngle_(potAngle), entries_(entries), pictureArea_(pictureArea),
      warnings_(warnings) {}

TScaleDrawing TScaleDrawing::Prepare(int width, int height, const TScaleEntries& entries,
                                     const TRect& pictureArea, std::vector<std::string>* warnings) {
    TScaleLayout layout = ComputeScaleLayout(width, height);
    const float potAngle = ConvertScaleNumber(entries.PotAngle);
    return {std::move(layout), potAngle, entries, pictureArea, warnings};
}

// Changes nothing in the object, so it can run on several canvases, but each run appends its
// warnings again.
void TScaleDrawing::operator()(TCanvas& canvas) const {
    DrawScale(canvas, layout_, potAngle_, entries_, pictureArea_, warnings_);
}

std::unique_ptr<TBitmap> RedrawScale(int width, int height, const TScaleEntries& entries,
                                     TRasterSize raster, const TRect& pictureArea, double fontScale,
                                     std::vector<std::string>* warnings) {
    // Comes before the bitmap so that a bad angle throws with no raster made.
    const TScaleDrawing drawing =
        TScaleDrawing::Prepare(width, height, entries, pictureArea, warnings);
    // The unique_ptr owns the bitmap while it is painted, so a throw from the drawing frees it.
    auto bitmap = std::make_unique<TBitmap>(fontScale);
    bitmap->SetHeight(raster.Height);
    bitmap->SetWidth(raster.Width);
    drawing(bitmap->Canvas());
    return bitmap;
}
