// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Scales of other kinds and the table of marks through the program as a user runs it: the Hz
// scale as the linear special case, the table of the Hz scale, refusals and warnings.

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "output/mark_table.h"
#include "tests/export/export_program_support.h"

namespace {

using namespace export_test;

struct TRow {
    double Angle;
    std::string Reading, Label, Kind;
};

std::vector<TRow> ReadMarkTable(const QString& path, std::string& header) {
    std::ifstream file(path.toStdString());
    std::getline(file, header);
    std::vector<TRow> rows;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        TRow row;
        std::string angle;
        std::getline(fields, angle, ',');
        std::getline(fields, row.Reading, ',');
        std::getline(fields, row.Label, ',');
        std::getline(fields, row.Kind, ',');
        row.Angle = std::stod(angle);
        rows.push_back(row);
    }
    return rows;
}

const QStringList kHzAsCustom{
    "--law",   "linear", "--readings", "1:10", "--labels", "1,2,3,4,5,6,7,8,9,10",
    "--minor", "9",      "--caption",  "Hz"};

// Whether a pixel within one pixel of (x, y) is dark in `image`.
bool DarkNear(const QImage& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height() &&
                qGray(image.pixel(px, py)) < 128) {
                return true;
            }
        }
    }
    return false;
}

// The dark pixels of `a` (left of `right`) with no dark pixel of `b` within a pixel.
int DarkPixelsFarFrom(const QImage& a, const QImage& b, int right) {
    int far = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < right; ++x) {
            if (qGray(a.pixel(x, y)) < 128 && !DarkNear(b, x, y)) {
                ++far;
            }
        }
    }
    return far;
}

TEST(ExportCustom, TheHzScaleIsTheLinearSpecialCaseInTheTableAndThePng) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto& [arguments, output] :
         {std::pair{QStringList{}, "hz"}, std::pair{kHzAsCustom, "custom"}}) {
        for (const char* extension : {".csv", ".png"}) {
            const TRun run = RunProgram(
                QStringList(arguments) << "-o" << QString(output) + extension, folder.path());
            ASSERT_EQ(run.ExitCode, 0) << run.Err;
            EXPECT_EQ(run.Err, "");
        }
    }
    std::string hzHeader;
    std::string customHeader;
    const std::vector<TRow> hz = ReadMarkTable(folder.filePath("hz.csv"), hzHeader);
    const std::vector<TRow> custom = ReadMarkTable(folder.filePath("custom.csv"), customHeader);
    EXPECT_EQ(hzHeader, kMarkTableHeader);
    EXPECT_EQ(customHeader, kMarkTableHeader);
    ASSERT_EQ(custom.size(), hz.size());
    for (std::size_t k = 0; k < hz.size(); ++k) {
        // Each rounded to three decimals from angles within 0.001 of each other.
        EXPECT_LE(std::fabs(custom[k].Angle - hz[k].Angle), 0.0015) << k;
        EXPECT_EQ(custom[k].Label, hz[k].Label) << k;
        EXPECT_EQ(custom[k].Kind, hz[k].Kind) << k;
        if (hz[k].Kind != "stop") {
            EXPECT_EQ(custom[k].Reading, hz[k].Reading) << k;
        }
    }

    // No mark more than a pixel from the Hz scale's, either way; the Hz scale's fan, in the right
    // half of the picture, is its own.
    const QImage hzPng(folder.filePath("hz.png"));
    const QImage customPng(folder.filePath("custom.png"));
    ASSERT_EQ(hzPng.size(), customPng.size());
    EXPECT_EQ(DarkPixelsFarFrom(customPng, hzPng, customPng.width()), 0);
    EXPECT_EQ(DarkPixelsFarFrom(hzPng, customPng, hzPng.width() / 2), 0);
    int fan = 0;
    for (int y = 0; y < hzPng.height(); ++y) {
        for (int x = hzPng.width() / 2; x < hzPng.width(); ++x) {
            fan += qGray(hzPng.pixel(x, y)) < 128 && qGray(customPng.pixel(x, y)) >= 128 ? 1 : 0;
        }
    }
    EXPECT_GT(fan, 100); // the fan, drawn by the Hz scale alone
}

TEST(ExportCustom, TheHzScalesTableHoldsItsStopsTicksAndLabels) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(RunProgram({"--rpm", "-o", "rpm.csv"}, folder.path()).ExitCode, 0);
    std::string header;
    const std::vector<TRow> rows = ReadMarkTable(folder.filePath("rpm.csv"), header);
    ASSERT_EQ(rows.size(), 2u + 91u);
    // The travel of 280 degrees ends at -140 and 140; 12 ohm of 22000 read 6 + 54 x 12/22000.
    EXPECT_EQ(rows[0].Angle, -140);
    EXPECT_EQ(rows[0].Reading, "6.02945454545");
    EXPECT_EQ(rows[0].Kind, "stop");
    EXPECT_EQ(rows[1].Angle, 140);
    // Tick 0 lies where a linear track reads 0 ohm: 140 x 12/22018 degrees before the end.
    EXPECT_EQ(rows[2].Angle, -140.153);
    EXPECT_EQ(rows[2].Reading, "6");
    EXPECT_EQ(rows[2].Label, "6");
    EXPECT_EQ(rows[2].Kind, "major");
    EXPECT_EQ(rows[3].Reading, "6.6");
    EXPECT_EQ(rows[3].Label, "");
    EXPECT_EQ(rows[3].Kind, "minor");
    EXPECT_EQ(rows.back().Label, "60");
    int majors = 0;
    for (const TRow& row : rows) {
        majors += row.Kind == "major" ? 1 : 0;
    }
    EXPECT_EQ(majors, 10);
}

// The program runs in the user's locale; a decimal comma there would split the table's fields,
// and a custom setting is typed with a point whatever the locale, so its messages show one.
TEST(ExportCustom, TheTableAndTheMessagesKeepTheirPointInALocaleWithADecimalComma) {
    QProcessEnvironment german = HeadlessEnvironment();
    german.insert("LOCPATH", KNOBSCALE_TEST_LOCALES);
    german.insert("LC_ALL", "de_DE.UTF-8");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList rc = {"--law", "reciprocal", "--readings", "10k:100", "--minor", "4"};
    ASSERT_EQ(RunProgram(rc + QStringList{"-o", "c.csv"}, folder.path()).ExitCode, 0);
    ASSERT_EQ(RunProgram(rc + QStringList{"-o", "de.csv"}, folder.path(), german).ExitCode, 0);
    const auto text = [&](const char* name) {
        std::ifstream file(folder.filePath(name).toStdString());
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    EXPECT_FALSE(text("c.csv").empty());
    EXPECT_EQ(text("de.csv"), text("c.csv"));

    const TRun refused = RunProgram({"--law", "reciprocal", "--readings", "0.5:-2", "-o", "x.csv"},
                                    folder.path(), german);
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(refused.Err, "readings '0.5:-2': a reciprocal law needs two readings of one sign, "
                           "neither of them 0.\n");
}

TEST(ExportCustom, ASettingThatMakesNoScaleIsNamedAndNothingIsWritten) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* output : {"rc.png", "rc.csv", "rc.pdf"}) {
        const TRun run = RunProgram(
            {"--law", "reciprocal", "--readings", "0:100", "-o", QString(output)}, folder.path());
        EXPECT_EQ(run.ExitCode, 1) << output;
        EXPECT_EQ(run.Err, "readings '0:100': a reciprocal law needs two readings of one sign, "
                           "neither of them 0.\n");
    }
    const TRun taper =
        RunProgram({"--taper", "log:50", "--readings", "0:10", "-o", "log.png"}, folder.path());
    EXPECT_EQ(taper.ExitCode, 1);
    EXPECT_EQ(taper.Err, "taper 'log:50': M is the track's percentage at mid-rotation, a number "
                         "from 1 to 49.\n");
    EXPECT_TRUE(FolderEntries(folder.path()).isEmpty())
        << FolderEntries(folder.path()).join(' ').toStdString();
}

TEST(ExportCustom, LabelsThatOverlapAreAWarningAndTheFileIsWritten) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TRun run =
        RunProgram({"--angle", "300", "--min", "0", "--max", "10000", "--nominal", "10000", "--law",
                    "reciprocal", "--readings", "10000:100", "-o", "rc.png"},
                   folder.path());
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err, "warning: the labels '10000' and '5000' overlap\n"

                       "warning: the labels '5000' and '2000' overlap\n");
    EXPECT_FALSE(QImage(folder.filePath("rc.png")).isNull());

    // A mark a tapered part cannot reach: left out, named, and the table still written.
    const TRun beyond =
        RunProgram({"--min", "0", "--max", "10000", "--nominal", "10000", "--taper", "log:10",
                    "--readings", "0:10", "--labels", "0,5,10,20", "-o", "beyond.csv"},
                   folder.path());
    EXPECT_EQ(beyond.ExitCode, 0);
    EXPECT_EQ(beyond.Err, "warning: the mark '20' has no place on the knob (its resistance lies "
                          "outside min...max) and is left out\n");
    std::string header;
    EXPECT_EQ(ReadMarkTable(folder.filePath("beyond.csv"), header).size(), 2u + 3u);
}

} // namespace
