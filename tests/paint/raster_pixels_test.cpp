// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pixels the raster canvas works out itself, held against what they must equal: line pixels
// against their rule computed the plain way, ring outlines against the painter's own.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <gtest/gtest.h>

#include "paint/circle_pixels.h"
#include "paint/line_pixels.h"

namespace {

// floor(a / b) for b > 0, in the widest integers there are.
__int128 FloorDiv(__int128 a, __int128 b) {
    const __int128 q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The line rule step by step, each step's offset divided afresh: every major coordinate of the
// clip, in the order the line passes it.
std::vector<TPixel> PlainLinePixels(int x1, int y1, int x2, int y2, int penWidth,
                                    const TRect& clip) {
    const std::int64_t dx = std::int64_t{x2} - x1;
    const std::int64_t dy = std::int64_t{y2} - y1;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const std::int64_t n = xMajor ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    const std::int64_t step = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t delta = xMajor ? dy : dx;
    const std::int64_t majorStart = xMajor ? x1 : y1;
    const std::int64_t lo = xMajor ? clip.Left : clip.Top;
    const std::int64_t hi = xMajor ? clip.Right : clip.Bottom;
    std::vector<TPixel> out;
    for (std::int64_t i = 0; i < hi - lo; ++i) {
        const std::int64_t major = step > 0 ? lo + i : hi - 1 - i;
        const std::int64_t k = (major - majorStart) * step;
        if (k < 0 || k >= n) {
            continue;
        }
        const std::int64_t minor =
            (xMajor ? y1 : x1) + static_cast<std::int64_t>(FloorDiv(
                                     2 * static_cast<__int128>(k) * delta + n, 2 * __int128{n}));
        for (int offset = 0; offset < (penWidth >= 2 ? 2 : 1); ++offset) {
            const std::int64_t x = xMajor ? major : minor - offset;
            const std::int64_t y = xMajor ? minor - offset : major;
            if (x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom) {
                out.push_back({static_cast<int>(x), static_cast<int>(y)});
            }
        }
    }
    return out;
}

TEST(LinePixels, FollowTheRuleForLinesOfEveryLengthAndPlace) {
    // Short lines about a small raster, lines long enough to leave it on either side, and lines
    // of billions of steps, whose offsets are too wide for a 64-bit division at every step.
    struct Range {
        const char* Name;
        int Spread;
    };
    const Range ranges[] = {{"short", 100}, {"long", 1 << 20}, {"huge", 2000000000}};
    const TRect clip{-7, 3, 57, 51};
    std::mt19937 random(14);
    for (const Range& range : ranges) {
        std::uniform_int_distribution<int> coordinate(-range.Spread, range.Spread);
        for (int i = 0; i < 400; ++i) {
            const int x1 = coordinate(random), y1 = coordinate(random);
            const int x2 = coordinate(random), y2 = coordinate(random);
            const int penWidth = 1 + i % 2;
            SCOPED_TRACE(testing::Message() << range.Name << " " << x1 << "," << y1 << " to " << x2
                                            << "," << y2 << " pen " << penWidth);
            std::vector<TPixel> pixels;
            AppendLinePixels(x1, y1, x2, y2, penWidth, clip, pixels);
            ASSERT_EQ(pixels, PlainLinePixels(x1, y1, x2, y2, penWidth, clip));
        }
    }
}

// The painter's outline of the circle in the box, drawn as the raster canvas would have it drawn.
QImage PainterOutline(const QSize& raster, int left, int top, int size) {
    QImage image(raster, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(Qt::black));
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRect(left, top, size - 1, size - 1));
    return image;
}

QImage StoredOutline(const QSize& raster, int left, int top, int size) {
    QImage image(raster, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<TPixelRun> runs;
    AppendCircleOutlineRuns(left, top, size, {0, 0, raster.width(), raster.height()}, runs);
    for (const TPixelRun& run : runs) {
        for (int x = run.X; x < run.X + run.Length; ++x) {
            image.setPixel(x, run.Y, qRgb(0, 0, 0));
        }
    }
    return image;
}

TEST(CircleOutline, IsThePaintersOutlineAtEverySize) {
    for (int size = 2; size <= 300; ++size) {
        const QSize raster(size + 4, size + 4);
        ASSERT_EQ(StoredOutline(raster, 2, 2, size), PainterOutline(raster, 2, 2, size))
            << "size " << size;
    }
}

bool HasBlack(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(0, 0, 0)) {
                return true;
            }
        }
    }
    return false;
}

TEST(CircleOutline, IsThePaintersOutlineForLargeRingsCutByTheRaster) {
    // The rings of large windows, odd and even, seen through a raster that cuts an arc out of
    // each: the sizes of a 4K window's rings and of the largest window's.
    struct Case {
        int Left, Top, Size;
    };
    const QSize raster(640, 480);
    const Case cases[] = {
        {-414, 240, 1469},       // the top of the ring
        {-409, 100, 1458},       //
        {100, -494, 1468},       // its left side
        {-2956, -6312, 6553},    // its bottom
        {-5954, -3037, 6554},    // its right side
        {-6233, 50, 13106},      // the top of the largest ring
        {-10868, -10948, 13107}, // a slanting arc
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Left << "," << c.Top << " size " << c.Size);
        const QImage stored = StoredOutline(raster, c.Left, c.Top, c.Size);
        EXPECT_TRUE(HasBlack(stored));
        ASSERT_EQ(stored, PainterOutline(raster, c.Left, c.Top, c.Size));
    }
}

} // namespace
