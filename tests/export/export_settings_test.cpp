// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings table against what is written apart from it: the manual page and the bash
// completion name exactly its options, and a setting typed as an option or as a column is read
// alike and refused in the same words.

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "export/command_options.h"
#include "export/export_command.h"
#include "output/export_lengths.h"
#include "output/scale_export.h"
#include "output/scale_settings.h"
#include "sheet/sheet_export.h"
#include "sheet/sheet_table.h"

namespace {

std::string FileText(const std::string& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every option as typed: "--angle", and "-o" beside "--output".
std::set<std::string> TableOptions() {
    std::set<std::string> options;
    for (const TScaleSetting& setting : ScaleSettings()) {
        if (!setting.Option.empty()) {
            options.insert("--" + std::string(setting.Option));
        }
    }
    for (const TCommandOption& option : CommandOptions()) {
        options.insert("--" + std::string(option.Option));
        if (!option.Short.empty()) {
            options.insert("-" + std::string(option.Short));
        }
    }
    return options;
}

std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        found.insert((*it)[1].str());
    }
    return found;
}

TEST(ExportSettings, TheManualPageDescribesExactlyTheTablesOptions) {
    const std::string page = FileText(KNOBSCALE_SOURCE_DIR "/packaging/knobscale-export.1");
    const std::size_t begin = page.find("\n.SH OPTIONS\n");
    const std::size_t end = page.find("\n.SH ", begin + 1);
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // The tag line after each .TP names the option it describes.
    std::string tags;
    const std::regex tag(R"(\n\.TP\n([^\n]*))");
    for (const std::string& line : Matches(page.substr(begin, end - begin), tag)) {
        tags += line + "\n";
    }
    std::set<std::string> named;
    for (const std::string& option :
         Matches(tags, std::regex(R"((\\-(?:\\-(?:[a-z]|\\-)+|[a-z]))\b)"))) {
        named.insert(std::regex_replace(option, std::regex(R"(\\-)"), "-"));
    }
    EXPECT_EQ(named, TableOptions());
}

TEST(ExportSettings, TheBashCompletionOffersExactlyTheTablesOptions) {
    const std::string script =
        FileText(KNOBSCALE_SOURCE_DIR "/packaging/knobscale-export.bash-completion");
    // The words offered for a word that starts with a dash.
    const std::set<std::string> lists = Matches(script, std::regex(R"(compgen -W '(-[^']*)')"));
    ASSERT_EQ(lists.size(), 1u);
    std::istringstream words(*lists.begin());
    const std::set<std::string> offered{std::istream_iterator<std::string>(words), {}};
    EXPECT_EQ(offered, TableOptions());

    // An option that takes a value is one the completion knows to leave the next word to.
    const std::set<std::string> cased =
        Matches(script, std::regex(R"((?:^|\n|\| )\s*(-[a-z-]+)(?= \||\)))"));
    for (const TScaleSetting& setting : ScaleSettings()) {
        if (!setting.Option.empty() && !setting.ValueName.empty()) {
            EXPECT_TRUE(cased.count("--" + std::string(setting.Option))) << setting.Option;
        }
    }
    for (const TCommandOption& option : CommandOptions()) {
        if (!option.ValueName.empty()) {
            EXPECT_TRUE(cased.count("--" + std::string(option.Option))) << option.Option;
        }
    }
}

// The names of the pages and the formats' extensions, which the manual and the completion spell
// out again, are the tables' own.
TEST(ExportSettings, TheManualPageAndTheCompletionNameTheTablesPagesAndFormats) {
    std::string pages;
    for (const TNamedPage& named : kNamedPages) {
        pages += (pages.empty() ? "" : " ") + std::string(named.Name);
    }
    std::string extensions;
    for (const TExportFormatName& format : kExportFormats) {
        extensions += (extensions.empty() ? "" : "|") + std::string(format.Extension);
    }
    const std::string script =
        FileText(KNOBSCALE_SOURCE_DIR "/packaging/knobscale-export.bash-completion");
    EXPECT_NE(script.find("--page)\n        COMPREPLY=($(compgen -W '" + pages + "' "),
              std::string::npos)
        << pages;
    EXPECT_NE(script.find("--output)\n        _filedir '@(" + extensions + ")'"), std::string::npos)
        << extensions;

    const std::string page = FileText(KNOBSCALE_SOURCE_DIR "/packaging/knobscale-export.1");
    EXPECT_NE(page.find("\nthe sheet's page: " + NamedPageList(true) + ", or "), std::string::npos);
    EXPECT_NE(page.find("\nthe file to write, ending in " + ExtensionList() + "\n"),
              std::string::npos);
    EXPECT_NE(page.find("\nmust end in " + ExtensionList(kSheetFormats) + ".\n"),
              std::string::npos);
}

// The reason a sheet's row is refused, without the table's name and line.
std::string RowRefusal(TScaleKey key, const std::string& text) {
    TSheetRow row;
    row.Line = 2;
    row.Cells.at(static_cast<std::size_t>(key)) = text;
    TSheetExport sheet;
    sheet.TablePath = "k.csv";
    try {
        ReadSheetScale(row, sheet);
    } catch (const Exception& failure) {
        return failure.Message().substr(std::string("k.csv:2: ").size());
    }
    return "";
}

TEST(ExportSettings, ASettingIsReadAndRefusedAlikeAsAnOptionAndAsAColumn) {
    struct TCase {
        TScaleKey Key;
        std::string Text;
        bool Valid;
    };
    const TCase cases[] = {
        {TScaleKey::Size, "800X600", true},
        {TScaleKey::Size, "0x10", false},
        {TScaleKey::Size, "10", false},
        {TScaleKey::RingDiameter, "1.2in", true},
        {TScaleKey::RingDiameter, "0mm", false},
        {TScaleKey::RingDiameter, "30,5mm", false},
        {TScaleKey::RingDiameter, "0.01mm", false},
        {TScaleKey::Angle, "abc", true},
    };
    for (const TCase& c : cases) {
        const std::string option = OptionName(c.Key);
        const std::string column = ColumnName(c.Key);
        SCOPED_TRACE(option + " " + c.Text);
        const TExportCommand command = ParseExportCommand({option, c.Text, "-o", "a.pdf"});
        const std::string refusal = RowRefusal(c.Key, c.Text);
        if (c.Valid) {
            EXPECT_EQ(command.Action, TExportAction::Export) << command.UsageReason;
            EXPECT_EQ(refusal, "");
            continue;
        }
        ASSERT_EQ(command.Action, TExportAction::UsageError);
        ASSERT_EQ(command.UsageReason.rfind(option + " ", 0), 0u) << command.UsageReason;
        EXPECT_EQ(refusal, column + command.UsageReason.substr(option.size()));
    }
    // A switch stands for its column's text: --rpm is the markings RPM, --no-limits limits no.
    TSheetRow row;
    row.Cells.at(static_cast<std::size_t>(TScaleKey::Markings)) = "rpm";
    row.Cells.at(static_cast<std::size_t>(TScaleKey::Limits)) = "NO";
    const TSheetScale fromTable = ReadSheetScale(row, TSheetExport{});
    const TExportCommand fromOptions = ParseExportCommand({"--rpm", "--no-limits", "-o", "a.pdf"});
    ASSERT_EQ(fromOptions.Action, TExportAction::Export) << fromOptions.UsageReason;
    EXPECT_EQ(fromTable.Picture.Entries.MarkingsIndex, fromOptions.Picture.Entries.MarkingsIndex);
    EXPECT_EQ(fromTable.Picture.Entries.MarkingsCaption,
              fromOptions.Picture.Entries.MarkingsCaption);
    EXPECT_FALSE(fromTable.Picture.Entries.MechLimits);
    EXPECT_FALSE(fromOptions.Picture.Entries.MechLimits);
}

TEST(ExportSettings, TheRingDiameterWaitsForTheDrawingAreaWhereverItIsGiven) {
    // 1000 pixels wide: an outer ring 399 pixels across, 2 inches at 199.5 dpi.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--ring-diameter", "2in", "--size", "1000x700", "-o", "a.pdf"},
          std::vector<std::string>{"--size", "1000x700", "--ring-diameter", "2in", "-o",
                                   "a.pdf"}}) {
        const TExportCommand command = ParseExportCommand(arguments);
        ASSERT_EQ(command.Action, TExportAction::Export) << command.UsageReason;
        EXPECT_NEAR(command.Picture.Dpi, 199.5, 1e-9);
    }
}

} // namespace
