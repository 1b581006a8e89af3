// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheet/sheet_layout.h"

#include <algorithm>

namespace {

// Lengths come from millimetres and inches through divisions: a tile that fills the printable
// width exactly must not be pushed to the next row by the last bit of a rounding.
constexpr double kSlack = 1e-6;

} // namespace

bool FitsOnPage(TSheetSize page, double margin, TSheetSize tile) {
    return margin + tile.Width <= page.Width - margin + kSlack &&
           margin + tile.Height <= page.Height - margin + kSlack;
}

TSheetLayout LayOutSheet(TSheetSize page, double margin, double gap,
                         const std::vector<TSheetSize>& tiles) {
    const double right = page.Width - margin;
    const double bottom = page.Height - margin;
    TSheetLayout layout;
    double x = margin;
    double y = margin;
    double rowHeight = 0;
    int pageIndex = 0;
    bool pageUsed = false;
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        const TSheetSize tile = tiles[k];
        if (!FitsOnPage(page, margin, tile)) {
            throw TTileTooLarge{k};
        }
        if (pageUsed && x + tile.Width > right + kSlack) {
            x = margin;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        if (pageUsed && y + tile.Height > bottom + kSlack) {
            ++pageIndex;
            x = margin;
            y = margin;
            rowHeight = 0;
        }
        layout.Tiles.push_back({pageIndex, x, y});
        pageUsed = true;
        x += tile.Width + gap;
        rowHeight = std::max(rowHeight, tile.Height);
    }
    layout.Pages = pageUsed ? pageIndex + 1 : 0;
    return layout;
}
