// The command line read into a request: every option, both spellings, and the bounds.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/export/export_command.h"

namespace {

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
    EXPECT_EQ(command.OutputPath, "scale.png");
}

TEST(ExportCommand, EveryOptionInBothSpellings) {
    const std::vector<std::vector<std::string>> spellings = {
        {"--angle", "300", "--min", "-5", "--max", "1e3", "--nominal", "0,5", "--rpm",
         "--no-limits", "--size", "800X600", "--dpi", "300", "--output", "out/Scale.SVG"},
        {"--angle=300", "--min=-5", "--max=1e3", "--nominal=0,5", "--rpm", "--no-limits",
         "--size=800X600", "--dpi=300", "-oout/Scale.SVG"},
        {"--min",  "7",     "--angle",   "1",         "--angle",      "300",         "--min",
         "-5",     "--max", "1e3",       "--nominal", "0,5",          "--no-limits", "--rpm",
         "--size", "1x1",   "--size",    "800X600",   "--dpi",        "96",          "--dpi",
         "300",    "-o",    "first.png", "-o",        "out/Scale.SVG"}, // the last one counts
    };
    for (const std::vector<std::string>& arguments : spellings) {
        const TExportCommand command = ParseExportCommand(arguments);
        ASSERT_EQ(command.Action, TExportAction::Export) << command.UsageReason;
        const TScaleEntries& e = command.Picture.Entries;
        EXPECT_EQ(e.PotAngle, "300");
        EXPECT_EQ(e.PotMinRes, "-5"); // a value may start with a minus
        EXPECT_EQ(e.PotMaxRes, "1e3");
        EXPECT_EQ(e.PotNomRes, "0,5"); // converted later, by the redraw
        EXPECT_EQ(e.MarkingsIndex, 1);
        EXPECT_EQ(e.MarkingsCaption, "RPM");
        EXPECT_FALSE(e.MechLimits);
        EXPECT_EQ(command.Picture.Width, 800);
        EXPECT_EQ(command.Picture.Height, 600);
        EXPECT_EQ(command.Picture.Dpi, 300);
        EXPECT_EQ(command.Picture.Format, TExportFormat::Svg);
        EXPECT_EQ(command.OutputPath, "out/Scale.SVG");
    }
}

TEST(ExportCommand, FormatFollowsTheFileNamesExtension) {
    struct TCase {
        std::string Path;
        bool Valid;
        TExportFormat Format;
    };
    const TCase cases[] = {
        {"a.png", true, TExportFormat::Png},
        {"a.PDF", true, TExportFormat::Pdf},
        {"dir.svg/a.pdf", true, TExportFormat::Pdf},
        {"a.svg", true, TExportFormat::Svg},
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
            EXPECT_EQ(command.Action, TExportAction::UsageError);
        }
    }
}

TEST(ExportCommand, SizeAndDpiBounds) {
    struct TCase {
        std::string Option, Value;
        bool Valid;
    };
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
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Option + " '" + c.Value + "'");
        const TExportCommand command = ParseExportCommand({c.Option, c.Value, "-o", "a.png"});
        EXPECT_EQ(command.Action, c.Valid ? TExportAction::Export : TExportAction::UsageError)
            << command.UsageReason;
    }
    const TExportCommand padded = ParseExportCommand({"--size", "0007x08", "-o", "a.png"});
    EXPECT_EQ(padded.Picture.Width, 7);
    EXPECT_EQ(padded.Picture.Height, 8);
}

TEST(ExportCommand, ArgumentsAreReadFromLeftToRight) {
    struct TCase {
        std::vector<std::string> Arguments;
        TExportAction Action;
        std::string Reason;
    };
    const TCase cases[] = {
        {{"--help", "--bogus"}, TExportAction::Help, ""},
        {{"--bogus", "--help"}, TExportAction::UsageError, "unknown option '--bogus'"},
        {{"--min", "1", "--version", "-o"}, TExportAction::Version, ""},
        {{"--rpm=yes", "-o", "a.png"}, TExportAction::UsageError, "option '--rpm' takes no value"},
        {{"-o"}, TExportAction::UsageError, "option '-o' needs a value"},
        {{"-o", ""}, TExportAction::UsageError, "no output file given (-o FILE)"},
        {{}, TExportAction::UsageError, "no output file given (-o FILE)"},
        {{"-x", "-o", "a.png"}, TExportAction::UsageError, "unknown option '-x'"},
        {{"--", "-o", "a.png"}, TExportAction::UsageError, "unknown option '--'"},
    };
    for (const TCase& c : cases) {
        const TExportCommand command = ParseExportCommand(c.Arguments);
        EXPECT_EQ(command.Action, c.Action);
        EXPECT_EQ(command.UsageReason, c.Reason);
    }
}

} // namespace
