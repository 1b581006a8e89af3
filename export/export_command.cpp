// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/export_command.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <new>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include "errors/error_text.h"
#include "errors/exceptions.h"
#include "export/command_options.h"
#include "export/export_options.h"
#include "output/scale_settings.h"
#include "paint/bitmap.h"
#include "paint/scale_font.h"
#include "scale/scale_geometry.h"
#include "sheet/sheet_source.h"
#include "system/open_files.h"
#include "system/out_of_memory.h"
#include "system/standard_error_held.h"

namespace {

// A message longer than this (in bytes) repeats the middle of no argument: a few lines of a
// terminal.
constexpr std::size_t kLongestMessage = 480;

// The parser reads text; every argument goes through it as Latin-1, one character per byte, so
// file names and entry texts come back exactly as given, whatever their encoding.
QString FromBytes(const std::string& bytes) {
    // The size is passed along, so the text does not depend on a closing null. A two-byte UTF-8
    // letter such as C3 A9 becomes the two characters U+00C3 and U+00A9.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
    // Undoes FromBytes exactly, as long as the text holds nothing beyond U+00FF; other characters
    // have no Latin-1 byte and would be lost.
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::optional<TExportFormat> FormatOf(const std::string& path) {
    // A dot counts in the last part of the path alone: "out.d/scale" has no extension, though its
    // folder has a dot.
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A name that merely starts with a dot, such as ".pdf", is a hidden file without an extension.
    // "scale.v2.pdf" goes by its last dot and gives "pdf".
    if (dot == std::string::npos || dot == 0) {
        return std::nullopt;
    }
    return FormatOfExtension(std::string_view(name).substr(dot + 1));
}

TExportCommand UsageError(std::string reason) {
    // Parsing reports problems by returning such a command rather than by throwing;
    // AnswerExportCommand prints the reason and turns it into the exit code.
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
        // Widened to 64 bits before the sum and the product: 50000 x 50000 pixels of 4 bytes make
        // 10,000,000,000 bytes, more than a 32-bit int holds.
        const std::int64_t rasterWidth = std::int64_t{w} + kPictureAreaMarginX;
        const std::int64_t rasterHeight = std::int64_t{h} + kPictureAreaMarginY;
        const std::int64_t bytes = rasterWidth * rasterHeight * 4;
        // A separate limit from the one on the sides: a width and a height that each pass can
        // still need too much memory together.
        if (bytes > kMaxRasterBytes) {
            return OptionName(TScaleKey::Size) + " " + SizeText(w, h) +
                   " is too large for a PNG: the window's raster of " +
                   std::to_string(rasterWidth) + " x " + std::to_string(rasterHeight) +
                   " pixels needs " + ShownOverLimit(static_cast<double>(bytes) / (1 << 30)) +
                   " GiB; the limit is " + Shown(static_cast<double>(kMaxRasterBytes) / (1 << 30)) +
                   " GiB";
        }
    }
    // Pixels to points by way of inches: at 72 points to the inch, 600 pixels at 300 dpi are 2
    // inches, or 144 points.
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
    // "0.5in" gives 0.5 inches and so 36 points, the same as "36pt".
    return *inches * kPointsPerInch;
}

std::string PageText(TSheetSize page) {
    return Shown(page.Width / kPointsPerMillimetre) + " x " +
           Shown(page.Height / kPointsPerMillimetre) + " mm";
}

bool IsSet(const QCommandLineParser& parser, TCommandKey key) {
    return parser.isSet(OptionText(CommandOption(key).Option));
}

std::string ValueOf(const QCommandLineParser& parser, TCommandKey key) {
    // Qt returns the last value where an option is given more than once, and an empty string where
    // it is not given. The callers lean on the latter: a missing --output and an empty one both
    // end in NoOutput.
    return ToBytes(parser.value(OptionText(CommandOption(key).Option)));
}

TExportCommand NoOutput() {
    return UsageError("no output file given (" + OptionTyped(TCommandKey::Output) + ")");
}

// --dxf-version into `version`, for a DXF file only; returns the problem, or nothing.
std::optional<std::string> ReadDxfVersion(const QCommandLineParser& parser, TExportFormat format,
                                          TDxfVersion& version) {
    // Without the option `version` keeps what the caller's export started with.
    if (!IsSet(parser, TCommandKey::DxfVersion)) {
        return std::nullopt;
    }
    const std::string given = ValueOf(parser, TCommandKey::DxfVersion);
    const std::optional<TDxfVersion> named = DxfVersionNamed(given);
    // The value is judged before the format, so a misspelt version is reported as such even when
    // the output is not a DXF file.
    if (!named) {
        return DxfVersionRefusal(OptionName(TCommandKey::DxfVersion), given);
    }
    if (format != TExportFormat::Dxf) {
        return OptionName(TCommandKey::DxfVersion) +
               " is for a DXF file: the output file must end in " +
               ExtensionList(std::array{TExportFormat::Dxf});
    }
    // Written after both checks, so a refusal leaves `version` as it was.
    version = *named;
    return std::nullopt;
}

// The formats as a sentence names them: "a PDF or an SVG".
std::string FormatsNamed(std::span<const TExportFormat> formats) {
    std::string list;
    for (std::size_t k = 0; k < formats.size(); ++k) {
        if (k > 0) {
            list.append(k + 1 == formats.size() ? " or " : ", ");
        }
        list.append(FormatName(formats[k]).Named);
    }
    return list;
}

TExportCommand ParseSheetCommand(const QCommandLineParser& parser) {
    // The steps build on one another: the page is read before the margin is held against it, the
    // margin and gap before the cut marks, and the output's format before the DXF version. The
    // first problem found ends the parse.
    TExportCommand command;
    command.IsSheet = true;
    TSheetExport& sheet = command.Sheet;
    // Parts "FILE.ods:SHEET" into the file and the sheet's name within it.
    const TSheetTableName name = SplitSheetTableName(ValueOf(parser, TCommandKey::Sheet));
    sheet.TablePath = name.Path;
    sheet.SheetName = name.Sheet;
    if (sheet.TablePath.empty()) {
        return UsageError(OptionName(TCommandKey::Sheet) + " wants the file of the table (" +
                          OptionName(TCommandKey::Sheet) + " KNOBS.csv)");
    }
    if (IsSet(parser, TCommandKey::Page)) {
        const std::string given = ValueOf(parser, TCommandKey::Page);
        const std::optional<TSheetSize> size = ReadPageSize(given);
        if (!size) {
            return UsageError(OptionName(TCommandKey::Page) + " wants " + NamedPageList(false) +
                              " or WIDTHxHEIGHT with a unit (210x297mm, 8.5x11in), not '" + given +
                              "'");
        }
        // The bounds of a PDF page hold here for a sheet in any format, as the output file has not
        // been looked at yet.
        if (!FitsPdfPage(*size)) {
            return UsageError("a page must be " + PdfPageBounds() + " (what PDF readers accept); " +
                              given + " makes " + ShownMeasure(size->Width) + " x " +
                              ShownMeasure(size->Height) + " points");
        }
        sheet.Page = *size;
    }
    // The pointers lead into command.Sheet, so one loop reads both options in place, and an option
    // not given leaves its default there.
    const std::pair<TCommandKey, double*> lengths[] = {{TCommandKey::Margin, &sheet.Margin},
                                                       {TCommandKey::Gap, &sheet.Gap}};
    for (const auto& [key, points] : lengths) {
        if (!IsSet(parser, key)) {
            continue;
        }
        const std::string given = ValueOf(parser, key);
        const std::optional<double> value = ReadPoints(given);
        if (!value) {
            return UsageError(OptionName(key) +
                              " wants a length such as 10mm, 0.5in, 1cm or 36pt, not '" + given +
                              "'");
        }
        *points = *value;
    }
    // The margin is taken off both sides: on a page 210 mm wide, 105 mm leaves nothing and is
    // refused, while 104 mm leaves 2 mm. The test runs even when no margin was given, since a
    // small page can be too narrow for the default one. Written as a negated "less than", it also
    // refuses a value that is not a number.
    if (!(2 * sheet.Margin < sheet.Page.Width && 2 * sheet.Margin < sheet.Page.Height)) {
        return UsageError(OptionName(TCommandKey::Margin) + " " +
                          ShownMeasure(sheet.Margin / kPointsPerMillimetre) +
                          " mm leaves nothing to print on a page of " + PageText(sheet.Page));
    }
    sheet.CutMarks = IsSet(parser, TCommandKey::CutMarks);
    if (sheet.CutMarks && !(sheet.Gap > 0)) {
        return UsageError(OptionName(TCommandKey::CutMarks) + " needs a " +
                          OptionName(TCommandKey::Gap) +
                          ": the marks lie in it, off the other scales");
    }
    if (sheet.CutMarks) {
        // A mark reaches as far beyond its scale as the first one's start left of it.
        const double reach = -CutMarks(0, 0, 1, 1, sheet.Gap).front().X2;
        // The marks are worked out for a 1 x 1 box at the origin, where whatever lies left of the
        // box has a negative X. An X2 of -6 gives a reach of 6 points: a margin of 6 is enough,
        // one of 5 is refused.
        if (sheet.Margin < reach) {
            return UsageError(
                OptionName(TCommandKey::CutMarks) + " reach " +
                Shown(reach / kPointsPerMillimetre) + " mm beyond each scale, off a page with " +
                OptionName(TCommandKey::Margin) + " " + Shown(sheet.Margin / kPointsPerMillimetre) +
                " mm: they need a " + OptionName(TCommandKey::Margin) + " of at least " +
                Shown(reach / kPointsPerMillimetre) + " mm");
        }
    }
    // ParseExportCommand has already refused the two switches together, so at most one of these is
    // true.
    sheet.TextAsPaths = IsSet(parser, TCommandKey::TextAsPaths);
    sheet.TextAsStrokes = IsSet(parser, TCommandKey::TextAsStrokes);

    command.OutputPath = ValueOf(parser, TCommandKey::Output);
    if (command.OutputPath.empty()) {
        return NoOutput();
    }
    const std::optional<TExportFormat> format = FormatOf(command.OutputPath);
    // Refuses both an extension that names no format and a format that sheets are not written in.
    // The test for no format must come first, as *format may not be read without one.
    if (!format || std::find(std::begin(kSheetFormats), std::end(kSheetFormats), *format) ==
                       std::end(kSheetFormats)) {
        return UsageError("a sheet is written as " + FormatsNamed(kSheetFormats) +
                          ": the output file must end in " + ExtensionList(kSheetFormats) + ": '" +
                          command.OutputPath + "'");
    }
    sheet.Format = *format;
    if (const auto problem = ReadDxfVersion(parser, sheet.Format, sheet.DxfVersion)) {
        return UsageError(*problem);
    }
    return command;
}

TExportCommand ParseScaleCommand(const QCommandLineParser& parser) {
    const TScaleSetting& dpi = ScaleSetting(TScaleKey::Dpi);
    const TScaleSetting& ring = ScaleSetting(TScaleKey::RingDiameter);
    // Checked on the parser, before any value is read, so the conflict is reported even if one of
    // the two values is malformed as well.
    if (parser.isSet(OptionText(dpi.Option)) && parser.isSet(OptionText(ring.Option))) {
        return UsageError(OptionName(dpi.Key) + " and " + OptionName(ring.Key) +
                          " cannot be combined: the ring's diameter sets the dpi");
    }
    // A value given twice counts the last time, as shells and scripts expect.
    TScaleChoice choice;
    // The loop follows the table's order, not the command line's, so the order in which the user
    // types different options makes no difference.
    for (const TScaleSetting& setting : ScaleSettings()) {
        // A setting with an empty Option cannot be given on the command line and is passed over.
        if (setting.Option.empty() || !parser.isSet(OptionText(setting.Option))) {
            continue;
        }
        // A switch stands for a text of its column: --rpm for the markings RPM.
        const std::string given = setting.ValueName.empty()
                                      ? std::string(setting.Switched)
                                      : ToBytes(parser.value(OptionText(setting.Option)));
        // The option's typed name goes along so that a refusal can name what the user wrote.
        if (const auto problem = ReadSetting(setting, OptionName(setting.Key), given, choice)) {
            return UsageError(*problem);
        }
    }
    // Runs once the loop has read all the settings given, because it works on the choice as a
    // whole; the picture is taken from the choice after it.
    if (const auto problem = ResolveScale(choice, OptionName(ring.Key), OptionName(TScaleKey::Hole),
                                          OptionName(TScaleKey::Outline))) {
        return UsageError(*problem);
    }
    TExportCommand command;
    // The move replaces the whole picture, so the fields set from the command's own options, here
    // and below, must be filled in after it.
    command.Picture = std::move(choice.Picture);
    command.Picture.TextAsPaths = IsSet(parser, TCommandKey::TextAsPaths);
    command.Picture.TextAsStrokes = IsSet(parser, TCommandKey::TextAsStrokes);
    command.OutputPath = ValueOf(parser, TCommandKey::Output);
    if (command.OutputPath.empty()) {
        return NoOutput();
    }
    const std::optional<TExportFormat> format = FormatOf(command.OutputPath);
    if (!format) {
        return UsageError("the output file must end in " + ExtensionList() + ": '" +
                          command.OutputPath + "'");
    }
    command.Picture.Format = *format;
    if (const auto problem = ReadDxfVersion(parser, *format, command.Picture.DxfVersion)) {
        return UsageError(*problem);
    }
    if (*format == TExportFormat::Png) {
        // A PNG is the window's picture, which has no cuts and no other kind of label.
        for (const auto key : {TScaleKey::Hole, TScaleKey::Outline}) {
            if (parser.isSet(OptionText(ScaleSetting(key).Option))) {
                return UsageError(OptionName(key) +
                                  " is a line to cut, drawn in vector files: not in a PNG");
            }
        }
    }
    // Comes last because the limits depend on the size, the dpi and the format together.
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
    AddExportOptions(parser);
    // Qt takes the first entry for the program's name and does not parse it, so `arguments` must
    // come without one; otherwise the first real argument would be skipped.
    QStringList all{QString::fromLatin1(kExportProgram)};
    for (const std::string& argument : arguments) {
        all.push_back(FromBytes(argument));
    }
    // parse() reports a failure to the caller, where Qt's process() would print a message and end
    // the program itself.
    if (!parser.parse(all)) {
        // Qt's own words ("Unknown option 'colour'.", "Missing value after '--min'."), one line.
        QString reason = parser.errorText();
        if (reason.endsWith('.')) {
            reason.chop(1);
        }
        return UsageError(ToBytes(reason));
    }
    // Asked before the checks below, so --help works without an output file or beside a stray
    // argument, and wins over --version. An unknown option still comes first, since the parse has
    // then failed.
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
    // Stands before the split into sheet and single scale, so it covers both.
    if (IsSet(parser, TCommandKey::TextAsPaths) && IsSet(parser, TCommandKey::TextAsStrokes)) {
        return UsageError(OptionName(TCommandKey::TextAsPaths) + " and " +
                          OptionName(TCommandKey::TextAsStrokes) +
                          " cannot be combined: a label is drawn one way");
    }
    if (IsSet(parser, TCommandKey::Sheet)) {
        // Each row of the table is one scale: what describes a single scale comes from there.
        for (const TScaleSetting& single : ScaleSettings()) {
            // Even one setting of a single scale is refused rather than ignored, as the user would
            // expect it to apply to the whole sheet.
            if (!single.Option.empty() && parser.isSet(OptionText(single.Option))) {
                return UsageError(OptionName(single.Key) + " cannot be used with " +
                                  OptionName(TCommandKey::Sheet) +
                                  ": the table's columns describe each scale");
            }
        }
        return ParseSheetCommand(parser);
    }
    for (const TCommandOption& sheetOnly : CommandOptions()) {
        // Reached without --sheet. The Use column decides, so a new option marked SheetOnly is
        // refused here without further code.
        if (sheetOnly.Use == TCommandUse::SheetOnly && IsSet(parser, sheetOnly.Key)) {
            return UsageError(OptionName(sheetOnly.Key) + " is for a sheet: it needs " +
                              OptionTyped(TCommandKey::Sheet));
        }
    }
    return ParseScaleCommand(parser);
}

int AnswerExportCommand(const TExportCommand& command, std::ostream& out, std::ostream& err) {
    // Deals with the commands that draw nothing and returns the program's exit code; an export is
    // the work of RunExportCommand.
    switch (command.Action) {
    case TExportAction::Help:
        out << ExportHelpText();
        // The text may still sit in the stream's buffer: flushing before the exit code is chosen
        // lets a full disk or a closed output count as a failure.
        return out.flush() ? kExitWritten : kExitFailed;
    case TExportAction::Version:
        out << kExportProgram << ' ' << KNOBSCALE_VERSION << '\n';
        return out.flush() ? kExitWritten : kExitFailed;
    case TExportAction::UsageError:
        // Shortened first and escaped afterwards, so the cut cannot fall inside an escape. The
        // reason can quote arguments byte for byte, control characters included, which must not
        // reach the terminal raw.
        err << kExportProgram << ": "
            << EscapedForTerminal(ShortenedInTheMiddle(command.UsageReason, kLongestMessage))
            << '\n'
            << ExportSynopsis() << "Try '" << kExportProgram << " " << OptionName(TCommandKey::Help)
            << "' for more information.\n";
        return kExitUsage;
    case TExportAction::Export:
        // Nothing to answer for an export; one passed here all the same falls through to the usage
        // exit code.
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
    // Taken before the lookup so that what fontconfig prints during it is caught; Release below
    // hands those lines over.
    TStandardErrorHeld held;
    try {
        // Called for its effect alone, the result being dropped: the lookup has to happen here,
        // ahead of the picture.
        ScaleFont();
    } catch (const EFontMissing&) {
        // A missing font may be a symptom, so the likelier causes are tried in turn: too little
        // memory, then too few open files. What remains is a font that really was not found, and
        // that exception goes on unchanged.
        if (AddressSpaceIsShort()) {
            EndForLackOfMemory();
        }
        if (const std::optional<std::string> limit = TooFewOpenFiles("to read the fonts")) {
            throw EOutOfResources(*limit);
        }
        err << held.Release(); // fontconfig's own account of why, before the program's
        throw;
    }
}

} // namespace

int RunExportCommand(const TExportCommand& command, std::ostream& err) {
    // The font lookup lies inside the try as well, so its failures are reported like those of the
    // export itself. Exceptions other than Exception and std::bad_alloc pass through to the
    // caller.
    try {
        ReadTheFontFirst(err);
        if (command.IsSheet) {
            std::ostringstream warnings;
            try {
                // Warnings are gathered and printed after the export has succeeded; if it throws,
                // they are dropped and the failure alone is reported.
                ExportSheet(command.Sheet, command.OutputPath, &warnings);
            } catch (const ESheetOverOnePage& pages) {
                // Thrown inside the outer try, so the handler below prints it. The advice is added
                // here because it names a command-line option.
                throw Exception(pages.Message() + ": write a PDF, or choose a larger " +
                                OptionName(TCommandKey::Page));
            }
            std::istringstream lines(warnings.str());
            // Line by line, so that the length limit applies to each warning by itself and the
            // line breaks between them are not escaped.
            for (std::string line; std::getline(lines, line);) {
                err << EscapedForTerminal(ShortenedInTheMiddle(line, kLongestMessage)) << '\n';
            }
        } else {
            std::vector<std::string> warnings;
            ExportScale(command.Picture, command.OutputPath, &warnings);
            for (const std::string& line : warnings) {
                err << EscapedForTerminal(ShortenedInTheMiddle(line, kLongestMessage)) << '\n';
            }
        }
        return kExitWritten;
    } catch (const Exception& failure) {
        // Putting the message together takes memory, which may be the very thing that ran out; a
        // second failure must not escape from this handler.
        try {
            err << EscapedForTerminal(ShortenedInTheMiddle(MessageWithFullStop(failure.Message()),
                                                           kLongestMessage))
                << '\n';
        } catch (const std::bad_alloc&) {
            // Not even the message fits: its first words, which need no memory, must do.
            err << "Not enough memory to report the failure.\n";
        }
    } catch (const std::bad_alloc&) {
        err << kNotEnoughMemory << '\n';
    }
    // Reached from both handlers, after a message has gone to `err`; a successful export has
    // returned above.
    return kExitFailed;
}
