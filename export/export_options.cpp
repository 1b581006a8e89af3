// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/export_options.h"

#include <cstddef>
#include <vector>

#include <QCommandLineOption>
#include <QLatin1String>
#include <QStringList>

#include "export/command_options.h"
#include "output/export_lengths.h"
#include "output/mark_table.h"
#include "output/scale_settings.h"
#include "paint/bitmap.h"
#include "rendering/picture_area.h"

namespace {

// The synopsis of one form of the command: its options as "[--name VALUE]", wrapped under the
// program's name.
std::string SynopsisLine(const std::string& lead, const std::vector<std::string>& words) {
    // A word is never split, so one too long for this width gets a line of its own and runs past
    // it.
    constexpr std::size_t kWidth = 79;
    // Continuation lines are padded to the length of `lead`, so wrapped options line up under the
    // first one.
    const std::string indent(lead.size(), ' ');
    std::string text;
    std::string line = lead;
    for (const std::string& word : words) {
        // The 1 is the space put before each word: a line of 70 characters takes a word of 8 (70 +
        // 1 + 8 = 79) but wraps before one of 9. A line holding only the indent is not flushed, or
        // an overlong word would leave a blank line above it.
        if (line != indent && line.size() + 1 + word.size() > kWidth) {
            text += line + "\n";
            line = indent;
        }
        line += " " + word;
    }
    // The last line is still unflushed here. The result ends in a newline, so the two forms can be
    // joined as they are.
    return text + line + "\n";
}

} // namespace

// Prefers the short name where the table has one. There are no brackets, which marks the option as
// required in the synopsis.
std::string OptionTyped(TCommandKey key) {
    const TCommandOption& option = CommandOption(key);
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "-" + a string.
    std::string typed;
    if (option.Short.empty()) {
        typed = OptionName(key);
    } else {
        typed.append("-").append(option.Short);
    }
    return typed.append(" ").append(option.ValueName);
}

QString OptionText(std::string_view name) {
    // The size is passed because a string_view need not end in a null. Latin-1 suits plain ASCII
    // names; a UTF-8 name with other characters would come out garbled.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The parser's help lists options in the order they are added: the scale's settings first, then
// the command's own.
void AddExportOptions(QCommandLineParser& parser) {
    for (const TScaleSetting& setting : ScaleSettings()) {
        // A setting with an empty option name cannot be given on the command line, and Qt rejects
        // empty names.
        if (!setting.Option.empty()) {
            // Qt takes an option with an empty value name as a flag that expects no value.
            parser.addOption(QCommandLineOption(OptionText(setting.Option),
                                                QString::fromStdString(setting.Help()),
                                                OptionText(setting.ValueName)));
        }
    }
    for (const TCommandOption& option : CommandOptions()) {
        QStringList names{OptionText(option.Option)};
        if (!option.Short.empty()) {
            // Names are listed in this order, so the short one stands before the long one in the
            // help.
            names.prepend(OptionText(option.Short));
        }
        parser.addOption(QCommandLineOption(names, QString::fromStdString(option.Help()),
                                            OptionText(option.ValueName)));
    }
}

std::string ExportSynopsis() {
    auto optional = [](std::string_view option, std::string_view value) {
        // An option without a value becomes "[--name]", with no space before the bracket.
        return "[--" + std::string(option) + (value.empty() ? "" : " ") + std::string(value) + "]";
    };
    std::vector<std::string> single;
    for (const TScaleSetting& setting : ScaleSettings()) {
        if (!setting.Option.empty()) {
            single.push_back(optional(setting.Option, setting.ValueName));
        }
    }
    // The table option comes first and unbracketed, since it selects this form; the loop below
    // skips it so that it isn't listed twice.
    std::vector<std::string> sheet{OptionTyped(TCommandKey::Sheet)};
    for (const TCommandOption& option : CommandOptions()) {
        if (option.Key != TCommandKey::Sheet && option.Use == TCommandUse::SheetOnly) {
            sheet.push_back(optional(option.Option, option.ValueName));
        }
    }
    // Options valid in both forms follow those of one form alone. An option with any other use
    // appears only where it is named explicitly, as the output is below.
    for (const TCommandOption& option : CommandOptions()) {
        if (option.Use == TCommandUse::Both) {
            single.push_back(optional(option.Option, option.ValueName));
            sheet.push_back(optional(option.Option, option.ValueName));
        }
    }
    single.push_back(OptionTyped(TCommandKey::Output));
    sheet.push_back(OptionTyped(TCommandKey::Output));
    const std::string program = kExportProgram;
    // The second lead has seven spaces in place of "Usage: ", so both program names start in the
    // same column.
    return SynopsisLine("Usage: " + program, single) +
           SynopsisLine(std::string(std::string_view("Usage: ").size(), ' ') + program, sheet);
}

std::string ExportHelpText() {
    QCommandLineParser parser;
    AddExportOptions(parser);
    const QString listed = parser.helpText();
    // The parser's own usage line names no forms; the synopsis above does.
    const qsizetype options = listed.indexOf(QLatin1String("Options:"));
    const std::string maxSide = std::to_string(kMaxRasterSide);
    // Converting to double before dividing by the bytes in a GiB keeps a fraction: 2^29 bytes
    // would give 0.5, not 0.
    const std::string maxGiB = Shown(static_cast<double>(kMaxRasterBytes) / (1 << 30));
    const std::string frame =
        std::to_string(kPictureAreaMarginX) + " x " + std::to_string(kPictureAreaMarginY);
    // The figures come from the constants, but the line breaks are set by hand, so a longer name
    // or number can make a line too wide. If the "Options:" heading isn't found, as in a
    // translated Qt, the parser's whole text is shown, its usage line included.
    return ExportSynopsis() + "\n" +
           "Draws the knob scale into FILE without opening a window: a PNG picture with the very "
           "pixels\nthe window shows, an SVG or PDF page to print at 100 %, that page for a laser, "
           "an\n"
           "engraver or a plotter as a DXF file or an HPGL plot in millimetres, its lines as a "
           "KiCad\n"
           "footprint, or a CSV table of its marks (" +
           kMarkTableHeader + "). The file's extension\nchooses. Any of " +
           OptionName(TScaleKey::Taper) + ", " + OptionName(TScaleKey::Law) + ",\n" +
           OptionName(TScaleKey::Readings) + ", " + OptionName(TScaleKey::Calibration) + ", " +
           OptionName(TScaleKey::Labels) + ", " + OptionName(TScaleKey::Switch) +
           " and the like draws a scale of another kind.\n\n" +
           listed.mid(options < 0 ? 0 : options).toStdString() + "\n" + "The columns of a " +
           OptionName(TCommandKey::Sheet) +
           " table, any of them in any order and any case; an empty cell or a\nmissing "
           "column takes the default:\n" +
           ColumnsHelp() + "\n" +
           "Limits: a PNG is cut from the window's raster, the drawing area plus " + frame +
           "\npixels, which is at most " + maxSide + " pixels a side and " + maxGiB +
           " GiB (4 bytes a pixel): a PNG is at most\n" + std::to_string(kMaxPngWidth) + " x " +
           std::to_string(kMaxPngHeight) + " pixels, and (WIDTH + " +
           std::to_string(kPictureAreaMarginX) + ") x (HEIGHT + " +
           std::to_string(kPictureAreaMarginY) + ") x 4 bytes at most " + maxGiB +
           " GiB.\nA PDF page is " + PdfPageBounds() +
           " (1/72 inch): WIDTH / dpi x 72 by "
           "HEIGHT / dpi x 72.\n"
           "\n"
           "The texts are read as the window reads them, with your locale's decimal separator.\n"
           "Exit status: 0 when the file is written; 1 when the scale or the file fails, with "
           "the\nwindow's message on standard error and no file written; 2 for a wrong command "
           "line.\n";
}
