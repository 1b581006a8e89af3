// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The table of a sheet: a header row naming the columns, then one scale per row, as a spreadsheet
// writes it in either of its CSV dialects (comma, or semicolon where the decimal mark is a comma;
// tab as well), RFC 4180 quoting, UTF-8 with or without a byte-order mark.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_settings.h"

// The columns a table may have are the settings of a scale that have one: TSheetColumn, and
// their names in kSheetColumnNames.

// One row: the line of the file it starts on, and each column's text. A column the table lacks,
// and an empty cell, hold no text: the export's default applies.
struct TSheetRow {
    int Line = 0;
    std::array<std::optional<std::string>, kSheetColumnCount> Cells;

    const std::optional<std::string>& operator[](TSheetColumn column) const {
        return Cells[static_cast<std::size_t>(column)];
    }
};

// Reads the whole table. `fileName` prefixes every failure: Exception("KNOBS.csv:4: ...") for a
// fault in a row, Exception("KNOBS.csv: ...") for one of the whole file (empty, no rows, not
// UTF-8). Column names are matched without regard to case; an unknown or repeated column is an
// error naming it, as is a row with more cells than the header has columns.
std::vector<TSheetRow> ReadSheetTable(std::string_view bytes, const std::string& fileName);
