// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Which pixels a line covers on a raster: our own rule, so that a line never paints its end point,
// whichever way it runs, and every raster shows the same pixels.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "paint/canvas.h"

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

// The offset k steps after a start with remainder r (0 <= r < 2n): floor((r + 2 k delta) / 2n),
// an exact division by 2n done as a multiplication by its reciprocal rounded up to 64 fraction
// bits. Exact while every numerator N keeps N * 2n below 2^64, which Exact() checks for the
// whole line once: then the error of the rounded reciprocal stays below one part in 2n of a step.
class TDivision {
public:
    TDivision(std::int64_t delta, std::int64_t n, std::int64_t remainder, std::int64_t steps)
        : divisor_(static_cast<std::uint64_t>(2 * n)),
          twiceDelta_(2 * static_cast<std::uint64_t>(delta < 0 ? -delta : delta)),
          // Downwards, floor((r - 2 k |delta|) / 2n) = -floor((2 k |delta| + 2n - 1 - r) / 2n).
          first_(static_cast<std::uint64_t>(delta < 0 ? 2 * n - 1 - remainder : remainder)),
          sign_(delta < 0 ? -1 : 1) {
        std::uint64_t along = 0;
        std::uint64_t largest = 0;
        std::uint64_t product = 0;
        exact_ =
            steps > 0 &&
            !__builtin_mul_overflow(twiceDelta_, static_cast<std::uint64_t>(steps - 1), &along) &&
            !__builtin_add_overflow(first_, along, &largest) &&
            !__builtin_mul_overflow(largest, divisor_, &product);
        // floor(2^64 / divisor) + 1, without a wider division: 2^64 - 1 divides alike unless the
        // divisor is a power of two.
        const bool powerOfTwo = (divisor_ & (divisor_ - 1)) == 0;
        reciprocal_ = exact_ ? ~std::uint64_t{0} / divisor_ + (powerOfTwo ? 1 : 0) + 1 : 0;
    }

    bool Exact() const { return exact_; }

    std::int64_t OffsetAt(std::int64_t k) const {
        const std::uint64_t numerator = first_ + twiceDelta_ * static_cast<std::uint64_t>(k);
        const auto quotient = static_cast<std::int64_t>(
            (static_cast<unsigned __int128>(numerator) * reciprocal_) >> 64);
        return sign_ * quotient;
    }

private:
    std::uint64_t divisor_;
    std::uint64_t twiceDelta_;
    std::uint64_t first_;
    std::int64_t sign_;
    bool exact_ = false;
    std::uint64_t reciprocal_ = 0;
};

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
    // The minor offset is floor((2 k delta + n) / 2n), found from the first step's exact quotient
    // and remainder (StartAt) and the steps taken since.
    const line_pixels_detail::TStart start = line_pixels_detail::StartAt(kFrom, minorDelta, n);
    const std::int64_t minorFirst = minorStart + start.Quotient;
    const bool wide = penWidth >= 2;
    const std::int64_t steps = kTo - kFrom;
    const std::int64_t majorFirst = majorStart + kFrom * majorStep;
    auto pixel = [&](std::int64_t major, std::int64_t minor) {
        if (minor >= minorLo && minor < minorHi) {
            store(static_cast<int>(xMajor ? major : minor),
                  static_cast<int>(xMajor ? minor : major));
        }
        if (wide && minor - 1 >= minorLo && minor - 1 < minorHi) {
            store(static_cast<int>(xMajor ? major : minor - 1),
                  static_cast<int>(xMajor ? minor - 1 : major));
        }
    };
    const line_pixels_detail::TDivision division(minorDelta, n, start.Remainder, steps);
    if (division.Exact()) {
        // Each step's offset on its own, by one multiplication: nothing carried from step to step,
        // so the steps do not wait on each other. The offsets only grow or only shrink, so the
        // first and the last tell whether a line stays inside the clip across the major axis, as
        // the lines of a scale do; then no pixel needs checking.
        const std::int64_t first = minorFirst + division.OffsetAt(0);
        const std::int64_t last = minorFirst + division.OffsetAt(steps - 1);
        const bool inside =
            std::min(first, last) - (wide ? 1 : 0) >= minorLo && std::max(first, last) < minorHi;
        auto walk = [&](auto each) {
            for (std::int64_t k = 0; k < steps; ++k) {
                each(majorFirst + k * majorStep, minorFirst + division.OffsetAt(k));
            }
        };
        auto unchecked = [&](std::int64_t major, std::int64_t minor) {
            store(static_cast<int>(xMajor ? major : minor),
                  static_cast<int>(xMajor ? minor : major));
        };
        if (!inside) {
            walk(pixel);
        } else if (!wide) {
            walk(unchecked);
        } else {
            walk([&](std::int64_t major, std::int64_t minor) {
                unchecked(major, minor);
                unchecked(major, minor - 1);
            });
        }
        return;
    }
    // A line too long for that: the remainder carried from step to step instead (it moves by
    // 2 delta, at most one divisor, each step).
    const std::int64_t divisor = 2 * n;
    std::int64_t quotient = 0;
    std::int64_t remainder = start.Remainder;
    for (std::int64_t k = 0; k < steps; ++k) {
        pixel(majorFirst + k * majorStep, minorFirst + quotient);
        remainder += 2 * minorDelta;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++quotient;
        } else if (remainder < 0) {
            remainder += divisor;
            --quotient;
        }
    }
}

// The same pixels, appended to `out`.
void AppendLinePixels(int x1, int y1, int x2, int y2, int penWidth, const TRect& clip,
                      std::vector<TPixel>& out);
