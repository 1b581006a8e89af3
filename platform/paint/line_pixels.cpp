#include "platform/paint/line_pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Steps and deltas reach 2^32, so their product needs more than 64 bits.
using Wide = __int128;

// floor(a / b) for b > 0.
Wide FloorDiv(Wide a, Wide b) {
    const Wide q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// k * delta / n rounded half up, for n > 0.
std::int64_t ScaledRound(std::int64_t k, std::int64_t delta, std::int64_t n) {
    const Wide a = static_cast<Wide>(k) * delta;
    return static_cast<std::int64_t>(FloorDiv(2 * a + n, 2 * static_cast<Wide>(n)));
}

bool Inside(std::int64_t x, std::int64_t y, const TRect& clip) {
    return x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
}

} // namespace

void AppendLinePixels(int x1, int y1, int x2, int y2, int penWidth, const TRect& clip,
                      std::vector<TPixel>& out) {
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
    std::int64_t quotient = ScaledRound(kFrom, minorDelta, n);
    std::int64_t remainder = static_cast<std::int64_t>(2 * static_cast<Wide>(kFrom) * minorDelta +
                                                       n - static_cast<Wide>(quotient) * divisor);
    for (std::int64_t k = kFrom; k < kTo; ++k) {
        const std::int64_t major = majorStart + k * majorStep;
        const std::int64_t minor = minorStart + quotient;
        remainder += 2 * minorDelta;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++quotient;
        } else if (remainder < 0) {
            remainder += divisor;
            --quotient;
        }
        for (int offset = 0; offset < std::max(penWidth, 1) && offset < 2; ++offset) {
            const std::int64_t x = xMajor ? major : minor - offset;
            const std::int64_t y = xMajor ? minor - offset : major;
            if (Inside(x, y, clip)) {
                out.push_back({static_cast<int>(x), static_cast<int>(y)});
            }
        }
    }
}
