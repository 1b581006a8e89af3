// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "paint/bitmap.h"
#include "rendering/scale_painter.h"

// The outer size of the window the picture is made for: the raster takes this size, not the
// drawing area's, so the picture is normally larger than what the picture area shows.
struct TRasterSize {
    int Width, Height;
};

// The redraw's order, whatever the device: the layout computed and the angle converted before any
// device exists, so an angle that is no number costs no raster; then the device made, then
// DrawScale on it. Prepare does the first part; the drawing it returns is the last, for the
// caller to run on the device it has made meanwhile. The entries must outlive it. The drawing's
// warnings (see DrawScale) go to `warnings` when given, which must outlive it too.
class TScaleDrawing {
public:
    static TScaleDrawing Prepare(int width, int height, const TScaleEntries& entries,
                                 const TRect& pictureArea,
                                 std::vector<std::string>* warnings = nullptr);
    void operator()(TCanvas& canvas) const;

private:
    TScaleDrawing(TScaleLayout layout, float potAngle, const TScaleEntries& entries,
                  const TRect& pictureArea, std::vector<std::string>* warnings);

    TScaleLayout layout_;
    float potAngle_;
    const TScaleEntries& entries_;
    TRect pictureArea_;
    std::vector<std::string>* warnings_;
};

// One complete redraw for a drawing area of width x height in that order, its device a new white
// raster of the window's outer size (height set first).
// Returns the finished raster for the caller to hand over; on any failure the raster is released
// and the error propagates, so the caller's picture stays as it was. A picture drawn at a screen's
// device pixels passes every size in device pixels and the device pixel ratio as `fontScale`.
std::unique_ptr<TBitmap> RedrawScale(int width, int height, const TScaleEntries& entries,
                                     TRasterSize raster, const TRect& pictureArea,
                                     double fontScale = 1.0,
                                     std::vector<std::string>* warnings = nullptr);
