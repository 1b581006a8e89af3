// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/machine_drawing.h"

#include <optional>
#include <string>
#include <variant>

#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include "errors/exceptions.h"
#include "output/export_lengths.h"
#include "paint/stroke_font.h"

namespace {

// Qt flattens a curve to within half a unit of the path it is given: a path in hundredths of a
// millimetre comes out within five micrometres, finer than any tool follows.
constexpr double kFlatteningUnitsPerMillimetre = 100;

// A tile's picture pixels in millimetres on the page.
class TTilePlacement {
public:
    // The tile's corner comes in document units and its shapes in the tile's own pixels, so two
    // scales are needed. At 72 units per inch a tile placed at X = 36 starts 12.7 mm from the
    // page's left; at 254 dpi each of its pixels is 0.1 mm.
    TTilePlacement(const TVectorDocument& document, const TPlacedTile& placed)
        : left_(placed.X * kMillimetresPerInch / document.UnitsPerInch),
          top_(placed.Y * kMillimetresPerInch / document.UnitsPerInch),
          millimetresPerPixel_(kMillimetresPerInch / placed.Tile->Dpi) {}

    TMachinePoint Point(double x, double y) const {
        return {left_ + x * millimetresPerPixel_, top_ + y * millimetresPerPixel_};
    }
    double Length(double pixels) const { return pixels * millimetresPerPixel_; }

    // The closed contours of a path in picture pixels, flattened into straight pieces.
    std::vector<TMachinePath> Contours(const QPainterPath& path, TMachineJob job,
                                       double penWidth) const {
        // Goes from pixels straight to hundredths of a millimetre, so the flattening error is the
        // same on paper whatever the tile's dpi: at 254 dpi the scale is 0.1 * 100 = 10.
        const double scale = millimetresPerPixel_ * kFlatteningUnitsPerMillimetre;
        std::vector<TMachinePath> contours;
        // Each subpath becomes a polygon of its own, so a letter with a counter gives two
        // contours. The transform is applied before flattening, which is why the points below are
        // divided back and only then shifted by the tile's corner.
        for (const QPolygonF& polygon :
             path.toSubpathPolygons(QTransform::fromScale(scale, scale))) {
            TMachinePath contour{job, {}, true, penWidth};
            for (const QPointF& p : polygon) {
                contour.Points.push_back({left_ + p.x() / kFlatteningUnitsPerMillimetre,
                                          top_ + p.y() / kFlatteningUnitsPerMillimetre});
            }
            // A closed subpath ends where it started; the flag says so once.
            if (contour.Points.size() > 1 && contour.Points.front() == contour.Points.back()) {
                // Writers draw the closing piece themselves from the Closed flag; a repeated first
                // point would give them a piece of no length.
                contour.Points.pop_back();
            }
            if (contour.Points.size() > 1) {
                contours.push_back(std::move(contour));
            }
        }
        return contours;
    }

private:
    double left_, top_, millimetresPerPixel_;
};

// Visitor with one overload for each kind of page shape, adding to the drawing in the order
// visited. It holds references to the placement and the drawing, so it must not outlive the tile
// it is made for.
class TMachineShapes {
public:
    TMachineShapes(TMachineDrawing& drawing, const TTilePlacement& place, TTextStrokes* strokes,
                   TTextOutlines& outlines)
        : drawing_(drawing), place_(place), strokes_(strokes), outlines_(outlines) {}

    void operator()(const TPageFill&) {} // a cutter does not fill; the lines are cut already
    void operator()(const TPageEllipse& e) {
        const double penWidth = place_.Length(e.PenWidth);
        // Only exactly equal radii make a circle. KicadFootprint looks for its rings among the
        // circles, so an ellipse turned into a path does not count there.
        if (e.RadiusX == e.RadiusY) {
            drawing_.Circles.push_back({TMachineJob::Engrave, place_.Point(e.CentreX, e.CentreY),
                                        place_.Length(e.RadiusX), penWidth});
            return;
        }
        QPainterPath path;
        path.addEllipse(QPointF(e.CentreX, e.CentreY), e.RadiusX, e.RadiusY);
        Append(place_.Contours(path, TMachineJob::Engrave, penWidth));
    }
    void operator()(const TPageLine& line) {
        drawing_.Paths.push_back({TMachineJob::Engrave,
                                  {place_.Point(line.X1, line.Y1), place_.Point(line.X2, line.Y2)},
                                  false,
                                  place_.Length(line.PenWidth)});
    }
    // Single strokes when the labels are in them, else the glyphs' outlines (which are no
    // lines of the drawing: a hairline each).
    void operator()(const TPageText& text) {
        if (strokes_ == nullptr) {
            Append(place_.Contours(outlines_(text), TMachineJob::Engrave, 0));
            return;
        }
        for (const QPolygonF& stroke : (*strokes_)(text)) {
            // The stroke's points and its pen width are both in tile pixels, so both go through
            // the placement.
            TMachinePath path{TMachineJob::Engrave, {}, false, place_.Length(kStrokePenWidth)};
            for (const QPointF& p : stroke) {
                path.Points.push_back(place_.Point(p.x(), p.y()));
            }
            drawing_.Paths.push_back(std::move(path));
        }
    }

private:
    void Append(std::vector<TMachinePath> paths) {
        for (TMachinePath& path : paths) {
            drawing_.Paths.push_back(std::move(path));
        }
    }

    TMachineDrawing& drawing_;
    const TTilePlacement& place_;
    TTextStrokes* strokes_; // null: labels as outlines
    TTextOutlines& outlines_;
};

} // namespace

TMachineDrawing MachineDrawingOf(const TVectorDocument& document, std::size_t page,
                                 TLabelLines labels) {
    // `page` counts from 0 but the message from 1: asking for page 2 of a two-page document
    // reports "no page 3".
    if (page >= document.Pages.size()) {
        throw Exception("The drawing has no page " + std::to_string(page + 1));
    }
    const double millimetresPerUnit = kMillimetresPerInch / document.UnitsPerInch;
    TMachineDrawing drawing;
    drawing.Width = document.Width * millimetresPerUnit;
    drawing.Height = document.Height * millimetresPerUnit;
    TTextOutlines outlines;
    std::optional<TTextStrokes> strokes;
    if (labels == TLabelLines::Strokes) {
        strokes.emplace();
    }
    const TVectorPageContent& content = document.Pages[page];
    for (const TPlacedTile& placed : content.Tiles) {
        const TTilePlacement place(document, placed);
        // A copy, because the next call changes the shapes and the document must stay as it is.
        std::vector<TPageShape> shapes = placed.Tile->Shapes;
        // Has to come before the shapes are visited: the visitor drops fills, and with them the
        // label boxes that hide parts of earlier lines.
        CutLinesUnderLaterLabelBoxes(shapes);
        for (const TPageShape& shape : shapes) {
            // The first ellipse in the list counts as the ring. A tile without one adds no centre,
            // so Centres can be shorter than the page's tiles.
            if (const auto* ring = std::get_if<TPageEllipse>(&shape)) {
                drawing.Centres.push_back(place.Point(ring->CentreX, ring->CentreY));
                break;
            }
        }
        TMachineShapes add(drawing, place, strokes ? &*strokes : nullptr, outlines);
        for (const TPageShape& shape : shapes) {
            std::visit(add, shape);
        }
        for (const TPageCut& cut : placed.Tile->Cuts) {
            drawing.Circles.push_back({TMachineJob::Cut, place.Point(cut.CentreX, cut.CentreY),
                                       place.Length(cut.Radius), 0});
        }
    }
    // Marks belong to the page, not to a tile: their coordinates are document units from the
    // page's corner, with no tile offset or dpi.
    for (const TPageMark& mark : content.Marks) {
        drawing.Paths.push_back({TMachineJob::Mark,
                                 {{mark.X1 * millimetresPerUnit, mark.Y1 * millimetresPerUnit},
                                  {mark.X2 * millimetresPerUnit, mark.Y2 * millimetresPerUnit}},
                                 false,
                                 document.MarkWidth * millimetresPerUnit});
    }
    return drawing;
}
