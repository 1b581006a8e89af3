// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The command line's options as the parser takes them and as the synopsis and the help show them,
// all from the settings' table and the command's own options.

#include <string>
#include <string_view>

#include <QCommandLineParser>
#include <QString>

#include "export/command_options.h"
#include "output/scale_settings.h"

inline constexpr char kExportProgram[] = "knobscale-export";

// An option's name or value name as the parser takes it.
QString OptionText(std::string_view name);

// An option with its value as a synopsis shows it ("-o FILE", "--sheet TABLE").
std::string OptionTyped(TCommandKey key);

// Every option of the tables, with its description for the help.
void AddExportOptions(QCommandLineParser& parser);

// The two forms of the command, one picture or a sheet, wrapped under the program's name.
std::string ExportSynopsis();

// The help: the synopsis, what the program does, the options as the parser lists them with the
// tables' descriptions, the columns of a sheet's table, and the limits the formats have.
std::string ExportHelpText();
