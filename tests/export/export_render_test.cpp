// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The SVG and PDF pages as their users see them: rendered by rsvg-convert and pdftoppm at the
// file's own dpi, they give the PNG's pixels wherever no antialiasing is involved (horizontal and
// vertical strokes, the rings' extreme points, the label boxes, the white around everything).

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "paint/line_pixels.h"
#include "tests/export/export_program_support.h"

namespace export_test {
namespace {

// The pixels of a picture a renderer antialiases, and the few it nearly covers.
struct TAreas {
    std::vector<bool> Antialiased; // width x height, row by row
    std::vector<QPoint> RingExtremes;
};

TScaleParameters Parameters(const TScaleEntries& e) {
    return {ConvertScaleNumber(e.PotAngle),
            ConvertScaleNumber(e.PotMinRes),
            ConvertScaleNumber(e.PotMaxRes),
            ConvertScaleNumber(e.PotNomRes),
            e.MarkingsIndex,
            e.MarkingsCaption,
            e.MechLimits};
}

// Slanted lines (the raster's pixels and their neighbours), a ring's band a pixel and a half
// either side of the middle of its pixels, and the labels' glyphs (the raster's ink and its
// neighbours). The rings' extreme points lie in their band but are nearly covered (a circle leaves
// less than a hundredth of each): they are listed to be compared within a small tolerance.
TAreas AntialiasedAreas(const TScaleEntries& entries, int width, int height, const QImage& png) {
    TAreas areas;
    areas.Antialiased.assign(static_cast<std::size_t>(width) * height, false);
    auto mark = [&](int x, int y, int around) {
        for (int j = y - around; j <= y + around; ++j) {
            for (int i = x - around; i <= x + around; ++i) {
                if (i >= 0 && j >= 0 && i < width && j < height) {
                    areas.Antialiased[static_cast<std::size_t>(j) * width + i] = true;
                }
            }
        }
    };
    for (const TScaleElement& e :
         ComputeScale(width, height, Parameters(entries), MeasureScaleText)) {
        if (e.Kind == ekLine && e.X1 != e.X2 && e.Y1 != e.Y2) {
            std::vector<TPixel> pixels;
            AppendLinePixels(e.X1, e.Y1, e.X2, e.Y2, e.PenWidth, {0, 0, width, height}, pixels);
            for (const TPixel& p : pixels) {
                mark(p.X, p.Y, 1);
            }
        } else if (e.Kind == ekCircle) {
            const double cx = (e.X1 + e.X2) / 2.0;
            const double cy = (e.Y1 + e.Y2) / 2.0;
            const double r = std::abs(e.X2 - e.X1) / 2.0 - 0.5;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                    if (std::abs(d - r) <= 1.5) {
                        mark(x, y, 0);
                    }
                }
            }
            const int left = std::min(e.X1, e.X2), right = std::max(e.X1, e.X2) - 1;
            const int top = std::min(e.Y1, e.Y2), bottom = std::max(e.Y1, e.Y2) - 1;
            const int mx = (e.X1 + e.X2) / 2, my = (e.Y1 + e.Y2) / 2;
            for (const QPoint p : {QPoint(left, my - 1), QPoint(left, my), QPoint(right, my - 1),
                                   QPoint(right, my), QPoint(mx - 1, top), QPoint(mx, top),
                                   QPoint(mx - 1, bottom), QPoint(mx, bottom)}) {
                areas.RingExtremes.push_back(p);
            }
        } else if (e.Kind == ekLabel) {
            const int right = e.X1 + ScaleText(e.Text).Width;
            const int bottom = e.Y1 + ScaleText(e.Text).Height;
            for (int y = std::max(e.Y1, 0); y < std::min(bottom, height); ++y) {
                for (int x = std::max(e.X1, 0); x < std::min(right, width); ++x) {
                    if (qGray(png.pixel(x, y)) < 128) {
                        mark(x, y, 1);
                    }
                }
            }
        }
    }
    return areas;
}

QImage Rendered(const QString& file, int dpi, const QString& folder) {
    const QString png = folder + "/rendered.png";
    QFile::remove(png);
    if (file.endsWith(".svg")) {
        ToolOutput(KNOBSCALE_RSVG_CONVERT,
                   {"-d", QString::number(dpi), "-p", QString::number(dpi), file, "-o", png});
    } else {
        ToolOutput(KNOBSCALE_PDFTOPPM,
                   {"-r", QString::number(dpi), "-png", "-singlefile", file, folder + "/rendered"});
    }
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

struct TRenderCase {
    const char* Name;
    QStringList Arguments;
    TScaleEntries Entries;
    int Width, Height, Dpi;
    int StraightStrokePixels; // at least this many black pixels compared
};

constexpr int kPdfStrokeEndTrace = 4;

TScaleEntries HalfTurn(bool limits, int markings) {
    return {"180", "0", "1", "1", markings, markings == 0 ? "Hz" : "RPM", limits, false, {}};
}

TEST(ExportRender, VectorPagesGiveThePngsPixelsWhereNoAntialiasingIsInvolved) {
    const QStringList halfTurn{"--angle", "180", "--min", "0", "--max", "1", "--nominal", "1"};
    const TRenderCase cases[] = {
        // Tick 45 straight up.
        {"default", {}, DefaultEntries(), 417, 281, 96, 30},
        // End stops straight left and right in the 2-pixel pen, the right one's tip under label
        // 10's box; ticks 0, 45 and 90 straight.
        {"half turn", halfTurn + QStringList{"--size", "400x280"}, HalfTurn(true, 0), 400, 280, 96,
         300},
        {"another size and dpi",
         halfTurn + QStringList{"--rpm", "--size", "333x250", "--dpi", "300"}, HalfTurn(true, 1),
         333, 250, 300, 200},
        {"large, no end stops",
         {"--rpm", "--no-limits", "--size", "1000x700", "--dpi", "150"},
         {"280", "12", "22030", "22000", 1, "RPM", false, false, {}},
         1000,
         700,
         150,
         0},
    };
    for (const TRenderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(RunProgram(QStringList(c.Arguments) << "-o"
                                                      << "scale.png",
                             folder.path())
                      .ExitCode,
                  0);
        const QImage png =
            QImage(folder.filePath("scale.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(png.size(), QSize(c.Width, c.Height));
        const TAreas areas = AntialiasedAreas(c.Entries, c.Width, c.Height, png);

        for (const char* format : {"svg", "pdf"}) {
            for (const bool outlines : {false, true}) {
                const std::string mode = std::string(format) + (outlines ? " as paths" : "");
                SCOPED_TRACE(mode);
                const QString file = folder.filePath(QString("scale.") + format);
                QStringList arguments = QStringList(c.Arguments) << "-o" << file;
                if (outlines) {
                    arguments << "--text-as-paths";
                }
                const TRun run = RunProgram(arguments, folder.path());
                ASSERT_EQ(run.ExitCode, 0) << run.Err;
                const QImage rendered = Rendered(file, c.Dpi, folder.path());
                ASSERT_EQ(rendered.size(), png.size());

                // pdftoppm lets a flat stroke end that lies on a pixel's edge leave a trace in
                // the next pixel (4 of 255); rsvg-convert does not.
                const int tolerance = std::string(format) == "pdf" ? kPdfStrokeEndTrace : 0;
                int compared = 0, comparedBlack = 0, differing = 0;
                for (int y = 0; y < c.Height; ++y) {
                    for (int x = 0; x < c.Width; ++x) {
                        if (areas.Antialiased[static_cast<std::size_t>(y) * c.Width + x]) {
                            continue;
                        }
                        ++compared;
                        comparedBlack += png.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
                        const int off =
                            std::abs(qGray(rendered.pixel(x, y)) - qGray(png.pixel(x, y)));
                        if (off > tolerance && ++differing <= 5) {
                            ADD_FAILURE()
                                << "pixel " << x << "," << y << ": " << qGray(rendered.pixel(x, y))
                                << " for " << qGray(png.pixel(x, y));
                        }
                    }
                }
                EXPECT_EQ(differing, 0);
                // The comparison is not empty: most of the picture, and its straight strokes.
                EXPECT_GT(compared, c.Width * c.Height * 3 / 4);
                EXPECT_GE(comparedBlack, c.StraightStrokePixels);
                for (const QPoint p : areas.RingExtremes) {
                    EXPECT_EQ(png.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
                    EXPECT_LE(qGray(rendered.pixel(p)), 8) << p.x() << "," << p.y();
                }
            }
        }
    }
}

} // namespace
} // namespace export_test
