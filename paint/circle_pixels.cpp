// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint/circle_pixels.h"

#include <algorithm>
#include <cstdint>

namespace {

// A run in the four quarters of the circle: the outline point `x` right and `y` up of the centre
// with the `length` pixels from it, mirrored to the left and downwards. A box of an odd size has
// a centre between pixels, so its mirror images lie one pixel closer.
class TQuarters {
public:
    TQuarters(int left, int top, int size, const TRect& clip, std::vector<TPixelRun>& out)
        : odd_((size - 1) & 1), centreX_(left + size / 2), centreY_(top + size / 2), clip_(clip),
          out_(out) {}

    void Add(int x, int y, int length) const {
        if (length == 0) {
            return;
        }
        const int rightX = centreX_ + x;
        const int topY = centreY_ - y;
        const int leftX = centreX_ - x - (length - 1) - odd_;
        const int leftLength = std::min(length, rightX - leftX);
        const int bottomY = centreY_ + y - odd_;
        Clipped(leftX, topY, leftLength);
        Clipped(rightX, topY, length);
        if (topY < bottomY) {
            Clipped(leftX, bottomY, leftLength);
            Clipped(rightX, bottomY, length);
        }
    }

private:
    void Clipped(int x, int y, int length) const {
        if (y < clip_.Top || y >= clip_.Bottom) {
            return;
        }
        const int from = std::max(x, clip_.Left);
        const int to =
            static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + length, clip_.Right));
        if (from < to) {
            out_.push_back({from, y, to - from});
        }
    }

    int odd_;
    int centreX_, centreY_;
    TRect clip_;
    std::vector<TPixelRun>& out_;
};

} // namespace

void AppendCircleOutlineRuns(int left, int top, int size, const TRect& clip,
                             std::vector<TPixelRun>& out) {
    if (size < 2) {
        return; // the painter has another way for a box of one pixel
    }
    const TQuarters quarters(left, top, size, clip, out);
    // The rule works on the box one pixel smaller than the pixels covered, its half-sizes in
    // doubles; every product below is rounded as the painter rounds it, in the same order.
    const int box = size - 1;
    const double r = static_cast<double>(box) / 2;
    const double rr = r * r;

    // From the top, rightwards while the outline is flatter than 45 degrees: a run per row.
    int x = 0;
    int y = (box + 1) / 2;
    int runStart = 0;
    double decision = rr - rr * r + 0.25 * r * r;
    while (rr * (2 * y - 1) > 2 * r * r * (x + 1)) {
        if (decision < 0) {
            decision += rr * (2 * x + 3);
            ++x;
        } else {
            decision += rr * (2 * x + 3) + rr * (-2 * y + 2);
            quarters.Add(runStart, y, x - runStart + 1);
            runStart = ++x;
            --y;
        }
    }
    quarters.Add(runStart, y, x - runStart + 1);

    // Then downwards, one pixel a row, to the middle row.
    decision = rr * (x + 0.5) * (x + 0.5) + rr * ((y - 1) * (y - 1) - rr);
    const int lowestRow = box & 1;
    while (y > lowestRow) {
        if (decision < 0) {
            decision += rr * (2 * x + 2) + rr * (-2 * y + 3);
            ++x;
        } else {
            decision += rr * (-2 * y + 3);
        }
        --y;
        quarters.Add(x, y, 1);
    }
}
