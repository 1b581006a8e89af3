// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Scales placed on sheets: rows from the top left, new rows and pages where they no longer fit.

#include <vector>

#include <gtest/gtest.h>

#include "sheet/sheet_layout.h"

void PrintTo(const TTilePlace& p, std::ostream* os) {
    *os << "page " << p.Page << " at (" << p.X << ", " << p.Y << ")";
}

namespace {

TEST(SheetLayout, FillsRowsLeftToRightThenRowsDownThenPages) {
    // A 100 x 100 page, margin 10, gap 5: 80 x 80 to fill.
    const std::vector<TSheetSize> tiles{{30, 20}, {30, 40}, {30, 10}, {20, 20}, {80, 30}, {10, 10}};
    const TSheetLayout layout = LayOutSheet({100, 100}, 10, 5, tiles);
    EXPECT_EQ(layout.Pages, 2);
    const std::vector<TTilePlace> expected{
        {0, 10, 10}, {0, 45, 10}, // the third does not fit beside them: 45 + 30 + 5 + 30 > 90
        {0, 10, 55},              // below the row's tallest, 10 + 40 + 5
        {0, 45, 55}, {1, 10, 10}, // 55 + 20 + 5 + 30 > 90: the next row does not fit, a new page
        {1, 10, 45},
    };
    EXPECT_EQ(layout.Tiles, expected);
}

TEST(SheetLayout, ATileThatFillsThePrintableAreaExactlyFits) {
    // 210 mm less two 10 mm margins, in points, as a length in millimetres becomes one.
    const double mm = 72 / 25.4;
    const TSheetLayout layout =
        LayOutSheet({210 * mm, 297 * mm}, 10 * mm, 5 * mm, {{190 * mm, 277 * mm}, {190 * mm, 1}});
    EXPECT_EQ(layout.Pages, 2);
    EXPECT_EQ(layout.Tiles[0].Page, 0);
    EXPECT_EQ(layout.Tiles[1].Page, 1);
}

TEST(SheetLayout, ATileLargerThanThePrintableAreaIsNamedByItsIndex) {
    for (const TSheetSize big : {TSheetSize{81, 10}, TSheetSize{10, 81}}) {
        try {
            LayOutSheet({100, 100}, 10, 5, {{10, 10}, {10, 10}, big});
            ADD_FAILURE() << "placed a tile of " << big.Width << " x " << big.Height;
        } catch (const TTileTooLarge& e) {
            EXPECT_EQ(e.Tile, 2u);
        }
    }
}

TEST(SheetLayout, ManyTilesGoOverSeveralPagesInOrder) {
    const std::vector<TSheetSize> tiles(40, TSheetSize{30, 30});
    const TSheetLayout layout = LayOutSheet({100, 100}, 10, 5, tiles);
    // Two across (10, 45), two down (10, 45): four a page.
    EXPECT_EQ(layout.Pages, 10);
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        EXPECT_EQ(layout.Tiles[k], (TTilePlace{static_cast<int>(k / 4), k % 2 == 0 ? 10.0 : 45.0,
                                               k % 4 < 2 ? 10.0 : 45.0}))
            << k;
    }
}

} // namespace
