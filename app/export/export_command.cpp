#include "app/export/export_command.h"

#include <cstddef>
#include <exception>
#include <new>
#include <optional>
#include <string_view>

#include "errors/error_text.h"
#include "errors/exceptions.h"
#include "platform/paint/bitmap.h"

namespace {

const char* const kProgram = "knobscale-export";

const char* const kSynopsis =
    "Usage: knobscale-export [--angle TEXT] [--min TEXT] [--max TEXT] [--nominal TEXT] [--rpm]\n"
    "                        [--no-limits] [--size WIDTHxHEIGHT] [--dpi N] -o FILE.{png,svg,pdf}\n";

std::string Details() {
    const TScaleExport defaults;
    const TScaleEntries& entries = defaults.Entries;
    return std::string() +
           "\n"
           "Draws the knob scale into FILE without opening a window: a PNG picture with the very "
           "pixels\n"
           "the window shows, or an SVG or PDF page to print at 100 %. The file's extension "
           "chooses.\n"
           "\n"
           "  --angle TEXT        rotation angle in degrees (default " +
           entries.PotAngle +
           ")\n"
           "  --min TEXT          minimum resistance (default " +
           entries.PotMinRes +
           ")\n"
           "  --max TEXT          maximum resistance (default " +
           entries.PotMaxRes +
           ")\n"
           "  --nominal TEXT      nominal resistance (default " +
           entries.PotNomRes +
           ")\n"
           "  --rpm               number the ticks 6 to 60 RPM instead of 1 to 10 Hz\n"
           "  --no-limits         leave out the two end stops\n"
           "  --size WIDTHxHEIGHT drawing area in pixels, each side 1 to " +
           std::to_string(kMaxRasterSide) + " (default " + std::to_string(defaults.Width) + "x" +
           std::to_string(defaults.Height) + ")\n" +
           "  --dpi N             pixels per inch on the SVG or PDF page and in the PNG, " +
           std::to_string(kMinDpi) + " to " + std::to_string(kMaxDpi) + "\n" +
           "                      (default " + std::to_string(defaults.Dpi) + ")\n" +
           "  -o, --output FILE   the file to write, ending in .png, .svg or .pdf\n"
           "  --help              show this help and exit\n"
           "  --version           show the version and exit\n"
           "\n"
           "The texts are read as the window reads them, with your locale's decimal separator.\n"
           "Exit status: 0 when the file is written; 1 when the scale or the file fails, with the\n"
           "window's message on standard error and no file written; 2 for a wrong command line.\n";
}

std::string ToLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Decimal digits only, 1 to `max`; anything else is no number.
std::optional<int> ReadCount(std::string_view text, int min, int max) {
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > max) {
            return std::nullopt;
        }
    }
    if (value < min) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<TExportFormat> FormatOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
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

TExportCommand UsageError(std::string reason) {
    TExportCommand command;
    command.Action = TExportAction::UsageError;
    command.UsageReason = std::move(reason);
    return command;
}

} // namespace

TExportCommand ParseExportCommand(const std::vector<std::string>& arguments) {
    TExportCommand command;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // "--name=value" and "--name value" alike; "-oFILE" and "-o FILE" alike.
        std::string name = argument;
        std::optional<std::string> attached;
        if (argument.rfind("--", 0) == 0) {
            const std::size_t equals = argument.find('=');
            if (equals != std::string::npos) {
                name = argument.substr(0, equals);
                attached = argument.substr(equals + 1);
            }
        } else if (argument.rfind("-o", 0) == 0 && argument.size() > 2) {
            name = "-o";
            attached = argument.substr(2);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (attached) {
                return attached;
            }
            if (i + 1 < arguments.size()) {
                return arguments[++i];
            }
            return std::nullopt;
        };

        if (name == "--help" || name == "--version" || name == "--rpm" || name == "--no-limits") {
            if (attached) {
                return UsageError("option '" + name + "' takes no value");
            }
            if (name == "--help") {
                command.Action = TExportAction::Help;
                return command;
            }
            if (name == "--version") {
                command.Action = TExportAction::Version;
                return command;
            }
            if (name == "--rpm") {
                command.Picture.Entries.MarkingsIndex = kMarkingsRpm;
                command.Picture.Entries.MarkingsCaption = kCaptionRpm;
            } else {
                command.Picture.Entries.MechLimits = false;
            }
            continue;
        }

        std::string* text = nullptr;
        if (name == "--angle") {
            text = &command.Picture.Entries.PotAngle;
        } else if (name == "--min") {
            text = &command.Picture.Entries.PotMinRes;
        } else if (name == "--max") {
            text = &command.Picture.Entries.PotMaxRes;
        } else if (name == "--nominal") {
            text = &command.Picture.Entries.PotNomRes;
        } else if (name == "-o" || name == "--output") {
            text = &command.OutputPath;
        } else if (name != "--size" && name != "--dpi") {
            if (argument.size() > 1 && argument[0] == '-') {
                return UsageError("unknown option '" + argument + "'");
            }
            return UsageError("unexpected argument '" + argument + "'");
        }
        const std::optional<std::string> given = value();
        if (!given) {
            return UsageError("option '" + name + "' needs a value");
        }
        if (text != nullptr) {
            *text = *given;
        } else if (name == "--size") {
            const std::size_t x = given->find_first_of("xX");
            const std::optional<int> width =
                x == std::string::npos
                    ? std::nullopt
                    : ReadCount(std::string_view(*given).substr(0, x), 1, kMaxRasterSide);
            const std::optional<int> height =
                x == std::string::npos
                    ? std::nullopt
                    : ReadCount(std::string_view(*given).substr(x + 1), 1, kMaxRasterSide);
            if (!width || !height) {
                return UsageError("--size wants WIDTHxHEIGHT, each 1 to " +
                                  std::to_string(kMaxRasterSide) + " pixels, not '" + *given + "'");
            }
            command.Picture.Width = *width;
            command.Picture.Height = *height;
        } else {
            const std::optional<int> dpi = ReadCount(*given, kMinDpi, kMaxDpi);
            if (!dpi) {
                return UsageError("--dpi wants a whole number from " + std::to_string(kMinDpi) +
                                  " to " + std::to_string(kMaxDpi) + ", not '" + *given + "'");
            }
            command.Picture.Dpi = *dpi;
        }
    }

    if (command.OutputPath.empty()) {
        return UsageError("no output file given (-o FILE)");
    }
    const std::optional<TExportFormat> format = FormatOf(command.OutputPath);
    if (!format) {
        return UsageError("the output file must end in .png, .svg or .pdf: '" + command.OutputPath +
                          "'");
    }
    command.Picture.Format = *format;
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
        err << kProgram << ": " << command.UsageReason << '\n'
            << kSynopsis << "Try '" << kProgram << " --help' for more information.\n";
        return kExitUsage;
    case TExportAction::Export:
        break;
    }
    return kExitUsage;
}

int RunExportCommand(const TExportCommand& command, std::ostream& err) {
    try {
        ExportScale(command.Picture, command.OutputPath);
        return kExitWritten;
    } catch (const Exception& failure) {
        err << MessageWithFullStop(failure.Message()) << '\n';
    } catch (const std::bad_alloc&) {
        err << "Out of memory.\n";
    }
    return kExitFailed;
}
