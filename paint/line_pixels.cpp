// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint/line_pixels.h"

namespace line_pixels_detail {

// Steps and deltas reach 2^32, so their product needs more than 64 bits.
using Wide = __int128;

// floor(a / b) for b > 0.
Wide FloorDiv(Wide a, Wide b) {
    const Wide q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

TStart StartAt(std::int64_t k, std::int64_t delta, std::int64_t n) {
    if (k == 0) {
        return {0, n}; // a line that starts on the device, without a wide division
    }
    // k * delta / n rounded half up, and what is left of 2 k delta + n over 2n.
    const Wide twice = 2 * static_cast<Wide>(k) * delta + n;
    const Wide quotient = FloorDiv(twice, 2 * static_cast<Wide>(n));
    return {static_cast<std::int64_t>(quotient),
            static_cast<std::int64_t>(twice - quotient * 2 * static_cast<Wide>(n))};
}

} // namespace line_pixels_detail

void AppendLinePixels(int x1, int y1, int x2, int y2, int penWidth, const TRect& clip,
                      std::vector<TPixel>& out) {
    ForEachLinePixel(x1, y1, x2, y2, penWidth, clip, [&out](int x, int y) {
        out.push_back({x, y});
    });
}
