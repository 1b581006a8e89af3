// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where the scales of a sheet go: at their true size, in table order, left to right in rows from
// the top of the page, within the margins and a gap apart, onto as many pages as they need.

#include <cstddef>
#include <vector>

#include "output/page_size.h"

struct TTilePlace {
    int Page;    // from 0
    double X, Y; // the tile's top-left corner on its page

    bool operator==(const TTilePlace&) const = default;
};

struct TSheetLayout {
    int Pages = 0;
    std::vector<TTilePlace> Tiles; // one per tile, in order
};

// Thrown for a tile that fits on no page: `Tile` is its index.
struct TTileTooLarge {
    std::size_t Tile;
};

// Whether a tile fits on the page less its margins, and so on some page of a sheet.
bool FitsOnPage(TSheetSize page, double margin, TSheetSize tile);

// Rows are as tall as their tallest tile; a tile that does not fit beside the last one starts a
// new row, and a row that does not fit below the last one starts a new page. Throws TTileTooLarge
// for a tile larger than the page less its margins.
TSheetLayout LayOutSheet(TSheetSize page, double margin, double gap,
                         const std::vector<TSheetSize>& tiles);
