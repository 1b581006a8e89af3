// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheet/spreadsheet_cells.h"

#include <charconv>
#include <cmath>

#include "errors/error_text.h"
#include "errors/exceptions.h"
#include "scale/scale_number.h"

// Words cell places, numbers, texts and faults alike for both spreadsheet readers. A fault thrown
// here for a cell names only that cell; the readers catch it and pass its message to
// FailSpreadsheet, which adds the sheet and row. Stored numbers are parsed in the C locale, then
// written with the locale's decimal separator.
void FailSpreadsheet(const std::string& where, std::int64_t row, const std::string& what) {
    throw Exception(LocatedMessage(where, row, what));
}

std::string SpreadsheetCellName(std::int64_t column, std::int64_t row) {
    std::string letters;
    // Letters have no zero digit, hence the n - 1: column 25 gives "Z", column 26 (n = 27) gives
    // "A" twice, "AA".
    for (std::int64_t n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return "cell " + letters + std::to_string(row);
}

std::string ShortestNumberText(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    const std::string separator = LocaleDecimalSeparator();
    // std::to_chars writes a point in any locale; a text without one, such as "1e+21", stays as it
    // is.
    if (const std::size_t point = text.find('.'); point != std::string::npos && separator != ".") {
        text.replace(point, 1, separator);
    }
    return text;
}

TSheetCell StoredNumberCell(std::string_view stored, const std::string& place) {
    // std::from_chars reads the C locale's form whatever the user's locale is; it reads neither
    // a leading "+" nor spaces, which no writer stores.
    double value = 0;
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
    // "12abc" parses as 12 but stops early, so the end is checked too; "inf" and "nan" parse whole
    // and need the finite check.
    if (stored.empty() || error != std::errc() || end != stored.data() + stored.size() ||
        !std::isfinite(value)) {
        std::string shown(stored.substr(0, 40));
        throw Exception(place + " is a number cell, but '" + shown +
                        "' is no number a scale can use");
    }
    return {ShortestNumberText(value), true};
}

std::string DateCellProblem(const std::string& place) {
    return place + " holds a date or a time: a scale wants plain numbers (format the cell as a "
                   "number)";
}

std::string ErrorCellProblem(const std::string& place) {
    return place + " holds an error value, not a result";
}

std::string LongCellProblem(const std::string& place) {
    return place + " holds more than " + std::to_string(kMaxSpreadsheetCellCharacters) +
           " characters, more than any column of a table of scales takes";
}

// The count runs on across calls: character 400 passes, 401 throws before this piece is stored.
void TSpreadsheetCellText::Append(std::string_view utf8) {
    for (const char c : utf8) {
        // Continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 &&
            ++Characters_ > kMaxSpreadsheetCellCharacters) {
            throw Exception(LongCellProblem(Place_));
        }
    }
    Text_.append(utf8);
}
