// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A custom scale's settings as typed, converted and refused one way for the window, the command
// and a sheet; the files its taper and calibration name.

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "rendering/custom_scale_entries.h"
#include "rendering/plain_number.h"

namespace {

// Feeds custom scale settings, as typed texts, through ScaleMarksOfEntries and checks either the
// marks that come back or the message of the failure. A TCustomScaleEntries holds the settings
// under test, and Custom wraps it in fixed surrounding entries. Taper and calibration tables are
// first written to a temporary folder, because those settings take a file's path; the folder must
// stay alive until the conversion has read them. Good settings are judged by mark count, angle,
// label and reading, bad ones by the text Refusal extracts from the exception. The number grammar
// is tested separately through ReadPlainNumber.
TScaleEntries Custom(TCustomScaleEntries custom) {
    // A minimum of 0 and a maximum equal to the nominal 10000 leave no offset at either end.
    // Without a taper, a fraction x of the track therefore lies at 300 x - 150 degrees, which is
    // what the expected angles below rely on.
    TScaleEntries entries{"300", "0", "10000", "10000", 0, "", true, true, std::move(custom)};
    return entries;
}

// The returned path is both the value to enter and part of the expected messages. The stream is a
// temporary, so the text is flushed and the file closed before the path is returned. A failed
// write is not reported here; it would show up when the conversion reads the file.
std::string WriteTable(const QTemporaryDir& folder, const char* name, const std::string& text) {
    const std::string path = folder.filePath(name).toStdString();
    std::ofstream(path) << text;
    return path;
}

// The message a failure of converting or placing the marks gives.
std::string Refusal(const TScaleEntries& entries) {
    // Settings that are accepted give an empty string, so a case expecting a message fails its
    // comparison instead of passing unnoticed. Exceptions of other types are left to GoogleTest,
    // and the warnings are dropped.
    try {
        std::vector<std::string> warnings;
        ScaleMarksOfEntries(entries, warnings);
    } catch (const Exception& failure) {
        return failure.Message();
    }
    return "";
}

TEST(CustomScaleEntries, NumbersAreWrittenWithAPointAndAnSiPrefix) {
    // The comparisons are exact, in long double: 4.7k has to give the same value as the literal
    // 4700.0L, not merely one close to it.
    EXPECT_EQ(ReadPlainNumber("4.7k"), 4700.0L);
    EXPECT_EQ(ReadPlainNumber(" -6 "), -6.0L);
    EXPECT_EQ(ReadPlainNumber("1e3"), 1000.0L);
    EXPECT_EQ(ReadPlainNumber("+2.5M"), 2.5e6L);
    // The two bytes are the micro sign U+00B5 in UTF-8, so a prefix may be longer than one byte.
    EXPECT_EQ(ReadPlainNumber("10\xC2\xB5"), 10e-6L);
    // The refusals cover a decimal comma, a prefix with no digits, nothing at all, a word, and an
    // exponent too large for a long double. A label such as Off must not pass for a number.
    EXPECT_FALSE(ReadPlainNumber("1,5"));
    EXPECT_FALSE(ReadPlainNumber("k"));
    EXPECT_FALSE(ReadPlainNumber(""));
    EXPECT_FALSE(ReadPlainNumber("Off"));
    EXPECT_FALSE(ReadPlainNumber("1e99999"));
}

TEST(CustomScaleEntries, FilesOfMeasuredPointsGiveTheTaperAndTheCalibration) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TCustomScaleEntries custom;
    // A header, a comment, a blank line and CRLF line ends, as a meter's software writes them.
    custom.Taper =
        WriteTable(folder, "taper.csv",
                   "rotation %,track %\r\n# measured 2026\r\n0,0\r\n25,5\r\n\r\n50;15\r\n"
                   "75\t45\r\n100,100\r\n");
    // Readings 0 to 10 over the whole track put label 1 at 10 % of it. The table passes 10 %
    // halfway between its rows 25,5 and 50,15, so the rotation is 37.5 %. Likewise 2 is 20 %, at
    // 50 + 25 * 5 / 30 = 54.1667 %, and 5 is 50 %, at 75 + 25 * 5 / 55 = 77.2727 %.
    custom.Readings = "0:10";
    custom.Labels = "1,2,5";
    std::vector<std::string> warnings;
    const std::vector<TScaleMark> marks = ScaleMarksOfEntries(Custom(custom), warnings);
    // After the two end stops: 1 at x = 0.375, 2 at 0.541667, 5 at 0.772727 (300 x - 150).
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_NEAR(static_cast<double>(marks[2].Angle), -37.5, 0.001);
    EXPECT_NEAR(static_cast<double>(marks[3].Angle), 12.5, 0.001);
    EXPECT_NEAR(static_cast<double>(marks[4].Angle), 81.818, 0.001);

    // An RC oscillator's dial from two points in the reciprocal domain is the reciprocal law's.
    TCustomScaleEntries calibrated;
    // The two points sit at the ends of the 300 degree rotation, where the law below has its
    // readings 10k and 100. Straight-line interpolation of 1/reading between them gives 0.00505 at
    // angle 0, a reading of about 198, just as the law does.
    calibrated.Calibration =
        WriteTable(folder, "calibration.csv", "angle,reading\n-150,10000\n150,100\n");
    calibrated.CalibrationScale = "Reciprocal";
    TCustomScaleEntries law;
    law.Law = "reciprocal";
    law.Readings = "10k:100";
    const std::vector<TScaleMark> fromPoints = ScaleMarksOfEntries(Custom(calibrated), warnings);
    const std::vector<TScaleMark> fromLaw = ScaleMarksOfEntries(Custom(law), warnings);
    // The loop indexes both lists by the size of one, so a difference in size must end the test
    // here.
    ASSERT_EQ(fromPoints.size(), fromLaw.size());
    for (std::size_t k = 0; k < fromLaw.size(); ++k) {
        EXPECT_EQ(fromPoints[k].Label, fromLaw[k].Label);
        EXPECT_NEAR(static_cast<double>(fromPoints[k].Angle), static_cast<double>(fromLaw[k].Angle),
                    1e-9);
    }
}

TEST(CustomScaleEntries, ValuesThatMakeNoScaleNameTheSettingAndTheValue) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Rotation goes back from 50 to 40 while the track still rises, so this table breaks the order
    // in one column alone.
    const std::string falling = WriteTable(folder, "falling.csv", "0,0\n50,60\n40,70\n100,100\n");
    const std::string short_ = WriteTable(folder, "short.csv", "0,0\n50,60\n");
    // A first line without numbers passes as a header in the other tables; the word here is on the
    // second line, where it has to be refused.
    const std::string bad = WriteTable(folder, "bad.csv", "0,0\n50,sixty\n100,100\n");
    const std::string one = WriteTable(folder, "one.csv", "angle,reading\n0,440\n");
    const std::string back = WriteTable(folder, "back.csv", "-100,20\n0,700\n-50,900\n");
    // The 0 reading matters for the log case. The unknown-scale case uses the same table and still
    // expects the complaint about the scale's name.
    const std::string zero = WriteTable(folder, "zero.csv", "-100,0\n100,700\n");
    // No file is ever written at this path.
    const std::string missing = folder.filePath("missing.csv").toStdString();
    struct TCase {
        const char* Name;
        TCustomScaleEntries Custom;
        std::string Message;
    };
    // Readings are filled in first so that a case about another setting does not end as missing
    // readings. The db case depends on them being there, and the missing-readings case avoids this
    // helper for that reason.
    auto with = [](auto set) {
        TCustomScaleEntries custom;
        custom.Readings = "1:10";
        set(custom);
        return custom;
    };
    // The lambdas that enter a table's path capture by reference; the paths are local to this
    // test, and with runs each lambda at once, while they are alive.
    const TCase cases[] = {
        {"an unknown law", with([](auto& c) { c.Law = "tan"; }),
         "law must be linear, reciprocal, exponential or db, not 'tan'"},
        {"log past half", with([](auto& c) { c.Taper = "log:60"; }),
         "taper 'log:60': M is the track's percentage at mid-rotation, a number from 1 to 49"},
        {"revlog of nothing", with([](auto& c) { c.Taper = "revlog:"; }),
         "taper 'revlog:': M is the track's percentage at mid-rotation, a number from 1 to 49"},
        {"a taper table going back", with([&](auto& c) { c.Taper = falling; }),
         "taper '" + falling +
             "': a taper table's rows are rotation %,track % from 0,0 to 100,100, both strictly "
             "increasing"},
        {"a taper table short of 100 %", with([&](auto& c) { c.Taper = short_; }),
         "taper '" + short_ +
             "': a taper table's rows are rotation %,track % from 0,0 to 100,100, both strictly "
             "increasing"},
        {"a taper table with a word", with([&](auto& c) { c.Taper = bad; }),
         "taper '" + bad + "': line 2 is not two numbers: '50,sixty'"},
        {"no such taper file", with([&](auto& c) { c.Taper = missing; }),
         "taper '" + missing + "': cannot read it: No such file or directory"},
        {"readings missing", TCustomScaleEntries{},
         "readings missing: the linear law needs readings A:B, the readings at zero and at the "
         "nominal resistance"},
        {"readings without a colon", with([](auto& c) { c.Readings = "10"; }),
         "readings '10': readings are A:B, the readings at zero and at the nominal resistance "
         "(1:10)"},
        {"a reciprocal law through 0", with([](auto& c) {
             // The law works on 1/reading, and 0 has no reciprocal.
             c.Law = "reciprocal";
             c.Readings = "0:100";
         }),
         "readings '0:100': a reciprocal law needs two readings of one sign, neither of them 0"},
        {"an exponential law across 0", with([](auto& c) {
             // An exponential curve keeps its sign, so it can't run from -1 to 10.
             c.Law = "exponential";
             c.Readings = "-1:10";
         }),
         "readings '-1:10': an exponential law needs two readings of one sign, neither of them 0"},
        {"readings for db", with([](auto& c) { c.Law = "db"; }),
         "readings '1:10': a db law takes no readings"},
        {"one calibration point", with([&](auto& c) { c.Calibration = one; }),
         "calibration '" + one + "': a calibration needs at least two angle,reading rows"},
        {"a calibration going back", with([&](auto& c) { c.Calibration = back; }),
         "calibration '" + back + "': the angles must be strictly increasing"},
        {"a log calibration through 0", with([&](auto& c) {
             c.Calibration = zero;
             c.CalibrationScale = "log";
         }),
         "calibration '" + zero +
             "': a log calibration scale needs readings of one sign, none of them 0"},
        {"an unknown calibration scale", with([&](auto& c) {
             c.Calibration = zero;
             c.CalibrationScale = "square";
         }),
         "calibration_scale must be linear, log or reciprocal, not 'square'"},
        {"a word among values", with([](auto& c) { c.Labels = "0,Off,2"; }),
         "labels '0,Off,2': item 'Off' is no value: a list of values (1,2,5,10k) or value=text "
         "pairs (0=Off)"},
        {"minor marks not a number", with([](auto& c) { c.Minor = "some"; }),
         "minor 'some': the unnumbered marks between two numbered ones, a whole number from 0 to "
         "99"},
        {"a switch of one position", with([](auto& c) { c.Switch = "1"; }),
         "switch '1': a switch has a whole number of positions from 2 to 100"},
        {"a switch without a step", with([](auto& c) { c.Switch = "12"; }),
         "step '': a switch of 12 positions needs the degrees between two detents, more than 0 "
         "and less than a turn in all"},
        {"a switch of more than a turn", with([](auto& c) {
             // Twelve positions have 11 gaps, and 11 * 33 = 363 degrees is more than a full turn.
             c.Switch = "12";
             c.Step = "33";
         }),
         "step '33': a switch of 12 positions needs the degrees between two detents, more than 0 "
         "and less than a turn in all"},
        {"more labels than positions", with([](auto& c) {
             // Three positions 30 degrees apart span 60 degrees, which is acceptable, so the
             // surplus text is what gets refused.
             c.Switch = "3";
             c.Step = "30";
             c.Labels = "Off,Low,Mid,High";
         }),
         "labels: 4 texts for a switch of 3 positions: one text a position"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The whole message is compared, so a change of wording, quoting or the setting's name in
        // the converter must be repeated in the table.
        EXPECT_EQ(Refusal(Custom(c.Custom)), c.Message);
    }
}

TEST(CustomScaleEntries, ASwitchsTextsNeedNoValues) {
    TCustomScaleEntries custom;
    custom.Switch = "3";
    custom.Step = "45";
    // One item has a space on both sides, which must not end up in the label, and one carries its
    // own value, so plain texts and value=text pairs may be mixed.
    custom.Labels = "Off, Low ,2=High";
    std::vector<std::string> warnings;
    const std::vector<TScaleMark> marks = ScaleMarksOfEntries(Custom(custom), warnings);
    // Two end stops come first, then one mark for each of the three positions. The positions are
    // centred on 0, so a step of 45 gives -45, 0 and 45.
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(marks[2].Label, "Off");
    EXPECT_EQ(marks[2].Angle, -45);
    // Off has no value of its own and reads 1, its position counted from one. High is third but
    // reads 2, because the value typed before its text wins.
    EXPECT_EQ(marks[2].Reading, 1);
    EXPECT_EQ(marks[3].Label, "Low");
    EXPECT_EQ(marks[3].Angle, 0);
    EXPECT_EQ(marks[4].Label, "High");
    EXPECT_EQ(marks[4].Reading, 2);
    EXPECT_TRUE(std::isnan(marks[0].Reading)); // a switch's stop reads nothing
}

} // namespace
