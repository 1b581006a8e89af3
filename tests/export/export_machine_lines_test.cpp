// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The SVG and PDF pages for machines, as their readers draw them: labels as single strokes show
// thin lines where the strokes run and no glyph fills, and the cut circles measure the diameters
// asked for.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QLineF>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "output/scale_export.h"
#include "paint/stroke_font.h"
#include "tests/export/export_program_support.h"

namespace export_test {
namespace {

// 254 dpi is ten picture pixels to the millimetre; rendered at four times that, a picture pixel
// (the strokes' pen) is four rendered pixels across.
constexpr int kDpi = 254;
constexpr int kZoom = 4;

QImage Rendered(const QString& file, const QString& folder) {
    const QString png = folder + "/rendered.png";
    QFile::remove(png);
    const QString dpi = QString::number(kDpi * kZoom);
    if (file.endsWith(".svg")) {
        ToolOutput(KNOBSCALE_RSVG_CONVERT, {"-d", dpi, "-p", dpi, file, "-o", png});
    } else {
        ToolOutput(KNOBSCALE_PDFTOPPM,
                   {"-r", dpi, "-png", "-singlefile", file, folder + "/rendered"});
    }
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

double DistanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t =
        length2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// How the ink in the labels' boxes matches the labels' single strokes, in rendered pixels: how
// many dark pixels lie further from every stroke than its pen's half and a pixel and a half of
// smoothing, and how many points along the strokes have no ink.
struct TInkMatch {
    int Stray = 0, Dark = 0;
    int Bare = 0, Along = 0;
};

TInkMatch MatchInkToStrokes(const QImage& image, const TVectorTile& tile) {
    TInkMatch match;
    TTextStrokes strokes;
    const TPageFill* box = nullptr;
    for (const TPageShape& shape : tile.Shapes) {
        if (const auto* fill = std::get_if<TPageFill>(&shape); fill && fill->LabelBox) {
            box = fill;
        }
        const auto* text = std::get_if<TPageText>(&shape);
        if (text == nullptr || box == nullptr) {
            continue;
        }
        std::vector<QLineF> segments;
        for (const QPolygonF& stroke : strokes(*text)) {
            for (qsizetype i = 1; i < stroke.size(); ++i) {
                segments.emplace_back(stroke[i - 1] * kZoom, stroke[i] * kZoom);
            }
        }
        // A tick cut at the box's edge smooths a pixel or two into it: the box's rim is left out.
        const double reach = kStrokePenWidth * kZoom / 2.0 + 1.5;
        const int rim = 2;
        for (int y = box->Rect.Top * kZoom + rim; y < box->Rect.Bottom * kZoom - rim; ++y) {
            for (int x = box->Rect.Left * kZoom + rim; x < box->Rect.Right * kZoom - rim; ++x) {
                if (qGray(image.pixel(x, y)) >= 128) {
                    continue;
                }
                ++match.Dark;
                const QPointF centre(x + 0.5, y + 0.5);
                const bool near =
                    std::any_of(segments.begin(), segments.end(), [&](const QLineF& s) {
                        return DistanceToSegment(centre, s.p1(), s.p2()) <= reach;
                    });
                match.Stray += near ? 0 : 1;
            }
        }
        for (const QLineF& s : segments) {
            // Within the segment: its ends are the flat caps' edges, half covered.
            for (const double t : {0.25, 0.5, 0.75}) {
                const QPointF p = s.pointAt(t);
                ++match.Along;
                match.Bare +=
                    qGray(image.pixel(static_cast<int>(p.x()), static_cast<int>(p.y()))) < 128 ? 0
                                                                                               : 1;
            }
        }
        box = nullptr;
    }
    return match;
}

TEST(ExportStrokes, LabelsAreThinLinesAlongTheStrokesAndNoGlyphIsFilled) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TScaleExport picture;
    picture.Dpi = kDpi;
    picture.TextAsStrokes = true;
    const TVectorTile tile = PaintScaleTile(picture);
    for (const char* name : {"strokes.svg", "strokes.pdf", "outlines.svg"}) {
        SCOPED_TRACE(name);
        const bool outlines = std::string(name).starts_with("outlines");
        ASSERT_EQ(RunProgram({"--dpi", QString::number(kDpi),
                              outlines ? "--text-as-paths" : "--text-as-strokes", "-o", name},
                             folder.path())
                      .ExitCode,
                  0);
        const QImage image = Rendered(folder.filePath(name), folder.path());
        ASSERT_EQ(image.width(), picture.Width * kZoom);
        const TInkMatch match = MatchInkToStrokes(image, tile);
        if (outlines) {
            // The check tells the two apart: glyph outlines leave ink off the strokes.
            EXPECT_GT(match.Stray, match.Dark / 10);
            continue;
        }
        EXPECT_GT(match.Dark, 1000);
        EXPECT_EQ(match.Stray, 0);
        EXPECT_LT(match.Bare, match.Along / 50) << match.Bare << " of " << match.Along;
    }
    // The files hold no text and nothing filled but the white boxes and page.
    QFile svg(folder.filePath("strokes.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    int paths = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        EXPECT_NE(xml.name(), QStringLiteral("text"));
        const QString fill = xml.attributes().value("fill").toString();
        if (xml.name() == QStringLiteral("path")) {
            ++paths;
            EXPECT_EQ(fill, "none");
        } else if (!fill.isEmpty()) {
            EXPECT_TRUE(fill == "none" || fill == "#ffffff") << fill.toStdString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(paths, 11); // ten numbers and the caption
    // pdffonts lists a header and a rule, then one line a font: there is none.
    const std::string fonts = ToolOutput(KNOBSCALE_PDFFONTS, {folder.filePath("strokes.pdf")});
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 2) << fonts;
    EXPECT_EQ(ToolOutput(KNOBSCALE_PDFTOTEXT, {folder.filePath("strokes.pdf"), "-"})
                  .find_first_not_of(" \n\f"),
              std::string::npos);
}

TEST(ExportStrokes, ACharacterTheFontLacksFailsNamingItAndWritesNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile table(folder.filePath("knobs.csv"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("caption\nVolume\nTemp \xC2\xB0"
                "C\n");
    table.close();
    for (const char* name : {"sheet.pdf", "sheet.svg"}) {
        SCOPED_TRACE(name);
        const TRun run =
            RunProgram({"--sheet", "knobs.csv", "--text-as-strokes", "-o", name}, folder.path());
        EXPECT_EQ(run.ExitCode, 1);
        // Located as every fault of a row is, before anything is drawn.
        EXPECT_EQ(run.Err.rfind("knobs.csv:3: caption: the single-stroke font has no character "
                                "'\xC2\xB0' (U+00B0), in the label 'Temp \xC2\xB0"
                                "C'",
                                0),
                  0u)
            << run.Err;
        EXPECT_FALSE(QFile::exists(folder.filePath(name)));
    }
    const TRun both =
        RunProgram({"--text-as-paths", "--text-as-strokes", "-o", "x.svg"}, folder.path());
    EXPECT_EQ(both.ExitCode, 2);
    EXPECT_NE(both.Err.find("cannot be combined"), std::string::npos) << both.Err;
}

// The reddish pixels' runs along the row, each as the middle of its run, in rendered pixels.
std::vector<double> RedRunMiddles(const QImage& image, int row) {
    std::vector<double> middles;
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        const QRgb p = x < image.width() ? image.pixel(x, row) : qRgb(255, 255, 255);
        const bool red = qRed(p) - qGreen(p) > 40 && qRed(p) - qBlue(p) > 40;
        if (red && start < 0) {
            start = x;
        } else if (!red && start >= 0) {
            middles.push_back((start + x) / 2.0);
            start = -1;
        }
    }
    return middles;
}

TEST(ExportCuts, HoleAndOutlineMeasureTheDiametersAskedAboutTheRingsCentre) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TScaleExport picture; // the default drawing area: the ring's centre is at (104, 140) pixels
    for (const char* name : {"cuts.svg", "cuts.pdf"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(RunProgram({"--dpi", QString::number(kDpi), "--hole", "6.35mm", "--outline",
                              "0.8in", "-o", name},
                             folder.path())
                      .ExitCode,
                  0);
        const QImage image = Rendered(folder.filePath(name), folder.path());
        // The row through the centre: the centre of picture pixel row 140 is at 140.
        const int row = 140 * kZoom;
        const std::vector<double> red = RedRunMiddles(image, row);
        ASSERT_EQ(red.size(), 4u);
        const double mmPerPixel = 25.4 / (kDpi * kZoom);
        EXPECT_NEAR((red[3] - red[0]) * mmPerPixel, 0.8 * 25.4, 0.05);
        EXPECT_NEAR((red[2] - red[1]) * mmPerPixel, 6.35, 0.05);
        EXPECT_NEAR((red[0] + red[3]) / 2 / kZoom, 104, 0.1);
        EXPECT_NEAR((red[1] + red[2]) / 2 / kZoom, 104, 0.1);
    }
    // The SVG says it exactly: two red hairline circles about the rings' centre.
    QFile svg(folder.filePath("cuts.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    std::vector<double> diameters;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QStringLiteral("circle") &&
            xml.attributes().value("stroke") == QStringLiteral("#ff0000")) {
            EXPECT_EQ(xml.attributes().value("fill"), QStringLiteral("none"));
            EXPECT_EQ(xml.attributes().value("cx").toDouble(), 104);
            EXPECT_EQ(xml.attributes().value("cy").toDouble(), 140);
            EXPECT_NEAR(xml.attributes().value("stroke-width").toDouble(), 0.254, 1e-9);
            diameters.push_back(xml.attributes().value("r").toDouble() * 2 / 10);
        }
    }
    ASSERT_EQ(diameters.size(), 2u);
    EXPECT_NEAR(diameters[0], 6.35, 1e-6);
    EXPECT_NEAR(diameters[1], 20.32, 1e-6);
    // Too large to lie within the drawing area, or asked of a PNG: refused.
    for (const QStringList& arguments :
         {QStringList{"--dpi", "254", "--outline", "21mm", "-o", "big.svg"},
          QStringList{"--hole", "3mm", "-o", "hole.png"}}) {
        const TRun run = RunProgram(arguments, folder.path());
        EXPECT_EQ(run.ExitCode, 2) << run.Err;
        EXPECT_FALSE(QFile::exists(folder.filePath(arguments.last())));
    }
}

} // namespace
} // namespace export_test
