// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint/bitmap.h"

#include <cstdint>
#include <string>

#include "errors/exceptions.h"
#include "paint/painter_canvas.h"

namespace {

[[noreturn]] void ThrowNoMemoryFor(int width, int height) {
    throw EOutOfResources("Not enough memory for a picture of " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels");
}

} // namespace

TBitmap::TBitmap(double fontScale) : fontScale_(fontScale) {}
// Defined here because the header only forward-declares TPainterCanvas, and unique_ptr needs the
// full type to delete it.
TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int width) {
    Resize(width, height_);
}

void TBitmap::SetHeight(int height) {
    Resize(width_, height);
}

void TBitmap::Resize(int width, int height) {
    const int w = width > 0 ? width : 0;
    const int h = height > 0 ? height : 0;
    // The canvas points at image_, so it goes before the raster is replaced; references from
    // Canvas() die here even if the new size is then refused.
    canvas_.reset();
    QImage image;
    if (w > 0 && h > 0) {
        // The 64-bit product keeps the test from overflowing: 32767 x 32767 x 4 exceeds an int,
        // while 16384 x 16384 x 4 just fits the limit.
        if (w > kMaxRasterSide || h > kMaxRasterSide || std::int64_t{w} * h * 4 > kMaxRasterBytes) {
            ThrowNoMemoryFor(w, h);
        }
        image = QImage(w, h, QImage::Format_RGB32);
        if (image.isNull()) {
            ThrowNoMemoryFor(w, h);
        }
        image.fill(Qt::white);
    }
    image_ = std::move(image);
    fresh_ = true;
    // Stored unclamped, and only once nothing can throw; a height set while the width is 0
    // allocates no pixels.
    width_ = width;
    height_ = height;
}

TCanvas& TBitmap::Canvas() {
    if (!canvas_) {
        // Only the first canvas of a new raster finds it all white.
        const TPainterCanvas::TContent content =
            fresh_ ? TPainterCanvas::TContent::AllWhite : TPainterCanvas::TContent::Unknown;
        fresh_ = false;
        canvas_ = std::make_unique<TPainterCanvas>(image_.isNull() ? nullptr : &image_,
                                                   TRect{0, 0, image_.width(), image_.height()},
                                                   content, fontScale_);
    }
    return *canvas_;
}

const QImage& TBitmap::Image() {
    // Later painting needs a new Canvas(), which starts with Unknown content.
    canvas_.reset();
    return image_;
}
