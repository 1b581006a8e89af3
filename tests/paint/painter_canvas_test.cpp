// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The raster canvas's pixel contract: end-exclusive lines, right- and bottom-exclusive boxes,
// opaque text boxes, no grey pixels anywhere.

#include <vector>

#include <QColor>
#include <QFontDatabase>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "errors/exceptions.h"
#include "paint/bitmap.h"
#include "paint/line_pixels.h"
#include "paint/painter_canvas.h"
#include "paint/scale_font.h"
#include "scale/scale_geometry.h"

namespace {

bool IsBlack(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(0, 0, 0);
}
bool IsWhite(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

std::vector<TPixel> BlackPixels(const QImage& image) {
    std::vector<TPixel> out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsBlack(image, x, y)) {
                out.push_back({x, y});
            }
        }
    }
    return out;
}

QImage DrawLine(int x1, int y1, int x2, int y2, int penWidth) {
    TBitmap bitmap;
    bitmap.SetHeight(40);
    bitmap.SetWidth(40);
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetPenWidth(penWidth);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
    return bitmap.Image();
}

TEST(RasterCanvas, NewRasterIsWhiteAtTheSizeSetHeightFirst) {
    TBitmap bitmap;
    bitmap.SetHeight(403);
    EXPECT_TRUE(bitmap.Image().isNull()); // no width yet
    bitmap.SetWidth(527);
    const QImage& image = bitmap.Image();
    EXPECT_EQ(image.size(), QSize(527, 403));
    EXPECT_TRUE(IsWhite(image, 0, 0));
    EXPECT_TRUE(IsWhite(image, 526, 402));
}

TEST(RasterCanvas, LinesNeverPaintTheirEndPointInAnyDirection) {
    struct Case {
        int X1, Y1, X2, Y2;
        std::vector<TPixel> Expected;
    };
    const Case cases[] = {
        {10, 10, 10, 14, {{10, 10}, {10, 11}, {10, 12}, {10, 13}}}, // down
        {10, 14, 10, 10, {{10, 14}, {10, 13}, {10, 12}, {10, 11}}}, // up
        {10, 10, 13, 10, {{10, 10}, {11, 10}, {12, 10}}},           // right
        {13, 10, 10, 10, {{13, 10}, {12, 10}, {11, 10}}},           // left
        {10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}}},           // diagonal
        {13, 13, 10, 10, {{13, 13}, {12, 12}, {11, 11}}},
        {10, 10, 14, 12, {{10, 10}, {11, 11}, {12, 11}, {13, 12}}}, // half steps round up
        {10, 10, 10, 10, {}},                                       // a point draws nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X1 << "," << c.Y1 << " to " << c.X2 << "," << c.Y2);
        std::vector<TPixel> expected = c.Expected;
        std::vector<TPixel> painted = BlackPixels(DrawLine(c.X1, c.Y1, c.X2, c.Y2, 1));
        auto byPosition = [](const TPixel& a, const TPixel& b) {
            return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
        };
        std::sort(expected.begin(), expected.end(), byPosition);
        EXPECT_EQ(painted, expected);
    }
}

// Lines on a 32-bit raster are stored straight into its pixels; on any other raster the painter
// draws them. Both must give the same pixels.
TEST(RasterCanvas, LinesAreTheSameOnEveryRasterFormat) {
    auto paint = [](QImage::Format format) {
        QImage image(64, 48, format);
        image.fill(Qt::white);
        {
            TPainterCanvas canvas(&image, TRect{0, 0, 64, 48});
            const int lines[][5] = {{3, 4, 60, 40, 1},   {60, 40, 3, 4, 2},   {-50, 10, 200, 30, 1},
                                    {10, -9, 12, 90, 2}, {32, 24, 32, 24, 1}, {63, 0, 0, 47, 1}};
            for (const auto& l : lines) {
                canvas.SetPenWidth(l[4]);
                canvas.MoveTo(l[0], l[1]);
                canvas.LineTo(l[2], l[3]);
            }
        }
        return image.convertToFormat(QImage::Format_RGB32);
    };
    const QImage direct = paint(QImage::Format_RGB32);
    EXPECT_FALSE(BlackPixels(direct).empty());
    EXPECT_EQ(direct, paint(QImage::Format_RGB888));
    EXPECT_EQ(direct, paint(QImage::Format_ARGB32_Premultiplied));
}

TEST(RasterCanvas, TwoPixelPenIsTwoPixelsAcrossTheLine) {
    const QImage vertical = DrawLine(20, 5, 20, 25, 2);
    const QImage horizontal = DrawLine(5, 20, 25, 20, 2);
    for (int k = 5; k < 25; ++k) {
        EXPECT_TRUE(IsBlack(vertical, 19, k) && IsBlack(vertical, 20, k)) << k;
        EXPECT_TRUE(IsWhite(vertical, 18, k) && IsWhite(vertical, 21, k)) << k;
        EXPECT_TRUE(IsBlack(horizontal, k, 19) && IsBlack(horizontal, k, 20)) << k;
    }
    EXPECT_TRUE(IsWhite(vertical, 20, 25));
    EXPECT_TRUE(IsWhite(horizontal, 25, 20));
}

TEST(RasterCanvas, LinesFarOffTheRasterAreClippedNotWalked) {
    // Two billion steps if walked pixel by pixel; clipping keeps it to the raster's width.
    std::vector<TPixel> pixels;
    AppendLinePixels(-2000000000, 5, 2000000000, 5, 1, TRect{0, 0, 40, 40}, pixels);
    EXPECT_EQ(pixels.size(), 40u);
    pixels.clear();
    AppendLinePixels(2000000000, 2000000000, -2000000000, -2000000000, 2, TRect{0, 0, 40, 40},
                     pixels);
    EXPECT_FALSE(pixels.empty());
}

TEST(RasterCanvas, BoxesExcludeRightAndBottomAndIgnoreCornerOrder) {
    auto draw = [](auto paint) {
        TBitmap bitmap;
        bitmap.SetHeight(40);
        bitmap.SetWidth(40);
        TCanvas& canvas = bitmap.Canvas();
        canvas.SetBrushColor(clBlack);
        canvas.SetBrushStyle(bsSolid);
        paint(canvas);
        return bitmap.Image().copy();
    };
    const QImage fill = draw([](TCanvas& c) { c.FillRect({5, 6, 15, 16}); });
    EXPECT_TRUE(IsBlack(fill, 5, 6));
    EXPECT_TRUE(IsBlack(fill, 14, 15));
    EXPECT_TRUE(IsWhite(fill, 15, 10));
    EXPECT_TRUE(IsWhite(fill, 10, 16));

    const QImage ellipse = draw([](TCanvas& c) { c.Ellipse(5, 6, 25, 26); });
    EXPECT_TRUE(IsBlack(ellipse, 15, 6));  // top edge
    EXPECT_TRUE(IsBlack(ellipse, 5, 16));  // left edge
    EXPECT_TRUE(IsBlack(ellipse, 24, 16)); // rightmost column is x2 - 1
    EXPECT_TRUE(IsBlack(ellipse, 15, 25)); // bottom row is y2 - 1
    EXPECT_TRUE(IsWhite(ellipse, 25, 16));
    EXPECT_TRUE(IsWhite(ellipse, 15, 26));
    for (const auto& swapped : {std::array{25, 26, 5, 6}, std::array{25, 6, 5, 26}}) {
        const QImage other =
            draw([&](TCanvas& c) { c.Ellipse(swapped[0], swapped[1], swapped[2], swapped[3]); });
        EXPECT_EQ(other, ellipse);
    }
}

// A new raster is white, so a white fill over it is left out; once anything is drawn it is not.
TEST(RasterCanvas, WhiteFillCoversWhateverWasDrawnBeforeIt) {
    TBitmap bitmap;
    bitmap.SetHeight(40);
    bitmap.SetWidth(40);
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetBrushColor(clWhite);
    canvas.SetBrushStyle(bsSolid);
    canvas.FillRect({0, 0, 40, 40});
    canvas.MoveTo(5, 5);
    canvas.LineTo(30, 5);
    canvas.Ellipse(10, 10, 30, 30);
    canvas.FillRect({0, 0, 40, 40});
    EXPECT_TRUE(BlackPixels(bitmap.Image()).empty());

    TCanvas& again = bitmap.Canvas(); // a later canvas on the same, no longer new, raster
    again.SetBrushColor(clBlack);
    again.FillRect({0, 0, 10, 10});
    again.SetBrushColor(clWhite);
    again.FillRect({0, 0, 40, 40});
    EXPECT_TRUE(BlackPixels(bitmap.Image()).empty());
}

// On a new raster the rings are drawn as outlines only, their white fill being there already. The
// pixels must be those of rings filled over a raster painted white beforehand, at every size.
TEST(RasterCanvas, RingsOnANewRasterMatchRingsFilledOverWhite) {
    for (int radius = -3; radius < 196; ++radius) {
        const TScaleLayout layout{200, 200, 0, 0, radius};
        const std::vector<TScaleElement> rings = ComputeScaleCircles(layout);
        auto paint = [&](TCanvas& canvas) {
            canvas.SetBrushColor(clWhite);
            canvas.SetBrushStyle(bsSolid);
            canvas.FillRect({0, 0, 400, 400});
            for (const TScaleElement& ring : rings) {
                canvas.Ellipse(ring.X1, ring.Y1, ring.X2, ring.Y2);
            }
        };
        TBitmap fresh;
        fresh.SetHeight(400);
        fresh.SetWidth(400);
        paint(fresh.Canvas());

        QImage reference(400, 400, QImage::Format_RGB32);
        reference.fill(Qt::gray); // not white: the reference fills really have to happen
        {
            TPainterCanvas canvas(&reference, {0, 0, 400, 400});
            paint(canvas);
        }
        ASSERT_EQ(fresh.Image(), reference) << "radius " << radius;
    }
}

TEST(RasterCanvas, TextStandsOnAnOpaqueBoxOfItsMeasuredSize) {
    TBitmap bitmap;
    bitmap.SetHeight(40);
    bitmap.SetWidth(60);
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetBrushColor(clBlack);
    canvas.SetBrushStyle(bsSolid);
    canvas.FillRect({0, 0, 60, 40});
    canvas.SetBrushColor(clWhite);
    const int w = canvas.TextWidth("RPM");
    const int h = canvas.TextHeight("RPM");
    canvas.TextOut(10, 12, "RPM");
    const QImage& image = bitmap.Image();
    int white = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const bool inBox = x >= 10 && x < 10 + w && y >= 12 && y < 12 + h;
            ASSERT_TRUE(IsBlack(image, x, y) || (inBox && IsWhite(image, x, y)))
                << x << "," << y << " is neither black nor box white";
            white += IsWhite(image, x, y) ? 1 : 0;
        }
    }
    // The box is there (most of it white) and the glyphs are drawn on it.
    EXPECT_GT(white, w * h / 2);
    EXPECT_LT(white, w * h);
    // The box's corners belong to it.
    EXPECT_TRUE(IsWhite(image, 10, 12));
    EXPECT_TRUE(IsWhite(image, 10 + w - 1, 12 + h - 1));
}

TEST(ScaleFont, IsTheNamedFontWithTheMetricsTheLayoutAssumes) {
    // The classic font where the machine has it, else the packaged one, never another.
    const bool classic = QFontDatabase::families().contains("MS Sans Serif", Qt::CaseInsensitive);
    EXPECT_EQ(ScaleFontFamily(), classic ? "MS Sans Serif" : "DejaVu Sans Condensed");
    TBitmap bitmap;
    TCanvas& canvas = bitmap.Canvas(); // an empty raster still measures
    EXPECT_EQ(canvas.TextHeight("10"), 13);
    for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
        EXPECT_EQ(canvas.TextWidth(digit), 6) << digit;
    }
    EXPECT_EQ(canvas.TextWidth("10"), 12);
    EXPECT_EQ(canvas.TextWidth("Hz"), 12);
}

TEST(RasterCanvas, ARasterBeyondMemoryFailsCleanly) {
    TBitmap bitmap;
    bitmap.SetHeight(100);
    bitmap.SetWidth(100);
    EXPECT_THROW(bitmap.SetWidth(1000000), EOutOfResources);
    EXPECT_EQ(bitmap.Image().size(), QSize(100, 100)); // unchanged
}

} // namespace
