// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Labels as single strokes: open lines at the scale font's cap height, centred in the label's
// cell, and a clear failure for a character the font lacks.

#include <algorithm>
#include <string>
#include <vector>

#include <QFontMetricsF>
#include <QPolygonF>
#include <QRectF>
#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "paint/scale_font.h"
#include "paint/stroke_font.h"

namespace {

QRectF Ink(const std::vector<QPolygonF>& strokes) {
    QRectF ink;
    for (const QPolygonF& stroke : strokes) {
        ink |= stroke.boundingRect();
    }
    return ink;
}

TEST(StrokeFont, CapitalsAndDigitsStandOnTheBaselineAtTheScaleFontsCapHeight) {
    TTextStrokes strokes;
    const double capHeight = QFontMetricsF(ScaleFont()).capHeight();
    ASSERT_GT(capHeight, 4);
    for (const std::string text : {"10", "60", "Hz", "RPM", "H"}) {
        SCOPED_TRACE(text);
        const TShapedText& cell = TextShapesOf(ScaleFont()).Of(text);
        const std::vector<QPolygonF> lines = strokes({30, 100, text, clWindowText});
        ASSERT_FALSE(lines.empty());
        for (const QPolygonF& line : lines) {
            EXPECT_GE(line.size(), 2); // open runs, each a line to follow
        }
        const QRectF ink = Ink(lines);
        EXPECT_NEAR(ink.bottom(), 100, 1e-9); // the baseline
        EXPECT_NEAR(ink.height(), capHeight, 1e-9);
        EXPECT_NEAR(ink.center().x(), 30 + cell.Width / 2.0, 1e-9);
    }
}

TEST(StrokeFont, ATextWiderThanItsCellIsNarrowedIntoIt) {
    // Hershey's M is wider for its height than the scale font's: a run of them outgrows the cell.
    const std::string text = "MMMMMMMMMM";
    const TShapedText& cell = TextShapesOf(ScaleFont()).Of(text);
    const QRectF ink = Ink(TTextStrokes()({0, 50, text, clWindowText}));
    EXPECT_GE(ink.left(), kStrokePenWidth / 2.0 - 1e-9);
    EXPECT_LE(ink.right(), cell.Width - kStrokePenWidth / 2.0 + 1e-9);
    EXPECT_NEAR(ink.height(), QFontMetricsF(ScaleFont()).capHeight(), 1e-9);
}

TEST(StrokeFont, ACharacterTheFontLacksIsNamed) {
    struct TCase {
        std::string Text, Named;
    };
    const TCase cases[] = {
        {"20 \xC2\xB0"
         "C",
         "'\xC2\xB0' (U+00B0)"},
        {"\xE2\x82\xAC 5", "'\xE2\x82\xAC' (U+20AC)"},
        {"a\tb", "U+0009"},
        {"x\xFFy", "a byte that is no UTF-8"},
    };
    TTextStrokes strokes;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Named);
        try {
            strokes({0, 20, c.Text, clWindowText});
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(c.Named), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("single-stroke font"), std::string::npos) << e.Message();
        }
    }
    // A space has no strokes, and takes its room.
    EXPECT_TRUE(strokes({0, 20, " ", clWindowText}).empty());
}

} // namespace
