// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A page's or a tile's size in PDF points, 1/72 inch: what a page is asked for in, and what a
// sheet lays its scales out in.
struct TSheetSize {
    double Width, Height;
};
