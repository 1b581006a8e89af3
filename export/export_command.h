// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The command line of knobscale-export: what it asks for, and the answer to it.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "output/export_lengths.h"
#include "output/scale_export.h"
#include "paint/bitmap.h"
#include "rendering/picture_area.h"
#include "sheet/sheet_export.h"

inline constexpr int kExitWritten = 0;
inline constexpr int kExitFailed = 1; // the scale or the file failed
inline constexpr int kExitUsage = 2;  // the command line cannot be run

enum class TExportAction { Export, Help, Version, UsageError };

struct TExportCommand {
    TExportAction Action = TExportAction::Export;
    TScaleExport Picture;    // for Export of one scale
    bool IsSheet = false;    // for Export: a sheet of the scales of a table (--sheet)
    TSheetExport Sheet;      // for Export of a sheet
    std::string OutputPath;  // for Export
    std::string UsageReason; // for UsageError: what is wrong, one line
};

// Reads the arguments (without the program name), byte for byte as given. A command line that
// cannot be read is a usage error whatever else it holds; otherwise --help, then --version,
// answer before anything else is checked. Nothing here converts the entry texts: that is the
// redraw's work.
TExportCommand ParseExportCommand(const std::vector<std::string>& arguments);

// Answers a command that makes no picture (help, version, usage error) and returns its exit
// status: help and version on `out`, a usage error on `err`.
int AnswerExportCommand(const TExportCommand& command, std::ostream& out, std::ostream& err);

// Makes the picture and writes the file; needs a running QGuiApplication (fonts, and the locale
// it has set from the environment). Silent on success. A failure is written to `err` as the
// window's error box shows it. Returns kExitWritten or kExitFailed.
int RunExportCommand(const TExportCommand& command, std::ostream& err);
