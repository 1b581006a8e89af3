#include "platform/paint/painter_canvas.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <QImage>
#include <QPaintDevice>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include "platform/paint/scale_font.h"

namespace {

QColor ToQColor(TColor color) {
    return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

// The part of [a, b) x [c, d) that lies on the device, or an empty rect.
TRect Intersect(const TRect& r, const TRect& clip) {
    return {std::max(r.Left, clip.Left), std::max(r.Top, clip.Top), std::min(r.Right, clip.Right),
            std::min(r.Bottom, clip.Bottom)};
}

// Below this size Qt's fill of an ellipse can cover pixels of its own outline.
constexpr std::int64_t kLeastCircleForOutlineOnly = 10;

bool IsEmpty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// Opaque black as the painter stores it in each of the formats whose pixels we store ourselves.
constexpr std::uint32_t kStoredBlack = 0xFF000000u | clBlack;

bool StoresPixelsAsThey(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

TPainterCanvas::TPainterCanvas(QPaintDevice* device, TMode mode, const TRect& deviceRect,
                               TContent content)
    : mode_(mode), deviceRect_(deviceRect), font_(ScaleFont()) {
    if (device == nullptr || IsEmpty(deviceRect)) {
        return;
    }
    if (mode_ == TMode::Raster && device->devType() == QInternal::Image) {
        // Taken before the painter starts: bits() gives the image its own pixels if it shared them,
        // and the painter then paints on these same pixels, so ours and its follow each other in
        // the order they are asked for (it stores every pixel it paints at once).
        QImage& image = *static_cast<QImage*>(device);
        if (StoresPixelsAsThey(image.format()) && deviceRect.Left >= 0 && deviceRect.Top >= 0 &&
            deviceRect.Right <= image.width() && deviceRect.Bottom <= image.height()) {
            rasterPixels_.Bits = reinterpret_cast<std::uint32_t*>(image.bits());
            rasterPixels_.PixelsPerLine = image.bytesPerLine() / 4;
            rasterPixels_.Device = {0, 0, image.width(), image.height()};
        }
        if (content == TContent::AllWhite) {
            white_.Where = TKnownWhite::Everywhere;
        }
    }
    painter_ = std::make_unique<QPainter>(device);
    if (!painter_->deviceTransform().isIdentity()) {
        // A raster of another pixel ratio: the painter scales every coordinate, our stores do not.
        // This canvas sets no clip, opacity or composition, so nothing else changes what it stores.
        rasterPixels_ = {};
    }
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    if (mode_ == TMode::Vector) {
        painter_->setFont(font_); // a raster draws shaped glyphs, which carry their font
    }
    ApplyPen();
    ApplyBrush();
}

TPainterCanvas::~TPainterCanvas() {
    End();
}

void TPainterCanvas::End() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    rasterPixels_ = {};
}

void TPainterCanvas::ApplyPen() {
    if (!painter_) {
        return;
    }
    QPen pen(ToQColor(clBlack));
    pen.setWidth(penWidth_);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_->setPen(pen);
}

void TPainterCanvas::ApplyBrush() {
    if (!painter_) {
        return;
    }
    painter_->setBrush(brushStyle_ == bsSolid ? QBrush(ToQColor(brushColor_)) : QBrush());
}

void TPainterCanvas::SetBrushColor(TColor color) {
    brushColor_ = color;
    ApplyBrush();
}

void TPainterCanvas::SetBrushStyle(TBrushStyle style) {
    brushStyle_ = style;
    ApplyBrush();
}

void TPainterCanvas::SetPenWidth(int width) {
    penWidth_ = width;
    ApplyPen();
}

void TPainterCanvas::FillRect(const TRect& rect) {
    if (!painter_ || brushStyle_ != bsSolid) {
        return;
    }
    if (white_.Where == TKnownWhite::Everywhere && brushColor_ == clWhite) {
        return; // the largest cost of a redraw on a big raster, for no change at all
    }
    white_ = {};
    const TRect r = Intersect(rect, deviceRect_);
    if (IsEmpty(r)) {
        return;
    }
    painter_->fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top),
                       ToQColor(brushColor_));
}

void TPainterCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (!painter_) {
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
    if (mode_ == TMode::Raster) {
        // A white fill changes no pixel where all is white already: on the white device, and
        // inside a ring drawn there with nothing else since (the inner ring inside the outer, at
        // least three pixels in). The outline alone is drawn then. Qt's fill of a circle this size
        // never touches its outline.
        const bool whiteFill = brushStyle_ == bsSolid && brushColor_ == clWhite;
        const bool circle =
            width == height && width >= kLeastCircleForOutlineOnly && penWidth_ == 1;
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
        if (outlineOnly) {
            painter_->setBrush(Qt::NoBrush);
        }
        // An aliased QRect ellipse covers one pixel more than its width and height.
        painter_->drawEllipse(QRect(static_cast<int>(left), static_cast<int>(top),
                                    static_cast<int>(width - 1), static_cast<int>(height - 1)));
        if (outlineOnly) {
            ApplyBrush();
            white_ = {TKnownWhite::InsideRing, left, top, width};
        }
    } else {
        painter_->drawEllipse(QRectF(left, top, width, height));
    }
}

void TPainterCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void TPainterCanvas::LineTo(int x, int y) {
    white_ = {};
    if (painter_) {
        if (mode_ == TMode::Raster) {
            PaintLinePixels(x, y);
        } else {
            painter_->drawLine(QPointF(penX_, penY_), QPointF(x, y));
        }
    }
    penX_ = x;
    penY_ = y;
}

void TPainterCanvas::PaintLinePixels(int x, int y) {
    if (rasterPixels_.Bits != nullptr) {
        std::uint32_t* const bits = rasterPixels_.Bits;
        const std::int64_t perLine = rasterPixels_.PixelsPerLine;
        ForEachLinePixel(penX_, penY_, x, y, penWidth_, deviceRect_,
                         [=](int px, int py) { bits[py * perLine + px] = kStoredBlack; });
        return;
    }
    pixels_.clear();
    AppendLinePixels(penX_, penY_, x, y, penWidth_, deviceRect_, pixels_);
    if (pixels_.empty()) {
        return;
    }
    points_.clear();
    for (const TPixel& p : pixels_) {
        points_.emplace_back(p.X, p.Y);
    }
    // One pixel per point: the pixels already carry the pen's width.
    const QPen pen = painter_->pen();
    painter_->setPen(QPen(ToQColor(clBlack), 1, Qt::SolidLine, Qt::SquareCap));
    painter_->drawPoints(points_.data(), static_cast<int>(points_.size()));
    painter_->setPen(pen);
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
        std::uint32_t* const row = rasterPixels_.Bits + run.Y * rasterPixels_.PixelsPerLine;
        std::fill(row + run.X, row + run.X + run.Length, kStoredBlack);
    }
    return true;
}

void TPainterCanvas::TextOut(int x, int y, const std::string& text) {
    if (!painter_) {
        return;
    }
    const TShapedText shaped = ShapedText(font_, text);
    const std::int64_t right = std::int64_t{x} + shaped.Width;
    const std::int64_t bottom = std::int64_t{y} + shaped.Height;
    if (right <= deviceRect_.Left || bottom <= deviceRect_.Top || x >= deviceRect_.Right ||
        y >= deviceRect_.Bottom) {
        return; // wholly off the device
    }
    white_ = {};
    if (brushStyle_ == bsSolid) {
        FillRect({x, y, static_cast<int>(std::min<std::int64_t>(right, deviceRect_.Right)),
                  static_cast<int>(std::min<std::int64_t>(bottom, deviceRect_.Bottom))});
    }
    if (mode_ == TMode::Raster) {
        // Glyphs are drawn in the pen's colour, and the pen is always black, the window-text
        // colour: no pen to change for a text.
        static_assert(clWindowText == clBlack);
        const QPointF baseline(x, y + shaped.Ascent);
        for (const QGlyphRun& run : shaped.Glyphs) {
            painter_->drawGlyphRun(baseline, run);
        }
        return;
    }
    // A vector page keeps the text as text, which a glyph run would not.
    const QPen pen = painter_->pen();
    painter_->setPen(ToQColor(clWindowText));
    painter_->drawText(QPoint(x, y + shaped.Ascent), QString::fromStdString(text));
    painter_->setPen(pen);
}

int TPainterCanvas::TextWidth(const std::string& text) {
    return ShapedText(font_, text).Width;
}

int TPainterCanvas::TextHeight(const std::string& text) {
    return ShapedText(font_, text).Height;
}
