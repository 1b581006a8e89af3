// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint/page_canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <QPointF>
#include <QString>

#include "paint/scale_font.h"

namespace {

// The part [from, to] of the line's parameter (0 at its start, 1 at its end) that lies within
// the rectangle from (left, top) to (right, bottom). With `open`, a line running along an edge or
// touching a corner is not within. Empty (from >= to) when nothing is.
std::pair<double, double> ParameterInside(const TPageLine& line, double left, double top,
                                          double right, double bottom, bool open) {
    const double dx = line.X2 - line.X1;
    const double dy = line.Y2 - line.Y1;
    double from = 0;
    double to = 1;
    // Each edge as p * t <= q, for t along the line.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {line.X1 - left, right - line.X1, line.Y1 - top, bottom - line.Y1};
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this edge, so t has no crossing to solve for and dividing
        // would be by zero. Which side the line lies on decides alone: outside, nothing is left;
        // otherwise this edge sets no limit.
        if (p[i] == 0) {
            if (q[i] < 0 || (open && q[i] == 0)) {
                return {1, 0};
            }
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the line comes in across this edge, which raises the start; a
        // positive one means it goes out, which lowers the end. From (-10, 5) to (30, 5) in a 20
        // by 20 rectangle, the left edge gives 10 / 40 = 0.25 and the right 30 / 40 = 0.75.
        if (p[i] < 0) {
            from = std::max(from, t);
        } else {
            to = std::min(to, t);
        }
    }
    return {from, to};
}

// The piece of a line between two parameters, with the same pen. An end at 0 or 1 takes the line's
// own coordinates, since start plus difference can round to another value and an uncut line must
// stay exactly equal to itself.
TPageLine Part(const TPageLine& line, double from, double to) {
    const double dx = line.X2 - line.X1;
    const double dy = line.Y2 - line.Y1;
    return {from == 0 ? line.X1 : line.X1 + dx * from, from == 0 ? line.Y1 : line.Y1 + dy * from,
            to == 1 ? line.X2 : line.X1 + dx * to, to == 1 ? line.Y2 : line.Y1 + dy * to,
            line.PenWidth};
}

} // namespace

std::optional<TPageLine> PageLine(int x1, int y1, int x2, int y2, int penWidth) {
    // Widened first, as the difference of two ints can overflow an int.
    const std::int64_t dx = std::int64_t{x2} - x1;
    const std::int64_t dy = std::int64_t{y2} - y1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    if (n == 0) {
        return std::nullopt;
    }
    const int width = std::clamp(penWidth, 1, 2);
    // Pixel k of the raster's line lies at the start plus k steps; its centre is half a pixel
    // further along both axes, except that the 2-pixel pen also paints the pixel before it across
    // the major axis. The stroke runs from k = -1/2 to k = n - 1/2.
    const double across = width == 1 ? 0.5 : 0.0;
    const double offsetX = xMajor ? 0.5 : across;
    const double offsetY = xMajor ? across : 0.5;
    const double stepX = static_cast<double>(dx) / static_cast<double>(n);
    const double stepY = static_cast<double>(dy) / static_cast<double>(n);
    // From (0, 0) to (10, 0) a 1-pixel pen gives (0, 0.5) to (10, 0.5), the middle of row 0; a
    // 2-pixel pen gives y = 0, the border between rows -1 and 0.
    return TPageLine{x1 + offsetX - 0.5 * stepX, y1 + offsetY - 0.5 * stepY,
                     x2 + offsetX - 0.5 * stepX, y2 + offsetY - 0.5 * stepY, width};
}

std::optional<TPageEllipse> PageEllipse(int x1, int y1, int x2, int y2, int penWidth, TColor fill) {
    const std::int64_t left = std::min(x1, x2);
    const std::int64_t top = std::min(y1, y2);
    const std::int64_t width = std::int64_t{std::max(x1, x2)} - left;
    const std::int64_t height = std::int64_t{std::max(y1, y2)} - top;
    if (width < 1 || height < 1) {
        return std::nullopt;
    }
    // A box from 0 to 10 has its centre at 5 and a radius of 4.5, so the stroke's centre runs from
    // 0.5 to 9.5. A box one pixel wide has radius 0.
    return TPageEllipse{static_cast<double>(left) + static_cast<double>(width) / 2,
                        static_cast<double>(top) + static_cast<double>(height) / 2,
                        static_cast<double>(width - 1) / 2,
                        static_cast<double>(height - 1) / 2,
                        std::max(penWidth, 1),
                        fill};
}

QPainterPath TTextOutlines::operator()(const TPageText& text) {
    // The text alone is the key, which is enough because each outline is shaped in the unscaled
    // scale font at the origin.
    auto found = shaped_.find(text.Text);
    if (found == shaped_.end()) {
        QPainterPath path;
        path.addText(QPointF(0, 0), ScaleFont(), QString::fromStdString(text.Text));
        found = shaped_.emplace(text.Text, std::move(path)).first;
    }
    // This is a moved copy; the stored outline stays at the origin for the next label.
    return found->second.translated(text.X, text.Baseline);
}

TPageCanvas::TPageCanvas(int width, int height)
    : page_{0, 0, std::max(width, 0), std::max(height, 0)} {}

void TPageCanvas::FillRect(const TRect& rect) {
    const TRect r = Intersect(rect, page_);
    if (!IsEmpty(r)) {
        // Not a label box, so this fill never cuts the lines drawn before it.
        shapes_.push_back(TPageFill{r, BrushColor(), false});
    }
}

void TPageCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    const std::optional<TPageEllipse> ellipse =
        PageEllipse(x1, y1, x2, y2, PenWidth(), BrushColor());
    // Only the box is tested against the page: an ellipse that crosses an edge is kept whole, not
    // cut as lines and fills are.
    if (!ellipse || std::min(x1, x2) >= page_.Right || std::min(y1, y2) >= page_.Bottom ||
        std::max(x1, x2) <= page_.Left || std::max(y1, y2) <= page_.Top) {
        return; // nothing, or wholly off the page
    }
    shapes_.push_back(*ellipse);
}

void TPageCanvas::LineTo(int x, int y) {
    if (const std::optional<TPageLine> line = PageLine(PenX(), PenY(), x, y, PenWidth())) {
        AddLine(*line);
    }
    // The pen moves even when no line was kept, because the next line starts from here.
    TCanvasBase::MoveTo(x, y);
}

void TPageCanvas::AddLine(const TPageLine& line) {
    // Edges count as inside here: a horizontal 2-pixel line at y = 0 has its centre line right on
    // the page's top edge and must be kept.
    const auto [from, to] =
        ParameterInside(line, page_.Left, page_.Top, page_.Right, page_.Bottom, false);
    if (from < to) {
        shapes_.push_back(Part(line, from, to));
    }
}

void TPageCanvas::TextOut(int x, int y, const std::string& text) {
    const TShapedText& shaped = Shaped(text);
    const std::int64_t right = std::int64_t{x} + shaped.Width;
    const std::int64_t bottom = std::int64_t{y} + shaped.Height;
    if (right <= page_.Left || bottom <= page_.Top || x >= page_.Right || y >= page_.Bottom) {
        return; // wholly off the page
    }
    // Limiting the sums to the int range loses nothing, as the box is cut to the page anyway.
    const TRect box = Intersect({x, y, static_cast<int>(std::min<std::int64_t>(right, INT32_MAX)),
                                 static_cast<int>(std::min<std::int64_t>(bottom, INT32_MAX))},
                                page_);
    if (!IsEmpty(box)) {
        // The box goes in before its text, so that it covers earlier shapes but not the text
        // itself.
        shapes_.push_back(TPageFill{box, BrushColor(), true});
    }
    shapes_.push_back(TPageText{x, y + shaped.Ascent, text, clWindowText});
}

void CutLinesUnderLaterLabelBoxes(std::vector<TPageShape>& shapes) {
    // Built apart from the input, which the loops still read through pointers, and because one
    // line can become no pieces or several.
    std::vector<TPageShape> cut;
    cut.reserve(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const TPageLine* line = std::get_if<TPageLine>(&shapes[i]);
        if (line == nullptr) {
            cut.push_back(shapes[i]);
            continue;
        }
        std::vector<TPageLine> pieces{*line};
        // Only boxes later in the list count; an earlier one lies under the line and hides none of
        // it.
        for (std::size_t j = i + 1; j < shapes.size(); ++j) {
            const TPageFill* box = std::get_if<TPageFill>(&shapes[j]);
            if (box == nullptr || !box->LabelBox) {
                continue;
            }
            std::vector<TPageLine> left;
            for (const TPageLine& piece : pieces) {
                // Edges count as outside here, so a line running along a box's edge stays whole.
                const auto [from, to] = ParameterInside(piece, box->Rect.Left, box->Rect.Top,
                                                        box->Rect.Right, box->Rect.Bottom, true);
                if (from >= to) {
                    left.push_back(piece);
                    continue;
                }
                // A piece from x = 0 to 10 under a box from 4 to 6 gives 0.4 and 0.6, leaving 0 to
                // 4 and 6 to 10. A piece wholly covered gives 0 and 1 and leaves nothing.
                if (from > 0) {
                    left.push_back(Part(piece, 0, from));
                }
                if (to < 1) {
                    left.push_back(Part(piece, to, 1));
                }
            }
            // The next box cuts what this one left over, so overlapping boxes work in any order.
            pieces = std::move(left);
        }
        cut.insert(cut.end(), pieces.begin(), pieces.end());
    }
    shapes = std::move(cut);
}
