// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Vector files painted from the same canvas calls as the screen's raster and placed on the
// raster's pixels: a scale is a tile of page shapes, and a file is pages of placed tiles. The
// export of one scale is one page that is one tile; a sheet puts many on each page.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointF>
#include <QRectF>

#include "output/vector_document.h"
#include "paint/canvas.h"

class QPainter;

enum class TVectorFormat { Svg, Pdf };

// Paints the tile through a page canvas (see page_canvas.h). With `textAsPaths` (labels as
// outlines or as strokes), lines are also cut where a label box painted after them covers them.
// When `paint` throws, the failure passes on.
TVectorTile PaintVectorTile(int width, int height, double dpi, bool textAsPaths,
                            const std::function<void(TCanvas&)>& paint);

// Draws the tile's shapes on `painter` in picture pixels, as a PDF page draws them: the painter's
// transform places and scales them. The font and pen are set here.
void PaintTileShapes(QPainter& painter, const TVectorTile& tile, bool textAsPaths);

// Draws the tile with its top-left corner at `topLeft` in the painter's units, `unitsPerInch` of
// them to the inch, so that it comes out at its own dpi, clipped to its drawing area as a page of
// its own would clip it: a scale among others on a PDF page, or on a printer's page. `within`, in
// the painter's units, clips it further (a printer's printable area).
void PaintTileAt(QPainter& painter, const TVectorTile& tile, QPointF topLeft, double unitsPerInch,
                 bool textAsPaths, const std::optional<QRectF>& within = std::nullopt);

// The finished file: a PDF of as many pages as the document has, whose page box is exactly the
// page size in points, or an SVG whose view box is 0 0 Width Height. An SVG is one page: a
// document of any other number throws Exception, as does a page the PDF device cannot take.
std::string WriteVectorDocument(TVectorFormat format, const TVectorDocument& document);

// Sets every page box of a PDF written by Qt, which rounds the box to whole points, to exactly
// widthPoints x heightPoints, keeping the box's top edge where the page content has its top.
// The file keeps its length, so its cross-reference table stays valid. Returns false, with `pdf`
// unchanged, when the boxes are not all alike in the expected form.
bool FitPdfPageBoxes(std::string& pdf, double widthPoints, double heightPoints);
