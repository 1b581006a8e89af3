// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the readers of both spreadsheet formats say alike about a cell: where it is, how its
// stored number becomes text, and the faults of cells that hold no value a scale can use.

#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/sheet_table.h"

// The largest sheet either format allows; a cell beyond it is no cell of a sheet.
inline constexpr std::int64_t kMaxSpreadsheetRows = 1048576;
inline constexpr std::int64_t kMaxSpreadsheetColumns = 16384;

// No column of a parts table holds more than a caption, and a caption longer than this would not
// fit any knob: a longer text is refused before it is held.
inline constexpr std::size_t kMaxSpreadsheetCellCharacters = 400;

// "WHERE: what", or "WHERE:ROW: what" for a row (numbered from 1).
[[noreturn]] void FailSpreadsheet(const std::string& where, std::int64_t row,
                                  const std::string& what);

// "cell B3": the column from 0, the row from 1.
std::string SpreadsheetCellName(std::int64_t column, std::int64_t row);

// The shortest text that reads back as `value`, as an entry would be typed.
std::string ShortestNumberText(double value);

// A number as the file stores it, always in the C locale ("0.5", "1E+21"), as a number cell; or
// throws Exception(what is wrong) when it is no finite number.
TSheetCell StoredNumberCell(std::string_view stored, const std::string& place);

// The faults of a cell that holds no value a scale can use, named by its place.
std::string DateCellProblem(const std::string& place);
std::string ErrorCellProblem(const std::string& place);
std::string LongCellProblem(const std::string& place);
inline constexpr const char* kFormulasWithoutResults =
    "the file holds formulas without results: open it and save it again";

// A cell's text gathered piece by piece, refused as soon as it outgrows any column.
class TSpreadsheetCellText {
public:
    explicit TSpreadsheetCellText(std::string place) : Place_(std::move(place)) {}
    void Append(std::string_view utf8);
    const std::string& Text() const { return Text_; }

private:
    std::string Place_;
    std::string Text_;
    std::size_t Characters_ = 0;
};
