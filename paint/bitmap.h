// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <memory>

#include <QImage>

#include "paint/canvas.h"

class TPainterCanvas;

// The largest raster: QPainter cannot paint beyond this many pixels in either direction, and a
// raster larger than this many bytes would starve the machine before it was ever shown.
inline constexpr int kMaxRasterSide = 32767;
inline constexpr std::int64_t kMaxRasterBytes = std::int64_t{1} << 30;

// An off-screen raster, white when new, in the screen's colour format. Its size is set height
// first, then width; every size change gives a new white raster. A size whose pixels cannot be
// had raises EOutOfResources and leaves the raster as it was.
class TBitmap {
public:
    // `fontScale` scales the canvas's font for a raster drawn at a screen's device pixels.
    explicit TBitmap(double fontScale = 1.0);
    ~TBitmap();

    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    void SetWidth(int width);
    void SetHeight(int height);

    // The raster's drawing surface; the same canvas until the size changes or the image is taken.
    TCanvas& Canvas();

    // The finished picture: painting is completed first.
    const QImage& Image();

private:
    void Resize(int width, int height);

    double fontScale_ = 1.0;
    int width_ = 0;
    int height_ = 0;
    QImage image_;
    bool fresh_ = true; // white as created, no canvas handed out since
    std::unique_ptr<TPainterCanvas> canvas_;
};
