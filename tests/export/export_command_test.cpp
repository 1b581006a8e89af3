// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line read into a request: every option, both spellings, and the bounds.

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/export_command.h"
#include "export/export_options.h"

namespace {

// Checks ParseExportCommand, which takes the arguments without the program's name and answers with
// a TExportCommand, and AnswerExportCommand, which prints what a wrong command line gets. Action
// says how to read the result: on Export the request lies in Picture, or in Sheet when IsSheet is
// set, and on UsageError the cause lies in UsageReason. Most tests walk a table of argument lists
// and compare whole messages, so rewording a message in the parser means changing its row here.
// The parser gets just strings, and the tables and files named in the arguments serve only as
// names.
TEST(ExportCommand, DefaultsAreTheWindowsFirstPicture) {
    const TExportCommand command = ParseExportCommand({"-o", "scale.png"});
    ASSERT_EQ(command.Action, TExportAction::Export);
    const TScaleEntries& e = command.Picture.Entries;
    EXPECT_EQ(e.PotAngle, "280");
    EXPECT_EQ(e.PotMinRes, "12");
    EXPECT_EQ(e.PotMaxRes, "22030");
    EXPECT_EQ(e.PotNomRes, "22000");
    EXPECT_EQ(e.MarkingsIndex, 0);
    EXPECT_EQ(e.MarkingsCaption, "Hz");
    EXPECT_TRUE(e.MechLimits);
    EXPECT_EQ(command.Picture.Width, 417);
    EXPECT_EQ(command.Picture.Height, 281);
    EXPECT_EQ(command.Picture.Dpi, 96);
    EXPECT_EQ(command.Picture.Format, TExportFormat::Png);
    EXPECT_FALSE(command.Picture.TextAsPaths);
    EXPECT_EQ(command.OutputPath, "scale.png");
}

// Three ways of writing one request must give the same result: values as separate arguments,
// values attached with '=' or directly to -o, and options repeated in another order. The
// expectations are shared by the three rows, so a value changed in one must change in the others.
// The repeated row gives its wrong values first (angle 1, size 1x1, dpi 96, first.png), so a
// parser that kept the first value would fail.
TEST(ExportCommand, EveryOptionInBothSpellings) {
    const std::vector<std::vector<std::string>> spellings = {
        {"--angle", "300", "--min", "-5", "--max", "1e3", "--nominal", "0,5", "--rpm",
         "--no-limits", "--size", "800X600", "--dpi", "300", "--text-as-paths", "--output",
         "out/Scale.SVG"},
        {"--angle=300", "--min=-5", "--max=1e3", "--nominal=0,5", "--rpm", "--no-limits",
         "--size=800X600", "--dpi=300", "--text-as-paths", "-oout/Scale.SVG"},
        // Given twice, the last value counts.
        {"--min",
         "7",
         "--angle",
         "1",
         "--angle",
         "300",
         "--min",
         "-5",
         "--max",
         "1e3",
         "--nominal",
         "0,5",
         "--no-limits",
         "--rpm",
         "--size",
         "1x1",
         "--size",
         "800X600",
         "--dpi",
         "96",
         "--dpi",
         "300",
         "-o",
         "first.png",
         "-o",
         "out/Scale.SVG",
         "--text-as-paths"},
    };
    for (const std::vector<std::string>& arguments : spellings) {
        const TExportCommand command = ParseExportCommand(arguments);
        // The assertion stops the test here, since the fields below mean nothing after a usage
        // error. The streamed reason tells which argument was refused.
        ASSERT_EQ(command.Action, TExportAction::Export) << command.UsageReason;
        // A reference into command, which lives until the end of this pass of the loop.
        const TScaleEntries& e = command.Picture.Entries;
        EXPECT_EQ(e.PotAngle, "300");
        EXPECT_EQ(e.PotMinRes, "-5"); // a value may start with a minus
        EXPECT_EQ(e.PotMaxRes, "1e3");
        EXPECT_EQ(e.PotNomRes, "0,5"); // converted later, by the redraw
        // The one flag --rpm sets both the index and the caption. Without it they are 0 and "Hz",
        // as the defaults test expects.
        EXPECT_EQ(e.MarkingsIndex, 1);
        EXPECT_EQ(e.MarkingsCaption, "RPM");
        EXPECT_FALSE(e.MechLimits);
        // The size was given as 800X600, so a capital X separates width and height as well as a
        // small one.
        EXPECT_EQ(command.Picture.Width, 800);
        EXPECT_EQ(command.Picture.Height, 600);
        EXPECT_EQ(command.Picture.Dpi, 300);
        EXPECT_EQ(command.Picture.Format, TExportFormat::Svg);
        EXPECT_TRUE(command.Picture.TextAsPaths);
        EXPECT_EQ(command.OutputPath, "out/Scale.SVG");
    }
}

TEST(ExportCommand, CutsAndStrokesForMachines) {
    // At 254 dpi a millimetre is ten pixels: the cuts' radii are in pixels.
    const TExportCommand command =
        ParseExportCommand({"--dpi", "254", "--hole", "6.35mm", "--outline=0.8in",
                            "--text-as-strokes", "-o", "dial.pdf"});
    ASSERT_EQ(command.Action, TExportAction::Export) << command.UsageReason;
    // 6.35 mm is a quarter inch, 63.5 pixels across at 254 dpi, so the radius is 31.75. The option
    // takes a diameter and the picture keeps half of it.
    EXPECT_DOUBLE_EQ(command.Picture.HoleRadius, 31.75);
    // 0.8 in x 254 dpi is 203.2 pixels across, a radius of 101.6. That is 20.32 mm, just under the
    // 20.8 mm which the refusal below names as the most for this drawing area.
    EXPECT_DOUBLE_EQ(command.Picture.OutlineRadius, 101.6);
    EXPECT_TRUE(command.Picture.TextAsStrokes);
    EXPECT_FALSE(command.Picture.TextAsPaths);
    const TExportCommand plain = ParseExportCommand({"-o", "dial.svg"});
    // A radius of 0 stands for no cut at all. Nobody can ask for it by hand, because --hole 0mm is
    // refused below.
    EXPECT_EQ(plain.Picture.HoleRadius, 0);
    EXPECT_EQ(plain.Picture.OutlineRadius, 0);
    EXPECT_FALSE(plain.Picture.TextAsStrokes);
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Reason;
    };
    // The messages are compared in full. For the outline that is too large, 21 mm at 254 dpi is
    // 210 pixels across, while the limit of 20.8 mm is 208. The limit is worked out in pixels and
    // told in millimetres, so it depends on the dpi and the same length can pass at another one.
    const TCase refused[] = {
        {{"--hole", "0mm", "-o", "a.svg"},
         "--hole wants a length such as 30mm, 1.2in, 3cm or 85pt, not '0mm'"},
        {{"--outline", "wide", "-o", "a.svg"},
         "--outline wants a length such as 30mm, 1.2in, 3cm or 85pt, not 'wide'"},
        {{"--dpi", "254", "--outline", "21mm", "-o", "a.svg"},
         "--outline 21mm is 21 mm across, larger than the drawing area holds about the ring's "
         "centre: at most 20.8 mm at 254 dpi"},
        {{"--hole", "3mm", "-o", "a.png"},
         "--hole is a line to cut, drawn in vector files: not in a PNG"},
        {{"--text-as-strokes", "--text-as-paths", "-o", "a.pdf"},
         "--text-as-paths and --text-as-strokes cannot be combined: a label is drawn one way"},
        {{"--sheet", "k.csv", "--hole", "3mm", "-o", "a.pdf"},
         "--hole cannot be used with --sheet: the table's columns describe each scale"},
    };
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.Reason);
        const TExportCommand failed = ParseExportCommand(c.Arguments);
        EXPECT_EQ(failed.Action, TExportAction::UsageError);
        EXPECT_EQ(failed.UsageReason, c.Reason);
    }
}

// Only what follows the last dot of the file's own name counts, in any mix of case. A dot in a
// directory is no extension (dir.png/scale is refused, dir.svg/a.pdf is a PDF), and a name that is
// nothing but an extension, such as .png, is refused too.
TEST(ExportCommand, FormatFollowsTheFileNamesExtension) {
    struct TCase {
        std::string Path;
        bool Valid;
        TExportFormat Format;
    };
    // In the refused rows the format is a mere filler, since the loop compares it for valid paths
    // only.
    const TCase cases[] = {
        {"a.png", true, TExportFormat::Png},
        {"a.PDF", true, TExportFormat::Pdf},
        {"dir.svg/a.pdf", true, TExportFormat::Pdf},
        {"a.svg", true, TExportFormat::Svg},
        {"lib.pretty/Dial.KiCad_Mod", true, TExportFormat::KicadFootprint},
        {"a.kicad", false, {}},
        {"a.Dxf", true, TExportFormat::Dxf},
        {"a.plt", true, TExportFormat::Hpgl},
        {"a.png.bak", false, {}},
        {"dir.png/scale", false, {}},
        {".png", false, {}},
        {"a.", false, {}},
        {"a.jpeg", false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        const TExportCommand command = ParseExportCommand({"-o", c.Path});
        if (c.Valid) {
            ASSERT_EQ(command.Action, TExportAction::Export) << command.UsageReason;
            EXPECT_EQ(command.Picture.Format, c.Format);
        } else {
            // The message repeats the path as it was typed, directory and case included.
            EXPECT_EQ(command.Action, TExportAction::UsageError);
            EXPECT_EQ(
                command.UsageReason,
                "the output file must end in .png, .svg, .pdf, .dxf, .plt, .kicad_mod or .csv: '" +
                    c.Path + "'");
        }
    }
}

// R12 unless asked, in any case, for a DXF file of one scale or of a sheet; anything else named
// is refused with the versions there are.
TEST(ExportCommand, DxfVersionIsAskedForADxfFile) {
    EXPECT_EQ(ParseExportCommand({"-o", "a.dxf"}).Picture.DxfVersion, TDxfVersion::R12);
    const TExportCommand modern = ParseExportCommand({"--dxf-version", "r2000", "-o", "a.dxf"});
    ASSERT_EQ(modern.Action, TExportAction::Export) << modern.UsageReason;
    // The version was typed as r2000, so its case does not matter. The sheet below keeps its own
    // DxfVersion in Sheet, apart from the one in Picture.
    EXPECT_EQ(modern.Picture.DxfVersion, TDxfVersion::R2000);
    const TExportCommand sheet =
        ParseExportCommand({"--sheet", "k.csv", "--dxf-version", "R2000", "-o", "s.dxf"});
    ASSERT_EQ(sheet.Action, TExportAction::Export) << sheet.UsageReason;
    EXPECT_EQ(sheet.Sheet.DxfVersion, TDxfVersion::R2000);
    EXPECT_EQ(sheet.Sheet.Format, TExportFormat::Dxf);
    EXPECT_EQ(ParseExportCommand({"--dxf-version", "R14", "-o", "a.dxf"}).UsageReason,
              "--dxf-version wants R12 or R2000, not 'R14'");
    // R12 is also the default, yet naming it for an HPGL file is refused: what counts is that the
    // option was given, not whether its value would change anything.
    EXPECT_EQ(ParseExportCommand({"--dxf-version", "R12", "-o", "a.plt"}).UsageReason,
              "--dxf-version is for a DXF file: the output file must end in .dxf");
}

// The rows sit on both sides of each bound: 1 and 32767 pixels, 10 and 9600 dpi. The output is an
// SVG because a PNG or a PDF has further limits on size, which would refuse rows such as
// 32767x32767 at 96 dpi for another reason.
TEST(ExportCommand, SizeAndDpiBounds) {
    struct TCase {
        std::string Option, Value;
        bool Valid;
    };
    // Only plain decimal digits count, so a sign, a leading blank or a trailing unit is refused,
    // and 0x1 is a width of zero, not a hexadecimal number. The longest dpi value is 2^64 + 96:
    // arithmetic that wraps at 64 bits would turn it into a valid 96. The width of twenty nines is
    // likewise beyond 64 bits.
    const TCase cases[] = {
        {"--size", "1x1", true},
        {"--size", "32767x32767", true},
        {"--size", "0007x08", true},
        {"--size", "0x1", false},
        {"--size", "1x0", false},
        {"--size", "32768x1", false},
        {"--size", "1x32768", false},
        {"--size", "10x", false},
        {"--size", "x10", false},
        {"--size", "10", false},
        {"--size", "10x10x10", false},
        {"--size", "+5x5", false},
        {"--size", " 5x5", false},
        {"--size", "-5x5", false},
        {"--size", "99999999999999999999x1", false},
        {"--dpi", "10", true},
        {"--dpi", "9600", true},
        {"--dpi", "9", false},
        {"--dpi", "9601", false},
        {"--dpi", "", false},
        {"--dpi", "96dpi", false},
        {"--dpi", "18446744073709551712", false},
    };
    // The start of the message for each option; the loop adds the value and the closing quote. An
    // option new to the table above needs an entry here, or at() throws.
    const std::map<std::string, std::string> wants = {
        {"--size", "--size wants WIDTHxHEIGHT, each 1 to 32767 pixels, not '"},
        {"--dpi", "--dpi wants a whole number from 10 to 9600, not '"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Option + " '" + c.Value + "'");
        const TExportCommand command = ParseExportCommand({c.Option, c.Value, "-o", "a.svg"});
        EXPECT_EQ(command.Action, c.Valid ? TExportAction::Export : TExportAction::UsageError)
            << command.UsageReason;
        // An accepted command must leave the reason empty, so the text is compared in both cases.
        EXPECT_EQ(command.UsageReason, c.Valid ? "" : wants.at(c.Option) + c.Value + "'");
    }
    // Leading zeros must not switch to octal, where 08 would be no number at all.
    const TExportCommand padded = ParseExportCommand({"--size", "0007x08", "-o", "a.png"});
    EXPECT_EQ(padded.Picture.Width, 7);
    EXPECT_EQ(padded.Picture.Height, 8);
}

// Two limits apply to the raster, which is larger than the picture by 166 x 74 pixels. A side may
// reach 32767, hence 32767 - 166 = 32601 wide and 32767 - 74 = 32693 high. The whole, at 4 bytes a
// pixel, may reach 1 GiB.
TEST(ExportCommand, APngBeyondTheWindowsRasterIsAUsageErrorNamingTheLimit) {
    struct TCase {
        std::string Size;
        std::string Reason; // empty: accepted
    };
    // 32767 x 8192 x 4 is 1073709056 bytes, 32768 short of 1 GiB. One row more makes 1073840124,
    // about 1.0001 GiB, which the message rounds up to 1.01 so that it never claims that 1.00 GiB
    // is over a limit of 1 GiB. A side that is too long is reported by its own message, without a
    // figure in GiB.
    const TCase cases[] = {
        {"32601x10", ""},
        {"32602x10",
         "--size 32602x10 is too large for a PNG: at most 32601 x 32693 pixels (the window's "
         "raster adds 166 x 74 and is at most 32767 a side)"},
        {"10x32693", ""},
        {"10x32694",
         "--size 10x32694 is too large for a PNG: at most 32601 x 32693 pixels (the window's "
         "raster adds 166 x 74 and is at most 32767 a side)"},
        // (32601 + 166) x (8118 + 74) x 4 bytes is just within 1 GiB, one row more is not.
        {"32601x8118", ""},
        {"32601x8119", "--size 32601x8119 is too large for a PNG: the window's raster of 32767 x "
                       "8193 pixels needs 1.01 GiB; the limit is 1 GiB"},
        {"20000x20000", "--size 20000x20000 is too large for a PNG: the window's raster of 20166 x "
                        "20074 pixels needs 1.51 GiB; the limit is 1 GiB"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Size);
        const TExportCommand png = ParseExportCommand({"--size", c.Size, "-o", "a.png"});
        EXPECT_EQ(png.Action, c.Reason.empty() ? TExportAction::Export : TExportAction::UsageError);
        EXPECT_EQ(png.UsageReason, c.Reason);
        // The same area as a vector page is no raster.
        EXPECT_EQ(ParseExportCommand({"--size", c.Size, "-o", "a.svg"}).Action,
                  TExportAction::Export);
    }
}

// Points are pixels x 72 / dpi, so the same pixels may pass at one dpi and fail at another. 32767
// pixels make 235922.4 points at 10 dpi but only 245.75 at 9600. Both ends of the range belong to
// it: 4 pixels at 96 dpi make 3 points and 19200 make 14400.
TEST(ExportCommand, APdfPageOutsideWhatReadersAcceptIsAUsageErrorStatingTheLimits) {
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Reason; // empty: accepted
    };
    const TCase cases[] = {
        {{"--size", "4x4"}, ""}, // 3 x 3 points
        {{"--size", "3x100"},
         "a PDF page must be 3 to 14400 points a side; 3x100 pixels at 96 dpi make 2.25 x 75 "
         "points"},
        {{"--size", "19200x100"}, ""}, // 14400 points
        {{"--size", "19201x100"},
         "a PDF page must be 3 to 14400 points a side; 19201x100 pixels at 96 dpi make 14400.75 "
         "x 75 points"},
        {{"--size", "32767x100", "--dpi", "10"},
         "a PDF page must be 3 to 14400 points a side; 32767x100 pixels at 10 dpi make 235922.4 "
         "x 720 points"},
        {{"--size", "32767x32767", "--dpi", "9600"}, ""},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> arguments = c.Arguments;
        // The output goes last, so that the line below that swaps in a.svg can replace back() and
        // leave the rest of the arguments alone.
        arguments.insert(arguments.end(), {"-o", "a.pdf"});
        const TExportCommand pdf = ParseExportCommand(arguments);
        EXPECT_EQ(pdf.Action, c.Reason.empty() ? TExportAction::Export : TExportAction::UsageError);
        EXPECT_EQ(pdf.UsageReason, c.Reason);
        arguments.back() = "a.svg";
        // The limits belong to the PDF alone: the same arguments pass as an SVG, even where the
        // PDF was refused.
        EXPECT_EQ(ParseExportCommand(arguments).Action, TExportAction::Export);
    }
}

// The dpi is the ring's width in pixels divided by the length in inches. A radius of 83 gives 2 x
// 83 - 1 = 165 pixels across, so 30 mm, or 1.1811 in, needs 139.7 dpi. The result is not rounded
// to a whole number, unlike what --dpi accepts.
TEST(ExportCommand, RingDiameterSetsTheDpiForTheOuterRingsCentreLine) {
    // 417 pixels wide: an outer ring of radius 83, whose line runs 165 pixels across.
    struct TCase {
        std::string Length;
        double Dpi;
    };
    // A number without a unit is in millimetres, units may be in capitals, and the digit before
    // the decimal point may be left out: .5in gives 165 / 0.5 = 330.
    const TCase cases[] = {
        {"30mm", 165 / (30 / 25.4)},
        {"30", 165 / (30 / 25.4)},
        {"3cm", 165 / (30 / 25.4)},
        {"30MM", 165 / (30 / 25.4)},
        {"1.2in", 165 / 1.2},
        {"85pt", 165 / (85 / 72.0)},
        {".5in", 330},
        {"41.9mm", 165 / (41.9 / 25.4)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Length);
        // The dpi must not depend on the format, though a PNG has pixels and the other two are
        // vector files.
        for (const char* output : {"a.pdf", "a.svg", "a.png"}) {
            const TExportCommand command =
                ParseExportCommand({"--ring-diameter", c.Length, "-o", output});
            ASSERT_EQ(command.Action, TExportAction::Export) << command.UsageReason;
            // The tolerance is relative, a few rounding steps of a double, since the parser may
            // multiply and divide in another order than the table.
            EXPECT_NEAR(command.Picture.Dpi, c.Dpi, c.Dpi * 1e-12);
            EXPECT_EQ(command.Picture.Width, 417); // the drawing area stays
        }
    }
    // Another drawing area: 1000 pixels wide, radius 200, 399 pixels across.
    const TExportCommand wide =
        ParseExportCommand({"--size", "1000x700", "--ring-diameter=2in", "-o", "a.pdf"});
    ASSERT_EQ(wide.Action, TExportAction::Export) << wide.UsageReason;
    // 2 x 200 - 1 = 399 pixels over 2 inches. This guards against a ring of 165 pixels taken for
    // granted whatever the --size.
    EXPECT_NEAR(wide.Picture.Dpi, 199.5, 1e-9);
}

TEST(ExportCommand, RingDiameterRefusals) {
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Reason;
    };
    const std::string wants = "--ring-diameter wants a length such as 30mm, 1.2in, 3cm or 85pt, ";
    // The dpi worked out from the ring obeys the same bounds as --dpi: 165 pixels over 0.01 mm
    // would need 419100 dpi, over 1000 mm only 4.19. The conflict with --dpi is refused in either
    // order, even at the default of 96. A decimal comma, an exponent, a blank before the unit and
    // a zero length are no lengths here. At 4 pixels wide there is no ring to measure, so no dpi
    // can be found.
    const TCase cases[] = {
        {{"--ring-diameter", "30mm", "--dpi", "96"},
         "--dpi and --ring-diameter cannot be combined: the ring's diameter sets the dpi"},
        {{"--dpi", "96", "--ring-diameter", "30mm"},
         "--dpi and --ring-diameter cannot be combined: the ring's diameter sets the dpi"},
        {{"--ring-diameter", ""}, wants + "not ''"},
        {{"--ring-diameter", "mm"}, wants + "not 'mm'"},
        {{"--ring-diameter", "-30mm"}, wants + "not '-30mm'"},
        {{"--ring-diameter", "30 mm"}, wants + "not '30 mm'"},
        {{"--ring-diameter", "30km"}, wants + "not '30km'"},
        {{"--ring-diameter", "1e1mm"}, wants + "not '1e1mm'"},
        {{"--ring-diameter", "0mm"}, wants + "not '0mm'"},
        {{"--ring-diameter", "3..0"}, wants + "not '3..0'"},
        {{"--ring-diameter", "30,5mm"}, wants + "not '30,5mm'"},
        {{"--ring-diameter", "0.01mm"},
         "--ring-diameter 0.01mm would take 419100 dpi for an outer ring of 165 pixels; the dpi "
         "must be 10 to 9600"},
        {{"--ring-diameter", "1000mm"},
         "--ring-diameter 1000mm would take 4.19 dpi for an outer ring of 165 pixels; the dpi "
         "must be 10 to 9600"},
        {{"--size", "4x100", "--ring-diameter", "1mm"},
         "--ring-diameter needs a drawing area at least 5 pixels wide, which has an outer ring"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> arguments = c.Arguments;
        arguments.insert(arguments.end(), {"-o", "a.pdf"});
        const TExportCommand command = ParseExportCommand(arguments);
        EXPECT_EQ(command.Action, TExportAction::UsageError);
        EXPECT_EQ(command.UsageReason, c.Reason);
    }
}

TEST(ExportCommand, ASheetTakesItsOptionsWithDefaultsOfA4TenAndFiveMillimetres) {
    // Points in a millimetre: the sheet's lengths are kept in points, 72 to the inch, whatever
    // unit they were given in.
    const double mm = 72 / 25.4;
    const TExportCommand defaults = ParseExportCommand({"--sheet", "knobs.csv", "-o", "a.pdf"});
    ASSERT_EQ(defaults.Action, TExportAction::Export) << defaults.UsageReason;
    ASSERT_TRUE(defaults.IsSheet);
    EXPECT_EQ(defaults.Sheet.TablePath, "knobs.csv");
    EXPECT_NEAR(defaults.Sheet.Page.Width, 210 * mm, 1e-9);
    EXPECT_NEAR(defaults.Sheet.Page.Height, 297 * mm, 1e-9);
    EXPECT_NEAR(defaults.Sheet.Margin, 10 * mm, 1e-9);
    EXPECT_NEAR(defaults.Sheet.Gap, 5 * mm, 1e-9);
    EXPECT_FALSE(defaults.Sheet.CutMarks);
    EXPECT_FALSE(defaults.Sheet.TextAsPaths);
    EXPECT_EQ(defaults.Sheet.Format, TExportFormat::Pdf);
    EXPECT_EQ(defaults.OutputPath, "a.pdf");
    // Without --sheet the request is for a single scale, even for a PDF.
    EXPECT_FALSE(ParseExportCommand({"-o", "a.pdf"}).IsSheet);

    struct TCase {
        std::vector<std::string> Options;
        double Width, Height, Margin, Gap; // points
    };
    // These options are parsed together with --cut-marks, so the margins must also leave room for
    // the marks. Their reach shrinks with the gap: a margin of 0.1 mm passes with a gap of 0.1 mm,
    // while the refusals below want 2 mm at the default gap. Named pages and units may be in
    // either case, a bare margin or gap is in millimetres, and one unit after a page's size holds
    // for both sides. Of two --page options the last counts.
    const TCase cases[] = {
        {{"--page", "letter"}, 612, 792, 10 * mm, 5 * mm},
        {{"--page", "legal"}, 612, 1008, 10 * mm, 5 * mm},
        {{"--page", "A3"}, 297 * mm, 420 * mm, 10 * mm, 5 * mm},
        {{"--page", "a5"}, 148 * mm, 210 * mm, 10 * mm, 5 * mm},
        {{"--page", "A4", "--margin", "0.1", "--gap", "0.1"},
         210 * mm,
         297 * mm,
         0.1 * mm,
         0.1 * mm},
        {{"--page=300x200mm", "--margin=0.5in", "--gap=1cm"}, 300 * mm, 200 * mm, 36, 10 * mm},
        {{"--page", "8.5X11IN", "--margin", "36pt", "--gap", "2.5"}, 612, 792, 36, 2.5 * mm},
        {{"--page", "21x29.7cm"}, 210 * mm, 297 * mm, 10 * mm, 5 * mm},
        {{"--page", "400x300", "--page", "500x400pt"}, 500, 400, 10 * mm, 5 * mm},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> arguments = c.Options;
        arguments.insert(arguments.end(),
                         {"--sheet", "k.csv", "--cut-marks", "--text-as-paths", "-o", "s.SVG"});
        const TExportCommand command = ParseExportCommand(arguments);
        ASSERT_EQ(command.Action, TExportAction::Export) << command.UsageReason;
        EXPECT_NEAR(command.Sheet.Page.Width, c.Width, 1e-9);
        EXPECT_NEAR(command.Sheet.Page.Height, c.Height, 1e-9);
        EXPECT_NEAR(command.Sheet.Margin, c.Margin, 1e-9);
        EXPECT_NEAR(command.Sheet.Gap, c.Gap, 1e-9);
        EXPECT_TRUE(command.Sheet.CutMarks);
        EXPECT_TRUE(command.Sheet.TextAsPaths);
        // The file is s.SVG, so a sheet's format too is read without regard to case.
        EXPECT_EQ(command.Sheet.Format, TExportFormat::Svg);
    }
}

// Options that describe one scale are refused with --sheet, and options that describe the page are
// refused without it. Ignoring them silently would give a drawing other than the one asked for.
TEST(ExportCommand, SheetRefusals) {
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Reason;
    };
    // The start shared by the refusals of --page; the rows add the quoted value.
    const std::string page =
        "--page wants a4, a3, a5, letter, legal or WIDTHxHEIGHT with a unit (210x297mm, "
        "8.5x11in), not ";
    // A margin counts on both sides: 2 x 105 mm uses up the 210 mm of an A4 page, so exactly
    // nothing left is already refused. The limits of 3 and 14400 points hold for a sheet in SVG
    // too, as the row of 1x100mm shows, whereas a single scale meets them only as a PDF. The cut
    // marks reach 2 mm at the default gap of 5 mm and 3 mm at a gap of 10 mm, and the margin must
    // be at least that. Messages on margins give millimetres even for a value typed in inches.
    const TCase cases[] = {
        {{"--sheet", "k.csv", "-o", "s.png"},
         "a sheet is written as a PDF, an SVG, a DXF file or an HPGL plot: the output file must "
         "end in .pdf, .svg, .dxf or .plt: 's.png'"},
        {{"--sheet", "k.csv", "-o", "s.csv"},
         "a sheet is written as a PDF, an SVG, a DXF file or an HPGL plot: the output file must "
         "end in .pdf, .svg, .dxf or .plt: 's.csv'"},
        // a footprint stands for one knob, placed where its shaft goes
        {{"--sheet", "k.csv", "-o", "s.kicad_mod"},
         "a sheet is written as a PDF, an SVG, a DXF file or an HPGL plot: the output file must "
         "end in .pdf, .svg, .dxf or .plt: 's.kicad_mod'"},
        {{"--sheet", "k.csv", "--dxf-version", "R2000", "-o", "s.svg"},
         "--dxf-version is for a DXF file: the output file must end in .dxf"},
        {{"--sheet", "k.csv"}, "no output file given (-o FILE)"},
        {{"--sheet", "", "-o", "s.pdf"}, "--sheet wants the file of the table (--sheet KNOBS.csv)"},
        {{"--sheet", "k.csv", "--angle", "300", "-o", "s.pdf"},
         "--angle cannot be used with --sheet: the table's columns describe each scale"},
        {{"--rpm", "--sheet", "k.csv", "-o", "s.pdf"},
         "--rpm cannot be used with --sheet: the table's columns describe each scale"},
        {{"--sheet", "k.csv", "--size", "10x10", "-o", "s.pdf"},
         "--size cannot be used with --sheet: the table's columns describe each scale"},
        {{"--sheet", "k.csv", "--ring-diameter", "30mm", "-o", "s.pdf"},
         "--ring-diameter cannot be used with --sheet: the table's columns describe each scale"},
        {{"--sheet", "k.csv", "--dpi", "300", "-o", "s.pdf"},
         "--dpi cannot be used with --sheet: the table's columns describe each scale"},
        {{"--page", "a4", "-o", "s.pdf"}, "--page is for a sheet: it needs --sheet TABLE"},
        {{"--cut-marks", "-o", "s.svg"}, "--cut-marks is for a sheet: it needs --sheet TABLE"},
        {{"--gap", "5mm", "-o", "s.svg"}, "--gap is for a sheet: it needs --sheet TABLE"},
        {{"--sheet", "k.csv", "--page", "a6", "-o", "s.pdf"}, page + "'a6'"},
        {{"--sheet", "k.csv", "--margin", "0", "--cut-marks", "-o", "s.pdf"},
         "--cut-marks reach 2 mm beyond each scale, off a page with --margin 0 mm: they need a "
         "--margin of at least 2 mm"},
        {{"--sheet", "k.csv", "--margin", "1mm", "--gap", "10mm", "--cut-marks", "-o", "s.pdf"},
         "--cut-marks reach 3 mm beyond each scale, off a page with --margin 1 mm: they need a "
         "--margin of at least 3 mm"},
        {{"--sheet", "k.csv", "--page", "210x", "-o", "s.pdf"}, page + "'210x'"},
        {{"--sheet", "k.csv", "--page", "210x297km", "-o", "s.pdf"}, page + "'210x297km'"},
        {{"--sheet", "k.csv", "--page", "0x297mm", "-o", "s.pdf"}, page + "'0x297mm'"},
        {{"--sheet", "k.csv", "--page", "210mmx297mm", "-o", "s.pdf"}, page + "'210mmx297mm'"},
        {{"--sheet", "k.csv", "--page", "6000x100mm", "-o", "s.pdf"},
         "a page must be 3 to 14400 points a side (what PDF readers accept); 6000x100mm makes "
         "17007.87 x 283.46 points"},
        {{"--sheet", "k.csv", "--page", "1x100mm", "-o", "s.svg"},
         "a page must be 3 to 14400 points a side (what PDF readers accept); 1x100mm makes 2.83 "
         "x 283.46 points"},
        {{"--sheet", "k.csv", "--margin", "-1mm", "-o", "s.pdf"},
         "--margin wants a length such as 10mm, 0.5in, 1cm or 36pt, not '-1mm'"},
        {{"--sheet", "k.csv", "--gap", "wide", "-o", "s.pdf"},
         "--gap wants a length such as 10mm, 0.5in, 1cm or 36pt, not 'wide'"},
        {{"--sheet", "k.csv", "--margin", "105mm", "-o", "s.pdf"},
         "--margin 105 mm leaves nothing to print on a page of 210 x 297 mm"},
        {{"--sheet", "k.csv", "--page", "letter", "--margin", "4.25in", "-o", "s.pdf"},
         "--margin 107.95 mm leaves nothing to print on a page of 215.9 x 279.4 mm"},
        {{"--sheet", "k.csv", "--gap", "0", "--cut-marks", "-o", "s.pdf"},
         "--cut-marks needs a --gap: the marks lie in it, off the other scales"},
    };
    for (const TCase& c : cases) {
        const TExportCommand command = ParseExportCommand(c.Arguments);
        EXPECT_EQ(command.Action, TExportAction::UsageError);
        EXPECT_EQ(command.UsageReason, c.Reason);
    }
}

// Three steps in order: the options are split up, then help and version are answered, and only
// then are values and leftover arguments judged. So --help --bogus fails, because the splitting
// does, while --help --size 0x0 still shows the help.
TEST(ExportCommand, ParsingFailuresComeFirstThenHelpThenVersion) {
    struct TCase {
        std::vector<std::string> Arguments;
        TExportAction Action;
        std::string Reason;
    };
    // Help wins over version even when it comes second, and the stray argument beside them is no
    // error. After -- nothing is an option, so -o there counts as a plain argument. An empty name
    // after -o is the same as no output file. Unknown options are named without their dashes, but
    // a missing or unexpected value is reported with them.
    const TCase cases[] = {
        {{"--help", "--bogus"}, TExportAction::UsageError, "Unknown option 'bogus'"},
        {{"--bogus", "--help"}, TExportAction::UsageError, "Unknown option 'bogus'"},
        {{"--min", "1", "--version", "-o"}, TExportAction::UsageError, "Missing value after '-o'"},
        {{"--min", "1", "--version"}, TExportAction::Version, ""},
        {{"--version", "--help", "extra"}, TExportAction::Help, ""},
        {{"--help", "--size", "0x0"}, TExportAction::Help, ""},
        {{"--rpm=yes", "-o", "a.png"}, TExportAction::UsageError, "Unexpected value after '--rpm'"},
        {{"-o"}, TExportAction::UsageError, "Missing value after '-o'"},
        {{"-o", ""}, TExportAction::UsageError, "no output file given (-o FILE)"},
        {{}, TExportAction::UsageError, "no output file given (-o FILE)"},
        {{"-x", "-o", "a.png"}, TExportAction::UsageError, "Unknown option 'x'"},
        {{"--", "-o", "a.png"}, TExportAction::UsageError, "unexpected argument '-o'"},
        {{"-o", "a.png", "extra"}, TExportAction::UsageError, "unexpected argument 'extra'"},
    };
    for (const TCase& c : cases) {
        const TExportCommand command = ParseExportCommand(c.Arguments);
        EXPECT_EQ(command.Action, c.Action);
        EXPECT_EQ(command.UsageReason, c.Reason);
    }
}

// The one place for what a wrong command line prints: the reason on a line of its own, what a
// terminal would obey shown instead, then the synopsis and where to read more.
TEST(ExportCommand, AUsageErrorIsItsReasonThenTheSynopsisOnStandardError) {
    struct TCase {
        std::vector<std::string> Arguments;
        std::string FirstLine;
    };
    // The last two rows carry an escape character, one in an option's name and one in a file's
    // name. Both must come out as the four visible characters \x1B, and the bell in the second as
    // \x07.
    const TCase cases[] = {
        {{"--colour", "red", "-o", "scale.png"}, "knobscale-export: Unknown option 'colour'"},
        {{"-o", "scale.png", "--angle"}, "knobscale-export: Missing value after '--angle'"},
        {{"--colour\x1B[2J", "-o", "scale.png"},
         "knobscale-export: Unknown option 'colour\\x1B[2J'"},
        {{"-o", "scale\x1B]0;x\x07.bmp"},
         "knobscale-export: the output file must end in .png, .svg, .pdf, .dxf, .plt, .kicad_mod "
         "or "
         ".csv: "
         "'scale\\x1B]0;x\\x07.bmp'"},
    };
    // rfind with position 0 can match only at the very start, so this checks what the synopsis
    // begins with.
    EXPECT_EQ(ExportSynopsis().rfind("Usage: knobscale-export [", 0), 0u) << ExportSynopsis();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.FirstLine);
        std::ostringstream out, err;
        EXPECT_EQ(AnswerExportCommand(ParseExportCommand(c.Arguments), out, err), kExitUsage);
        // Standard output stays empty, so a script that reads it does not take an error for a
        // result.
        EXPECT_EQ(out.str(), "");
        const std::string text = err.str();
        EXPECT_EQ(text.substr(0, text.find('\n')), c.FirstLine);
        // This searches the whole text, not just the first line, for a raw escape character.
        EXPECT_EQ(text.find('\x1B'), std::string::npos);
        // Comparing all that follows the first line break proves both that the reason takes one
        // line and that nothing comes after the hint.
        EXPECT_EQ(text.substr(text.find('\n') + 1), ExportSynopsis() +
                                                        "Try 'knobscale-export --help' for more "
                                                        "information.\n");
    }
}

TEST(ExportCommand, ArgumentsComeThroughByteForByte) {
    // Not UTF-8, not the locale's encoding: still exactly the file the user named.
    const std::string name = "sk\xE4la-\xFF\xFE.svg";
    // The literal is split because a hexadecimal escape takes all the hex digits that follow:
    // joined, \xB75 would be read as one character instead of the byte B7 and the digit 5.
    const std::string text = "12\xB7"
                             "5";
    const TExportCommand command = ParseExportCommand({"--min=" + text, "-o", name});
    ASSERT_EQ(command.Action, TExportAction::Export) << command.UsageReason;
    // The bytes must not be converted or replaced on the way, or the name would point to another
    // file. The escaping belongs to messages only, and the extension is still found after bytes
    // that are not UTF-8.
    EXPECT_EQ(command.OutputPath, name);
    EXPECT_EQ(command.Picture.Entries.PotMinRes, text);
    EXPECT_EQ(command.Picture.Format, TExportFormat::Svg);
}

} // namespace
