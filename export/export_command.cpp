// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/export_command.h"

#include <cstddef>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include "errors/error_text.h"
#include "errors/exceptions.h"
#include "export/export_settings.h"
#include "export/out_of_memory.h"
#include "export/sheet_source.h"
#include "export/standard_error_held.h"
#include "paint/bitmap.h"
#include "paint/scale_font.h"
#include "scale/scale_geometry.h"

namespace {

const char* const kProgram = "knobscale-export";

// A message longer than this (in bytes) repeats the middle of no argument: a few lines of a
// terminal.
constexpr std::size_t kLongestMessage = 480;

// The parser reads text; every argument goes through it as Latin-1, one character per byte, so
// file names and entry texts come back exactly as given, whatever their encoding.
QString FromBytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::optional<TExportFormat> FormatOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return std::nullopt;
    }
    const std::string extension = ToLowerAscii(std::string_view(name).substr(dot + 1));
    if (extension == "png") {
        return TExportFormat::Png;
    }
    if (extension == "svg") {
        return TExportFormat::Svg;
    }
    if (extension == "pdf") {
        return TExportFormat::Pdf;
    }
    return std::nullopt;
}

TExportCommand UsageError(std::string reason) {
    TExportCommand command;
    command.Action = TExportAction::UsageError;
    command.UsageReason = std::move(reason);
    return command;
}

std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// What the formats themselves cannot hold, once the size, the dpi and the format are known.
std::optional<std::string> FormatLimitBroken(const TScaleExport& picture) {
    const int w = picture.Width;
    const int h = picture.Height;
    if (picture.Format == TExportFormat::Png) {
        if (w > kMaxPngWidth || h > kMaxPngHeight) {
            return OptionName(TScaleKey::Size) + " " + SizeText(w, h) +
                   " is too large for a PNG: at most " + std::to_string(kMaxPngWidth) + " x " +
                   std::to_string(kMaxPngHeight) + " pixels (the window's raster adds " +
                   std::to_string(kPictureAreaMarginX) + " x " +
                   std::to_string(kPictureAreaMarginY) + " and is at most " +
                   std::to_string(kMaxRasterSide) + " a side)";
        }
        const std::int64_t rasterWidth = std::int64_t{w} + kPictureAreaMarginX;
        const std::int64_t rasterHeight = std::int64_t{h} + kPictureAreaMarginY;
        const std::int64_t bytes = rasterWidth * rasterHeight * 4;
        if (bytes > kMaxRasterBytes) {
            return OptionName(TScaleKey::Size) + " " + SizeText(w, h) +
                   " is too large for a PNG: the window's raster of " +
                   std::to_string(rasterWidth) + " x " + std::to_string(rasterHeight) +
                   " pixels needs " + ShownOverLimit(static_cast<double>(bytes) / (1 << 30)) +
                   " GiB; the limit is " + Shown(static_cast<double>(kMaxRasterBytes) / (1 << 30)) +
                   " GiB";
        }
    }
    const TSheetSize points{w * kPointsPerInch / picture.Dpi, h * kPointsPerInch / picture.Dpi};
    if (picture.Format == TExportFormat::Pdf && !FitsPdfPage(points)) {
        return "a PDF page must be " + PdfPageBounds() + "; " + SizeText(w, h) + " pixels at " +
               Shown(picture.Dpi) + " dpi make " + Shown(points.Width) + " x " +
               Shown(points.Height) + " points";
    }
    return std::nullopt;
}

// A length option of a sheet in points; zero is a length here (no margin, no gap).
std::optional<double> ReadPoints(const std::string& given) {
    const std::optional<double> inches = ReadLengthInInches(given);
    if (!inches) {
        return std::nullopt;
    }
    return *inches * kPointsPerInch;
}

std::string PageText(TSheetSize page) {
    return Shown(page.Width / kPointsPerMillimetre) + " x " +
           Shown(page.Height / kPointsPerMillimetre) + " mm";
}

// An option as the user types it, and with its value as a synopsis shows it ("-o FILE").
std::string Named(TCommandKey key) {
    return OptionName(key);
}

std::string Typed(TCommandKey key) {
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
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Every option of the tables, with its description for the help.
void AddOptions(QCommandLineParser& parser) {
    for (const TScaleSetting& setting : ScaleSettings()) {
        if (!setting.Option.empty()) {
            parser.addOption(QCommandLineOption(OptionText(setting.Option),
                                                QString::fromStdString(setting.Help()),
                                                OptionText(setting.ValueName)));
        }
    }
    for (const TCommandOption& option : CommandOptions()) {
        QStringList names{OptionText(option.Option)};
        if (!option.Short.empty()) {
            names.prepend(OptionText(option.Short));
        }
        parser.addOption(QCommandLineOption(names, QString::fromStdString(option.Help()),
                                            OptionText(option.ValueName)));
    }
}

// The synopsis of one form of the command: its options as "[--name VALUE]", wrapped under the
// program's name.
std::string SynopsisLine(const std::string& lead, const std::vector<std::string>& words) {
    constexpr std::size_t kWidth = 79;
    const std::string indent(lead.size(), ' ');
    std::string text;
    std::string line = lead;
    for (const std::string& word : words) {
        if (line != indent && line.size() + 1 + word.size() > kWidth) {
            text += line + "\n";
            line = indent;
        }
        line += " " + word;
    }
    return text + line + "\n";
}

std::string Synopsis() {
    auto optional = [](std::string_view option, std::string_view value) {
        return "[--" + std::string(option) + (value.empty() ? "" : " ") + std::string(value) + "]";
    };
    std::vector<std::string> single;
    for (const TScaleSetting& setting : ScaleSettings()) {
        if (!setting.Option.empty()) {
            single.push_back(optional(setting.Option, setting.ValueName));
        }
    }
    std::vector<std::string> sheet{Typed(TCommandKey::Sheet)};
    for (const TCommandOption& option : CommandOptions()) {
        if (option.Key != TCommandKey::Sheet && option.Use == TCommandUse::SheetOnly) {
            sheet.push_back(optional(option.Option, option.ValueName));
        }
    }
    for (const TCommandOption& option : CommandOptions()) {
        if (option.Use == TCommandUse::Both) {
            single.push_back(optional(option.Option, option.ValueName));
            sheet.push_back(optional(option.Option, option.ValueName));
        }
    }
    single.push_back(Typed(TCommandKey::Output));
    sheet.push_back(Typed(TCommandKey::Output));
    const std::string program = kProgram;
    return SynopsisLine("Usage: " + program, single) +
           SynopsisLine(std::string(std::string_view("Usage: ").size(), ' ') + program, sheet);
}

// The help: the synopsis, what the program does, the options as the parser lists them with the
// tables' descriptions, the columns of a sheet's table, and the limits the formats have.
std::string HelpText() {
    QCommandLineParser parser;
    AddOptions(parser);
    const QString listed = parser.helpText();
    // The parser's own usage line names no forms; the synopsis above does.
    const qsizetype options = listed.indexOf(QLatin1String("Options:"));
    const std::string maxSide = std::to_string(kMaxRasterSide);
    const std::string maxGiB = Shown(static_cast<double>(kMaxRasterBytes) / (1 << 30));
    const std::string frame =
        std::to_string(kPictureAreaMarginX) + " x " + std::to_string(kPictureAreaMarginY);
    return Synopsis() + "\n" +
           "Draws the knob scale into FILE without opening a window: a PNG picture with the very "
           "pixels\nthe window shows, or an SVG or PDF page to print at 100 %. The file's "
           "extension chooses.\n\n" +
           ToBytes(listed.mid(options < 0 ? 0 : options)) + "\n" + "The columns of a " +
           Named(TCommandKey::Sheet) +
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

bool IsSet(const QCommandLineParser& parser, TCommandKey key) {
    return parser.isSet(OptionText(CommandOption(key).Option));
}

std::string ValueOf(const QCommandLineParser& parser, TCommandKey key) {
    return ToBytes(parser.value(OptionText(CommandOption(key).Option)));
}

TExportCommand NoOutput() {
    return UsageError("no output file given (" + Typed(TCommandKey::Output) + ")");
}

TExportCommand ParseSheetCommand(const QCommandLineParser& parser) {
    TExportCommand command;
    command.IsSheet = true;
    TSheetExport& sheet = command.Sheet;
    const TSheetTableName name = SplitSheetTableName(ValueOf(parser, TCommandKey::Sheet));
    sheet.TablePath = name.Path;
    sheet.SheetName = name.Sheet;
    if (sheet.TablePath.empty()) {
        return UsageError(Named(TCommandKey::Sheet) + " wants the file of the table (" +
                          Named(TCommandKey::Sheet) + " KNOBS.csv)");
    }
    if (IsSet(parser, TCommandKey::Page)) {
        const std::string given = ValueOf(parser, TCommandKey::Page);
        const std::optional<TSheetSize> size = ReadPageSize(given);
        if (!size) {
            return UsageError(
                Named(TCommandKey::Page) +
                " wants a4, a3, a5, letter, legal or WIDTHxHEIGHT with a unit (210x297mm, "
                "8.5x11in), not '" +
                given + "'");
        }
        if (!FitsPdfPage(*size)) {
            return UsageError("a page must be " + PdfPageBounds() + " (what PDF readers accept); " +
                              given + " makes " + ShownMeasure(size->Width) + " x " +
                              ShownMeasure(size->Height) + " points");
        }
        sheet.Page = *size;
    }
    const std::pair<TCommandKey, double*> lengths[] = {{TCommandKey::Margin, &sheet.Margin},
                                                       {TCommandKey::Gap, &sheet.Gap}};
    for (const auto& [key, points] : lengths) {
        if (!IsSet(parser, key)) {
            continue;
        }
        const std::string given = ValueOf(parser, key);
        const std::optional<double> value = ReadPoints(given);
        if (!value) {
            return UsageError(Named(key) +
                              " wants a length such as 10mm, 0.5in, 1cm or 36pt, not '" + given +
                              "'");
        }
        *points = *value;
    }
    if (!(2 * sheet.Margin < sheet.Page.Width && 2 * sheet.Margin < sheet.Page.Height)) {
        return UsageError(Named(TCommandKey::Margin) + " " +
                          ShownMeasure(sheet.Margin / kPointsPerMillimetre) +
                          " mm leaves nothing to print on a page of " + PageText(sheet.Page));
    }
    sheet.CutMarks = IsSet(parser, TCommandKey::CutMarks);
    if (sheet.CutMarks && !(sheet.Gap > 0)) {
        return UsageError(Named(TCommandKey::CutMarks) + " needs a " + Named(TCommandKey::Gap) +
                          ": the marks lie in it, off the other scales");
    }
    if (sheet.CutMarks) {
        // A mark reaches as far beyond its scale as the first one's start left of it.
        const double reach = -CutMarks(0, 0, 1, 1, sheet.Gap).front().X2;
        if (sheet.Margin < reach) {
            return UsageError(
                Named(TCommandKey::CutMarks) + " reach " + Shown(reach / kPointsPerMillimetre) +
                " mm beyond each scale, off a page with " + Named(TCommandKey::Margin) + " " +
                Shown(sheet.Margin / kPointsPerMillimetre) + " mm: they need a " +
                Named(TCommandKey::Margin) + " of at least " + Shown(reach / kPointsPerMillimetre) +
                " mm");
        }
    }
    sheet.TextAsPaths = IsSet(parser, TCommandKey::TextAsPaths);

    command.OutputPath = ValueOf(parser, TCommandKey::Output);
    if (command.OutputPath.empty()) {
        return NoOutput();
    }
    const std::optional<TExportFormat> format = FormatOf(command.OutputPath);
    if (!format || *format == TExportFormat::Png) {
        return UsageError("a sheet is written as a PDF or an SVG: the output file must end in "
                          ".pdf or .svg: '" +
                          command.OutputPath + "'");
    }
    sheet.Format = *format;
    return command;
}

TExportCommand ParseScaleCommand(const QCommandLineParser& parser) {
    const TScaleSetting& dpi = ScaleSetting(TScaleKey::Dpi);
    const TScaleSetting& ring = ScaleSetting(TScaleKey::RingDiameter);
    if (parser.isSet(OptionText(dpi.Option)) && parser.isSet(OptionText(ring.Option))) {
        return UsageError(OptionName(dpi.Key) + " and " + OptionName(ring.Key) +
                          " cannot be combined: the ring's diameter sets the dpi");
    }
    // A value given twice counts the last time, as shells and scripts expect.
    TScaleChoice choice;
    for (const TScaleSetting& setting : ScaleSettings()) {
        if (setting.Option.empty() || !parser.isSet(OptionText(setting.Option))) {
            continue;
        }
        // A switch stands for a text of its column: --rpm for the markings RPM.
        const std::string given = setting.ValueName.empty()
                                      ? std::string(setting.Switched)
                                      : ToBytes(parser.value(OptionText(setting.Option)));
        if (const auto problem = ReadSetting(setting, OptionName(setting.Key), given, choice)) {
            return UsageError(*problem);
        }
    }
    if (const auto problem = ResolveScale(choice, OptionName(ring.Key))) {
        return UsageError(*problem);
    }
    TExportCommand command;
    command.Picture = std::move(choice.Picture);
    command.Picture.TextAsPaths = IsSet(parser, TCommandKey::TextAsPaths);
    command.OutputPath = ValueOf(parser, TCommandKey::Output);
    if (command.OutputPath.empty()) {
        return NoOutput();
    }
    const std::optional<TExportFormat> format = FormatOf(command.OutputPath);
    if (!format) {
        return UsageError("the output file must end in .png, .svg or .pdf: '" + command.OutputPath +
                          "'");
    }
    command.Picture.Format = *format;
    if (const std::optional<std::string> broken = FormatLimitBroken(command.Picture)) {
        return UsageError(*broken);
    }
    return command;
}

TExportCommand Answer(TExportAction action) {
    TExportCommand command;
    command.Action = action;
    return command;
}

} // namespace

TExportCommand ParseExportCommand(const std::vector<std::string>& arguments) {
    QCommandLineParser parser;
    AddOptions(parser);
    QStringList all{QString::fromLatin1(kProgram)};
    for (const std::string& argument : arguments) {
        all.push_back(FromBytes(argument));
    }
    if (!parser.parse(all)) {
        // Qt's own words ("Unknown option 'colour'.", "Missing value after '--min'."), one line.
        QString reason = parser.errorText();
        if (reason.endsWith('.')) {
            reason.chop(1);
        }
        return UsageError(ToBytes(reason));
    }
    if (IsSet(parser, TCommandKey::Help)) {
        return Answer(TExportAction::Help);
    }
    if (IsSet(parser, TCommandKey::Version)) {
        return Answer(TExportAction::Version);
    }
    if (!parser.positionalArguments().isEmpty()) {
        return UsageError("unexpected argument '" + ToBytes(parser.positionalArguments().first()) +
                          "'");
    }
    if (IsSet(parser, TCommandKey::Sheet)) {
        // Each row of the table is one scale: what describes a single scale comes from there.
        for (const TScaleSetting& single : ScaleSettings()) {
            if (!single.Option.empty() && parser.isSet(OptionText(single.Option))) {
                return UsageError(OptionName(single.Key) + " cannot be used with " +
                                  Named(TCommandKey::Sheet) +
                                  ": the table's columns describe each scale");
            }
        }
        return ParseSheetCommand(parser);
    }
    for (const TCommandOption& sheetOnly : CommandOptions()) {
        if (sheetOnly.Use == TCommandUse::SheetOnly && IsSet(parser, sheetOnly.Key)) {
            return UsageError(Named(sheetOnly.Key) + " is for a sheet: it needs " +
                              Typed(TCommandKey::Sheet));
        }
    }
    return ParseScaleCommand(parser);
}

int AnswerExportCommand(const TExportCommand& command, std::ostream& out, std::ostream& err) {
    switch (command.Action) {
    case TExportAction::Help:
        out << HelpText();
        return out.flush() ? kExitWritten : kExitFailed;
    case TExportAction::Version:
        out << kProgram << ' ' << KNOBSCALE_VERSION << '\n';
        return out.flush() ? kExitWritten : kExitFailed;
    case TExportAction::UsageError:
        err << kProgram << ": "
            << EscapedForTerminal(ShortenedInTheMiddle(command.UsageReason, kLongestMessage))
            << '\n'
            << Synopsis() << "Try '" << kProgram << " " << Named(TCommandKey::Help)
            << "' for more information.\n";
        return kExitUsage;
    case TExportAction::Export:
        break;
    }
    return kExitUsage;
}

namespace {

// The font is looked up before any memory goes to the picture, and only with room to spare.
// Fontconfig and Qt's font database do not survive running out of memory while they read (a line
// printed for each file fontconfig could not read, a crash, a lock left held by an exception thrown
// through code built without them); after them, a picture too large for what is left fails
// cleanly. Fontconfig's lines are held back: on a good run they concern no picture, and when the
// font cannot be found for lack of memory, the lack of memory is what the user must hear.
void ReadTheFontFirst(std::ostream& err) {
    if (AddressSpaceIsShort()) {
        EndForLackOfMemory();
    }
    TStandardErrorHeld held;
    try {
        ScaleFont();
    } catch (const EFontMissing&) {
        if (AddressSpaceIsShort()) {
            EndForLackOfMemory();
        }
        err << held.Release(); // fontconfig's own account of why, before the program's
        throw;
    }
}

} // namespace

int RunExportCommand(const TExportCommand& command, std::ostream& err) {
    try {
        ReadTheFontFirst(err);
        if (command.IsSheet) {
            std::ostringstream warnings;
            ExportSheet(command.Sheet, command.OutputPath, &warnings);
            std::istringstream lines(warnings.str());
            for (std::string line; std::getline(lines, line);) {
                err << EscapedForTerminal(ShortenedInTheMiddle(line, kLongestMessage)) << '\n';
            }
        } else {
            ExportScale(command.Picture, command.OutputPath);
        }
        return kExitWritten;
    } catch (const Exception& failure) {
        try {
            err << EscapedForTerminal(ShortenedInTheMiddle(MessageWithFullStop(failure.Message()),
                                                           kLongestMessage))
                << '\n';
        } catch (const std::bad_alloc&) {
            // Not even the message fits: its first words, which need no memory, must do.
            err << "Not enough memory to report the failure.\n";
        }
    } catch (const std::bad_alloc&) {
        err << "Not enough memory for this picture.\n";
    }
    return kExitFailed;
}

std::string EscapedForTerminal(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char byte) {
        static const char kHex[] = "0123456789ABCDEF";
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    };
    auto continuation = [&text](std::size_t at) {
        return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F) {
                escape(lead);
            } else {
                out += static_cast<char>(lead);
            }
            ++i;
            continue;
        }
        // The length of a well-formed UTF-8 sequence starting here and the range its second byte
        // must lie in (which rules out overlong forms, surrogates and values beyond U+10FFFF).
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        bool wellFormed = length > 0 && i + 1 < text.size() &&
                          static_cast<unsigned char>(text[i + 1]) >= low &&
                          static_cast<unsigned char>(text[i + 1]) <= high;
        for (std::size_t k = 2; wellFormed && k < length; ++k) {
            wellFormed = continuation(i + k);
        }
        // U+0080 to U+009F are the C1 controls, which some terminals obey.
        const bool c1 =
            wellFormed && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (!wellFormed || c1) {
            const std::size_t bytes = wellFormed ? length : 1;
            for (std::size_t k = 0; k < bytes; ++k) {
                escape(static_cast<unsigned char>(text[i + k]));
            }
            i += bytes;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}
