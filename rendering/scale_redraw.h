// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>

#include "paint/bitmap.h"
#include "rendering/scale_painter.h"

// The outer size of the window the picture is made for: the raster takes this size, not the
// drawing area's, so the picture is normally larger than what the picture area shows.
struct TRasterSize {
    int Width, Height;
};

// One complete redraw for a drawing area of width x height: the angle converted before any raster
// exists, a new white raster of the window's outer size (height set first), then DrawScale.
// Returns the finished raster for the caller to hand over; on any failure the raster is released
// and the error propagates, so the caller's picture stays as it was. A picture drawn at a screen's
// device pixels passes every size in device pixels and the device pixel ratio as `fontScale`.
std::unique_ptr<TBitmap> RedrawScale(int width, int height, const TScaleEntries& entries,
                                     TRasterSize raster, const TRect& pictureArea,
                                     double fontScale = 1.0);
