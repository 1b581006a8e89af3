#include "platform/paint/painter_canvas.h"

#include <algorithm>
#include <cstdint>

#include <QImage>
#include <QPaintDevice>
#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/paint/scale_font.h"

namespace {

QColor ToQColor(TColor color) {
    return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

// The part of [a, b) x [c, d) that lies on the device; empty (Right <= Left or Bottom <= Top) when
// none does.
TRect Intersect(const TRect& r, const TRect& clip) {
    return {std::max(r.Left, clip.Left), std::max(r.Top, clip.Top), std::min(r.Right, clip.Right),
            std::min(r.Bottom, clip.Bottom)};
}

// Below this size Qt's fill of an ellipse can cover pixels of its own outline.
constexpr std::int64_t kLeastCircleForOutlineOnly = 10;

bool IsEmpty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// The pixels of the 32-bit raster a painter draws on, where an opaque pixel can be stored as it is:
// no clip, no transform, full opacity, composition over what is there, and `area` inside the
// raster. Null where any of that does not hold. The painter stores every pixel it paints at once,
// so pixels stored here and pixels it paints follow each other in the order they were asked for.
uchar* DirectPixels(const QPainter& painter, const TRect& area, qsizetype& bytesPerLine) {
    const QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image || painter.hasClipping() ||
        !painter.deviceTransform().isIdentity() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return nullptr;
    }
    // Read-only access: the painter has the raster to itself while it paints, and a detach here
    // would leave it painting on a buffer the image no longer holds.
    const QImage& image = *static_cast<const QImage*>(device);
    const QImage::Format format = image.format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        area.Left < 0 || area.Top < 0 || area.Right > image.width() ||
        area.Bottom > image.height()) {
        return nullptr;
    }
    bytesPerLine = image.bytesPerLine();
    return const_cast<uchar*>(image.constBits());
}

} // namespace

TPainterCanvas::TPainterCanvas(QPaintDevice* device, TMode mode, const TRect& deviceRect,
                               double fontScale)
    : mode_(mode), deviceRect_(deviceRect), font_(ScaleFont(fontScale)), metrics_(font_) {
    if (device != nullptr && !IsEmpty(deviceRect)) {
        painter_ = std::make_unique<QPainter>(device);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        painter_->setFont(font_);
        painter_->setBackgroundMode(Qt::TransparentMode);
        ApplyPen();
        ApplyBrush();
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
    painter_->setBrush(QBrush(ToQColor(brushColor_)));
}

void TPainterCanvas::SetBrushColor(TColor color) {
    brushColor_ = color;
    ApplyBrush();
}

void TPainterCanvas::SetBrushStyle(TBrushStyle) {
    // Solid is the only style, and the brush is always solid.
}

void TPainterCanvas::SetPenWidth(int width) {
    penWidth_ = width;
    ApplyPen();
}

void TPainterCanvas::AssumeBlank(TColor color) {
    blank_ = true;
    blankColor_ = color;
}

void TPainterCanvas::FillRect(const TRect& rect) {
    if (!painter_) {
        return;
    }
    if (blank_ && brushColor_ == blankColor_) {
        return; // the largest cost of a redraw on a big raster, for no change at all
    }
    blank_ = false;
    whiteCircle_ = false;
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
    const bool wasBlank = blank_;
    const bool hadWhiteCircle = whiteCircle_;
    blank_ = false;
    whiteCircle_ = false;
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
        // Filling a circle in the colour that is already all around and inside it changes no
        // pixel: on a new raster, and inside a circle drawn there with nothing else since (the
        // inner ring inside the outer). It is most of a redraw's cost on a large raster, so the
        // outline alone is drawn then. Qt's fill of a circle this size never touches its outline.
        const bool whiteFill = brushColor_ == blankColor_;
        const bool circle =
            width == height && width >= kLeastCircleForOutlineOnly && penWidth_ == 1;
        const bool insideWhiteCircle =
            hadWhiteCircle && 2 * left + width == 2 * whiteLeft_ + whiteSize_ &&
            2 * top + height == 2 * whiteTop_ + whiteSize_ && left >= whiteLeft_ + 3 &&
            left + width <= whiteLeft_ + whiteSize_ - 3;
        const bool outlineOnly = whiteFill && circle && (wasBlank || insideWhiteCircle);
        if (outlineOnly) {
            painter_->setBrush(Qt::NoBrush);
        }
        // An aliased QRect ellipse covers one pixel more than its width and height.
        painter_->drawEllipse(QRect(static_cast<int>(left), static_cast<int>(top),
                                    static_cast<int>(width - 1), static_cast<int>(height - 1)));
        if (outlineOnly) {
            ApplyBrush();
            whiteCircle_ = true;
            whiteLeft_ = left;
            whiteTop_ = top;
            whiteSize_ = width;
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
    blank_ = false;
    whiteCircle_ = false;
    if (painter_) {
        if (mode_ == TMode::Raster) {
            pixels_.clear();
            AppendLinePixels(penX_, penY_, x, y, penWidth_, deviceRect_, pixels_);
            qsizetype bytesPerLine = 0;
            uchar* const bits =
                pixels_.empty() ? nullptr : DirectPixels(*painter_, deviceRect_, bytesPerLine);
            if (bits != nullptr) {
                // Stored here rather than handed to the painter as points: its point path costs
                // hundreds of instructions a pixel, and lines are most of a redraw's pixels. Opaque
                // black, as the painter stores it in each of the formats taken.
                const quint32 black = 0xFF000000u | clBlack;
                for (const TPixel& p : pixels_) {
                    reinterpret_cast<quint32*>(bits + p.Y * bytesPerLine)[p.X] = black;
                }
            } else if (!pixels_.empty()) {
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
        } else {
            painter_->drawLine(QPointF(penX_, penY_), QPointF(x, y));
        }
    }
    penX_ = x;
    penY_ = y;
}

void TPainterCanvas::TextOut(int x, int y, const std::string& text) {
    if (!painter_) {
        return;
    }
    const QString qtext = QString::fromStdString(text);
    const std::int64_t right = std::int64_t{x} + metrics_.horizontalAdvance(qtext);
    const std::int64_t bottom = std::int64_t{y} + metrics_.height();
    if (right <= deviceRect_.Left || bottom <= deviceRect_.Top || x >= deviceRect_.Right ||
        y >= deviceRect_.Bottom) {
        return; // wholly off the device
    }
    blank_ = false;
    whiteCircle_ = false;
    FillRect({x, y, static_cast<int>(std::min<std::int64_t>(right, deviceRect_.Right)),
              static_cast<int>(std::min<std::int64_t>(bottom, deviceRect_.Bottom))});
    const QPen pen = painter_->pen();
    painter_->setPen(ToQColor(clWindowText));
    painter_->drawText(QPoint(x, y + metrics_.ascent()), qtext);
    painter_->setPen(pen);
}

int TPainterCanvas::TextWidth(const std::string& text) {
    return metrics_.horizontalAdvance(QString::fromStdString(text));
}

int TPainterCanvas::TextHeight(const std::string& text) {
    (void)text;
    return metrics_.height();
}
