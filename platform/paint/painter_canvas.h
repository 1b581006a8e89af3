#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPoint>

#include "platform/paint/canvas.h"
#include "platform/paint/line_pixels.h"

class QPaintDevice;

// The canvas over a QPainter. On a raster every pixel follows our own rules (lines end-exclusive
// by AppendLinePixels, ellipses and fills inside right- and bottom-exclusive boxes, no
// antialiasing); on a vector device (SVG, PDF) the same calls become vector shapes at the same
// coordinates. An empty raster (zero width or height) measures text and draws nothing.
class TPainterCanvas : public TCanvas {
public:
    enum class TMode { Raster, Vector };

    // `device` must outlive the canvas; `deviceRect` is the area that can be painted. `fontScale`
    // scales the scale font, for a raster drawn at a screen's device pixels (see ScaleFont).
    TPainterCanvas(QPaintDevice* device, TMode mode, const TRect& deviceRect,
                   double fontScale = 1.0);
    ~TPainterCanvas() override;

    TPainterCanvas(const TPainterCanvas&) = delete;
    TPainterCanvas& operator=(const TPainterCanvas&) = delete;

    void SetBrushColor(TColor color) override;
    void SetBrushStyle(TBrushStyle style) override;
    void SetPenWidth(int width) override;
    void FillRect(const TRect& rect) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;

    // Finishes painting; the device then holds every call made so far. Later calls do nothing.
    void End();

    // Tells the canvas that the whole device is one colour and nothing has been drawn yet, so a
    // fill in that colour can be left out: it would change no pixel.
    void AssumeBlank(TColor color);

private:
    void ApplyPen();
    void ApplyBrush();

    TMode mode_;
    TRect deviceRect_;
    QFont font_;
    QFontMetrics metrics_;
    std::unique_ptr<QPainter> painter_; // null on an empty raster
    TColor brushColor_ = clWhite;
    int penWidth_ = 1;
    int penX_ = 0, penY_ = 0;
    std::vector<TPixel> pixels_; // reused by every line
    std::vector<QPoint> points_;
    bool blank_ = false;
    TColor blankColor_ = clWhite;
    // A circle drawn on the blank device, whose inside is still all in the blank colour.
    bool whiteCircle_ = false;
    std::int64_t whiteLeft_ = 0, whiteTop_ = 0, whiteSize_ = 0;
};
