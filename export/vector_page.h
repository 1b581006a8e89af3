// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Vector files painted from the same canvas calls as the screen's raster and placed on the
// raster's pixels: a scale is a tile of page shapes, and a file is pages of placed tiles. The
// export of one scale is one page that is one tile; a sheet puts many on each page.

#include <functional>
#include <string>
#include <vector>

#include "export/export_lengths.h"
#include "export/page_canvas.h"
#include "paint/canvas.h"

class QPainter;

enum class TVectorFormat { Svg, Pdf };

// One scale as page shapes: width x height picture pixels, each 1/dpi inch.
struct TVectorTile {
    int Width = 0, Height = 0;
    double Dpi = 96;
    std::vector<TPageShape> Shapes;
};

// Paints the tile through a page canvas (see page_canvas.h). With `textAsPaths`, lines are also
// cut where a label box painted after them covers them. When `paint` throws, the failure passes
// on.
TVectorTile PaintVectorTile(int width, int height, double dpi, bool textAsPaths,
                            const std::function<void(TCanvas&)>& paint);

// Draws the tile's shapes on `painter` in picture pixels, as a PDF page draws them: the painter's
// transform places and scales them (a printer's page, a preview). The font and pen are set here.
void PaintTileShapes(QPainter& painter, const TVectorTile& tile, bool textAsPaths);

// A tile on a page, its top-left corner at (X, Y) in page units.
struct TPlacedTile {
    const TVectorTile* Tile;
    double X, Y;
};

// A thin straight stroke in page units, outside the tiles (a cut mark).
struct TPageMark {
    double X1, Y1, X2, Y2;
};

struct TVectorPageContent {
    std::vector<TPlacedTile> Tiles;
    std::vector<TPageMark> Marks;
};

// Pages of one size, Width x Height page units with UnitsPerInch of them to the inch. A tile is
// drawn in its picture pixels at UnitsPerInch / its dpi page units each, so it prints at its own
// dpi, and is clipped to its drawing area, as a page of its own size clips it, unless it is that
// page.
struct TVectorDocument {
    double Width = 0, Height = 0;
    double UnitsPerInch = kPointsPerInch;
    std::string Title;        // the document's title
    std::string Creator;      // the program that made it
    bool TextAsPaths = false; // labels as glyph outlines (lines already cut by PaintVectorTile)
    double MarkWidth = 0;     // the marks' stroke, page units
    std::vector<TVectorPageContent> Pages;
};

// Whether the tile is the page itself (at the page's origin, its size and density): such a tile
// needs no clip, which would only add to the file.
bool IsTheWholePage(const TVectorDocument& document, const TPlacedTile& placed);

// The finished file: a PDF of as many pages as the document has, whose page box is exactly the
// page size in points, or an SVG whose view box is 0 0 Width Height. An SVG is one page: a
// document of any other number throws Exception, as does a page the PDF device cannot take.
std::string WriteVectorDocument(TVectorFormat format, const TVectorDocument& document);

// A document of one page that is the tile: width x height picture pixels, each 1/dpi inch, so
// that a print at 100 % measures width / dpi by height / dpi inches, and the drawing is in picture
// pixels. Title, creator and text-as-paths are the caller's to set. The tile must outlive it.
TVectorDocument PageOfOneTile(const TVectorTile& tile);

// Sets every page box of a PDF written by Qt, which rounds the box to whole points, to exactly
// widthPoints x heightPoints, keeping the box's top edge where the page content has its top.
// The file keeps its length, so its cross-reference table stays valid. Returns false, with `pdf`
// unchanged, when the boxes are not all alike in the expected form.
bool FitPdfPageBoxes(std::string& pdf, double widthPoints, double heightPoints);
