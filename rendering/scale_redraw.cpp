// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/scale_redraw.h"

#include <utility>

TScaleDrawing::TScaleDrawing(TScaleLayout layout, float potAngle, const TScaleEntries& entries,
                             const TRect& pictureArea)
    : layout_(std::move(layout)), potAngle_(potAngle), entries_(entries),
      pictureArea_(pictureArea) {}

TScaleDrawing TScaleDrawing::Prepare(int width, int height, const TScaleEntries& entries,
                                     const TRect& pictureArea) {
    TScaleLayout layout = ComputeScaleLayout(width, height);
    const float potAngle = ConvertScaleNumber(entries.PotAngle);
    return {std::move(layout), potAngle, entries, pictureArea};
}

void TScaleDrawing::operator()(TCanvas& canvas) const {
    DrawScale(canvas, layout_, potAngle_, entries_, pictureArea_);
}

std::unique_ptr<TBitmap> RedrawScale(int width, int height, const TScaleEntries& entries,
                                     TRasterSize raster, const TRect& pictureArea,
                                     double fontScale) {
    const TScaleDrawing drawing = TScaleDrawing::Prepare(width, height, entries, pictureArea);
    auto bitmap = std::make_unique<TBitmap>(fontScale);
    bitmap->SetHeight(raster.Height);
    bitmap->SetWidth(raster.Width);
    drawing(bitmap->Canvas());
    return bitmap;
}
