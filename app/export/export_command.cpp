/*
 * Turns a command line into a checked picture description, then has the picture written or prints
 * the answer that is due. ParseExportCommand does the checking and returns a mistake as a value,
 * with its reason inside, instead of throwing. The caller then looks at Action:
 * AnswerExportCommand serves help, version and usage errors, RunExportCommand serves Export.
 * Within the parsing, order counts: the drawing size leads to the ring's dpi, and size, dpi and
 * format together feed the format limits. What the user typed travels as raw bytes and is escaped
 * only on its way to the error stream.
 */
#include "app/export/export_command.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <new>
#include <optional>
#include <string_view>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include "errors/error_text.h"
#include "errors/exceptions.h"
#include "platform/paint/bitmap.h"
#include "scale/scale_geometry.h"

namespace {

const char* const kProgram = "knobscale-export";

const char* const kSynopsis =
    "Usage: knobscale-export [--angle TEXT] [--min TEXT] [--max TEXT] [--nominal TEXT] [--rpm]\n"
    "                        [--no-limits] [--size WIDTHxHEIGHT] [--dpi N | --ring-diameter "
    "LENGTH]\n"
    "                        [--text-as-paths] -o FILE.{png,svg,pdf}\n";

// The parser reads text; every argument goes through it as Latin-1, one character per byte, so
// file names and entry texts come back exactly as given, whatever their encoding.
QString FromBytes(const std::string& bytes) {
    // A two-byte UTF-8 letter such as C3 A9 becomes two characters here, and ToBytes turns them
    // back into the same two bytes.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
    // Characters above U+00FF have no Latin-1 form and would be lost, so this suits only text that
    // came in through FromBytes or is Latin-1 anyway.
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Changes ASCII letters only, whatever the locale. Bytes from 0x80 up stay as they are, and the
// length does not change.
std::string ToLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Decimal digits only, `min` to `max`; anything else is no number.
std::optional<int> ReadCount(std::string_view text, int min, int max) {
    if (text.empty()) {
        return std::nullopt;
    }
    // Wider than int on purpose: before each step the value is at most `max`, so ten times that
    // plus a digit still fits.
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Stopping at the first excess keeps a long run of digits from overflowing. With a maximum
        // of 9600, "96000" is refused at its fifth digit; leading zeros do no harm, so "0096"
        // reads as 96.
        if (value > max) {
            return std::nullopt;
        }
    }
    // The lower bound can only be tested at the end, because the first digits of a good number may
    // lie below it: "96" passes through 9.
    if (value < min) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// "30", "30mm", "1.2in", "3cm", "85pt", in inches; a positive length only.
std::optional<double> ReadLengthInInches(std::string_view text) {
    struct TUnit {
        std::string_view Name;
        double PerInch;
    };
    static constexpr TUnit kUnits[] = {{"mm", 25.4}, {"cm", 2.54}, {"in", 1}, {"pt", 72}};
    double perInch = 25.4;
    const std::string lower = ToLower(text);
    std::string_view number = lower;
    for (const TUnit& unit : kUnits) {
        // The text must be longer than the unit, so a bare "mm" keeps its letters and is refused
        // by the digit test below. "1.2in" leaves "1.2" with 1 per inch; a number without a unit
        // keeps the 25.4 set above and counts as millimetres.
        if (number.size() > unit.Name.size() && number.ends_with(unit.Name)) {
            number.remove_suffix(unit.Name.size());
            perInch = unit.PerInch;
            break;
        }
    }
    // Digits with at most one point, as a person writes a length: no sign, exponent or spaces.
    if (number.empty() || number.find_first_not_of("0123456789.") != std::string_view::npos ||
        number.find('.') != number.rfind('.') || number == ".") {
        return std::nullopt;
    }
    double value = 0;
    // from_chars ignores the locale, so the decimal separator is a point everywhere. The test
    // below also wants all the text used up and refuses zero, by which the caller would otherwise
    // divide.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || !(value > 0) ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    // "30mm" gives 30 / 25.4, about 1.18 inches; "85pt" gives 85 / 72, nearly the same.
    return value / perInch;
}

// A number as a person reads it: whole, or with at most `decimals` decimals.
std::string Shown(double value, int decimals = 2) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string shown(text);
    // Zeros are trimmed only behind a point: 2.50 becomes 2.5 and 96.00 becomes 96, but a 100
    // printed with no decimals must not shrink to 1.
    if (shown.find('.') != std::string::npos) {
        while (shown.back() == '0') {
            shown.pop_back();
        }
        if (shown.back() == '.') {
            shown.pop_back();
        }
    }
    return shown;
}

// The help after the synopsis; the defaults are those of TScaleExport, the window's own.
std::string Details() {
    const TScaleExport defaults;
    const TScaleEntries& entries = defaults.Entries;
    // The limits in this text come from the same constants that ParseExportCommand and
    // FormatLimitBroken test against, so a changed constant changes the help along with the check.
    // The option names and the layout are plain text and have to be kept in step by hand, here and
    // in kSynopsis.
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
    // Only the last part of the path counts; otherwise "out.d/scale" would seem to have the
    // extension "d/scale".
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A name whose only dot comes first, such as ".png", is a hidden file without an extension and
    // gets no format. "scale.v2.PNG" is a PNG, since the last dot decides and case does not
    // matter.
    if (dot == std::string::npos || dot == 0) {
        return std::nullopt;
    }
    const std::string extension = ToLower(std::string_view(name).substr(dot + 1));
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

// Starts from a fresh command, so whatever the parser had already filled in is dropped and only
// Action and UsageReason carry meaning.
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
    // Returns the reason as a usage message, or nothing when the picture fits. An SVG passes
    // untested. The dpi is a divisor below, so it must have been settled before the call.
    const int w = picture.Width;
    const int h = picture.Height;
    if (picture.Format == TExportFormat::Png) {
        // The sides are tested before the memory, because a picture can pass this test and still
        // need too many bytes as a whole.
        if (w > kMaxPngWidth || h > kMaxPngHeight) {
            return "--size " + SizeText(w, h) + " is too large for a PNG: at most " +
                   std::to_string(kMaxPngWidth) + " x " + std::to_string(kMaxPngHeight) +
                   " pixels (the window's raster adds " + std::to_string(kPictureAreaMarginX) +
                   " x " + std::to_string(kPictureAreaMarginY) + " and is at most " +
                   std::to_string(kMaxRasterSide) + " a side)";
        }
        // 64-bit arithmetic is needed for the product: a raster of 30000 x 30000 pixels takes
        // 3,600,000,000 bytes, more than a 32-bit int can hold.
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
        // Pixels divided by dpi are inches, and an inch has 72 points: 400 pixels at 96 dpi make
        // 300 points.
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

} // namespace

// Starts from the defaults, overwrites what the arguments name and returns at the first mistake,
// so a usage error reports one problem even when there are several.
TExportCommand ParseExportCommand(const std::vector<std::string>& arguments) {
    // The third argument names a value and makes the option demand one; the options without it are
    // plain flags. Help and version are ordinary flags too, so that the parser merely records them
    // and the answer stays with AnswerExportCommand.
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
    const QCommandLineOption output(QStringList{"o", "output"}, "", "FILE");
    const QCommandLineOption help("help", "");
    const QCommandLineOption version("version", "");
    QCommandLineParser parser;
    parser.addOptions({angle, min, max, nominal, rpm, noLimits, size, dpi, ringDiameter,
                       textAsPaths, output, help, version});

    // QCommandLineParser takes the first entry for the program name and skips it. Without kProgram
    // in front, the first real argument would be lost.
    QStringList all{QString::fromLatin1(kProgram)};
    for (const std::string& argument : arguments) {
        all.push_back(FromBytes(argument));
    }
    // parse() only reports a failure, whereas process() would print a message and end the program
    // itself.
    if (!parser.parse(all)) {
        // Qt's own words ("Unknown option 'colour'.", "Missing value after '--min'."), one line.
        QString reason = parser.errorText();
        // The other usage reasons end without a full stop, so Qt's is cut off to match them.
        if (reason.endsWith('.')) {
            reason.chop(1);
        }
        return UsageError(ToBytes(reason));
    }
    // Looked at before the option values are checked, so "--help --size 0" still shows the help.
    // The whole line has been parsed by now, though, so an unknown option beside --help is a usage
    // error.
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
    // The output file is taken from -o only; a stray file name is reported rather than ignored.
    if (!parser.positionalArguments().isEmpty()) {
        return UsageError("unexpected argument '" + ToBytes(parser.positionalArguments().first()) +
                          "'");
    }

    // A value given twice counts the last time, as shells and scripts expect.
    TExportCommand command;
    TScaleExport& picture = command.Picture;
    // Pairs each option that takes free text with the place its text goes. The texts are stored
    // unread, so a nonsensical angle is no usage error here.
    const std::pair<const QCommandLineOption*, std::string*> texts[] = {
        {&angle, &picture.Entries.PotAngle}, {&min, &picture.Entries.PotMinRes},
        {&max, &picture.Entries.PotMaxRes},  {&nominal, &picture.Entries.PotNomRes},
        {&output, &command.OutputPath},
    };
    for (const auto& [option, text] : texts) {
        // An absent option has to be skipped, since its value() is an empty text that would wipe
        // out the default.
        if (parser.isSet(*option)) {
            *text = ToBytes(parser.value(*option));
        }
    }
    // The index and the caption describe the same choice and must change together.
    if (parser.isSet(rpm)) {
        picture.Entries.MarkingsIndex = kMarkingsRpm;
        picture.Entries.MarkingsCaption = kCaptionRpm;
    }
    // Assigned in both cases: the end stops are on unless --no-limits is given, whatever the
    // entries had as their default.
    picture.Entries.MechLimits = !parser.isSet(noLimits);
    picture.TextAsPaths = parser.isSet(textAsPaths);

    if (parser.isSet(size)) {
        const std::string given = ToBytes(parser.value(size));
        // The first x splits the text, so "800x600x2" leaves "600x2" as the height, which
        // ReadCount refuses. The npos tests matter: without an x, x + 1 would wrap round to 0 and
        // the whole text would be read as the height.
        const std::size_t x = given.find_first_of("xX");
        const std::optional<int> width =
            x == std::string::npos
                ? std::nullopt
                : ReadCount(std::string_view(given).substr(0, x), 1, kMaxRasterSide);
        const std::optional<int> height =
            x == std::string::npos
                ? std::nullopt
                : ReadCount(std::string_view(given).substr(x + 1), 1, kMaxRasterSide);
        if (!width || !height) {
            return UsageError("--size wants WIDTHxHEIGHT, each 1 to " +
                              std::to_string(kMaxRasterSide) + " pixels, not '" + given + "'");
        }
        picture.Width = *width;
        picture.Height = *height;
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
        if (!inches) {
            return UsageError("--ring-diameter wants a length such as 30mm, 1.2in, 3cm or 85pt, "
                              "not '" +
                              given + "'");
        }
        // The outer ring's line runs through the middle of pixels 2R apart at its outer edge:
        // 2R - 1 pixels across at its centre (see PageEllipse).
        const int radius = ComputeScaleLayout(picture.Width, picture.Height).Radius;
        // A radius of 0 would make the ring -1 pixels across and the dpi negative.
        if (radius < 1) {
            return UsageError("--ring-diameter needs a drawing area at least 5 pixels wide, "
                              "which has an outer ring");
        }
        // With a radius of 100 the ring is 199 pixels across; to print it 50.8mm wide, which is 2
        // inches, takes 99.5 dpi. The radius depends on the drawing area, so --size must have been
        // applied before this.
        const double value = (2.0 * radius - 1) / *inches;
        // Put as a negation so that a value that is not a number would be refused too. A tiny
        // length gives a huge dpi and ends up here as well.
        if (!(value >= kMinDpi && value <= kMaxDpi)) {
            return UsageError("--ring-diameter " + given + " would take " + Shown(value) +
                              " dpi for an outer ring of " + std::to_string(2 * radius - 1) +
                              " pixels; the dpi must be " + std::to_string(kMinDpi) + " to " +
                              std::to_string(kMaxDpi));
        }
        picture.Dpi = value;
    }

    // Catches both a missing -o and one given an empty name.
    if (command.OutputPath.empty()) {
        return UsageError("no output file given (-o FILE)");
    }
    const std::optional<TExportFormat> format = FormatOf(command.OutputPath);
    if (!format) {
        return UsageError("the output file must end in .png, .svg or .pdf: '" + command.OutputPath +
                          "'");
    }
    picture.Format = *format;
    // Comes last because it needs the final size, dpi and format. After it, the command goes out
    // with Action still at its default, Export.
    if (const std::optional<std::string> broken = FormatLimitBroken(picture)) {
        return UsageError(*broken);
    }
    return command;
}

int AnswerExportCommand(const TExportCommand& command, std::ostream& out, std::ostream& err) {
    switch (command.Action) {
    case TExportAction::Help:
        out << kSynopsis << Details();
        // Output may sit in a buffer, so the flush is what brings a full disk or a closed pipe to
        // light; without it, help that was never delivered could count as success.
        return out.flush() ? kExitWritten : kExitFailed;
    case TExportAction::Version:
        out << kProgram << ' ' << KNOBSCALE_VERSION << '\n';
        return out.flush() ? kExitWritten : kExitFailed;
    case TExportAction::UsageError:
        // Only the reason is escaped, as it can quote arguments byte for byte. The synopsis has
        // line breaks of its own, which escaping would turn into "\x0A".
        err << kProgram << ": " << EscapedForTerminal(command.UsageReason) << '\n'
            << kSynopsis << "Try '" << kProgram << " --help' for more information.\n";
        return kExitUsage;
    // Export has no answer to print: nothing is written and the usage status is returned. Such a
    // command belongs in RunExportCommand.
    case TExportAction::Export:
        break;
    }
    return kExitUsage;
}

// Does not look at Action, so the caller must have made sure that it is Export. Exceptions other
// than the two kinds caught here go on to the caller.
int RunExportCommand(const TExportCommand& command, std::ostream& err) {
    try {
        ExportScale(command.Picture, command.OutputPath);
        return kExitWritten;
    } catch (const Exception& failure) {
        // The message can quote a path as it was given, as that of EWriteError does, hence the
        // escaping. The line break is added afterwards so that it stays a real one.
        err << EscapedForTerminal(MessageWithFullStop(failure.Message())) << '\n';
    } catch (const std::bad_alloc&) {
        // A fixed text, so reporting the shortage does not itself build a string.
        err << "Not enough memory for this picture.\n";
    }
    return kExitFailed;
}

// Copies printable ASCII and well-formed UTF-8 and writes every other byte as \x and two hex
// digits: an escape character becomes \x1B. Line breaks and tabs are escaped as well, so the
// result is one line. A backslash passes unchanged, which makes this a form for display that
// cannot be turned back reliably.
std::string EscapedForTerminal(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Takes an unsigned char because a negative char would index outside kHex.
    auto escape = [&out](unsigned char byte) {
        static const char kHex[] = "0123456789ABCDEF";
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    };
    // A continuation byte has 10 as its top two bits. The bounds test comes first, so a sequence
    // cut off by the end of the text counts as malformed.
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
        // Leads C0 and C1 could only spell ASCII in two bytes, and F5 upwards would exceed
        // Unicode. They keep the length 0, as does a continuation byte without a lead.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 A0 begins at U+0800, the first character that needs three bytes; ED 9F ends at
            // U+D7FF, just before the surrogates.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // F0 90 begins at U+10000, the first character that needs four bytes; F4 8F ends at
            // U+10FFFF.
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
            // A malformed sequence gives up one byte only, and the next is judged afresh: C3 41
            // becomes \xC3 followed by a plain A. A C1 control is well formed and is escaped
            // whole, so U+009B becomes \xC2\x9B.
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
