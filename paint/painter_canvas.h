// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QPainter>
#include <QPoint>

#include "paint/canvas_base.h"
#include "paint/line_pixels.h"
#include "paint/pixel_run.h"

class QPaintDevice;

// The canvas over a QPainter on a raster. Every pixel follows our own rules (lines end-exclusive
// by ForEachLinePixel, ellipses and fills inside right- and bottom-exclusive boxes, no
// antialiasing), and on a 32-bit raster the canvas stores most of them itself (TRasterPixels). An
// empty raster (zero width or height) measures text and draws nothing. Text is drawn from the
// shaping it is measured by (TCanvasBase). Vector files are not painted here but kept as page
// shapes on the same pixels (export/page_canvas.h).
class TPainterCanvas : public TCanvasBase {
public:
    // What the device holds as the canvas starts: not known, or white everywhere with nothing
    // drawn yet (a new raster, as its owner knows).
    enum class TContent { Unknown, AllWhite };

    // `device` must outlive the canvas and must not be copied while the canvas paints on it;
    // `deviceRect` is the area that can be painted.
    // `fontScale` scales the scale font, for a raster drawn at a screen's device pixels (see
    // ScaleFont).
    TPainterCanvas(QPaintDevice* device, const TRect& deviceRect,
                   TContent content = TContent::Unknown, double fontScale = 1.0);
    ~TPainterCanvas() override;

    TPainterCanvas(const TPainterCanvas&) = delete;
    TPainterCanvas& operator=(const TPainterCanvas&) = delete;

    // The pen and the brush also go to the painter, where one has started.
    void SetBrushColor(TColor color) override;
    void SetPenWidth(int width) override;
    void FillRect(const TRect& rect) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;

    // Finishes painting; the device then holds every call made so far. Later calls do nothing.
    void End();

private:
    QPainter& Painter();
    void ApplyPen();
    void ApplyBrush();
    void PaintLinePixels(int x, int y);
    bool StoreCircleOutline(std::int64_t left, std::int64_t top, std::int64_t size);
    void StoreRun(const TPixelRun& run, std::uint32_t value);

    TRect deviceRect_;
    QPaintDevice* device_ = nullptr; // null on an empty raster, and once ended
    // Started with the canvas, except on a raster whose pixels the canvas stores itself: there it
    // starts when first needed, which a scale on a new raster never does. Set up once either way.
    std::unique_ptr<QPainter> painter_;

    // Fast path: a 32-bit raster whose pixels the canvas stores itself, as the painter would store
    // them: fills, lines, ring outlines on white and text whose pixels are known. The painter's
    // way to paint single pixels and short runs costs hundreds of instructions each, and its start
    // on a new raster as much as the rest of the scale. Null where the device is not such a
    // raster, or the painter would not store a pixel as it is.
    struct TRasterPixels {
        std::uint32_t* Bits = nullptr;
        std::int64_t PixelsPerLine = 0;
        TRect Device; // the whole raster, where the painter clips
    };
    TRasterPixels rasterPixels_;
    std::vector<TPixel> pixels_; // the other rasters' line pixels, reused by every line
    std::vector<QPoint> points_;
    std::vector<TPixelRun> runs_; // a ring's outline, reused by every ring

    // Fast path: white that is already there. Filling white where every pixel is white changes
    // nothing, and on a large raster those fills (the picture area, the inside of the rings) are
    // most of a redraw's cost. Known only from the start (a new raster) up to the first drawing
    // that could leave a pixel of another colour; the inside of a ring drawn as an outline on the
    // white device stays known until the next drawing.
    struct TKnownWhite {
        enum TWhere { Nowhere, Everywhere, InsideRing } Where = Nowhere;
        std::int64_t RingLeft = 0, RingTop = 0, RingSize = 0;
    };
    TKnownWhite white_;
};
