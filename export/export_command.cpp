// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/export_command.h"

#include <cstddef>
#include <new>
#include <optional>
#include <string_view>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include "errors/error_text.h"
#include "errors/exceptions.h"
#include "export/sheet_source.h"
#include "paint/bitmap.h"
#include "scale/scale_geometry.h"

namespace {

const char* const kProgram = "knobscale-export";

const char* const kSynopsis =
    "Usage: knobscale-export [--angle TEXT] [--min TEXT] [--max TEXT] [--nominal TEXT] [--rpm]\n"
    "                        [--no-limits] [--size WIDTHxHEIGHT] [--dpi N | --ring-diameter "
    "LENGTH]\n"
    "                        [--text-as-paths] -o FILE.{png,svg,pdf}\n"
    "       knobscale-export --sheet TABLE [--page a4|a3|a5|letter|legal|WxH] [--margin "
    "LENGTH]\n"
    "                        [--gap LENGTH] [--cut-marks] [--text-as-paths] -o FILE.{pdf,svg}\n";

// The parser reads text; every argument goes through it as Latin-1, one character per byte, so
// file names and entry texts come back exactly as given, whatever their encoding.
QString FromBytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The help after the synopsis; the defaults are those of TScaleExport, the window's own.
std::string Details() {
    const TScaleExport defaults;
    const TScaleEntries& entries = defaults.Entries;
    const std::string maxSide = std::to_string(kMaxRasterSide);
    const std::string maxGiB = Shown(static_cast<double>(kMaxRasterBytes) / (1 << 30));
    std::string text =
        "\n"
        "Draws the knob scale into FILE without opening a window: a PNG picture with "
        "the very pixels\n"
        "the window shows, or an SVG or PDF page to print at 100 %. The file's "
        "extension chooses.\n"
        "\n";
    text +=
        "  --angle TEXT            rotation angle in degrees (default " + entries.PotAngle + ")\n";
    text += "  --min TEXT              minimum resistance (default " + entries.PotMinRes + ")\n";
    text += "  --max TEXT              maximum resistance (default " + entries.PotMaxRes + ")\n";
    text += "  --nominal TEXT          nominal resistance (default " + entries.PotNomRes + ")\n";
    text += "  --rpm                   number the ticks 6 to 60 RPM instead of 1 to 10 Hz\n"
            "  --no-limits             leave out the two end stops\n";
    text += "  --size WIDTHxHEIGHT     drawing area in pixels, each side 1 to " + maxSide +
            " (default " + std::to_string(defaults.Width) + "x" + std::to_string(defaults.Height) +
            ")\n";
    text += "  --dpi N                 pixels per inch on the SVG or PDF page and in the PNG, " +
            std::to_string(kMinDpi) + " to " + std::to_string(kMaxDpi) + "\n" +
            "                          (default " + Shown(defaults.Dpi) + ")\n";
    text +=
        "  --ring-diameter LENGTH  the dpi that prints the outer ring LENGTH across, measured\n"
        "                          through the middle of its line: 30mm, 1.2in, 3cm or 85pt (a\n"
        "                          plain number is in mm); not with --dpi\n"
        "  --text-as-paths         SVG and PDF: every label as glyph outlines instead of "
        "text,\n"
        "                          and lines cut where a label's box covers them (for "
        "cutters)\n"
        "  -o, --output FILE       the file to write, ending in .png, .svg or .pdf\n"
        "  --help                  show this help and exit\n"
        "  --version               show the version and exit\n"
        "\n";
    text += "A sheet: every scale of a table on PDF pages (or one SVG page), each at its true "
            "size and\nexactly as its own export draws it, in the table's order.\n"
            "  --sheet TABLE           a CSV file, an .ods or .xlsx spreadsheet (FILE.ods:SHEET "
            "for a\n"
            "                          sheet other than the first) or - for standard input: a "
            "header\n"
            "                          row naming its columns, then one scale a row.\n"
            "                          Columns, any of them in any order: caption, angle, min, "
            "max,\n"
            "                          nominal, markings (Hz or RPM), limits (yes or no), "
            "ring_diameter,\n"
            "                          size (WIDTHxHEIGHT), copies (1 to " +
            std::to_string(kMaxSheetCopies) +
            "). An empty cell or a\n"
            "                          missing column takes the default above, and a missing "
            "caption is\n"
            "                          the markings' text. Comma or semicolon separated, "
            "UTF-8.\n"
            "  --page SIZE             a4 (default), a3, a5, letter, legal, or WIDTHxHEIGHT in "
            "mm, cm,\n"
            "                          in or pt\n"
            "  --margin LENGTH         around the page's edges (default 10mm)\n"
            "  --gap LENGTH            between the scales (default 5mm)\n"
            "  --cut-marks             thin marks at the corners of each scale's drawing area\n"
            "\n";
    text += "Limits: a PNG is cut from the window's raster, the drawing area plus " +
            std::to_string(kPictureAreaMarginX) + " x " + std::to_string(kPictureAreaMarginY) +
            "\npixels, which is at most " + maxSide + " pixels a side and " + maxGiB +
            " GiB (4 bytes a pixel): a PNG is at most\n" + std::to_string(kMaxPngWidth) + " x " +
            std::to_string(kMaxPngHeight) + " pixels, and (WIDTH + " +
            std::to_string(kPictureAreaMarginX) + ") x (HEIGHT + " +
            std::to_string(kPictureAreaMarginY) + ") x 4 bytes at most " + maxGiB +
            " GiB.\nA PDF page is " + Shown(kMinPdfPoints) + " to " + Shown(kMaxPdfPoints) +
            " points (1/72 inch) a side: WIDTH / dpi x 72 by HEIGHT / dpi x 72.\n"
            "\n"
            "The texts are read as the window reads them, with your locale's decimal separator.\n"
            "Exit status: 0 when the file is written; 1 when the scale or the file fails, with "
            "the\n"
            "window's message on standard error and no file written; 2 for a wrong command line.\n";
    return text;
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
            return "--size " + SizeText(w, h) + " is too large for a PNG: at most " +
                   std::to_string(kMaxPngWidth) + " x " + std::to_string(kMaxPngHeight) +
                   " pixels (the window's raster adds " + std::to_string(kPictureAreaMarginX) +
                   " x " + std::to_string(kPictureAreaMarginY) + " and is at most " +
                   std::to_string(kMaxRasterSide) + " a side)";
        }
        const std::int64_t rasterWidth = std::int64_t{w} + kPictureAreaMarginX;
        const std::int64_t rasterHeight = std::int64_t{h} + kPictureAreaMarginY;
        const std::int64_t bytes = rasterWidth * rasterHeight * 4;
        if (bytes > kMaxRasterBytes) {
            return "--size " + SizeText(w, h) + " is too large for a PNG: the window's raster of " +
                   std::to_string(rasterWidth) + " x " + std::to_string(rasterHeight) +
                   " pixels needs " + Shown(static_cast<double>(bytes) / (1 << 30)) +
                   " GiB, over the limit of " +
                   Shown(static_cast<double>(kMaxRasterBytes) / (1 << 30)) + " GiB";
        }
    }
    if (picture.Format == TExportFormat::Pdf) {
        const double widthPoints = w * 72.0 / picture.Dpi;
        const double heightPoints = h * 72.0 / picture.Dpi;
        auto outside = [](double points) {
            return points < kMinPdfPoints || points > kMaxPdfPoints;
        };
        if (outside(widthPoints) || outside(heightPoints)) {
            return "a PDF page must be " + Shown(kMinPdfPoints) + " to " + Shown(kMaxPdfPoints) +
                   " points a side; " + SizeText(w, h) + " pixels at " + Shown(picture.Dpi) +
                   " dpi make " + Shown(widthPoints) + " x " + Shown(heightPoints) + " points";
        }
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

TExportCommand ParseSheetCommand(const QCommandLineParser& parser, const QCommandLineOption& table,
                                 const QCommandLineOption& page, const QCommandLineOption& margin,
                                 const QCommandLineOption& gap, const QCommandLineOption& cutMarks,
                                 const QCommandLineOption& textAsPaths,
                                 const QCommandLineOption& output) {
    TExportCommand command;
    command.IsSheet = true;
    TSheetExport& sheet = command.Sheet;
    const TSheetTableName name = SplitSheetTableName(ToBytes(parser.value(table)));
    sheet.TablePath = name.Path;
    sheet.SheetName = name.Sheet;
    if (sheet.TablePath.empty()) {
        return UsageError("--sheet wants the file of the table (--sheet KNOBS.csv)");
    }
    if (parser.isSet(page)) {
        const std::string given = ToBytes(parser.value(page));
        const std::optional<TSheetSize> size = ReadPageSize(given);
        if (!size) {
            return UsageError(
                "--page wants a4, a3, a5, letter, legal or WIDTHxHEIGHT with a unit (210x297mm, "
                "8.5x11in), not '" +
                given + "'");
        }
        auto outside = [](double points) {
            return points < kMinPdfPoints || points > kMaxPdfPoints;
        };
        if (outside(size->Width) || outside(size->Height)) {
            return UsageError("a page must be " + Shown(kMinPdfPoints) + " to " +
                              Shown(kMaxPdfPoints) + " points a side (what PDF readers accept); " +
                              given + " makes " + Shown(size->Width) + " x " + Shown(size->Height) +
                              " points");
        }
        sheet.Page = *size;
    }
    const std::pair<const QCommandLineOption*, double*> lengths[] = {{&margin, &sheet.Margin},
                                                                     {&gap, &sheet.Gap}};
    for (const auto& [option, points] : lengths) {
        if (!parser.isSet(*option)) {
            continue;
        }
        const std::string given = ToBytes(parser.value(*option));
        const std::optional<double> value = ReadPoints(given);
        if (!value) {
            return UsageError("--" + ToBytes(option->names().first()) +
                              " wants a length such as 10mm, 0.5in, 1cm or 36pt, not '" + given +
                              "'");
        }
        *points = *value;
    }
    if (!(2 * sheet.Margin < sheet.Page.Width && 2 * sheet.Margin < sheet.Page.Height)) {
        return UsageError("--margin " + Shown(sheet.Margin / kPointsPerMillimetre) +
                          " mm leaves nothing to print on a page of " + PageText(sheet.Page));
    }
    sheet.CutMarks = parser.isSet(cutMarks);
    if (sheet.CutMarks && !(sheet.Gap > 0)) {
        return UsageError("--cut-marks needs a --gap: the marks lie in it, off the other scales");
    }
    if (sheet.CutMarks) {
        // A mark reaches as far beyond its scale as the first one's start left of it.
        const double reach = -CutMarks(0, 0, 1, 1, sheet.Gap).front().X2;
        if (sheet.Margin < reach) {
            return UsageError("--cut-marks reach " + Shown(reach / kPointsPerMillimetre) +
                              " mm beyond each scale, off a page with --margin " +
                              Shown(sheet.Margin / kPointsPerMillimetre) +
                              " mm: they need a --margin of at least " +
                              Shown(reach / kPointsPerMillimetre) + " mm");
        }
    }
    sheet.TextAsPaths = parser.isSet(textAsPaths);

    command.OutputPath = ToBytes(parser.value(output));
    if (command.OutputPath.empty()) {
        return UsageError("no output file given (-o FILE)");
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

} // namespace

TExportCommand ParseExportCommand(const std::vector<std::string>& arguments) {
    const QCommandLineOption angle("angle", "", "TEXT");
    const QCommandLineOption min("min", "", "TEXT");
    const QCommandLineOption max("max", "", "TEXT");
    const QCommandLineOption nominal("nominal", "", "TEXT");
    const QCommandLineOption rpm("rpm", "");
    const QCommandLineOption noLimits("no-limits", "");
    const QCommandLineOption size("size", "", "WIDTHxHEIGHT");
    const QCommandLineOption dpi("dpi", "", "N");
    const QCommandLineOption ringDiameter("ring-diameter", "", "LENGTH");
    const QCommandLineOption textAsPaths("text-as-paths", "");
    const QCommandLineOption sheet("sheet", "", "TABLE");
    const QCommandLineOption page("page", "", "SIZE");
    const QCommandLineOption margin("margin", "", "LENGTH");
    const QCommandLineOption gap("gap", "", "LENGTH");
    const QCommandLineOption cutMarks("cut-marks", "");
    const QCommandLineOption output(QStringList{"o", "output"}, "", "FILE");
    const QCommandLineOption help("help", "");
    const QCommandLineOption version("version", "");
    QCommandLineParser parser;
    parser.addOptions({angle, min, max, nominal, rpm, noLimits, size, dpi, ringDiameter,
                       textAsPaths, sheet, page, margin, gap, cutMarks, output, help, version});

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
    if (parser.isSet(help)) {
        TExportCommand command;
        command.Action = TExportAction::Help;
        return command;
    }
    if (parser.isSet(version)) {
        TExportCommand command;
        command.Action = TExportAction::Version;
        return command;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return UsageError("unexpected argument '" + ToBytes(parser.positionalArguments().first()) +
                          "'");
    }

    if (parser.isSet(sheet)) {
        // Each row of the table is one scale: what describes a single scale comes from there.
        for (const QCommandLineOption* single :
             {&angle, &min, &max, &nominal, &rpm, &noLimits, &size, &dpi, &ringDiameter}) {
            if (parser.isSet(*single)) {
                return UsageError("--" + ToBytes(single->names().first()) +
                                  " cannot be used with --sheet: the table's columns describe "
                                  "each scale");
            }
        }
        return ParseSheetCommand(parser, sheet, page, margin, gap, cutMarks, textAsPaths, output);
    }
    for (const QCommandLineOption* sheetOnly : {&page, &margin, &gap, &cutMarks}) {
        if (parser.isSet(*sheetOnly)) {
            return UsageError("--" + ToBytes(sheetOnly->names().first()) +
                              " is for a sheet: it needs --sheet TABLE");
        }
    }

    // A value given twice counts the last time, as shells and scripts expect.
    TExportCommand command;
    TScaleExport& picture = command.Picture;
    const std::pair<const QCommandLineOption*, std::string*> texts[] = {
        {&angle, &picture.Entries.PotAngle}, {&min, &picture.Entries.PotMinRes},
        {&max, &picture.Entries.PotMaxRes},  {&nominal, &picture.Entries.PotNomRes},
        {&output, &command.OutputPath},
    };
    for (const auto& [option, text] : texts) {
        if (parser.isSet(*option)) {
            *text = ToBytes(parser.value(*option));
        }
    }
    if (parser.isSet(rpm)) {
        picture.Entries.MarkingsIndex = kMarkingsRpm;
        picture.Entries.MarkingsCaption = kCaptionRpm;
    }
    picture.Entries.MechLimits = !parser.isSet(noLimits);
    picture.TextAsPaths = parser.isSet(textAsPaths);

    if (parser.isSet(size)) {
        const std::string given = ToBytes(parser.value(size));
        const std::optional<TDrawingSize> area = ReadDrawingSize(given);
        if (!area) {
            return UsageError("--size wants " + DrawingSizeWanted() + ", not '" + given + "'");
        }
        picture.Width = area->Width;
        picture.Height = area->Height;
    }

    if (parser.isSet(dpi) && parser.isSet(ringDiameter)) {
        return UsageError("--dpi and --ring-diameter cannot be combined: the ring's diameter "
                          "sets the dpi");
    }
    if (parser.isSet(dpi)) {
        const std::string given = ToBytes(parser.value(dpi));
        const std::optional<int> value = ReadCount(given, kMinDpi, kMaxDpi);
        if (!value) {
            return UsageError("--dpi wants a whole number from " + std::to_string(kMinDpi) +
                              " to " + std::to_string(kMaxDpi) + ", not '" + given + "'");
        }
        picture.Dpi = *value;
    }
    if (parser.isSet(ringDiameter)) {
        const std::string given = ToBytes(parser.value(ringDiameter));
        const std::optional<double> inches = ReadLengthInInches(given);
        if (!inches || !(*inches > 0)) {
            return UsageError("--ring-diameter wants a length such as 30mm, 1.2in, 3cm or 85pt, "
                              "not '" +
                              given + "'");
        }
        const TRingDpi dpi =
            DpiForRingDiameter({picture.Width, picture.Height}, *inches, "--ring-diameter", given);
        if (!dpi.Problem.empty()) {
            return UsageError(dpi.Problem);
        }
        picture.Dpi = dpi.Dpi;
    }

    if (command.OutputPath.empty()) {
        return UsageError("no output file given (-o FILE)");
    }
    const std::optional<TExportFormat> format = FormatOf(command.OutputPath);
    if (!format) {
        return UsageError("the output file must end in .png, .svg or .pdf: '" + command.OutputPath +
                          "'");
    }
    picture.Format = *format;
    if (const std::optional<std::string> broken = FormatLimitBroken(picture)) {
        return UsageError(*broken);
    }
    return command;
}

int AnswerExportCommand(const TExportCommand& command, std::ostream& out, std::ostream& err) {
    switch (command.Action) {
    case TExportAction::Help:
        out << kSynopsis << Details();
        return out.flush() ? kExitWritten : kExitFailed;
    case TExportAction::Version:
        out << kProgram << ' ' << KNOBSCALE_VERSION << '\n';
        return out.flush() ? kExitWritten : kExitFailed;
    case TExportAction::UsageError:
        err << kProgram << ": " << EscapedForTerminal(command.UsageReason) << '\n'
            << kSynopsis << "Try '" << kProgram << " --help' for more information.\n";
        return kExitUsage;
    case TExportAction::Export:
        break;
    }
    return kExitUsage;
}

int RunExportCommand(const TExportCommand& command, std::ostream& err) {
    try {
        if (command.IsSheet) {
            ExportSheet(command.Sheet, command.OutputPath);
        } else {
            ExportScale(command.Picture, command.OutputPath);
        }
        return kExitWritten;
    } catch (const Exception& failure) {
        err << EscapedForTerminal(MessageWithFullStop(failure.Message())) << '\n';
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
