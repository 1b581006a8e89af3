// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A vector page as a machine's drawing: true millimetres, the rings as circles, no fills, lines
// cut where labels sit, marks on their own job.

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include <QPointF>
#include <QPolygonF>
#include <gtest/gtest.h>

#include "output/export_lengths.h"
#include "output/machine_drawing.h"
#include "output/scale_export.h"
#include "paint/stroke_font.h"

namespace {

// 254 dpi: ten picture pixels to the millimetre.
constexpr double kTenPerMillimetre = 254;

bool StrictlyInside(const TMachinePoint& p, double left, double top, double right, double bottom) {
    return p.X > left && p.X < right && p.Y > top && p.Y < bottom;
}

TEST(MachineDrawing, ARingIsACircleInMillimetresAboutItsCentre) {
    // The raster's ring pixels run over x 20..219 and y 40..239: its stroke's centre is the
    // middle of that run, 120 px and 140 px, and its radius 99.5 px.
    TVectorTile tile{400, 300, kTenPerMillimetre, {*PageEllipse(20, 40, 220, 240, 2, clWhite)}, {}};
    TVectorDocument document = PageOfOneTile(tile);
    const TMachineDrawing drawing = MachineDrawingOf(document, 0, TLabelLines::Outlines);
    EXPECT_DOUBLE_EQ(drawing.Width, 40);
    EXPECT_DOUBLE_EQ(drawing.Height, 30);
    ASSERT_EQ(drawing.Circles.size(), 1u);
    const TMachineCircle& ring = drawing.Circles.front();
    EXPECT_EQ(ring.Job, TMachineJob::Engrave);
    EXPECT_DOUBLE_EQ(ring.Centre.X, 12);
    EXPECT_DOUBLE_EQ(ring.Centre.Y, 14);
    EXPECT_DOUBLE_EQ(ring.Radius, 9.95);
    EXPECT_DOUBLE_EQ(ring.PenWidth, 0.2);
    EXPECT_EQ(drawing.Centres, std::vector<TMachinePoint>{ring.Centre});
    EXPECT_TRUE(drawing.Paths.empty()); // the ring's white fill is nothing to a machine
}

TEST(MachineDrawing, TheOuterRingHasTheDiameterAsked) {
    // The true size is what the ring diameter sets: the machine's ring must be that.
    TScaleExport picture;
    const TRingDpi dpi =
        DpiForRingDiameter({picture.Width, picture.Height}, 30 / 25.4, "--ring-diameter", "30mm");
    ASSERT_TRUE(dpi.Problem.empty()) << dpi.Problem;
    picture.Dpi = dpi.Dpi;
    const TVectorTile tile = PaintScaleTile(picture);
    const TMachineDrawing drawing = MachineDrawingOf(PageOfOneTile(tile), 0, TLabelLines::Outlines);
    ASSERT_EQ(drawing.Circles.size(), 2u);
    EXPECT_NEAR(drawing.Circles[0].Radius * 2, 30, 1e-9);
    EXPECT_LT(drawing.Circles[1].Radius, drawing.Circles[0].Radius);
    EXPECT_EQ(drawing.Circles[1].Centre, drawing.Circles[0].Centre);
    EXPECT_EQ(drawing.Centres, std::vector<TMachinePoint>{drawing.Circles[0].Centre});
}

TEST(MachineDrawing, AHoleAndAnOutlineAreCutCirclesAboutTheRingsCentre) {
    TScaleExport picture;
    picture.Dpi = kTenPerMillimetre;
    picture.HoleRadius = 31.75; // 6.35 mm across
    picture.OutlineRadius = 101.6;
    const TVectorTile tile = PaintScaleTile(picture);
    const TMachineDrawing drawing = MachineDrawingOf(PageOfOneTile(tile), 0, TLabelLines::Strokes);
    ASSERT_EQ(drawing.Circles.size(), 4u);
    const TMachineCircle& ring = drawing.Circles[0];
    EXPECT_EQ(ring.Job, TMachineJob::Engrave);
    for (const auto& [cut, diameter] :
         {std::pair{drawing.Circles[2], 6.35}, std::pair{drawing.Circles[3], 20.32}}) {
        EXPECT_EQ(cut.Job, TMachineJob::Cut);
        EXPECT_EQ(cut.Centre, ring.Centre);
        EXPECT_NEAR(cut.Radius * 2, diameter, 1e-12);
        EXPECT_EQ(cut.PenWidth, 0);
    }
    EXPECT_EQ(drawing.Centres, std::vector<TMachinePoint>{ring.Centre});
}

TEST(MachineDrawing, TilesOnASheetArePlacedAndMarksGoOnTheMarkJob) {
    const TVectorTile tile{
        200, 200, kTenPerMillimetre, {*PageEllipse(0, 0, 101, 101, 1, clWhite)}, {}};
    TVectorDocument document;
    document.Width = 595.2755906; // A4 in points
    document.Height = 841.8897638;
    document.UnitsPerInch = 72;
    document.MarkWidth = 0.25;
    // Two pages: the second's tile is 72 points (one inch) from the left, 36 from the top.
    document.Pages = {{{{&tile, 0, 0}}, {}}, {{{&tile, 72, 36}}, {{10, 20, 10, 40}}}};
    const TMachineDrawing drawing = MachineDrawingOf(document, 1, TLabelLines::Outlines);
    EXPECT_NEAR(drawing.Width, 210, 1e-6);
    EXPECT_NEAR(drawing.Height, 297, 1e-6);
    ASSERT_EQ(drawing.Centres.size(), 1u);
    EXPECT_DOUBLE_EQ(drawing.Centres[0].X, 25.4 + 5.05);
    EXPECT_DOUBLE_EQ(drawing.Centres[0].Y, 12.7 + 5.05);
    ASSERT_EQ(drawing.Paths.size(), 1u);
    const TMachinePath& mark = drawing.Paths.front();
    EXPECT_EQ(mark.Job, TMachineJob::Mark);
    EXPECT_FALSE(mark.Closed);
    EXPECT_NEAR(mark.PenWidth, 0.25 * 25.4 / 72, 1e-12);
    ASSERT_EQ(mark.Points.size(), 2u);
    EXPECT_NEAR(mark.Points[1].Y, 40 * 25.4 / 72, 1e-12);
    EXPECT_THROW(MachineDrawingOf(document, 2, TLabelLines::Outlines), Exception);
}

TEST(MachineDrawing, AnEllipseThatIsNoCircleIsAClosedRunOnIt) {
    const TVectorTile tile{
        100, 100, kTenPerMillimetre, {*PageEllipse(0, 0, 81, 41, 1, clWhite)}, {}};
    const TMachineDrawing drawing = MachineDrawingOf(PageOfOneTile(tile), 0, TLabelLines::Outlines);
    EXPECT_TRUE(drawing.Circles.empty());
    ASSERT_EQ(drawing.Paths.size(), 1u);
    const TMachinePath& path = drawing.Paths.front();
    EXPECT_TRUE(path.Closed);
    EXPECT_GT(path.Points.size(), 16u);
    for (const TMachinePoint& p : path.Points) {
        // (x - 4.05)^2 / 4^2 + (y - 2.05)^2 / 2^2 = 1, to within the flattening's 5 micrometres.
        const double along = std::hypot((p.X - 4.05) / 4, (p.Y - 2.05) / 2);
        EXPECT_NEAR(along, 1, 0.005 / 2);
    }
}

TEST(MachineDrawing, LinesAreCutWhereALaterLabelSitsAndFillsAreDropped) {
    // A tick through a label's box, the box and its text, as the page canvas records them.
    TPageCanvas canvas(300, 100);
    canvas.SetBrushColor(clWhite);
    canvas.MoveTo(0, 50);
    canvas.LineTo(300, 50);
    canvas.TextOut(100, 44, "10"); // its box spans y 44 to 57
    const std::vector<TPageShape> shapes = canvas.Shapes();
    const auto* box = std::get_if<TPageFill>(&shapes[1]);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->LabelBox);
    const TVectorTile tile{300, 100, kTenPerMillimetre, shapes, {}};
    for (const TLabelLines labels : {TLabelLines::Outlines, TLabelLines::Strokes}) {
        const TMachineDrawing drawing = MachineDrawingOf(PageOfOneTile(tile), 0, labels);
        const double left = box->Rect.Left / 10.0, top = box->Rect.Top / 10.0;
        const double right = box->Rect.Right / 10.0, bottom = box->Rect.Bottom / 10.0;
        std::vector<const TMachinePath*> tick, label;
        for (const TMachinePath& path : drawing.Paths) {
            EXPECT_EQ(path.Job, TMachineJob::Engrave);
            // The tick's centre line runs along y = 50.5 pixels.
            const bool along = path.Points.size() == 2 && !path.Closed &&
                               std::abs(path.Points[0].Y - 5.05) < 1e-9 &&
                               std::abs(path.Points[1].Y - 5.05) < 1e-9;
            (along ? tick : label).push_back(&path);
        }
        // The tick is left in two pieces, ending on the box's left and right edges.
        ASSERT_EQ(tick.size(), 2u);
        EXPECT_DOUBLE_EQ(tick[0]->Points[1].X, left);
        EXPECT_DOUBLE_EQ(tick[1]->Points[0].X, right);
        for (const TMachinePath* piece : tick) {
            for (const TMachinePoint& p : piece->Points) {
                EXPECT_FALSE(StrictlyInside(p, left, top, right, bottom));
            }
        }
        // The label is lines within its box.
        ASSERT_FALSE(label.empty());
        for (const TMachinePath* path : label) {
            for (const TMachinePoint& p : path->Points) {
                EXPECT_TRUE(StrictlyInside(p, left, top, right, bottom)) << p.X << ", " << p.Y;
            }
        }
    }
}

TEST(MachineDrawing, EveryLabelsStrokesLieWithinItsBoxInTheNormalDrawing) {
    struct TCase {
        int Markings;
        std::string Caption;
        int Width, Height;
    };
    const TCase cases[] = {
        {kMarkingsHz, kCaptionHz, 417, 278},
        {kMarkingsRpm, kCaptionRpm, 417, 278},
        {kMarkingsHz, "Gain, dB (log) gjpqy", 900, 500},
        {kMarkingsRpm, "#%&*@[]{}|~", 600, 400},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        TScaleExport picture;
        picture.Entries.MarkingsIndex = c.Markings;
        picture.Entries.MarkingsCaption = c.Caption;
        picture.Width = c.Width;
        picture.Height = c.Height;
        picture.TextAsStrokes = true;
        const TVectorTile tile = PaintScaleTile(picture);
        TTextStrokes strokes;
        const TPageFill* box = nullptr;
        int labels = 0;
        for (const TPageShape& shape : tile.Shapes) {
            if (const auto* fill = std::get_if<TPageFill>(&shape); fill && fill->LabelBox) {
                box = fill;
            }
            const auto* text = std::get_if<TPageText>(&shape);
            if (text == nullptr) {
                continue;
            }
            ASSERT_NE(box, nullptr);
            ++labels;
            // The stroke's ink, half the pen either side of its centre line, stays in the box.
            const double half = kStrokePenWidth / 2.0;
            for (const QPolygonF& stroke : strokes(*text)) {
                for (const QPointF& p : stroke) {
                    EXPECT_GE(p.x() - half, box->Rect.Left - 1e-9) << text->Text;
                    EXPECT_LE(p.x() + half, box->Rect.Right + 1e-9) << text->Text;
                    EXPECT_GE(p.y() - half, box->Rect.Top - 1e-9) << text->Text;
                    EXPECT_LE(p.y() + half, box->Rect.Bottom + 1e-9) << text->Text;
                }
            }
            box = nullptr;
        }
        EXPECT_EQ(labels, 11); // ten numbers and the caption
    }
}

TEST(MachineDrawing, LabelsAsStrokesAreOpenLinesWithTheTicksPen) {
    TScaleExport picture;
    picture.Dpi = kTenPerMillimetre;
    const TVectorTile tile = PaintScaleTile(picture);
    const TMachineDrawing strokes = MachineDrawingOf(PageOfOneTile(tile), 0, TLabelLines::Strokes);
    const TMachineDrawing outlines =
        MachineDrawingOf(PageOfOneTile(tile), 0, TLabelLines::Outlines);
    // The same lines and rings either way; the labels differ.
    EXPECT_EQ(strokes.Circles, outlines.Circles);
    const auto closed = [](const TMachineDrawing& d) {
        return std::count_if(d.Paths.begin(), d.Paths.end(),
                             [](const TMachinePath& p) { return p.Closed; });
    };
    EXPECT_EQ(closed(strokes), 0);
    EXPECT_GT(closed(outlines), 11);
    for (const TMachinePath& path : strokes.Paths) {
        EXPECT_GE(path.Points.size(), 2u);
        EXPECT_GE(path.PenWidth, 0.1 - 1e-12); // no thinner than the ticks' 1-pixel pen
    }
}

} // namespace
