// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One redraw: the sequence of drawing calls, and the pixels it leaves on a real raster.

#include <algorithm>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "paint/line_pixels.h"
#include "rendering/scale_redraw.h"
#include "tests/rendering/recording_canvas.h"

namespace {

// Checks one scale redraw at two levels: the sequence of canvas calls, and the pixels left on a
// raster. For the calls, Record runs DrawScale on a recording canvas, and Expected builds the same
// list from the elements ComputeScale returns. For the pixels, Redraw runs RedrawScale and the
// tests probe single points or compare two pictures that differ in one setting. The default
// entries and default parameters hold the same scale, once as typed texts and once as numbers, and
// must be changed together or the call comparisons fail.
TScaleEntries DefaultEntries() {
    return {"280", "12", "22030", "22000", 0, "Hz", true, false, {}};
}

TScaleParameters DefaultParameters() {
    return {280, 12, 22030, 22000, 0, "Hz", true};
}

// The raster is larger than the picture area on both axes, so tests can look at pixels the area
// does not cover. Right and Bottom are exclusive: the area's last pixel is (352, 297).
const TRasterSize kWindow{527, 403};
const TRect kPictureArea{0, 0, 353, 298};

std::vector<std::string> Record(const TScaleEntries& entries, int w, int h) {
    TRecordingCanvas canvas;
    // The angle is converted here and handed over separately, although the entries also hold it as
    // text.
    DrawScale(canvas, ComputeScaleLayout(w, h), ConvertScaleNumber(entries.PotAngle), entries,
              kPictureArea);
    return canvas.Calls;
}

// The calls a list of elements should become, written independently of the painter.
std::vector<std::string> Expected(const std::vector<TScaleElement>& elements, bool limits) {
    // Three calls prepare the background before any element: a white solid brush, then a fill of
    // the picture area.
    std::vector<std::string> calls{"brush color ffffff", "brush solid", "fill 0,0,353,298"};
    auto pt = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const TScaleElement& e = elements[i];
        // Elements 0 and 1 are the rings, 2 and 3 the end stops. The pen is widened before element
        // 2 and set back before element 4, so the ticks are drawn with width 1.
        if (limits && i == 2) {
            calls.push_back("pen 2");
        }
        if (limits && i == 4) {
            calls.push_back("pen 1");
        }
        if (e.Kind == ekCircle) {
            calls.push_back("ellipse " + pt(e.X1, e.Y1) + "," + pt(e.X2, e.Y2));
        } else if (e.Kind == ekLine) {
            calls.push_back("move " + pt(e.X1, e.Y1));
            calls.push_back("line " + pt(e.X2, e.Y2));
        } else {
            calls.push_back("text " + pt(e.X1, e.Y1) + " " + e.Text);
        }
    }
    return calls;
}

std::size_t CountStarting(const std::vector<std::string>& calls, const std::string& prefix) {
    // rfind with start 0 can match at the beginning of the string alone, which makes it a prefix
    // test. Prefix "line" counts a line once, since its starting point is recorded as a separate
    // "move" call.
    return std::count_if(calls.begin(), calls.end(),
                         [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

TEST(ScaleRendering, DrawingCallsFollowTheElementOrderWithEndStops) {
    const std::vector<std::string> calls = Record(DefaultEntries(), 417, 281);
    // This second canvas just measures text. Both recorders inherit their measuring from
    // TCanvasBase, so label positions computed here agree with those in the recorded redraw.
    TRecordingCanvas measurer;
    const std::vector<TScaleElement> elements =
        ComputeScale(417, 281, DefaultParameters(), CanvasMeasure(measurer));
    EXPECT_EQ(calls, Expected(elements, true));

    EXPECT_EQ(CountStarting(calls, "ellipse"), 2u);
    // These are 101 ticks and two end stops. The 11 texts are ten numbers and the caption, which
    // comes last.
    EXPECT_EQ(CountStarting(calls, "line"), 103u);
    EXPECT_EQ(CountStarting(calls, "text"), 11u);
    // Both end stops start at the scale centre, drawn with the wide pen.
    EXPECT_EQ(calls[5], "pen 2");
    // Calls 0 to 2 are the background and 3 and 4 the rings, so the pen change is call 5. Each end
    // stop then takes a move and a line, 6 and 7, 8 and 9, and the pen returns at 10.
    EXPECT_EQ(calls[6], "move 104,140");
    EXPECT_EQ(calls[8], "move 104,140");
    EXPECT_EQ(calls[10], "pen 1");
    // Tick 0's label comes before its line.
    EXPECT_EQ(calls[11].rfind("text ", 0), 0u);
    EXPECT_EQ(calls[11].substr(calls[11].size() - 2), " 1");
    EXPECT_EQ(calls.back().substr(calls.back().size() - 3), " Hz");
}

TEST(ScaleRendering, WithoutEndStopsThePenNeverChanges) {
    TScaleEntries entries = DefaultEntries();
    entries.MechLimits = false;
    const std::vector<std::string> calls = Record(entries, 417, 281);
    // Two lines fewer than with end stops; the ticks are unaffected.
    EXPECT_EQ(CountStarting(calls, "line"), 101u);
    EXPECT_EQ(CountStarting(calls, "pen"), 0u);
    TScaleParameters p = DefaultParameters();
    p.MechLimits = false;
    TRecordingCanvas measurer;
    EXPECT_EQ(calls, Expected(ComputeScale(417, 281, p, CanvasMeasure(measurer)), false));
}

// The match is exact, so a grey pixel from smoothed drawing is neither black nor white and fails
// both helpers.
bool IsBlack(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(0, 0, 0);
}
bool IsWhite(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

QImage Redraw(const TScaleEntries& entries, int w = 361, int h = 329, TRasterSize raster = kWindow,
              TRect area = kPictureArea) {
    std::unique_ptr<TBitmap> bitmap = RedrawScale(w, h, entries, raster, area);
    // The copy has its own pixels, so the image stays valid after the bitmap is destroyed on
    // return.
    return bitmap->Image().copy();
}

TEST(ScaleRendering, RasterHasTheWindowsOuterSizeWhateverTheAreaPassed) {
    // The layout size varies while the raster size stays the same. Even a width of 0 with a
    // negative height has to give a full raster rather than an error.
    for (const auto& [w, h] : {std::pair{361, 329}, std::pair{100, 50}, std::pair{0, -5}}) {
        EXPECT_EQ(Redraw(DefaultEntries(), w, h).size(), QSize(527, 403)) << w << "x" << h;
    }
    EXPECT_EQ(Redraw(DefaultEntries(), 361, 329, {800, 600}).size(), QSize(800, 600));
}

TEST(ScaleRendering, RingsAreBlackOnWhiteAndTheRestStaysWhite) {
    // 361 x 329: centre (90, 164), R = 72. The bottom of the scale lies in the gap between the
    // end stops, where no tick crosses the rings.
    const QImage image = Redraw(DefaultEntries());
    // A ring's box excludes its bottom edge, so the outer ring's lowest row is 164 + 72 - 1 = 235
    // and the inner one's is 230. The loop below covers the four rows between them, 231 to 234.
    EXPECT_TRUE(IsBlack(image, 90, 164 + 72 - 1)); // outer ring, bottom row of its box
    EXPECT_TRUE(IsBlack(image, 90, 164 + 67 - 1)); // inner ring
    for (int y = 164 + 67; y < 164 + 72 - 1; ++y) {
        EXPECT_TRUE(IsWhite(image, 90, y)) << y; // between the rings
    }
    EXPECT_TRUE(IsWhite(image, 90, 164 + 30));                       // inside the inner ring
    // The box is an even 144 pixels high, so its middle falls between rows 163 and 164, and either
    // may hold the leftmost pixel. Its left edge is column 90 - 72 = 18, which makes 17 the first
    // column outside.
    EXPECT_TRUE(IsBlack(image, 18, 164) || IsBlack(image, 18, 163)); // outer ring, left
    EXPECT_TRUE(IsWhite(image, 17, 164));
    EXPECT_TRUE(IsWhite(image, 400, 10));  // picture area, off the scale
    EXPECT_TRUE(IsWhite(image, 526, 402)); // raster beyond the picture area
    EXPECT_TRUE(IsWhite(image, 353, 298));
}

TEST(ScaleRendering, EndStopLinesAreTwoPixelsWide) {
    TScaleEntries without = DefaultEntries();
    without.MechLimits = false;
    const QImage with = Redraw(DefaultEntries());
    const QImage plain = Redraw(without);
    // End stop E2 runs from (90, 164) to (142, 226): steep, so two pixels wide across x. Inside the
    // inner ends of the ticks nothing else is drawn.
    int widthTwoRows = 0;
    // In these ten rows the line passes from about x = 95 to x = 103. Starting at x = 91 leaves
    // out the other end stop, which runs down to the left from the same centre.
    for (int y = 170; y < 180; ++y) {
        int black = 0;
        for (int x = 91; x < 140; ++x) {
            // Subtracting the picture without end stops leaves the pixels the end stop added.
            black += (IsBlack(with, x, y) && !IsBlack(plain, x, y)) ? 1 : 0;
        }
        // A row counts if exactly two pixels were added, so a line one or three pixels wide would
        // both miss the total of 10.
        widthTwoRows += black == 2 ? 1 : 0;
    }
    EXPECT_EQ(widthTwoRows, 10);
}

TEST(ScaleRendering, LabelBoxCoversTheEndStopTipUnderIt) {
    // At 417 x 281 the second end stop ends at (163, 211), inside label 10's box at (161, 208).
    TScaleEntries without = DefaultEntries();
    without.MechLimits = false;
    const QImage with = Redraw(DefaultEntries(), 417, 281);
    const QImage plain = Redraw(without, 417, 281);
    TRecordingCanvas measurer;
    const TRect box{161, 208, 161 + measurer.TextWidth("10"), 208 + measurer.TextHeight("10")};

    std::vector<TPixel> endStop;
    // Collects the end stop's pixels that fall inside the box. If there were none, the comparison
    // below would hold without the label having covered anything.
    AppendLinePixels(104, 140, 163, 211, 2, box, endStop);
    ASSERT_FALSE(endStop.empty()) << "the end stop does not reach the label box";
    for (int y = box.Top; y < box.Bottom; ++y) {
        for (int x = box.Left; x < box.Right; ++x) {
            // Labels are drawn after the end stops and fill their own background, so inside the
            // box no trace of the line may remain.
            EXPECT_EQ(with.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
        }
    }
    // Just outside the box the end stop is drawn.
    EXPECT_NE(with.copy(140, 180, 30, 28), plain.copy(140, 180, 30, 28));
}

TEST(ScaleRendering, MarkingsChangeOnlyLabelsAndCaption) {
    TScaleEntries rpm = DefaultEntries();
    rpm.MarkingsIndex = 1;
    rpm.MarkingsCaption = "RPM";
    const QImage a = Redraw(DefaultEntries());
    const QImage b = Redraw(rpm);
    TRecordingCanvas measurer;
    const TTextMeasure measure = CanvasMeasure(measurer);
    // Boxes are gathered for both markings: a pixel can differ because the old text had ink there
    // or because the new one does, and the two texts need not have the same width.
    std::vector<TRect> boxes;
    for (const TScaleParameters& p :
         {DefaultParameters(), TScaleParameters{280, 12, 22030, 22000, 1, "RPM", true}}) {
        for (const TScaleElement& e : ComputeScale(361, 329, p, measure)) {
            if (e.Kind == ekLabel) {
                const TTextExtent x = measure(e.Text);
                boxes.push_back({e.X1, e.Y1, e.X1 + x.Width, e.Y1 + x.Height});
            }
        }
    }
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differing;
                const bool inBox = std::any_of(boxes.begin(), boxes.end(), [&](const TRect& r) {
                    // Right and bottom edges are excluded, since a box of width w covers columns
                    // Left to Left + w - 1.
                    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                });
                EXPECT_TRUE(inBox) << x << "," << y;
            }
        }
    }
    // Without this the test would also pass if the markings had no effect at all.
    EXPECT_GT(differing, 0);
}

TEST(ScaleRendering, AFailingRedrawRaisesItsErrorAndMakesNoPicture) {
    struct Case {
        TScaleEntries Entries;
        std::string Message;
    };
    TScaleEntries badMin = DefaultEntries();
    badMin.PotMinRes = "12,5";
    TScaleEntries equalEnds = DefaultEntries();
    // With maximum equal to minimum, 12 - 12 leaves a resistance span of 0 to divide by.
    equalEnds.PotMaxRes = "12";
    // Both the angle and the minimum are unreadable here. The expected message names the empty
    // angle, which fixes the order: the angle is converted first.
    TScaleEntries badAngleAndMin = badMin;
    badAngleAndMin.PotAngle = "";
    const Case cases[] = {
        {badMin, "'12,5' is not a valid floating point value"},
        {equalEnds, "Floating point division by zero"},
        {badAngleAndMin, "'' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        try {
            RedrawScale(361, 329, c.Entries, kWindow, kPictureArea);
            // Reached if the redraw returns normally; it records the failure without throwing, so
            // the remaining cases still run.
            ADD_FAILURE() << "no failure for " << c.Message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

} // namespace
