// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The scale's canvas calls as shapes on a vector page whose unit is one picture pixel, placed on
// the pixels the window's raster paints for the same calls: a page rendered at its own dpi shows
// the raster's pixels wherever no antialiasing is involved.

#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include <QPainterPath>

#include "paint/canvas_base.h"

// A filled rectangle, right and bottom edges excluded, as FillRect and a label's opaque box.
struct TPageFill {
    TRect Rect;
    TColor Color;
    bool LabelBox; // the box behind a label, which hides what was drawn before it
    bool operator==(const TPageFill&) const = default;
};

// An ellipse outlined in the black pen, its stroke through the middle of the raster's outline
// pixels, and filled with the brush.
struct TPageEllipse {
    double CentreX, CentreY, RadiusX, RadiusY;
    int PenWidth;
    TColor Fill;
    bool operator==(const TPageEllipse&) const = default;
};

// A straight stroke in the black pen with flat ends.
struct TPageLine {
    double X1, Y1, X2, Y2;
    int PenWidth;
    bool operator==(const TPageLine&) const = default;
};

// A label's text in the scale font, its baseline one ascent below the top of its cell.
struct TPageText {
    int X, Baseline;
    std::string Text;
    TColor Color;
    bool operator==(const TPageText&) const = default;
};

using TPageShape = std::variant<TPageFill, TPageEllipse, TPageLine, TPageText>;

// The stroke of the raster's line from (x1, y1) towards (x2, y2): its centre line runs through
// the middle of the pixels the raster paints (pixel centres lie at +0.5, and a 2-pixel pen adds
// the neighbour one pixel lower across the major axis, so that stroke is centred between the
// two), from the outer edge of the first pixel to the outer edge of the last along the major axis.
// A pen below 1 paints as 1, above 2 as 2, as on the raster. Nothing for a line of no length.
std::optional<TPageLine> PageLine(int x1, int y1, int x2, int y2, int penWidth);

// The outline of an ellipse whose box (right and bottom edges excluded) is given: the raster's
// ring pixels run from the box's left to its right - 1, so the stroke's centre lies half a pixel
// inside the box. Nothing for an empty box.
std::optional<TPageEllipse> PageEllipse(int x1, int y1, int x2, int y2, int penWidth, TColor fill);

// The glyph outlines of labels in the scale font, where their texts would be drawn. Each text is
// shaped once and moved into place after: a sheet repeats the same few labels hundreds of times,
// and shaping is most of the work of outlines. Font units are 1/64 pixel, so moving by whole
// pixels gives the very outlines shaping in place would.
class TTextOutlines {
public:
    QPainterPath operator()(const TPageText& text);

private:
    std::unordered_map<std::string, QPainterPath> shaped_;
};

// Cutters, plotters and engravers ignore fills and paint order, so a label box hides nothing
// there: every line loses the parts of its centre line that a label box painted after it covers,
// and the shapes look the same without their fills.
void CutLinesUnderLaterLabelBoxes(std::vector<TPageShape>& shapes);

// A canvas that keeps what is drawn on a page of width x height picture pixels as page shapes,
// in drawing order. It measures text as the raster canvas does (TCanvasBase), so the same element
// list follows; what lies wholly off the page is left out, and lines and fills are cut at the
// page's edges.
class TPageCanvas : public TCanvasBase {
public:
    TPageCanvas(int width, int height);

    void FillRect(const TRect& rect) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;

    const std::vector<TPageShape>& Shapes() const { return shapes_; }

    // See the function of that name: the canvas's own shapes, cut.
    void CutLinesUnderLaterLabelBoxes() { ::CutLinesUnderLaterLabelBoxes(shapes_); }

private:
    void AddLine(const TPageLine& line);

    TRect page_;
    std::vector<TPageShape> shapes_;
};
