// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/sheet_table.h"

#include <csv.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "errors/exceptions.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void Fail(const std::string& fileName, int line, const std::string& what) {
    throw Exception(fileName + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                    what);
}

// The first byte that does not belong to well-formed UTF-8, or npos.
std::size_t FirstNonUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned least = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            least = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            least = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            least = 0x10000;
        } else {
            return i;
        }
        if (i + length > text.size()) {
            return i;
        }
        unsigned code = c & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return i;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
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
        } else if (!quoted && (c == '\n' || c == '\r')) {
            break;
        }
    }
    return ',';
}

// Spaces around an unquoted cell are not part of it; a tab is, unless it separates cells.
int IsSpace(unsigned char c) {
    return c == ' ' ? 1 : 0;
}

// The records as libcsv hands them over, each with the line it started on.
struct TRecords {
    std::vector<std::vector<std::string>> Cells;
    std::vector<int> Lines;
    std::vector<std::string> Current;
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
    records.Current.emplace_back(static_cast<const char*>(data), size);
}

void OnRecord(int, void* context) {
    auto& records = *static_cast<TRecords*>(context);
    if (!records.Started) {
        return; // libcsv reports nothing for blank lines; this is only a guard
    }
    records.Cells.push_back(std::move(records.Current));
    records.Lines.push_back(records.RecordLine);
    records.Current.clear();
    records.Started = false;
}

std::string ToLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string ColumnList() {
    std::string list;
    for (const std::string_view name : kSheetColumnNames) {
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    return list;
}

TRecords ParseRecords(std::string_view text, const std::string& fileName) {
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0) {
        Fail(fileName, 0, "cannot start the CSV reader");
    }
    const std::unique_ptr<csv_parser, void (*)(csv_parser*)> owner(&parser, csv_free);
    csv_set_delim(&parser, DelimiterOf(text));
    csv_set_space_func(&parser, IsSpace);

    TRecords records;
    // One line at a time, so that every record knows the line it starts on.
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        end = end == std::string_view::npos ? text.size() : end + 1;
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
        ++records.Line;
        begin = end;
    }
    if (csv_fini(&parser, OnField, OnRecord, &records) != 0) {
        Fail(fileName, records.StartLine,
             "cannot read the table: a quoted cell is not closed before the end of the file");
    }
    return records;
}

} // namespace

std::vector<TSheetRow> ReadSheetTable(std::string_view bytes, const std::string& fileName) {
    std::string_view text = bytes;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    if (const std::size_t bad = FirstNonUtf8(text); bad != std::string_view::npos) {
        const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + bad, '\n'));
        Fail(fileName, line, "the table is not UTF-8 text");
    }

    const TRecords records = ParseRecords(text, fileName);
    if (records.Cells.empty()) {
        Fail(fileName, 0,
             "the table is empty: it needs a header row naming its columns (" + ColumnList() +
                 ") and a row for each scale");
    }

    // The header: which column each cell position fills.
    std::vector<TSheetColumn> columns;
    std::array<bool, kSheetColumnCount> seen{};
    for (const std::string& cell : records.Cells.front()) {
        const std::string name = ToLower(cell);
        const auto found = std::find(kSheetColumnNames.begin(), kSheetColumnNames.end(), name);
        if (found == kSheetColumnNames.end()) {
            Fail(fileName, records.Lines.front(),
                 "unknown column '" + cell + "' (the columns are " + ColumnList() + ")");
        }
        const auto index = static_cast<std::size_t>(found - kSheetColumnNames.begin());
        if (seen[index]) {
            Fail(fileName, records.Lines.front(), "the column '" + name + "' is named twice");
        }
        seen[index] = true;
        columns.push_back(static_cast<TSheetColumn>(index));
    }
    if (records.Cells.size() == 1) {
        Fail(fileName, 0, "the table has a header but no rows");
    }

    std::vector<TSheetRow> rows;
    rows.reserve(records.Cells.size() - 1);
    for (std::size_t r = 1; r < records.Cells.size(); ++r) {
        const std::vector<std::string>& cells = records.Cells[r];
        if (cells.size() > columns.size()) {
            Fail(fileName, records.Lines[r],
                 "the row has " + std::to_string(cells.size()) + " cells, the header " +
                     std::to_string(columns.size()) + " columns");
        }
        TSheetRow row;
        row.Line = records.Lines[r];
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (!cells[c].empty()) {
                row.Cells[static_cast<std::size_t>(columns[c])] = cells[c];
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
