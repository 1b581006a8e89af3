#pragma once

// Which pixels a line covers on a raster: our own rule, so that a line never paints its end point,
// whichever way it runs, and every raster shows the same pixels.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/paint/canvas.h"

struct TPixel {
    int X, Y;
    bool operator==(const TPixel&) const = default;
};

namespace line_pixels_detail {

// The first step's rounded minor offset and its remainder, from the exact division; the steps after
// it carry both. Kept out of line: it needs more than 64 bits.
struct TStart {
    std::int64_t Quotient, Remainder;
};
TStart StartAt(std::int64_t k, std::int64_t delta, std::int64_t n);

} // namespace line_pixels_detail

// Calls store(x, y) for each pixel of the line from (x1, y1) towards (x2, y2), end point excluded,
// that lies inside `clip`, in order from the start. Along the major axis every pixel from the start
// up to the one before the end; across it the exact position rounded half up. A pen of width 2 adds
// the neighbour one pixel lower across the major axis, so the stroke stays centred on the line
// within half a pixel. The work is bounded by the size of `clip`, however long the line.
template <typename TStore>
void ForEachLinePixel(int x1, int y1, int x2, int y2, int penWidth, const TRect& clip,
                      TStore&& store) {
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    if (n == 0) {
        return;
    }
    const std::int64_t majorStart = xMajor ? x1 : y1;
    const std::int64_t minorStart = xMajor ? y1 : x1;
    const std::int64_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const std::int64_t lo = xMajor ? clip.Left : clip.Top;
    const std::int64_t hi = xMajor ? clip.Right : clip.Bottom;
    const std::int64_t minorLo = xMajor ? clip.Top : clip.Left;
    const std::int64_t minorHi = xMajor ? clip.Bottom : clip.Right;

    // The steps k in [0, n) whose major coordinate majorStart + k * majorStep lies in [lo, hi).
    std::int64_t kFrom = 0;
    std::int64_t kTo = n;
    if (majorStep > 0) {
        kFrom = std::max(kFrom, lo - majorStart);
        kTo = std::min(kTo, hi - majorStart);
    } else {
        kFrom = std::max(kFrom, majorStart - hi + 1);
        kTo = std::min(kTo, majorStart - lo + 1);
    }
    if (kFrom >= kTo) {
        return;
    }
    // The minor offset is floor((2 k delta + n) / 2n): divided once at the first step, then carried
    // from step to step (the remainder moves by 2 delta, at most one divisor, each step).
    const std::int64_t divisor = 2 * n;
    const std::int64_t twoDelta = 2 * minorDelta;
    const line_pixels_detail::TStart start = line_pixels_detail::StartAt(kFrom, minorDelta, n);
    std::int64_t quotient = start.Quotient;
    std::int64_t remainder = start.Remainder;
    const bool wide = penWidth >= 2;
    std::int64_t major = majorStart + kFrom * majorStep;
    for (std::int64_t k = kFrom; k < kTo; ++k, major += majorStep) {
        const std::int64_t minor = minorStart + quotient;
        remainder += twoDelta;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++quotient;
        } else if (remainder < 0) {
            remainder += divisor;
            --quotient;
        }
        if (minor >= minorLo && minor < minorHi) {
            store(static_cast<int>(xMajor ? major : minor),
                  static_cast<int>(xMajor ? minor : major));
        }
        if (wide && minor - 1 >= minorLo && minor - 1 < minorHi) {
            store(static_cast<int>(xMajor ? major : minor - 1),
                  static_cast<int>(xMajor ? minor - 1 : major));
        }
    }
}

// The same pixels, appended to `out`.
void AppendLinePixels(int x1, int y1, int x2, int y2, int penWidth, const TRect& clip,
                      std::vector<TPixel>& out);
