// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a vector file holds, whatever its format: pages of tiles, each tile one scale as page
// shapes, placed on the page, and thin marks between them.

#include <string>
#include <vector>

#include "output/export_lengths.h"
#include "paint/page_canvas.h"

// A circle to be cut through (a shaft hole, a dial's or washer's edge), in picture pixels, its
// radius to the middle of the line. Files with colours draw it as a red hairline, what laser
// cutters take for "cut"; it is no part of the scale's picture.
struct TPageCut {
    double CentreX, CentreY, Radius;
    bool operator==(const TPageCut&) const = default;
};

// The width of a cut's hairline: a thousandth of an inch, as laser cutters want a cut line.
inline constexpr double kHairlineInches = 0.001;

// The colour of a cut line.
inline constexpr TColor kCutColor = 0xFF0000;

// One scale as page shapes: width x height picture pixels, each 1/dpi inch.
struct TVectorTile {
    int Width = 0, Height = 0;
    double Dpi = kDefaultDpi;
    std::vector<TPageShape> Shapes;
    std::vector<TPageCut> Cuts; // drawn after the shapes
};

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
    std::string Title;          // the document's title
    std::string Creator;        // the program that made it
    bool TextAsPaths = false;   // labels as glyph outlines (lines already cut by PaintVectorTile)
    bool TextAsStrokes = false; // labels as single strokes (ditto), whatever TextAsPaths says
    double MarkWidth = 0;       // the marks' stroke, page units
    std::vector<TVectorPageContent> Pages;
};

// Whether the tile is the page itself (at the page's origin, its size and density): such a tile
// needs no clip, which would only add to the file.
bool IsTheWholePage(const TVectorDocument& document, const TPlacedTile& placed);

// A document of one page that is the tile: width x height picture pixels, each 1/dpi inch, so
// that a print at 100 % measures width / dpi by height / dpi inches, and the drawing is in picture
// pixels. Title, creator and text-as-paths are the caller's to set. The tile must outlive it.
TVectorDocument PageOfOneTile(const TVectorTile& tile);
