// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The SVG and PDF pages: the element list in drawing order at the geometry's coordinates, and the
// page size the dpi promises.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <QFile>
#include <QPointF>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>
#include <gtest/gtest.h>

#include "paint/page_canvas.h"
#include "paint/scale_font.h"
#include "tests/export/export_program_support.h"

namespace export_test {
namespace {

// Runs the export program in a fresh temporary folder, reads the SVG or PDF it wrote back in and
// holds that against geometry worked out here. ExpectedShapes and ReadSvg turn the expected and
// the written drawing into the same kind of strings, built with Point and Number, so a wrong
// shape, place, pen or order shows up as one differing string. For PDF, the strokes are compared
// with those of an SVG exported with the same options, while sizes, fonts and words come from the
// page content or from external tools. The values below have to equal what the program uses when
// no option sets them, since the tests run it bare and compare with them.
TScaleParameters DefaultParameters() {
    return {280, 12, 22030, 22000, 0, "Hz", true};
}

// The shapes a page should hold, in order: the picture area's white fill, then per element a
// ring, a line in its pen, or a label's white box and its text with the baseline one ascent below
// the cell's top. Strokes lie on the raster's pixels as PageLine and PageEllipse place them.
std::vector<std::string> ExpectedShapes(int width, int height, const TScaleParameters& parameters) {
    // The background is not a scale element, so it is put in by hand. It has to come first:
    // ReadSvg takes a rectangle for a label box as soon as another shape precedes it.
    std::vector<std::string> shapes{"rect 0,0 " + std::to_string(width) + "x" +
                                    std::to_string(height) + " fill #ffffff"};
    for (const TScaleElement& e : ComputeScale(width, height, parameters, MeasureScaleText)) {
        switch (e.Kind) {
        case ekCircle: {
            const TPageEllipse c = *PageEllipse(e.X1, e.Y1, e.X2, e.Y2, 1, clWhite);
            // The literal w1 repeats the pen width of 1 handed to PageEllipse above; change one
            // and the other must follow.
            shapes.push_back("circle " + Point(c.CentreX, c.CentreY) + " r" + Number(c.RadiusX) +
                             "," + Number(c.RadiusY) + " w1 fill #ffffff");
            break;
        }
        case ekLine: {
            const TPageLine l = *PageLine(e.X1, e.Y1, e.X2, e.Y2, e.PenWidth);
            shapes.push_back("line " + Point(l.X1, l.Y1) + " " + Point(l.X2, l.Y2) + " w" +
                             std::to_string(e.PenWidth));
            break;
        }
        case ekLabel: {
            const TShapedText& cell = ScaleText(e.Text);
            // The cell's size is printed as it stands, while ReadSvg prints what it parsed through
            // Number. The two match as long as Number writes a whole value without a decimal part.
            shapes.push_back("rect " + Point(e.X1, e.Y1) + " " + std::to_string(cell.Width) + "x" +
                             std::to_string(cell.Height) + " fill #ffffff");
            shapes.push_back("text " + Point(e.X1, e.Y1 + cell.Ascent) + " " + e.Text);
            break;
        }
        }
    }
    return shapes;
}

// Shapes keeps document order, which is paint order in SVG, and is what the string comparisons
// use. LabelBoxes and Segments hold some of the same shapes as numbers, for the tests that need to
// work out overlaps. The page size stays text so that its unit can be checked.
struct TSvg {
    QString Width, Height, ViewBox, FontFamily;
    std::vector<std::string> Shapes;
    std::vector<TRect> LabelBoxes;                     // the white rectangles after the first
    std::vector<std::pair<QPointF, QPointF>> Segments; // every <line>
};

// An attribute that is absent reads as 0, which is also SVG's default for the coordinates. The
// conversion uses the C locale, so a decimal comma in the file would not parse as a number.
double Attribute(const QXmlStreamAttributes& attributes, const char* name) {
    return attributes.value(QLatin1String(name)).toDouble();
}

// Reads every drawn shape with the stroke width and fill it inherits from its groups.
TSvg ReadSvg(const QString& path) {
    QFile file(path);
    // A function that returns a value cannot use the ASSERT macros, which return without one, so a
    // failed open is recorded and the reading goes on.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    TSvg svg;
    struct TStyle {
        QString StrokeWidth, Fill;
    };
    // The base entry holds SVG's initial values. It outlasts all groups, because each closing
    // group removes just the entry its opening pushed, so back() has something to return even
    // outside any group.
    std::vector<TStyle> styles{{"1", "black"}};
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g")) {
            styles.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        // This is a copy, so attributes set on one shape do not leak to its siblings. It goes onto
        // the stack for a group alone, which is why the end of a group alone pops.
        TStyle style = styles.back();
        if (a.hasAttribute("stroke-width")) {
            style.StrokeWidth = a.value("stroke-width").toString();
        }
        if (a.hasAttribute("fill")) {
            style.Fill = a.value("fill").toString();
        }
        const std::string width = " w" + style.StrokeWidth.toStdString();
        const std::string fill = " fill " + style.Fill.toStdString();
        const QStringView name = xml.name();
        if (name == QLatin1String("svg")) {
            svg.Width = a.value("width").toString();
            svg.Height = a.value("height").toString();
            svg.ViewBox = a.value("viewBox").toString();
        } else if (name == QLatin1String("g")) {
            styles.push_back(style);
            if (a.hasAttribute("font-family")) {
                svg.FontFamily = a.value("font-family").toString();
            }
        } else if (name == QLatin1String("circle")) {
            const double r = Attribute(a, "r");
            // The single radius is written twice so that a circle gives the same string as an
            // ellipse with equal radii, and the comparison does not depend on which element the
            // file uses.
            svg.Shapes.push_back("circle " + Point(Attribute(a, "cx"), Attribute(a, "cy")) + " r" +
                                 Number(r) + "," + Number(r) + width + fill);
        } else if (name == QLatin1String("ellipse")) {
            svg.Shapes.push_back("circle " + Point(Attribute(a, "cx"), Attribute(a, "cy")) + " r" +
                                 Number(Attribute(a, "rx")) + "," + Number(Attribute(a, "ry")) +
                                 width + fill);
        } else if (name == QLatin1String("line")) {
            svg.Segments.push_back({QPointF(Attribute(a, "x1"), Attribute(a, "y1")),
                                    QPointF(Attribute(a, "x2"), Attribute(a, "y2"))});
            svg.Shapes.push_back("line " + Point(Attribute(a, "x1"), Attribute(a, "y1")) + " " +
                                 Point(Attribute(a, "x2"), Attribute(a, "y2")) + width);
        } else if (name == QLatin1String("polyline")) {
            // A polyline with two points yields the same string as a line element, so "1,2 3,4"
            // reads as a stroke from 1,2 to 3,4. Further points lengthen the string. It is not
            // added to Segments, so the box overlap count leaves it out.
            std::string shape = "line";
            for (const QString& p : a.value("points").toString().split(' ', Qt::SkipEmptyParts)) {
                const QStringList xy = p.split(',');
                shape += " " + Point(xy.value(0).toDouble(), xy.value(1).toDouble());
            }
            svg.Shapes.push_back(shape + width);
        } else if (name == QLatin1String("rect")) {
            // The check has to run before this rectangle is pushed: an empty list marks the
            // background, which must not count as a label box. Boxes are kept as left, top, right
            // and bottom in whole pixels, so x 10 with width 30 ends at 40.
            if (!svg.Shapes.empty()) {
                const int x = static_cast<int>(Attribute(a, "x"));
                const int y = static_cast<int>(Attribute(a, "y"));
                svg.LabelBoxes.push_back({x, y, x + static_cast<int>(Attribute(a, "width")),
                                          y + static_cast<int>(Attribute(a, "height"))});
            }
            svg.Shapes.push_back("rect " + Point(Attribute(a, "x"), Attribute(a, "y")) + " " +
                                 Number(Attribute(a, "width")) + "x" +
                                 Number(Attribute(a, "height")) + fill);
        } else if (name == QLatin1String("text")) {
            const std::string at = Point(Attribute(a, "x"), Attribute(a, "y"));
            // Reading the text also consumes the closing tag. A child element inside the label
            // would raise a reader error, which the check after the loop reports.
            svg.Shapes.push_back("text " + at + " " + xml.readElementText().toStdString());
        } else if (name == QLatin1String("path")) {
            // The outline's coordinates are left out, so paths can be counted and checked for
            // colour but not for place.
            svg.Shapes.push_back("path" + fill);
        } else if (name != QLatin1String("title") && name != QLatin1String("desc") &&
                   name != QLatin1String("defs")) {
            // An image or anything else would be a shape the element list does not have.
            svg.Shapes.push_back("unexpected <" + name.toString().toStdString() + ">");
        }
    }
    // The loop also ends when the XML is broken or cut short, so without this check a partial list
    // could pass for a whole one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return svg;
}

// Searching backwards from position 0 can match nowhere but at the start, which makes this a plain
// prefix test. Callers end the kind with a space so that a longer word beginning the same way is
// not counted.
std::size_t CountStarting(const std::vector<std::string>& shapes, const std::string& prefix) {
    std::size_t n = 0;
    for (const std::string& s : shapes) {
        n += s.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
}

TEST(ExportSvg, HoldsTheElementListInDrawingOrderAtTheGeometrysCoordinates) {
    struct TCase {
        bool Limits;
        // The two cases differ by 2, one line for each end stop.
        std::size_t Lines;
    };
    for (const TCase c : {TCase{true, 103}, TCase{false, 101}}) {
        SCOPED_TRACE(c.Limits ? "with end stops" : "without end stops");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QStringList arguments{"-o", "scale.svg"};
        if (!c.Limits) {
            arguments << "--no-limits";
        }
        const TRun run = RunProgram(arguments, folder.path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        // The output must be the sole entry, so a leftover helper file also fails the test.
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{"scale.svg"});

        const TSvg svg = ReadSvg(folder.filePath("scale.svg"));
        TScaleParameters parameters = DefaultParameters();
        parameters.MechLimits = c.Limits;
        // The size is the one the program draws when --size is absent. Both lists rest on the same
        // geometry code, so a mistake there could change them alike; the fixed counts below do not
        // depend on it.
        EXPECT_EQ(svg.Shapes, ExpectedShapes(417, 281, parameters));
        EXPECT_EQ(CountStarting(svg.Shapes, "circle "), 2u);
        EXPECT_EQ(CountStarting(svg.Shapes, "line "), c.Lines);
        EXPECT_EQ(CountStarting(svg.Shapes, "text "), 11u);
        if (c.Limits) {
            // The end stops come right after the rings, in the 2-pixel pen.
            ASSERT_GE(svg.Shapes.size(), 5u);
            // Index 0 is the background and 1 and 2 are the rings, so the stops are at 3 and 4.
            // The size check above makes both indexes valid.
            EXPECT_EQ(svg.Shapes[3].substr(svg.Shapes[3].size() - 3), " w2");
            EXPECT_EQ(svg.Shapes[4].substr(svg.Shapes[4].size() - 3), " w2");
        }
    }
}

TEST(ExportSvg, LabelsNameTheScaleFontWithAGenericFallback) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(RunProgram({"-o", "scale.svg"}, folder.path()).ExitCode, 0);
    EXPECT_EQ(ReadSvg(folder.filePath("scale.svg")).FontFamily,
              "'" + ScaleFontFamily() + "', sans-serif");
}

// Whether some point of the segment lies strictly inside the box, sampled finely.
bool EntersBox(const std::pair<QPointF, QPointF>& segment, const TRect& box) {
    for (int i = 0; i <= 1000; ++i) {
        const QPointF p = segment.first + (segment.second - segment.first) * (i / 1000.0);
        if (p.x() > box.Left + 1e-6 && p.x() < box.Right - 1e-6 && p.y() > box.Top + 1e-6 &&
            p.y() < box.Bottom - 1e-6) {
            return true;
        }
    }
    return false;
}

// Counts pairs, so one line crossing two boxes adds 2. The callers ask no more than whether the
// result is zero.
int SegmentsEnteringBoxes(const TSvg& svg) {
    int entering = 0;
    for (const auto& segment : svg.Segments) {
        for (const TRect& box : svg.LabelBoxes) {
            entering += EntersBox(segment, box) ? 1 : 0;
        }
    }
    return entering;
}

TEST(ExportSvg, TextAsPathsGivesOutlinesAndLinesThatStopAtLabelBoxes) {
    struct TCase {
        const char* Name;
        QStringList Arguments;
    };
    const TCase cases[] = {
        {"default", {}},
        {"no angle", {"--angle", "0", "--size", "361x329"}}, // end stops under ten boxes
        {"half turn",
         {"--angle", "180", "--min", "0", "--max", "1", "--nominal", "1", "--size", "400x280"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        // The arguments are copied because the case is const and the output name is appended to
        // the copy, leaving the list unchanged for the second run.
        ASSERT_EQ(RunProgram(QStringList(c.Arguments) << "-o"
                                                      << "text.svg",
                             folder.path())
                      .ExitCode,
                  0);
        ASSERT_EQ(RunProgram(QStringList(c.Arguments) << "--text-as-paths"
                                                      << "-o"
                                                      << "paths.svg",
                             folder.path())
                      .ExitCode,
                  0);
        const TSvg text = ReadSvg(folder.filePath("text.svg"));
        const TSvg paths = ReadSvg(folder.filePath("paths.svg"));
        // With text, an end stop runs on under a label's box, which only paint order hides.
        EXPECT_GT(SegmentsEnteringBoxes(text), 0);
        // The non-zero count for the text version shows that these cases do have lines meeting
        // boxes; without it, a zero here could come from a drawing where nothing overlaps.
        EXPECT_EQ(SegmentsEnteringBoxes(paths), 0);
        EXPECT_EQ(CountStarting(paths.Shapes, "text "), 0u);
        EXPECT_EQ(CountStarting(paths.Shapes, "path fill #000000"), 11u);
        // Drawing labels as outlines must not move or resize their boxes, otherwise lines would be
        // cut at the wrong places.
        EXPECT_EQ(paths.LabelBoxes, text.LabelBoxes);
        // The raw bytes are searched as well, so this check does not rely on how ReadSvg sorts
        // elements.
        QFile file(folder.filePath("paths.svg"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("<text"));
    }
}

TEST(ExportSvg, NumbersAreWrittenTheSameInADecimalCommaLocale) {
    // The program runs in the user's locale; a file's numbers must not follow it.
    QProcessEnvironment german = HeadlessEnvironment();
    // LOCPATH points the C library to the test's own locale data, so German need not be installed
    // on the system. LC_ALL then overrides the other locale variables the environment may carry.
    german.insert("LOCPATH", KNOBSCALE_TEST_LOCALES);
    german.insert("LC_ALL", "de_DE.UTF-8");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const bool outlines : {false, true}) {
        SCOPED_TRACE(outlines ? "text as paths" : "text");
        QStringList arguments{"--ring-diameter", "30mm"};
        if (outlines) {
            arguments << "--text-as-paths";
        }
        ASSERT_EQ(RunProgram(QStringList(arguments) << "-o"
                                                    << "point.svg",
                             folder.path())
                      .ExitCode,
                  0);
        ASSERT_EQ(RunProgram(QStringList(arguments) << "-o"
                                                    << "comma.svg",
                             folder.path(), german)
                      .ExitCode,
                  0);
        QFile point(folder.filePath("point.svg"));
        QFile comma(folder.filePath("comma.svg"));
        ASSERT_TRUE(point.open(QIODevice::ReadOnly));
        ASSERT_TRUE(comma.open(QIODevice::ReadOnly));
        // The file must hold at least one fractional number. With whole numbers alone, both
        // locales would write the same bytes and the comparison would prove nothing.
        const QByteArray bytes = point.readAll();
        EXPECT_TRUE(bytes.contains(" x1=\"104.422535\"")); // a fraction, so a decimal mark
        // Whole files are compared, so the output must also be the same from one run to the next,
        // with nothing in it that changes with time.
        EXPECT_EQ(comma.readAll(), bytes);
    }
}

// Takes a length such as "162.56mm" and returns 162.56. A missing unit is reported, but two
// characters are still cut off, so the text must be at least that long.
double Millimetres(const QString& length) {
    EXPECT_TRUE(length.endsWith("mm")) << length.toStdString();
    return length.chopped(2).toDouble();
}

TEST(ExportSvg, PageMeasuresTheDrawingAreaAtTheChosenDpi) {
    struct TCase {
        int Width, Height, Dpi;
    };
    for (const TCase c : {TCase{417, 281, 96}, TCase{1920, 1080, 300}, TCase{20, 20, 72}}) {
        const std::string size = std::to_string(c.Width) + "x" + std::to_string(c.Height);
        SCOPED_TRACE(size + " at " + std::to_string(c.Dpi));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const TRun run = RunProgram({"--size", QString::fromStdString(size), "--dpi",
                                     QString::number(c.Dpi), "-o", "scale.svg"},
                                    folder.path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const TSvg svg = ReadSvg(folder.filePath("scale.svg"));
        // N pixels at D dpi print N / D inches, 25.4 mm each.
        const double width = c.Width * 25.4 / c.Dpi;
        const double height = c.Height * 25.4 / c.Dpi;
        // The tolerance is relative and leaves room for rounding in the written number: 1920
        // pixels at 300 dpi make 162.56 mm, give or take about 0.0016 mm.
        EXPECT_NEAR(Millimetres(svg.Width), width, width * 1e-5);
        EXPECT_NEAR(Millimetres(svg.Height), height, height * 1e-5);
        // The view box stays in pixels whatever the dpi, so the resolution changes the printed
        // size and leaves the shapes' coordinates alone.
        EXPECT_EQ(svg.ViewBox.split(' ', Qt::SkipEmptyParts),
                  QStringList({"0", "0", QString::number(c.Width), QString::number(c.Height)}));
    }
}

TEST(ExportPdf, PageMeasuresTheDrawingAreaAtTheChosenDpi) {
    struct TCase {
        int Width, Height, Dpi;
        // A point is 1/72 inch, so the expected value is pixels * 72 / dpi: 417 * 72 / 96 =
        // 312.75. The values are written out rather than computed, and the 0.0005 tolerance below
        // covers their rounding to four decimals.
        double WidthPoints, HeightPoints;
    };
    const TCase cases[] = {
        {417, 281, 96, 312.75, 210.75}, // 4.34375 x 2.927 in, 110.33 x 74.35 mm
        {20, 20, 96, 15, 15},           {1920, 1080, 300, 460.8, 259.2},
        {417, 281, 72, 417, 281},       {100, 50, 254, 28.3465, 14.1732}, // 10 x 5 mm
    };
    for (const TCase& c : cases) {
        const std::string size = std::to_string(c.Width) + "x" + std::to_string(c.Height);
        SCOPED_TRACE(size + " at " + std::to_string(c.Dpi));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const TRun run = RunProgram({"--size", QString::fromStdString(size), "--dpi",
                                     QString::number(c.Dpi), "-o", "scale.pdf"},
                                    folder.path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{"scale.pdf"});
        const auto [width, height] = PdfPageSize(folder.filePath("scale.pdf"));
        EXPECT_NEAR(width, c.WidthPoints, 0.0005);
        EXPECT_NEAR(height, c.HeightPoints, 0.0005);
    }
}

TEST(ExportPdf, HoldsTheSvgsStrokesInPicturePixels) {
    for (const bool outlines : {false, true}) {
        SCOPED_TRACE(outlines ? "text as paths" : "text");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        // At 300 dpi a pixel is 72 / 300 = 0.24 points, so coordinates given in points could not
        // be mistaken for picture pixels, as they could at 72 dpi.
        QStringList arguments{"--dpi", "300"};
        if (outlines) {
            arguments << "--text-as-paths";
        }
        ASSERT_EQ(RunProgram(QStringList(arguments) << "-o"
                                                    << "scale.pdf",
                             folder.path())
                      .ExitCode,
                  0);
        ASSERT_EQ(RunProgram(QStringList(arguments) << "-o"
                                                    << "scale.svg",
                             folder.path())
                      .ExitCode,
                  0);
        QFile file(folder.filePath("scale.pdf"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::vector<std::string> expected;
        for (const std::string& shape : ReadSvg(folder.filePath("scale.svg")).Shapes) {
            if (shape.rfind("line ", 0) == 0) {
                expected.push_back(shape);
            }
        }
        // The count keeps two empty lists from passing as equal. It is the same with outlines, so
        // lines that stop at label boxes must neither vanish nor split in two.
        ASSERT_EQ(expected.size(), 103u);
        EXPECT_EQ(PdfLines(PdfStreams(file.readAll())), expected);
    }
}

// The first circle a page's content strokes, as four curves from "x y m" to "h", and the scale
// of the transform it is drawn in: its width across in points.
double FirstCircleWidthInPoints(const std::vector<std::string>& streams) {
    static const std::regex kNumber(R"(-?[0-9]*\.?[0-9]+)");
    for (const std::string& content : streams) {
        std::istringstream tokens(content);
        std::vector<double> operands;
        double scale = 1;
        std::vector<double> xs;
        std::string token;
        while (tokens >> token) {
            if (std::regex_match(token, kNumber)) {
                operands.push_back(std::stod(token));
                continue;
            }
            // Accepts a matrix that scales both axes by the same positive factor, without turning
            // or skewing; its last two operands shift the drawing and do not affect a width. The
            // factor replaces the earlier one and is not multiplied with it.
            if (token == "cm" && operands.size() == 6 && operands[1] == 0 && operands[2] == 0 &&
                operands[0] == operands[3] && operands[0] > 0) {
                scale = operands[0];
            } else if (token == "m" && operands.size() == 2) {
                xs.assign(1, operands[0]);
            } else if (token == "c" && operands.size() == 6 && !xs.empty()) {
                // A curve's operands are x y pairs for two control points and the end point, so
                // the even indexes are the x values.
                xs.insert(xs.end(), {operands[0], operands[2], operands[4]});
            } else if (token == "h" && xs.size() == 13) {
                // One start point and three x values from each of four curves make 13. For quarter
                // arcs that meet at the circle's extremes, the control points stay within its
                // width: radius 10 around 0 gives x values from -10 to 10, so the width is 20
                // before scaling.
                return (*std::max_element(xs.begin(), xs.end()) -
                        *std::min_element(xs.begin(), xs.end())) *
                       scale;
            } else {
                // Any other operator, or one with an unfitting operand count, means the path is
                // not the circle looked for, so the collection starts over at the next "m".
                xs.clear();
            }
            // Numbers belong to the operator right after them; kept longer, they would spoil the
            // operand counts tested above.
            operands.clear();
        }
    }
    ADD_FAILURE() << "no circle in the page";
    // The callers expect about 30 mm, so a zero also fails their own comparison.
    return 0;
}

TEST(ExportPdf, RingDiameterPrintsTheOuterRingAtThatSize) {
    struct TCase {
        QStringList Arguments;
        // The bare 30 expects the same as 30mm, so a number without a unit counts as millimetres.
        // The others are converted by hand: 1.2 in * 25.4 = 30.48, and 85 pt is 85 / 72 in, about
        // 29.99 mm.
        double Millimetres;
    };
    const TCase cases[] = {
        {{"--ring-diameter", "30mm"}, 30},
        {{"--ring-diameter", "30"}, 30},
        {{"--ring-diameter", "1.2in", "--size", "1000x600"}, 30.48},
        {{"--ring-diameter=85pt", "--rpm", "--size", "250x250"}, 85 / 72.0 * 25.4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const TRun run = RunProgram(QStringList(c.Arguments) << "-o"
                                                             << "scale.pdf",
                                    folder.path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        QFile file(folder.filePath("scale.pdf"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const double points = FirstCircleWidthInPoints(PdfStreams(file.readAll()));
        EXPECT_NEAR(points / 72 * 25.4, c.Millimetres, 0.001);
    }
}

TEST(ExportPdf, EmbedsTheScaleFontUnlessTheLabelsAreOutlines) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(RunProgram({"-o", "text.pdf"}, folder.path()).ExitCode, 0);
    ASSERT_EQ(RunProgram({"--text-as-paths", "-o", "paths.pdf"}, folder.path()).ExitCode, 0);
    QString family = ScaleFontFamily();
    // Font names inside a PDF are written without spaces, so the family name has to lose its own
    // before it can be found in the tool's table.
    family.remove(' ');
    // name, type (two words), encoding, then the columns emb, sub and uni.
    std::istringstream text(ToolOutput(KNOBSCALE_PDFFONTS, {folder.filePath("text.pdf")}));
    std::string line;
    int fonts = 0;
    while (std::getline(text, line)) {
        if (line.find(family.toStdString()) == std::string::npos) {
            continue;
        }
        ++fonts;
        std::istringstream columns(line);
        std::string name, type1, type2, encoding, embedded;
        columns >> name >> type1 >> type2 >> encoding >> embedded;
        EXPECT_EQ(embedded, "yes") << line;
    }
    // One row for all labels: the font must be present and must not be embedded once per label. It
    // also fails if no row matched, in which case the loop checked nothing.
    EXPECT_EQ(fonts, 1);
    const std::string outlines = ToolOutput(KNOBSCALE_PDFFONTS, {folder.filePath("paths.pdf")});
    // Only the two heading lines: no font at all.
    EXPECT_EQ(std::count(outlines.begin(), outlines.end(), '\n'), 2) << outlines;
}

// YMin is the upper edge, since y grows downwards here as it does in the picture, so the two
// compare without a flip.
struct TWordBox {
    double XMin, YMin, XMax, YMax;
};

// The words pdftotext finds, with their boxes in points from the page's top-left.
std::map<std::string, TWordBox> PdfWords(const QString& path) {
    const std::string html = ToolOutput(KNOBSCALE_PDFTOTEXT, {"-bbox", path, "-"});
    std::map<std::string, TWordBox> words;
    // The raw string needs its own delimiter because the pattern contains a closing bracket
    // followed by a quote, which would end a plain one.
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    // The iterator refers to the text and the pattern without copying them, so both must be named
    // variables that outlive the loop.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        // Words are keyed by their text, so a repeated word would keep its last box and the map's
        // size counts distinct words.
        words[m[5]] = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
    }
    return words;
}

TEST(ExportPdf, LabelsAreTextInTheScaleFontWhereTheGeometryPutsThem) {
    for (const int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const TRun run =
            RunProgram({"--dpi", QString::number(dpi), "-o", "scale.pdf"}, folder.path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const QString pdf = folder.filePath("scale.pdf");

        const std::map<std::string, TWordBox> words = PdfWords(pdf);
        // Turns picture pixels into points: at 96 dpi the factor is 0.75, so a label at x 100
        // starts at 75 points. The geometry itself is computed without the dpi.
        const double points = 72.0 / dpi;
        int labels = 0;
        for (const TScaleElement& e :
             ComputeScale(417, 281, DefaultParameters(), MeasureScaleText)) {
            if (e.Kind != ekLabel) {
                continue;
            }
            ++labels;
            SCOPED_TRACE(e.Text);
            const auto found = words.find(e.Text);
            // This must stop the test, as the next line reads the entry. A label is looked up
            // whole, so it has to come out of the page as a single word.
            ASSERT_NE(found, words.end());
            const TWordBox& box = found->second;
            // The glyphs start at the cell's left edge and stay within the cell's height.
            EXPECT_NEAR(box.XMin, e.X1 * points, 0.01);
            EXPECT_GE(box.YMin, e.Y1 * points - 0.5);
            EXPECT_LE(box.YMax, (e.Y1 + ScaleText(e.Text).Height) * points + 0.5);
        }
        EXPECT_EQ(labels, 11);
        // Together with the lookups above, this shows that the page holds no text besides the
        // labels and that no two labels read the same.
        EXPECT_EQ(words.size(), 11u);

        QString family = ScaleFontFamily();
        family.remove(' ');
        const std::string fonts = ToolOutput(KNOBSCALE_PDFFONTS, {pdf});
        EXPECT_NE(fonts.find(family.toStdString()), std::string::npos) << fonts;
    }
}

} // namespace
} // namespace export_test
