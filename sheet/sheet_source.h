// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where a sheet's table comes from: a CSV file, or a spreadsheet (.ods, .xlsx) read as the
// spreadsheet holds it, numbers as numbers, so that no dialect or locale has to be guessed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet_table.h"

// A table and the name its faults go by: "knobs.csv", or "panel.ods:Knobs" with the sheet.
struct TSheetSource {
    std::string Where;
    std::vector<TSheetRow> Rows;
};

// "panel.ods:Knobs" names a sheet of a spreadsheet; a path that exists as given is a path,
// whatever it holds.
struct TSheetTableName {
    std::string Path;
    std::string Sheet; // empty: the first
};
TSheetTableName SplitSheetTableName(const std::string& given);

// The rows of the table in `bytes`, which the user named `fileName`. A spreadsheet is told by its
// content, not its name, so standard input can hold one too; its rows are numbered as the
// spreadsheet numbers them. A number cell gives the shortest text that reads back as its value
// (with the decimal mark the entries use), a formula cell its stored result; a date, an error
// value, or text in a number column is a fault naming sheet and row. Reading stops once maxRows
// rows are read.
TSheetSource ReadSheetSource(std::string_view bytes, const std::string& fileName,
                             const std::string& sheetName, std::size_t maxRows = SIZE_MAX);

// The shortest text that reads back as `value`, as an entry would be typed.
std::string ShortestNumberText(double value);
