// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheet/sheet_source.h"

#include <sys/stat.h>

#include <charconv>
#include <exception>

#include <ixion/address.hpp>
#include <ixion/cell_access.hpp>
#include <ixion/formula_result.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include "errors/error_text.h"
#include "errors/exceptions.h"
#include "output/export_lengths.h"
#include "scale/scale_number.h"

namespace ss = orcus::spreadsheet;

namespace {

[[noreturn]] void Fail(const std::string& where, int row, const std::string& what) {
    throw Exception(LocatedMessage(where, row, what));
}

// Whether a number format shows a date or a time: a day, month, year, hour or second code
// outside quotes and brackets. Spreadsheets keep dates as numbers, which would make a scale of
// a day count.
bool IsDateFormat(std::string_view format) {
    bool quoted = false;
    int bracket = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
        } else if (c == '[') {
            ++bracket;
        } else if (c == ']') {
            bracket = std::max(0, bracket - 1);
        } else if (bracket == 0 &&
                   std::string_view("dDmMyYhHsS").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// The built-in number formats of the Office Open XML standard that show dates and times,
// which a file names by number only.
bool IsBuiltInDateFormat(std::size_t identifier) {
    return (identifier >= 14 && identifier <= 22) || (identifier >= 45 && identifier <= 47);
}

// A workbook's cell format names its number format by the number the file gives it, not by its
// place among the formats liborcus keeps; a built-in format is not among them at all.
bool IsDateCell(const ss::document& document, const ss::sheet& sheet, ss::row_t row,
                ss::col_t col) {
    const ss::styles& styles = document.get_styles();
    const ss::cell_format_t* format = styles.get_cell_format(sheet.get_cell_format(row, col));
    if (format == nullptr) {
        return false;
    }
    for (std::size_t k = 0; k < styles.get_number_format_count(); ++k) {
        const ss::number_format_t* number = styles.get_number_format(k);
        if (number != nullptr && number->identifier == format->number_format) {
            return IsDateFormat(number->format_string);
        }
    }
    return IsBuiltInDateFormat(format->number_format);
}

std::string ColumnLetters(ss::col_t col) {
    std::string letters;
    for (long n = col + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

TSheetCell ReadCell(const ss::document& document, const ss::sheet& sheet, ss::row_t row,
                    ss::col_t col, const std::string& where, bool sharedStrings) {
    const ixion::model_context& model = document.get_model_context();
    const ixion::cell_access cell =
        model.get_cell_access(ixion::abs_address_t(sheet.get_index(), row, col));
    const std::string place = "cell " + ColumnLetters(col) + std::to_string(row + 1);
    switch (cell.get_value_type()) {
    case ixion::cell_value_t::empty:
    case ixion::cell_value_t::unknown:
        return {};
    case ixion::cell_value_t::string:
        // liborcus 0.17 reads an empty entry of a workbook's shared strings as the entry before
        // it. The writers of workbooks never store a string twice there, so a repeat is an empty
        // text.
        if (sharedStrings && cell.get_type() == ixion::celltype_t::string &&
            cell.get_string_identifier() > 0 &&
            cell.get_string_identifier() != ixion::empty_string_id) {
            const std::string* previous = model.get_string(cell.get_string_identifier() - 1);
            if (previous != nullptr && *previous == cell.get_string_value()) {
                return {};
            }
        }
        return {std::string(cell.get_string_value()), false};
    case ixion::cell_value_t::boolean:
        return {cell.get_boolean_value() ? "TRUE" : "FALSE", false};
    case ixion::cell_value_t::error:
        Fail(where, row + 1, place + " holds an error value, not a result");
    case ixion::cell_value_t::numeric:
        // liborcus 0.17 keeps no link from an OpenDocument cell to its number format, so a
        // date is told in workbooks only.
        if (sharedStrings && IsDateCell(document, sheet, row, col)) {
            Fail(where, row + 1,
                 place + " holds a date or a time: a scale wants plain numbers (format the cell "
                         "as a number)");
        }
        return {ShortestNumberText(cell.get_numeric_value()), true};
    }
    return {};
}

// liborcus 0.17 drops the TRUE and FALSE cells of an OpenDocument spreadsheet as if they were
// empty, which would quietly give a scale its default. Such a sheet is refused instead.
bool HasBooleanCells(std::string_view bytes) {
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          bytes.size());
    orcus::zip_archive archive(&stream);
    archive.load();
    std::vector<unsigned char> content;
    if (!archive.read_file_entry("content.xml", content)) {
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(content.data()), content.size());
    return text.find("value-type=\"boolean\"") != std::string_view::npos;
}

TSheetSource ReadSpreadsheet(std::string_view bytes, const std::string& fileName,
                             const std::string& sheetName, std::size_t maxRows, bool ods) {
    // The largest sheet either format allows; the document holds only the cells there are.
    ss::document document(ss::range_size_t{1048576, 16384});
    ss::import_factory factory(document);
    bool booleans = false;
    try {
        if (ods) {
            booleans = HasBooleanCells(bytes);
            orcus::orcus_ods filter(&factory);
            filter.read_stream(bytes);
        } else {
            orcus::orcus_xlsx filter(&factory);
            filter.read_stream(bytes);
        }
    } catch (const std::exception& fault) {
        Fail(fileName, 0, std::string("cannot read the spreadsheet: ") + fault.what());
    }
    if (booleans) {
        Fail(fileName, 0,
             "the spreadsheet holds TRUE or FALSE cells, which cannot be read from an .ods file "
             "here: write yes or no in them as text (or save the spreadsheet as .xlsx)");
    }
    if (document.get_sheet_count() == 0) {
        Fail(fileName, 0, "the spreadsheet has no sheets");
    }
    ss::sheet_t index = 0;
    if (!sheetName.empty()) {
        index = document.get_sheet_index(sheetName);
        if (index < 0) {
            std::string names;
            for (std::size_t k = 0; k < document.get_sheet_count(); ++k) {
                names += (names.empty() ? "'" : ", '") +
                         std::string(document.get_sheet_name(static_cast<ss::sheet_t>(k))) + "'";
            }
            Fail(fileName, 0,
                 "the spreadsheet has no sheet '" + sheetName + "' (it has " + names + ")");
        }
    }
    const ss::sheet& sheet = *document.get_sheet(index);
    const std::string where = fileName + ":" + std::string(document.get_sheet_name(index));

    TSheetTableBuilder builder(where, true, maxRows);
    const ixion::abs_range_t range = sheet.get_data_range();
    if (range.valid()) {
        for (ss::row_t row = range.first.row; row <= range.last.row; ++row) {
            std::vector<TSheetCell> cells;
            cells.reserve(static_cast<std::size_t>(range.last.column + 1));
            for (ss::col_t col = 0; col <= range.last.column; ++col) {
                cells.push_back(ReadCell(document, sheet, row, col, where, !ods));
            }
            if (!builder.Add(std::move(cells), static_cast<int>(row + 1))) {
                break;
            }
        }
    }
    return {where, builder.Finish()};
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string ShortestNumberText(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    const std::string separator = LocaleDecimalSeparator();
    if (const std::size_t point = text.find('.'); point != std::string::npos && separator != ".") {
        text.replace(point, 1, separator);
    }
    return text;
}

TSheetTableName SplitSheetTableName(const std::string& given) {
    struct stat status {};
    const std::size_t colon = given.rfind(':');
    if (colon == std::string::npos || stat(given.c_str(), &status) == 0) {
        return {given, {}};
    }
    const std::string path = given.substr(0, colon);
    const std::size_t dot = path.rfind('.');
    const std::string extension =
        dot == std::string::npos ? std::string() : ToLowerAscii(std::string_view(path).substr(dot));
    if (extension == ".ods" || extension == ".xlsx") {
        return {path, given.substr(colon + 1)};
    }
    return {given, {}};
}

TSheetSource ReadSheetSource(std::string_view bytes, const std::string& fileName,
                             const std::string& sheetName, std::size_t maxRows) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (StartsWith(bytes, "PK\x03\x04")) {
        if (orcus::orcus_ods::detect(data, bytes.size())) {
            return ReadSpreadsheet(bytes, fileName, sheetName, maxRows, true);
        }
        if (orcus::orcus_xlsx::detect(data, bytes.size())) {
            return ReadSpreadsheet(bytes, fileName, sheetName, maxRows, false);
        }
        Fail(fileName, 0,
             "the file is a ZIP archive but neither an OpenDocument spreadsheet (.ods) nor an "
             "Excel workbook (.xlsx)");
    }
    if (StartsWith(bytes, "\xD0\xCF\x11\xE0")) {
        Fail(fileName, 0,
             "the file is an old Excel workbook (.xls): save it as .xlsx, .ods or CSV");
    }
    if (!sheetName.empty()) {
        Fail(fileName, 0, "a CSV table has no sheets: name a sheet of an .ods or .xlsx file only");
    }
    return {fileName, ReadSheetTable(bytes, fileName, maxRows)};
}
