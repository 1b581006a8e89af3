// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/vector_document.h"

bool IsTheWholePage(const TVectorDocument& document, const TPlacedTile& placed) {
    const TVectorTile& tile = *placed.Tile;
    // Exact comparison is enough here, as PageOfOneTile copies these values unchanged and an int
    // converts to double without loss.
    return placed.X == 0 && placed.Y == 0 && tile.Dpi == document.UnitsPerInch &&
           tile.Width == document.Width && tile.Height == document.Height;
}

TVectorDocument PageOfOneTile(const TVectorTile& tile) {
    TVectorDocument document;
    document.Width = tile.Width;
    document.Height = tile.Height;
    document.UnitsPerInch = tile.Dpi;
    // Placed at the origin so that IsTheWholePage matches it; the last empty braces are the page's
    // marks.
    document.Pages.push_back({{{&tile, 0, 0}}, {}});
    return document;
}
