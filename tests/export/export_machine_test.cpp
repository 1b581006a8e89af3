// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The DXF files and HPGL plots of the program, checked by what the programs people use read and
// draw of them: ezdxf's recover reader and auditor, LibreCAD drawing a DXF to PDF, and hp2xx
// plotting HPGL at its true size. A 30 mm dial must come out 30 mm across in each.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "tests/export/export_program_support.h"

namespace export_test {
namespace {

constexpr double kRingMillimetres = 30;
constexpr double kMillimetresPerPoint = 25.4 / 72;

// What ezdxf reads in the file (tests/export/read_dxf.py says what).
QJsonObject ReadDxf(const QString& path) {
    const std::string json = ToolOutput(KNOBSCALE_PYTHON3, {KNOBSCALE_READ_DXF, path});
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

std::string Joined(const QJsonArray& texts) {
    std::string all;
    for (const QJsonValue& text : texts) {
        all += text.toString().toStdString() + "\n";
    }
    return all;
}

// The widest circle ezdxf read.
QJsonObject OuterCircle(const QJsonObject& dxf) {
    QJsonObject outer;
    for (const QJsonValue& circle : dxf["circles"].toArray()) {
        if (circle["r"].toDouble() > outer["r"].toDouble()) {
            outer = circle.toObject();
        }
    }
    return outer;
}

// A line's direction in degrees from 0 to 180, with y pointing up.
double Direction(double x1, double yUp1, double x2, double yUp2) {
    double degrees = std::atan2(yUp2 - yUp1, x2 - x1) * 180 / std::numbers::pi;
    while (degrees < 0) {
        degrees += 180;
    }
    return degrees >= 180 - 1e-9 ? degrees - 180 : degrees;
}

// The directions of the SVG's <line> elements; its y points down.
std::vector<double> SvgLineDirections(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<double> directions;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("line")) {
            const QXmlStreamAttributes a = xml.attributes();
            directions.push_back(Direction(a.value("x1").toDouble(), -a.value("y1").toDouble(),
                                           a.value("x2").toDouble(), -a.value("y2").toDouble()));
        }
    }
    return directions;
}

struct TDxfCase {
    const char* Version; // as --dxf-version takes it; empty for the default
    const char* AcadVersion;
    const char* Polyline;
};
const TDxfCase kDxfCases[] = {{"", "AC1009", "POLYLINE"}, {"R2000", "AC1015", "LWPOLYLINE"}};

QStringList DialArguments(const TDxfCase& c, const QString& output) {
    QStringList arguments{"--ring-diameter", "30mm", "-o", output};
    if (*c.Version != '\0') {
        arguments << "--dxf-version" << c.Version;
    }
    return arguments;
}

TEST(ExportMachine, EzdxfReadsTheDxfWholeInMillimetresWithoutText) {
    for (const TDxfCase& c : kDxfCases) {
        SCOPED_TRACE(c.AcadVersion);
        QTemporaryDir folder;
        const TRun run = RunProgram(DialArguments(c, "dial.dxf"), folder.path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const QJsonObject dxf = ReadDxf(folder.filePath("dial.dxf"));
        EXPECT_EQ(dxf["version"].toString().toStdString(), c.AcadVersion);
        EXPECT_TRUE(dxf["errors"].toArray().isEmpty()) << Joined(dxf["errors"].toArray());
        EXPECT_TRUE(dxf["fixes"].toArray().isEmpty()) << Joined(dxf["fixes"].toArray());
        EXPECT_EQ(dxf["insunits"].toInt(), 4);
        EXPECT_EQ(dxf["measurement"].toInt(), 1);
        EXPECT_EQ(dxf["units"].toInt(), 4); // ezdxf's own reading: millimetres

        // Only what every importer reads: the two rings as circles, lines, and the labels and
        // caption as polylines; no TEXT, no SPLINE, nothing else.
        const QJsonObject counts = dxf["counts"].toObject();
        EXPECT_EQ(counts["CIRCLE"].toInt(), 2);
        EXPECT_GT(counts["LINE"].toInt(), 91);
        EXPECT_GT(counts[c.Polyline].toInt(), 0);
        for (const QString& type : counts.keys()) {
            EXPECT_TRUE(type == "CIRCLE" || type == "LINE" || type == c.Polyline)
                << type.toStdString() << " x " << counts[type].toInt();
        }

        const QJsonObject outer = OuterCircle(dxf);
        EXPECT_NEAR(2 * outer["r"].toDouble(), kRingMillimetres, 1e-6);
        EXPECT_EQ(outer["layer"].toString(), "ENGRAVE");
        const QJsonObject layers = dxf["layers"].toObject();
        EXPECT_EQ(layers["ENGRAVE"].toInt(), 7);
        EXPECT_EQ(layers["CUT"].toInt(), 1);
        EXPECT_EQ(layers["MARK"].toInt(), 5);

        // The header's extents are those ezdxf works out from the entities.
        const QJsonArray box = dxf["bbox"].toArray();
        ASSERT_EQ(box.size(), 4);
        EXPECT_NEAR(dxf["extmin"][0].toDouble(), box[0].toDouble(), 1e-6);
        EXPECT_NEAR(dxf["extmin"][1].toDouble(), box[1].toDouble(), 1e-6);
        EXPECT_NEAR(dxf["extmax"][0].toDouble(), box[2].toDouble(), 1e-6);
        EXPECT_NEAR(dxf["extmax"][1].toDouble(), box[3].toDouble(), 1e-6);
    }
}

// The labels are single strokes, open polylines, unless outlines are asked for, whose contours
// are closed; the hole and the outline are circles on the red CUT layer.
TEST(ExportMachine, TheDxfsLabelsAreStrokesOrOutlinesAndItsCutsRedCircles) {
    const struct {
        const char* Name;
        QStringList Arguments;
        bool Closed;
    } cases[] = {{"strokes", {}, false}, {"outlines", {"--text-as-paths"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir folder;
        const TRun run = RunProgram(QStringList{"--ring-diameter", "30mm", "--hole", "6mm",
                                                "--outline", "34mm", "-o", "dial.dxf"} +
                                        c.Arguments,
                                    folder.path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const QJsonObject dxf = ReadDxf(folder.filePath("dial.dxf"));
        EXPECT_TRUE(dxf["errors"].toArray().isEmpty()) << Joined(dxf["errors"].toArray());
        EXPECT_TRUE(dxf["fixes"].toArray().isEmpty()) << Joined(dxf["fixes"].toArray());
        const QJsonArray polylines = dxf["polylines"].toArray();
        ASSERT_FALSE(polylines.isEmpty());
        for (const QJsonValue& polyline : polylines) {
            EXPECT_EQ(polyline["closed"].toBool(), c.Closed);
            EXPECT_EQ(polyline["layer"].toString(), "ENGRAVE");
        }
        std::vector<double> cuts;
        for (const QJsonValue& circle : dxf["circles"].toArray()) {
            if (circle["layer"].toString() == "CUT") {
                cuts.push_back(2 * circle["r"].toDouble());
            }
        }
        std::sort(cuts.begin(), cuts.end());
        ASSERT_EQ(cuts.size(), 2u);
        EXPECT_NEAR(cuts[0], 6, 1e-6);
        EXPECT_NEAR(cuts[1], 34, 1e-6);
    }
}

// The DXF turns the page over (its y points up): every line of the SVG of the same scale has its
// direction among the DXF's lines, as a drawing that is not mirrored has.
TEST(ExportMachine, TheDxfsLinesRunAsTheSvgsDo) {
    QTemporaryDir folder;
    const TRun svg = RunProgram({"--ring-diameter", "30mm", "-o", "dial.svg"}, folder.path());
    ASSERT_EQ(svg.ExitCode, 0) << svg.Err;
    const TRun dxfRun = RunProgram({"--ring-diameter", "30mm", "-o", "dial.dxf"}, folder.path());
    ASSERT_EQ(dxfRun.ExitCode, 0) << dxfRun.Err;
    const std::vector<double> svgDirections = SvgLineDirections(folder.filePath("dial.svg"));
    ASSERT_GT(svgDirections.size(), 91u);
    std::vector<double> dxfDirections;
    for (const QJsonValue& line : ReadDxf(folder.filePath("dial.dxf"))["lines"].toArray()) {
        dxfDirections.push_back(Direction(line["x1"].toDouble(), line["y1"].toDouble(),
                                          line["x2"].toDouble(), line["y2"].toDouble()));
    }
    std::size_t unmatched = 0;
    for (const double direction : svgDirections) {
        const bool found =
            std::any_of(dxfDirections.begin(), dxfDirections.end(), [&](double other) {
                const double apart = std::abs(other - direction);
                return std::min(apart, 180 - apart) < 1e-4;
            });
        if (!found) {
            ADD_FAILURE() << "no DXF line runs at " << direction << " degrees";
            ++unmatched;
        }
    }
    EXPECT_EQ(unmatched, 0u);
    // A mirrored drawing would match only the lines that are level or upright.
    std::set<long> distinct;
    for (const double direction : svgDirections) {
        distinct.insert(std::lround(direction * 1000));
    }
    EXPECT_GT(distinct.size(), 50u);
}

// A path drawn on a PDF page: its points in page units, and whether it has curves.
struct TDrawnPath {
    std::vector<std::pair<double, double>> Points;
    bool Curved = false;
};

// The stroked paths of a PDF's pages and the scale of their first "cm", in points a unit.
struct TPdfDrawing {
    double PointsPerUnit = 1;
    std::vector<TDrawnPath> Paths;
};

TPdfDrawing PdfDrawing(const QByteArray& pdf) {
    TPdfDrawing drawing;
    bool scaled = false;
    for (const std::string& content : PdfStreams(pdf)) {
        std::istringstream tokens(content);
        std::vector<double> operands;
        TDrawnPath path;
        std::string token;
        while (tokens >> token) {
            char* end = nullptr;
            const double number = std::strtod(token.c_str(), &end);
            if (end != token.c_str() && *end == '\0') {
                operands.push_back(number);
                continue;
            }
            const std::size_t n = operands.size();
            if (token == "cm" && n == 6 && !scaled) {
                drawing.PointsPerUnit = std::abs(operands[0]);
                EXPECT_DOUBLE_EQ(std::abs(operands[0]), std::abs(operands[3]));
                scaled = true;
            } else if (token == "m" && n == 2) {
                path = {{{operands[0], operands[1]}}, false};
            } else if (token == "l" && n == 2) {
                path.Points.emplace_back(operands[0], operands[1]);
            } else if (token == "c" && n == 6) {
                for (std::size_t k = 0; k < 6; k += 2) {
                    path.Points.emplace_back(operands[k], operands[k + 1]);
                }
                path.Curved = true;
            } else if (token == "S" && path.Points.size() > 1) {
                drawing.Paths.push_back(path);
                path = {};
            } else if (token == "n") {
                path = {};
            }
            operands.clear();
        }
    }
    return drawing;
}

double Width(const std::vector<std::pair<double, double>>& points) {
    const auto [least, most] =
        std::minmax_element(points.begin(), points.end(),
                            [](const auto& a, const auto& b) { return a.first < b.first; });
    return most->first - least->first;
}

// LibreCAD's own environment: no display (its offscreen platform), and a home of the test's own
// for the settings it writes.
QProcessEnvironment LibreCadEnvironment(const QString& home) {
    QProcessEnvironment environment = HeadlessEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_RUNTIME_DIR", home);
    return environment;
}

// LibreCAD prints the DXF at 1:1 in the units the file states; the widest circle it draws is the
// outer ring, measured on the page between its curves' extreme points. It draws every line and
// every polyline's pieces too.
TEST(ExportMachine, LibreCadDrawsTheDxfsRingAtItsTrueSize) {
    for (const TDxfCase& c : kDxfCases) {
        SCOPED_TRACE(c.AcadVersion);
        QTemporaryDir folder;
        const TRun run = RunProgram(DialArguments(c, "dial.dxf"), folder.path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        QProcess librecad;
        librecad.setWorkingDirectory(folder.path());
        librecad.setProcessEnvironment(LibreCadEnvironment(folder.path()));
        librecad.start(KNOBSCALE_LIBRECAD,
                       {"dxf2pdf", "-s", "1", "-o", folder.filePath("dial.pdf"), "dial.dxf"});
        ASSERT_TRUE(librecad.waitForFinished(120000)) << librecad.errorString().toStdString();
        QFile pdf(folder.filePath("dial.pdf"));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << librecad.readAllStandardError().toStdString();
        const TPdfDrawing drawing = PdfDrawing(pdf.readAll());
        double widest = 0;
        std::size_t straight = 0;
        for (const TDrawnPath& path : drawing.Paths) {
            if (path.Curved) {
                widest = std::max(widest, Width(path.Points));
            } else {
                straight += path.Points.size() - 1;
            }
        }
        const double millimetres = widest * drawing.PointsPerUnit * kMillimetresPerPoint;
        EXPECT_NEAR(millimetres, kRingMillimetres, 0.05);

        std::size_t pieces = 0;
        const QJsonObject dxf = ReadDxf(folder.filePath("dial.dxf"));
        pieces += static_cast<std::size_t>(dxf["counts"]["LINE"].toInt());
        EXPECT_GE(straight, pieces) << "LibreCAD drew fewer straight pieces than the file's lines";
    }
}

// hp2xx plots the HPGL at its true size (-t) as PostScript in millimetres: the widest closed
// run it draws is the outer ring.
TEST(ExportMachine, Hp2xxPlotsTheRingAtItsTrueSize) {
    QTemporaryDir folder;
    const TRun run = RunProgram({"--ring-diameter", "30mm", "-o", "dial.plt"}, folder.path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    QProcess hp2xx;
    hp2xx.setWorkingDirectory(folder.path());
    hp2xx.start(KNOBSCALE_HP2XX, {"-q", "-t", "-m", "eps", "-f", "dial.eps", "dial.plt"});
    hp2xx.closeWriteChannel();
    ASSERT_TRUE(hp2xx.waitForFinished(60000));
    QFile eps(folder.filePath("dial.eps"));
    ASSERT_TRUE(eps.open(QIODevice::ReadOnly)) << hp2xx.readAllStandardError().toStdString();
    std::istringstream tokens(eps.readAll().toStdString());
    // "2.834646 2.834646 scale" sets the plot's unit in points; then "x y M x y D ... S" runs.
    double pointsPerUnit = 0;
    std::vector<double> operands;
    std::vector<std::pair<double, double>> path;
    double widest = 0;
    int runs = 0;
    std::string token;
    while (tokens >> token) {
        char* end = nullptr;
        const double number = std::strtod(token.c_str(), &end);
        if (end != token.c_str() && *end == '\0') {
            operands.push_back(number);
            continue;
        }
        if (token == "scale" && operands.size() >= 2 && pointsPerUnit == 0) {
            pointsPerUnit = operands[operands.size() - 2];
        } else if (token == "M" && operands.size() >= 2) {
            path.assign(1, {operands[operands.size() - 2], operands.back()});
        } else if (token == "D" && operands.size() >= 2) {
            path.emplace_back(operands[operands.size() - 2], operands.back());
        } else if (token == "S" && path.size() > 1) {
            widest = std::max(widest, Width(path));
            ++runs;
            path.clear();
        }
        operands.clear();
    }
    ASSERT_GT(pointsPerUnit, 0);
    EXPECT_NEAR(widest * pointsPerUnit * kMillimetresPerPoint, kRingMillimetres, 0.05);
    // Every pen-down run of the plot is drawn.
    QFile plt(folder.filePath("dial.plt"));
    ASSERT_TRUE(plt.open(QIODevice::ReadOnly));
    EXPECT_EQ(runs, plt.readAll().count("PD"));
}

// A sheet as a DXF file is one page of every scale of the table, each with its two rings, and
// its cut marks on their own layer; a table that needs more than one page is refused, as for an
// SVG.
TEST(ExportMachine, ASheetAsDxfIsOnePageOfEveryScale) {
    QTemporaryDir folder;
    const TRun run = RunProgram({"--sheet", KNOBSCALE_PANEL_TABLE, "--cut-marks", "--dxf-version",
                                 "R2000", "-o", "panel.dxf"},
                                folder.path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const QJsonObject dxf = ReadDxf(folder.filePath("panel.dxf"));
    EXPECT_TRUE(dxf["errors"].toArray().isEmpty()) << Joined(dxf["errors"].toArray());
    EXPECT_TRUE(dxf["fixes"].toArray().isEmpty()) << Joined(dxf["fixes"].toArray());
    // docs/panel.csv: five rows, one of them twice.
    EXPECT_EQ(dxf["counts"]["CIRCLE"].toInt(), 2 * 6);
    int marks = 0;
    for (const QJsonValue& line : dxf["lines"].toArray()) {
        marks += line["layer"].toString() == "MARK" ? 1 : 0;
    }
    EXPECT_EQ(marks, 6 * 8);

    QFile table(folder.filePath("many.csv"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("caption,copies\nKnob,40\n");
    table.close();
    const struct {
        const char* Output;
        const char* Named;
    } oneFormat[] = {{"many.dxf", "a DXF file"}, {"many.plt", "an HPGL plot"}};
    for (const auto& [output, named] : oneFormat) {
        const TRun many = RunProgram({"--sheet", "many.csv", "-o", output}, folder.path());
        EXPECT_EQ(many.ExitCode, 1);
        EXPECT_NE(
            many.Err.find("the scales need 14 pages, and " + std::string(named) + " holds one"),
            std::string::npos)
            << many.Err;
        EXPECT_FALSE(QFile::exists(folder.filePath(output)));
    }
}

} // namespace
} // namespace export_test
