#pragma once

// Which pixels a line covers on a raster: our own rule, so that a line never paints its end point,
// whichever way it runs, and every raster shows the same pixels.

#include <vector>

#include "platform/paint/canvas.h"

struct TPixel {
    int X, Y;
    bool operator==(const TPixel&) const = default;
};

// Appends the pixels of the line from (x1, y1) towards (x2, y2), end point excluded, that lie
// inside `clip`. Along the major axis every pixel from the start up to the one before the end;
// across it the exact position rounded half up. A pen of width 2 adds the neighbour one pixel
// lower across the major axis, so the stroke stays centred on the line within half a pixel.
// The work is bounded by the size of `clip`, however long the line.
void AppendLinePixels(int x1, int y1, int x2, int y2, int penWidth, const TRect& clip,
                      std::vector<TPixel>& out);
