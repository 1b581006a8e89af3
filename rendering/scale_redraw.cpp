// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/scale_redraw.h"

std::unique_ptr<TBitmap> RedrawScale(int width, int height, const TScaleEntries& entries,
                                     TRasterSize raster, const TRect& pictureArea,
                                     double fontScale) {
    const TScaleLayout layout = ComputeScaleLayout(width, height);
    const float potAngle = ConvertScaleNumber(entries.PotAngle);

    auto bitmap = std::make_unique<TBitmap>(fontScale);
    bitmap->SetHeight(raster.Height);
    bitmap->SetWidth(raster.Width);
    DrawScale(bitmap->Canvas(), layout, potAngle, entries, pictureArea);
    return bitmap;
}
