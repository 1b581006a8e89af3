// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheet/sheet_table.h"

#include <csv.h>

#include <algorithm>
#include <memory>

#include "errors/error_text.h"
#include "errors/exceptions.h"
#include "errors/utf8.h"
#include "output/export_lengths.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void Fail(const std::string& fileName, int line, const std::string& what) {
    throw Exception(LocatedMessage(fileName, line, what));
}

// The first byte that does not belong to well-formed UTF-8, or npos.
std::size_t FirstNonUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const TUtf8Character c = Utf8CharacterAt(text, i);
        if (c.Length == 0 || IsSurrogate(c.Code)) {
            return i;
        }
        i += c.Length;
    }
    return std::string_view::npos;
}

// What the bytes of a table that is not UTF-8 look like, and how to save it as UTF-8.
std::string EncodingProblem(std::string_view text, std::size_t bad) {
    const std::string save = ": save it as UTF-8 (in LibreOffice: File > Save As, Text CSV, "
                             "\"Edit filter settings\", Character set \"Unicode (UTF-8)\")";
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF" ||
        text.find('\0') != std::string_view::npos) {
        return "the table is UTF-16 text, not UTF-8" + save;
    }
    // Latin-1 leaves 0x80 to 0x9F to control characters that no table holds; Windows-1252
    // puts letters and punctuation there.
    const auto c = static_cast<unsigned char>(text[bad]);
    if (c >= 0x80 && c <= 0x9F) {
        return "the table is not UTF-8 text; it looks like Windows-1252" + save;
    }
    return "the table is not UTF-8 text; it looks like Latin-1 (ISO 8859-1) or Windows-1252" + save;
}

// The delimiter of the dialect: the first comma, semicolon or tab of the header line outside
// quotes. A header of one column has none, and is read as comma-separated.
unsigned char DelimiterOf(std::string_view text) {
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == ',' || c == ';' || c == '\t')) {
            return static_cast<unsigned char>(c);
        }
    }
    return ',';
}

// The first line with something in it: blank lines and rows of empty cells before the header
// do not decide the dialect.
std::string_view HeaderLine(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        end = end == std::string_view::npos ? text.size() : end;
        const std::string_view line = text.substr(begin, end - begin);
        if (line.find_first_not_of(",; \t") != std::string_view::npos) {
            return line;
        }
        begin = end + 1;
    }
    return {};
}

// Spaces around an unquoted cell are not part of it; a tab is, unless it separates cells.
int IsSpace(unsigned char c) {
    return c == ' ' ? 1 : 0;
}

// The records as libcsv hands them over, each with the line it started on, until the reader
// takes them.
struct TRecords {
    std::vector<std::pair<std::vector<TSheetCell>, int>> Pending;
    std::vector<TSheetCell> Current;
    int Line = 1;         // the line being fed
    int StartLine = 1;    // the last line fed while no record had begun
    int RecordLine = 0;   // where the current record started
    bool Started = false; // the current record has a cell
};

void OnField(void* data, std::size_t size, void* context) {
    auto& records = *static_cast<TRecords*>(context);
    if (!records.Started) {
        records.Started = true;
        records.RecordLine = records.StartLine;
    }
    records.Current.push_back({std::string(static_cast<const char*>(data), size), false});
}

void OnRecord(int, void* context) {
    auto& records = *static_cast<TRecords*>(context);
    if (!records.Started) {
        return; // libcsv reports nothing for blank lines; this is only a guard
    }
    records.Pending.emplace_back(std::move(records.Current), records.RecordLine);
    records.Current.clear();
    records.Started = false;
}

std::string ColumnList() {
    std::string list;
    for (const std::string_view name : kSheetColumnNames) {
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    return list;
}

void ParseRecords(std::string_view text, TSheetTableBuilder& builder) {
    const std::string& fileName = builder.Where();
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0) {
        Fail(fileName, 0, "cannot start the CSV reader");
    }
    const std::unique_ptr<csv_parser, void (*)(csv_parser*)> owner(&parser, csv_free);
    csv_set_delim(&parser, DelimiterOf(HeaderLine(text)));
    csv_set_space_func(&parser, IsSpace);

    TRecords records;
    // The rows go to the builder as they are read, so a long table is never held whole; it
    // stops the reading at the most rows a sheet takes.
    auto drain = [&]() {
        for (auto& [cells, line] : records.Pending) {
            if (!builder.Add(std::move(cells), line)) {
                return false;
            }
        }
        records.Pending.clear();
        return true;
    };
    // One line at a time, so that every record knows the line it starts on. A line ends at a
    // line feed, or at a carriage return not followed by one (old Mac tables).
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            end = text.size();
        } else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            end += 2;
        } else {
            end += 1;
        }
        const std::string_view line = text.substr(begin, end - begin);
        // Until a line begins a record, the record to come starts on the line being fed: a cell
        // quoted over several lines ends later than its record starts.
        if (parser.pstate == 0 && !records.Started) {
            records.StartLine = records.Line;
        }
        if (csv_parse(&parser, line.data(), line.size(), OnField, OnRecord, &records) !=
            line.size()) {
            Fail(fileName, records.Line,
                 csv_error(&parser) == CSV_EPARSE
                     ? "cannot read the table: a quote inside a cell that does not start with one "
                       "(quote the whole cell and write a quote in it twice)"
                     : std::string("cannot read the table: ") + csv_strerror(csv_error(&parser)));
        }
        if (!drain()) {
            return;
        }
        ++records.Line;
        begin = end;
    }
    if (csv_fini(&parser, OnField, OnRecord, &records) != 0) {
        Fail(fileName, records.StartLine,
             "cannot read the table: a quoted cell is not closed before the end of the file");
    }
    drain();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number whose separators could group digits, where a reader would take the text for another
// number than the program does ("22.030": 22030 to a German eye, 22.03 to the program in an
// English locale). Refused with the ways of writing it that read one way only.
void CheckGrouping(TSheetColumn column, std::string_view text) {
    std::string_view number = text;
    while (!number.empty() && number.front() == ' ') {
        number.remove_prefix(1);
    }
    while (!number.empty() && number.back() == ' ') {
        number.remove_suffix(1);
    }
    std::string_view digits = number;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                       [](char c) { return IsDigit(c) || c == '.' || c == ','; })) {
        return; // not a plain number: the conversion says what is wrong with it
    }
    const auto points = std::count(digits.begin(), digits.end(), '.');
    const auto commas = std::count(digits.begin(), digits.end(), ',');
    const std::string name(kSheetColumnNames[static_cast<std::size_t>(column)]);
    const std::string sign = digits.size() < number.size() ? std::string(1, number.front()) : "";
    if (points + commas > 1) {
        // The last separator is the decimal mark, if any is; the others group digits.
        const std::size_t last = digits.find_last_of(".,");
        std::string whole;
        for (const char c : digits.substr(0, last)) {
            if (IsDigit(c)) {
                whole += c;
            }
        }
        const bool grouped = (points > 1 && commas == 0) || (commas > 1 && points == 0);
        const std::string plain =
            sign + (grouped ? whole + std::string(digits.substr(last + 1))
                            : whole + "." + std::string(digits.substr(last + 1)));
        throw Exception(name + " '" + std::string(number) +
                        "' has digit grouping, which a number cell must not have: write " + plain +
                        (grouped ? "" : " (with the decimal mark your settings use)"));
    }
    if (points + commas == 1) {
        const std::size_t at = digits.find_first_of(".,");
        const std::string_view integer = digits.substr(0, at);
        const std::string_view fraction = digits.substr(at + 1);
        if (integer.empty() || integer.size() > 3 || integer.front() == '0' ||
            fraction.size() != 3) {
            return;
        }
        const std::string grouped = sign + std::string(integer) + std::string(fraction);
        const std::string mark(1, digits[at]);
        // A decimal written with other than three digits after its mark cannot be grouping.
        std::string decimal = sign + std::string(integer) + mark + std::string(fraction);
        std::string unambiguous = decimal + "0";
        if (fraction.back() == '0') {
            decimal.erase(decimal.find_last_not_of('0') + 1);
            if (decimal.back() == digits[at]) {
                decimal.pop_back();
            }
            unambiguous = decimal;
        }
        throw Exception(name + " '" + std::string(number) + "' could be " + grouped + " (with '" +
                        mark + "' grouping digits) or " + decimal + " (with '" + mark +
                        "' the decimal mark): write " + grouped + " or " + unambiguous +
                        ", which read one way only");
    }
}

// Non-characters and surrogates have no place in text (an SVG holding one is not XML): they
// become the replacement character, as a text viewer shows them; so does each byte that starts
// no character.
std::string ReplaceNonCharacters(const std::string& text) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [code, length] = Utf8CharacterAt(text, i);
        const bool bad = length == 0 || IsSurrogate(code) || (code >= 0xFDD0 && code <= 0xFDEF) ||
                         (code >= 0x80 && (code & 0xFFFE) == 0xFFFE);
        out += bad ? kReplacement : std::string_view(text).substr(i, length);
        i += length == 0 ? 1 : length;
    }
    return out;
}

bool IsNumberColumn(TSheetColumn column) {
    return column == TSheetColumn::Angle || column == TSheetColumn::Min ||
           column == TSheetColumn::Max || column == TSheetColumn::Nominal ||
           column == TSheetColumn::Copies;
}

} // namespace

std::string CheckSheetCell(TSheetColumn column, const TSheetCell& cell, bool typed) {
    if (IsNumberColumn(column) && !cell.Number) {
        if (typed) {
            throw Exception(std::string(kSheetColumnNames[static_cast<std::size_t>(column)]) +
                            " holds the text '" + cell.Text +
                            "', not a number: enter it as a number (or clear the cell's text "
                            "format)");
        }
        CheckGrouping(column, cell.Text);
    }
    if (column == TSheetColumn::Limits) {
        const std::string lower = ToLowerAscii(cell.Text);
        if (lower == "true") {
            return "yes";
        }
        if (lower == "false") {
            return "no";
        }
    }
    if (column == TSheetColumn::Caption) {
        return ReplaceNonCharacters(cell.Text);
    }
    return cell.Text;
}

TSheetTableBuilder::TSheetTableBuilder(std::string where, bool typed, std::size_t maxRows)
    : Where_(std::move(where)), Typed_(typed), MaxRows_(maxRows) {}

void TSheetTableBuilder::Fail(int line, const std::string& what) const {
    ::Fail(Where_, line, what);
}

void TSheetTableBuilder::Header(const std::vector<TSheetCell>& cells, int line) {
    std::array<bool, kSheetColumnCount> seen{};
    for (const TSheetCell& cell : cells) {
        if (cell.Text.empty()) {
            Columns_.emplace_back();
            continue;
        }
        const std::string name = ToLowerAscii(cell.Text);
        const auto found = std::find(kSheetColumnNames.begin(), kSheetColumnNames.end(), name);
        if (found == kSheetColumnNames.end()) {
            Fail(line, "unknown column '" + cell.Text + "' (the columns are " + ColumnList() + ")");
        }
        const auto index = static_cast<std::size_t>(found - kSheetColumnNames.begin());
        if (seen[index]) {
            Fail(line, "the column '" + name + "' is named twice");
        }
        seen[index] = true;
        Columns_.push_back(static_cast<TSheetColumn>(index));
    }
    HasHeader_ = true;
}

bool TSheetTableBuilder::Add(std::vector<TSheetCell> cells, int line) {
    if (std::all_of(cells.begin(), cells.end(),
                    [](const TSheetCell& cell) { return cell.Text.empty(); })) {
        return true; // a blank spreadsheet row, written as a row of empty cells
    }
    if (!HasHeader_) {
        Header(cells, line);
        return true;
    }
    TSheetRow row;
    row.Line = line;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (cells[c].Text.empty()) {
            continue;
        }
        if (c >= Columns_.size() || !Columns_[c]) {
            Fail(line, "column " + std::to_string(c + 1) + " has no heading, but holds '" +
                           cells[c].Text + "': name it in the header (" + ColumnList() +
                           ") or empty it");
        }
        try {
            row.Cells[static_cast<std::size_t>(*Columns_[c])] =
                CheckSheetCell(*Columns_[c], cells[c], Typed_);
        } catch (const Exception& fault) {
            Fail(line, fault.Message());
        }
    }
    Rows_.push_back(std::move(row));
    return Rows_.size() < MaxRows_;
}

std::vector<TSheetRow> TSheetTableBuilder::Finish() {
    if (!HasHeader_) {
        Fail(0, "the table is empty: it needs a header row naming its columns (" + ColumnList() +
                    ") and a row for each scale");
    }
    if (Rows_.empty()) {
        Fail(0, "the table has a header but no rows");
    }
    return std::move(Rows_);
}

std::vector<TSheetRow> ReadSheetTable(std::string_view bytes, const std::string& fileName,
                                      std::size_t maxRows) {
    std::string_view text = bytes;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // UTF-16 holds a zero byte in every ASCII character, which is valid UTF-8 but no table.
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF" ||
        text.find('\0') != std::string_view::npos) {
        Fail(fileName, 0, EncodingProblem(bytes, 0));
    }
    if (const std::size_t bad = FirstNonUtf8(text); bad != std::string_view::npos) {
        const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + bad, '\n'));
        Fail(fileName, line, EncodingProblem(text, bad));
    }
    TSheetTableBuilder builder(fileName, false, maxRows);
    ParseRecords(text, builder);
    return builder.Finish();
}
