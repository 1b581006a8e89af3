// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The table of a sheet: a header row naming the columns, then one scale per row, as a spreadsheet
// writes it in either of its CSV dialects (comma, or semicolon where the decimal mark is a comma;
// tab as well), RFC 4180 quoting, UTF-8 with or without a byte-order mark.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/scale_settings.h"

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

// A cell as a table's source hands it over: its text, and whether a spreadsheet stored it as a
// number (its text is then the shortest one that reads back as that number).
struct TSheetCell {
    std::string Text;
    bool Number = false;
};

// Turns a source's records into rows, one record at a time, so that a huge table need not be
// held whole. The first record with something in it names the columns (in ASCII case, whatever
// the locale); records whose cells are all empty are skipped; a column without a heading is
// ignored while it stays empty. Each cell is checked where a person could read it otherwise
// than the program would (digit grouping), booleans become yes/no, and a caption's
// non-characters become U+FFFD. `where` prefixes every failure ("KNOBS.csv", "panel.ods:Knobs");
// `typed` says that the source tells numbers from text, so that text where a number belongs is
// a fault rather than a number to read.
class TSheetTableBuilder {
public:
    TSheetTableBuilder(std::string where, bool typed, std::size_t maxRows);

    // False once the rows reach maxRows: more would be refused anyway, so reading may stop.
    bool Add(std::vector<TSheetCell> cells, int line);
    // The rows read; throws for a table without a header or without rows.
    std::vector<TSheetRow> Finish();

    const std::string& Where() const { return Where_; }

private:
    [[noreturn]] void Fail(int line, const std::string& what) const;
    void Header(const std::vector<TSheetCell>& cells, int line);

    std::string Where_;
    bool Typed_;
    std::size_t MaxRows_;
    bool HasHeader_ = false;
    std::vector<std::optional<TSheetColumn>> Columns_; // by position; none for no heading
    std::vector<TSheetRow> Rows_;
};

// Reads a CSV table. `fileName` prefixes every failure: Exception("KNOBS.csv:4: ...") for a
// fault in a row, Exception("KNOBS.csv: ...") for one of the whole file (empty, no rows, not
// UTF-8, which names the encoding it looks like). An unknown or repeated column is an error
// naming it. Reading stops once maxRows rows are read.
std::vector<TSheetRow> ReadSheetTable(std::string_view bytes, const std::string& fileName,
                                      std::size_t maxRows = SIZE_MAX);

// The cell-level checks TSheetTableBuilder applies, for one cell of `column`: the text to use,
// or throws Exception(what is wrong) without a location.
std::string CheckSheetCell(TSheetColumn column, const TSheetCell& cell, bool typed);
