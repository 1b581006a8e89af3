// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shapings the scale font's layer keeps, one per font and text, and labels drawn from them:
// the same pixels the painter draws for the text.

#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>

#include "paint/bitmap.h"
#include "paint/scale_font.h"

namespace {

// A white frame around a text's cell, the cell's top-left at (margin, margin).
QImage Frame(const TShapedText& shaped, int margin) {
    QImage image(shaped.Width + 2 * margin, shaped.Height + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage InkInFrame(const TShapedText& shaped, int margin) {
    QImage image = Frame(shaped, margin);
    for (const TPixelRun& run : shaped.Ink) {
        for (int x = run.X; x < run.X + run.Length; ++x) {
            image.setPixel(margin + x, margin + run.Y, qRgb(0, 0, 0));
        }
    }
    return image;
}

QImage PainterTextInFrame(const QFont& font, const QString& text, const TShapedText& shaped,
                          int margin) {
    QImage image = Frame(shaped, margin);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(Qt::black));
    painter.drawText(QPoint(margin, margin + QFontMetrics(font).ascent()), text);
    return image;
}

TEST(ShapedText, ADifferentFontOrSizeNeverReusesAnothersShaping) {
    const QFont scale = ScaleFont();
    QFont twice = scale;
    twice.setPixelSize(2 * scale.pixelSize());
    QFont onePixelMore = scale;
    onePixelMore.setPixelSize(scale.pixelSize() + 1);
    QFont bold = scale;
    bold.setBold(true);
    struct Case {
        const char* Name;
        QFont Font;
    };
    const Case fonts[] = {
        {"the scale font", scale},
        {"twice its size", twice},
        {"one pixel larger", onePixelMore},
        {"bold", bold},
    };
    // Every text is asked of every font in turn: a shaping kept under the wrong font would be
    // handed to the next one asking.
    for (const char* text : {"10", "60", "Hz", "RPM"}) {
        for (const Case& c : fonts) {
            SCOPED_TRACE(testing::Message() << c.Name << ", " << text);
            const QFontMetrics metrics(c.Font);
            const TShapedText& shaped = TextShapesOf(c.Font).Of(text);
            EXPECT_EQ(shaped.Width, metrics.horizontalAdvance(text));
            EXPECT_EQ(shaped.Height, metrics.height());
            EXPECT_EQ(shaped.Ascent, metrics.ascent());
            ASSERT_FALSE(shaped.Glyphs.isEmpty());
            EXPECT_EQ(shaped.Glyphs.front().rawFont().pixelSize(), c.Font.pixelSize());
            ASSERT_TRUE(shaped.InkKnown);
            const int margin = shaped.Height;
            EXPECT_EQ(InkInFrame(shaped, margin), PainterTextInFrame(c.Font, text, shaped, margin));
        }
    }
    // Another copy of a font finds the shapings made for it; another size does not.
    EXPECT_EQ(&TextShapesOf(QFont(scale)), &TextShapesOf(scale));
    EXPECT_NE(&TextShapesOf(twice), &TextShapesOf(scale));
    EXPECT_NE(&TextShapesOf(bold), &TextShapesOf(scale));
}

TEST(ShapedText, AnEmptyTextHasACellAndNoInk) {
    const TShapedText& shaped = TextShapesOf(ScaleFont()).Of("");
    EXPECT_EQ(shaped.Width, 0);
    EXPECT_EQ(shaped.Height, QFontMetrics(ScaleFont()).height());
    EXPECT_TRUE(shaped.Ink.empty());
}

// Every label a scale has, in the picture and cut by each edge of the raster: the raster canvas
// stores the kept pixels of the text on its white box, which must be what the painter draws.
TEST(ShapedText, LabelsOnARasterAreThePaintersTextOnItsBox) {
    std::vector<std::string> texts{"Hz", "RPM"};
    for (int i = 1; i <= 10; ++i) {
        texts.push_back(std::to_string(i));
        texts.push_back(std::to_string(6 * i));
    }
    const QSize size(60, 40);
    const QPoint places[] = {{20, 12}, {-5, 12}, {52, 12}, {20, -6}, {20, 33}, {-8, -9}, {55, 35}};
    const QFont font = ScaleFont();
    const QFontMetrics metrics(font);
    for (const std::string& text : texts) {
        for (const QPoint& place : places) {
            SCOPED_TRACE(testing::Message() << text << " at " << place.x() << "," << place.y());
            TBitmap bitmap;
            bitmap.SetHeight(size.height());
            bitmap.SetWidth(size.width());
            TCanvas& canvas = bitmap.Canvas();
            canvas.SetBrushColor(clBlack);
            canvas.SetBrushStyle(bsSolid);
            canvas.FillRect({0, 0, size.width(), size.height()});
            canvas.SetBrushColor(clWhite);
            canvas.TextOut(place.x(), place.y(), text);
            const QImage drawn = bitmap.Image().copy();

            QImage expected(size, QImage::Format_RGB32);
            expected.fill(Qt::black);
            QPainter painter(&expected);
            painter.setFont(font);
            painter.setPen(QColor(Qt::black));
            const QString qtext = QString::fromStdString(text);
            painter.fillRect(
                QRect(place, QSize(metrics.horizontalAdvance(qtext), metrics.height())), Qt::white);
            painter.drawText(place + QPoint(0, metrics.ascent()), qtext);
            painter.end();
            ASSERT_EQ(drawn, expected);
        }
    }
}

} // namespace
