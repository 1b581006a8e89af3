#pragma once

// The command line of knobscale-export: what it asks for, and the answer to it.

#include <ostream>
#include <string>
#include <vector>

#include "app/export/scale_export.h"

inline constexpr int kExitWritten = 0;
inline constexpr int kExitFailed = 1; // the scale or the file failed
inline constexpr int kExitUsage = 2;  // the command line cannot be run

// Bounds of the numeric options. A side is at most kMaxRasterSide, what QPainter paints; a PNG is
// further bound by the window's raster (see TBitmap), which reports its own failure.
inline constexpr int kMinDpi = 10;
inline constexpr int kMaxDpi = 9600;

enum class TExportAction { Export, Help, Version, UsageError };

struct TExportCommand {
    TExportAction Action = TExportAction::Export;
    TScaleExport Picture;    // for Export
    std::string OutputPath;  // for Export
    std::string UsageReason; // for UsageError: what is wrong, one line
};

// Reads the arguments (without the program name) from left to right; --help and --version answer
// as soon as they are met. Nothing here converts the entry texts: that is the redraw's work.
TExportCommand ParseExportCommand(const std::vector<std::string>& arguments);

// Answers a command that makes no picture (help, version, usage error) and returns its exit
// status: help and version on `out`, a usage error on `err`.
int AnswerExportCommand(const TExportCommand& command, std::ostream& out, std::ostream& err);

// Makes the picture and writes the file; needs a running QGuiApplication (fonts, and the locale
// it has set from the environment). Silent on success. A failure is written to `err` as the
// window's error box shows it. Returns kExitWritten or kExitFailed.
int RunExportCommand(const TExportCommand& command, std::ostream& err);
