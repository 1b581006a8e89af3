// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Page shapes lie on the pixels the raster paints for the same calls, and lines give way to the
// label boxes painted over them when fills cannot be relied on.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "paint/line_pixels.h"
#include "paint/page_canvas.h"
#include "paint/painter_canvas.h"

namespace {

constexpr TRect kEverywhere{-1000, -1000, 1000, 1000};

struct TLineCase {
    int X1, Y1, X2, Y2, Pen;
};

// Appended rather than written "(" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) about a literal
// put in front of a temporary string.
std::string Name(const TLineCase& c) {
    std::string name = "(";
    name += std::to_string(c.X1) + "," + std::to_string(c.Y1) + ") to (" + std::to_string(c.X2) +
            "," + std::to_string(c.Y2) + ") pen " + std::to_string(c.Pen);
    return name;
}

const TLineCase kLines[] = {
    {0, 0, 10, 0, 1},       {10, 0, 0, 0, 1},        {5, 3, 5, -7, 1},      {5, -7, 5, 3, 1},
    {0, 0, 10, 0, 2},       {10, 0, 0, 0, 2},        {5, 3, 5, -7, 2},      {5, -7, 5, 3, 2},
    {0, 0, 7, 3, 1},        {0, 0, -3, -7, 1},       {0, 0, 5, 5, 1},       {0, 0, -5, 5, 2},
    {104, 140, 44, 211, 2}, {104, 140, 163, 211, 2}, {77, 171, 50, 203, 1}, {312, 140, 265, 196, 1},
    {0, 0, 10, 0, 0},       {0, 0, 3, 9, 3},
};

TEST(PageLine, AnAxisAlignedStrokeCoversExactlyTheRastersPixels) {
    for (const TLineCase& c : kLines) {
        if (c.X1 != c.X2 && c.Y1 != c.Y2) {
            continue;
        }
        SCOPED_TRACE(Name(c));
        std::vector<TPixel> pixels;
        AppendLinePixels(c.X1, c.Y1, c.X2, c.Y2, c.Pen, kEverywhere, pixels);
        const std::optional<TPageLine> line = PageLine(c.X1, c.Y1, c.X2, c.Y2, c.Pen);
        ASSERT_TRUE(line.has_value());
        const double half = line->PenWidth / 2.0;
        // The stroke's rectangle: along the line between its ends, across it half the pen either
        // side of the centre line.
        double left = std::min(line->X1, line->X2), right = std::max(line->X1, line->X2);
        double top = std::min(line->Y1, line->Y2), bottom = std::max(line->Y1, line->Y2);
        if (c.Y1 == c.Y2) {
            top -= half;
            bottom += half;
        } else {
            left -= half;
            right += half;
        }
        int minX = pixels.front().X, maxX = minX, minY = pixels.front().Y, maxY = minY;
        for (const TPixel& p : pixels) {
            minX = std::min(minX, p.X);
            maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y);
            maxY = std::max(maxY, p.Y);
        }
        EXPECT_EQ(left, minX);
        EXPECT_EQ(right, maxX + 1);
        EXPECT_EQ(top, minY);
        EXPECT_EQ(bottom, maxY + 1);
        EXPECT_EQ(pixels.size(), static_cast<std::size_t>((maxX + 1 - minX) * (maxY + 1 - minY)));
    }
}

TEST(PageLine, ASlantedStrokeRunsThroughTheMiddleOfTheRastersPixels) {
    for (const TLineCase& c : kLines) {
        SCOPED_TRACE(Name(c));
        std::vector<TPixel> pixels;
        AppendLinePixels(c.X1, c.Y1, c.X2, c.Y2, c.Pen, kEverywhere, pixels);
        const std::optional<TPageLine> line = PageLine(c.X1, c.Y1, c.X2, c.Y2, c.Pen);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->PenWidth, std::clamp(c.Pen, 1, 2));
        const bool xMajor = std::abs(c.X2 - c.X1) >= std::abs(c.Y2 - c.Y1);
        // The raster's pixels per step along the major axis: one, or two across it.
        std::map<int, std::pair<int, int>> across; // major -> lowest and highest minor
        for (const TPixel& p : pixels) {
            const int major = xMajor ? p.X : p.Y;
            const int minor = xMajor ? p.Y : p.X;
            auto [it, added] = across.try_emplace(major, minor, minor);
            it->second.first = std::min(it->second.first, minor);
            it->second.second = std::max(it->second.second, minor);
        }
        const double a1 = xMajor ? line->X1 : line->Y1, a2 = xMajor ? line->X2 : line->Y2;
        const double b1 = xMajor ? line->Y1 : line->X1, b2 = xMajor ? line->Y2 : line->X2;
        // Along the major axis the stroke spans the pixels from edge to edge.
        EXPECT_EQ(std::min(a1, a2), across.begin()->first);
        EXPECT_EQ(std::max(a1, a2), across.rbegin()->first + 1);
        // Across it, the centre line passes each step's pixels within half a pixel of their
        // middle: the raster rounds the exact position to whole pixels.
        for (const auto& [major, minors] : across) {
            const double t = (major + 0.5 - a1) / (a2 - a1);
            const double centre = b1 + (b2 - b1) * t;
            const double middle = (minors.first + minors.second + 1) / 2.0;
            EXPECT_LE(std::abs(centre - middle), 0.5 + 1e-9) << "at " << major;
        }
    }
}

TEST(PageLine, ALineOfNoLengthIsNoStroke) {
    EXPECT_FALSE(PageLine(3, 4, 3, 4, 1).has_value());
    EXPECT_FALSE(PageLine(3, 4, 3, 4, 2).has_value());
}

TEST(PageEllipse, TheOutlineRunsThroughTheMiddleOfTheRastersOutermostPixels) {
    struct TCase {
        int X1, Y1, X2, Y2;
    };
    const TCase cases[] = {{21, 57, 187, 223}, {187, 223, 21, 57}, {26, 62, 182, 218},
                           {6, 11, 4, 9},      {10, 20, 41, 33},   {0, 0, 12, 12}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.X1) + "," + std::to_string(c.Y1) + "," +
                     std::to_string(c.X2) + "," + std::to_string(c.Y2));
        // On a grey raster, so that the white inside does not pass for the outline.
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::gray);
        {
            TPainterCanvas canvas(&image, {0, 0, 300, 300});
            canvas.Ellipse(c.X1, c.Y1, c.X2, c.Y2);
        }
        int minX = 300, maxX = -1, minY = 300, maxY = -1;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 300; ++x) {
                if (image.pixel(x, y) == qRgb(0, 0, 0)) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        const std::optional<TPageEllipse> e = PageEllipse(c.X1, c.Y1, c.X2, c.Y2, 1, clWhite);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->CentreX - e->RadiusX, minX + 0.5);
        EXPECT_EQ(e->CentreX + e->RadiusX, maxX + 0.5);
        EXPECT_EQ(e->CentreY - e->RadiusY, minY + 0.5);
        EXPECT_EQ(e->CentreY + e->RadiusY, maxY + 0.5);
        EXPECT_EQ(e->Fill, clWhite);
    }
    EXPECT_FALSE(PageEllipse(5, 5, 5, 40, 1, clWhite).has_value());
}

std::vector<TPageLine> Lines(const TPageCanvas& canvas) {
    std::vector<TPageLine> lines;
    for (const TPageShape& shape : canvas.Shapes()) {
        if (const TPageLine* line = std::get_if<TPageLine>(&shape)) {
            lines.push_back(*line);
        }
    }
    return lines;
}

// Whether some point of the line strictly inside the box, sampled finely.
bool EntersBox(const TPageLine& line, const TRect& box) {
    for (int i = 0; i <= 1000; ++i) {
        const double x = line.X1 + (line.X2 - line.X1) * i / 1000.0;
        const double y = line.Y1 + (line.Y2 - line.Y1) * i / 1000.0;
        if (x > box.Left + 1e-9 && x < box.Right - 1e-9 && y > box.Top + 1e-9 &&
            y < box.Bottom - 1e-9) {
            return true;
        }
    }
    return false;
}

TEST(PageCanvas, LinesGiveWayToLabelBoxesPaintedOverThem) {
    TPageCanvas canvas(400, 300);
    canvas.SetBrushColor(clWhite);
    canvas.SetBrushStyle(bsSolid);
    canvas.SetPenWidth(2);
    canvas.MoveTo(10, 100); // across the box: two pieces
    canvas.LineTo(200, 100);
    canvas.MoveTo(50, 50); // ends inside the box, entered through its top: one piece
    canvas.LineTo(100, 105);
    canvas.MoveTo(93, 101); // wholly inside: nothing
    canvas.LineTo(99, 102);
    canvas.MoveTo(10, 200); // elsewhere: whole
    canvas.LineTo(200, 200);
    canvas.SetPenWidth(1);
    const int width = canvas.TextWidth("10");
    const int height = canvas.TextHeight("10");
    const TRect box{90, 95, 90 + width, 95 + height};
    canvas.TextOut(box.Left, box.Top, "10");
    canvas.MoveTo(10, 101); // painted after the label: whole
    canvas.LineTo(200, 101);

    const std::vector<TPageLine> before = Lines(canvas);
    ASSERT_EQ(before.size(), 5u);
    EXPECT_TRUE(EntersBox(before[0], box));
    canvas.CutLinesUnderLaterLabelBoxes();
    const std::vector<TPageLine> after = Lines(canvas);
    ASSERT_EQ(after.size(), 5u);
    for (std::size_t i = 0; i + 1 < after.size(); ++i) {
        EXPECT_FALSE(EntersBox(after[i], box)) << i;
    }
    // The pieces end on the box's edges and keep their pen.
    EXPECT_EQ(after[0].X1, before[0].X1);
    EXPECT_EQ(after[0].X2, box.Left);
    EXPECT_EQ(after[1].X1, box.Right);
    EXPECT_EQ(after[1].X2, before[0].X2);
    EXPECT_EQ(after[0].PenWidth, 2);
    EXPECT_EQ(after[2].X1, before[1].X1);
    EXPECT_NEAR(after[2].Y2, box.Top, 1e-9);
    EXPECT_EQ(after[3], before[3]);
    EXPECT_EQ(after[4], before[4]);
    EXPECT_TRUE(EntersBox(after[4], box));
}

TEST(PageCanvas, ALineAlongABoxsEdgeIsNotCut) {
    TPageCanvas canvas(400, 300);
    canvas.SetPenWidth(2);
    canvas.MoveTo(10, 95); // a 2-pixel stroke: centre line on y = 95, the box's top
    canvas.LineTo(200, 95);
    canvas.TextOut(90, 95, "1");
    canvas.CutLinesUnderLaterLabelBoxes();
    const std::vector<TPageLine> lines = Lines(canvas);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].X1, 10);
    EXPECT_EQ(lines[0].X2, 200);
}

TEST(PageCanvas, ShapesOffThePageAreLeftOutAndLinesCutAtItsEdges) {
    TPageCanvas canvas(100, 50);
    canvas.SetBrushColor(clWhite);
    canvas.SetBrushStyle(bsSolid);
    canvas.FillRect({-10, -10, 200, 20});
    canvas.Ellipse(120, 0, 140, 20);
    canvas.TextOut(-30, 10, "1");
    canvas.MoveTo(-20, 10);
    canvas.LineTo(50, 10);
    canvas.MoveTo(150, 10);
    canvas.LineTo(200, 10);
    const std::vector<TPageShape>& shapes = canvas.Shapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(std::get<TPageFill>(shapes[0]), (TPageFill{{0, 0, 100, 20}, clWhite, false}));
    const TPageLine line = std::get<TPageLine>(shapes[1]);
    EXPECT_EQ(line.X1, 0);
    EXPECT_EQ(line.X2, 50);
    EXPECT_EQ(line.Y1, 10.5);
}

} // namespace
