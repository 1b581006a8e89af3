// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// `Length` pixels from (X, Y) rightwards: how the raster canvas stores what it paints itself.
struct TPixelRun {
    int X, Y, Length;
    bool operator==(const TPixelRun&) const = default;
};
