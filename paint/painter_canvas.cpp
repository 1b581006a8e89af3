// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint/painter_canvas.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <QImage>
#include <QPaintDevice>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include "paint/circle_pixels.h"
#include "paint/pen.h"
#include "paint/scale_font.h"

namespace {

// A colour as the painter stores it, opaque, in each of the formats whose pixels we store.
std::uint32_t StoredPixel(TColor color) {
    return 0xFF000000u | color;
}

bool StoredAsThePainterStoresThem(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Below this size Qt's fill of an ellipse can cover pixels of its own outline.
constexpr std::int64_t kLeastCircleForOutlineOnly = 10;

} // namespace

TPainterCanvas::TPainterCanvas(QPaintDevice* device, const TRect& deviceRect, TContent content,
                               double fontScale)
    : TCanvasBase(fontScale), deviceRect_(deviceRect) {
    if (device == nullptr || IsEmpty(deviceRect)) {
        return;
    }
    device_ = device;
    if (device->devType() == QInternal::Image) {
        // Taken before any painter starts: bits() gives the image its own pixels if it shared
        // them, and a painter started later paints on these same pixels, so ours and its follow
        // each other in the order they are asked for (it stores every pixel it paints at once).
        // This canvas sets no clip, transform, opacity or composition on its painter, so it stores
        // what we store. A raster of another pixel ratio is painted at a scale: not ours.
        QImage& image = *static_cast<QImage*>(device);
        if (StoredAsThePainterStoresThem(image.format()) && image.devicePixelRatio() == 1.0 &&
            deviceRect.Left >= 0 && deviceRect.Top >= 0 && deviceRect.Right <= image.width() &&
            deviceRect.Bottom <= image.height()) {
            rasterPixels_.Bits = reinterpret_cast<std::uint32_t*>(image.bits());
            rasterPixels_.PixelsPerLine = image.bytesPerLine() / 4;
            rasterPixels_.Device = {0, 0, image.width(), image.height()};
        }
        if (content == TContent::AllWhite) {
            white_.Where = TKnownWhite::Everywhere;
        }
    }
    if (rasterPixels_.Bits == nullptr) {
        Painter();
    }
}

TPainterCanvas::~TPainterCanvas() {
    End();
}

void TPainterCanvas::End() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    device_ = nullptr;
    rasterPixels_ = {};
}

QPainter& TPainterCanvas::Painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(device_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        ApplyPen();
        ApplyBrush();
    }
    return *painter_;
}

void TPainterCanvas::ApplyPen() {
    if (!painter_) {
        return;
    }
    painter_->setPen(BlackFlatPen(PenWidth()));
}

void TPainterCanvas::ApplyBrush() {
    if (!painter_) {
        return;
    }
    painter_->setBrush(QBrush(ToQColor(BrushColor())));
}

void TPainterCanvas::SetBrushColor(TColor color) {
    TCanvasBase::SetBrushColor(color);
    ApplyBrush();
}

void TPainterCanvas::SetPenWidth(int width) {
    TCanvasBase::SetPenWidth(width);
    ApplyPen();
}

void TPainterCanvas::StoreRun(const TPixelRun& run, std::uint32_t value) {
    std::uint32_t* const row = rasterPixels_.Bits + run.Y * rasterPixels_.PixelsPerLine;
    std::fill(row + run.X, row + run.X + run.Length, value);
}

void TPainterCanvas::FillRect(const TRect& rect) {
    if (device_ == nullptr) {
        return;
    }
    if (white_.Where == TKnownWhite::Everywhere && BrushColor() == clWhite) {
        return; // the largest cost of a redraw on a big raster, for no change at all
    }
    white_ = {};
    const TRect r = Intersect(rect, deviceRect_);
    if (IsEmpty(r)) {
        return;
    }
    if (rasterPixels_.Bits != nullptr) {
        for (int y = r.Top; y < r.Bottom; ++y) {
            StoreRun({r.Left, y, r.Right - r.Left}, StoredPixel(BrushColor()));
        }
        return;
    }
    Painter().fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top),
                       ToQColor(BrushColor()));
}

void TPainterCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (device_ == nullptr) {
        return;
    }
    const TKnownWhite before = std::exchange(white_, {});
    const std::int64_t left = std::min(x1, x2);
    const std::int64_t top = std::min(y1, y2);
    const std::int64_t width = std::int64_t{std::max(x1, x2)} - left;
    const std::int64_t height = std::int64_t{std::max(y1, y2)} - top;
    if (width < 1 || height < 1) {
        return;
    }
    if (left >= deviceRect_.Right || top >= deviceRect_.Bottom ||
        left + width <= deviceRect_.Left || top + height <= deviceRect_.Top) {
        return; // wholly off the device
    }
    // A white fill changes no pixel where all is white already: on the white device, and inside a
    // ring drawn there with nothing else since (the inner ring inside the outer, at least three
    // pixels in). The outline alone is drawn then. Qt's fill of a circle this size never touches
    // its outline.
    const bool whiteFill = BrushColor() == clWhite;
    const bool circle = width == height && width >= kLeastCircleForOutlineOnly && PenWidth() == 1;
    const bool insideRing = before.Where == TKnownWhite::InsideRing &&
                            2 * left + width == 2 * before.RingLeft + before.RingSize &&
                            2 * top + height == 2 * before.RingTop + before.RingSize &&
                            left >= before.RingLeft + 3 &&
                            left + width <= before.RingLeft + before.RingSize - 3;
    const bool outlineOnly =
        whiteFill && circle && (before.Where == TKnownWhite::Everywhere || insideRing);
    if (outlineOnly && StoreCircleOutline(left, top, width)) {
        white_ = {TKnownWhite::InsideRing, left, top, width};
        return;
    }
    QPainter& painter = Painter();
    if (outlineOnly) {
        painter.setBrush(Qt::NoBrush);
    }
    // An aliased QRect ellipse covers one pixel more than its width and height.
    painter.drawEllipse(QRect(static_cast<int>(left), static_cast<int>(top),
                              static_cast<int>(width - 1), static_cast<int>(height - 1)));
    if (outlineOnly) {
        ApplyBrush();
        white_ = {TKnownWhite::InsideRing, left, top, width};
    }
}

// The outline of a ring on white, as the painter would draw it with the one-pixel pen, stored
// straight into the raster. False where it cannot be: no such raster, or a box beyond the 16-bit
// coordinates the painter draws outlines in.
bool TPainterCanvas::StoreCircleOutline(std::int64_t left, std::int64_t top, std::int64_t size) {
    constexpr std::int64_t kLeast = -32768;
    constexpr std::int64_t kMost = 32767;
    if (rasterPixels_.Bits == nullptr || left < kLeast || top < kLeast || left + size > kMost ||
        top + size > kMost) {
        return false;
    }
    runs_.clear();
    AppendCircleOutlineRuns(static_cast<int>(left), static_cast<int>(top), static_cast<int>(size),
                            rasterPixels_.Device, runs_);
    for (const TPixelRun& run : runs_) {
        StoreRun(run, StoredPixel(clBlack));
    }
    return true;
}

void TPainterCanvas::LineTo(int x, int y) {
    white_ = {};
    if (device_ != nullptr) {
        PaintLinePixels(x, y);
    }
    TCanvasBase::MoveTo(x, y);
}

void TPainterCanvas::PaintLinePixels(int x, int y) {
    if (rasterPixels_.Bits != nullptr) {
        std::uint32_t* const bits = rasterPixels_.Bits;
        const std::int64_t perLine = rasterPixels_.PixelsPerLine;
        const std::uint32_t black = StoredPixel(clBlack);
        ForEachLinePixel(PenX(), PenY(), x, y, PenWidth(), deviceRect_,
                         [=](int px, int py) { bits[py * perLine + px] = black; });
        return;
    }
    pixels_.clear();
    AppendLinePixels(PenX(), PenY(), x, y, PenWidth(), deviceRect_, pixels_);
    if (pixels_.empty()) {
        return;
    }
    points_.clear();
    for (const TPixel& p : pixels_) {
        points_.emplace_back(p.X, p.Y);
    }
    // One pixel per point: the pixels already carry the pen's width.
    QPainter& painter = Painter();
    const QPen pen = painter.pen();
    painter.setPen(QPen(ToQColor(clBlack), 1, Qt::SolidLine, Qt::SquareCap));
    painter.drawPoints(points_.data(), static_cast<int>(points_.size()));
    painter.setPen(pen);
}

void TPainterCanvas::TextOut(int x, int y, const std::string& text) {
    if (device_ == nullptr) {
        return;
    }
    const TShapedText& shaped = Shaped(text);
    const std::int64_t right = std::int64_t{x} + shaped.Width;
    const std::int64_t bottom = std::int64_t{y} + shaped.Height;
    if (right <= deviceRect_.Left || bottom <= deviceRect_.Top || x >= deviceRect_.Right ||
        y >= deviceRect_.Bottom) {
        return; // wholly off the device
    }
    white_ = {};
    FillRect({x, y, static_cast<int>(std::min<std::int64_t>(right, deviceRect_.Right)),
              static_cast<int>(std::min<std::int64_t>(bottom, deviceRect_.Bottom))});
    // Text is drawn in the pen's colour, and the pen is always black, the window-text colour.
    static_assert(clWindowText == clBlack);
    if (rasterPixels_.Bits != nullptr && shaped.InkKnown) {
        const TRect& clip = rasterPixels_.Device;
        for (const TPixelRun& ink : shaped.Ink) {
            const std::int64_t inkY = std::int64_t{y} + ink.Y;
            const std::int64_t from = std::max<std::int64_t>(std::int64_t{x} + ink.X, clip.Left);
            const std::int64_t to =
                std::min<std::int64_t>(std::int64_t{x} + ink.X + ink.Length, clip.Right);
            if (inkY >= clip.Top && inkY < clip.Bottom && from < to) {
                StoreRun(
                    {static_cast<int>(from), static_cast<int>(inkY), static_cast<int>(to - from)},
                    StoredPixel(clWindowText));
            }
        }
        return;
    }
    QPainter& painter = Painter();
    const QPointF baseline(x, y + shaped.Ascent);
    for (const QGlyphRun& run : shaped.Glyphs) {
        painter.drawGlyphRun(baseline, run);
    }
}
