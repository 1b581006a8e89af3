#pragma once

// `Length` pixels from (X, Y) rightwards: how the raster canvas stores what it paints itself.
struct TPixelRun {
    int X, Y, Length;
    bool operator==(const TPixelRun&) const = default;
};
