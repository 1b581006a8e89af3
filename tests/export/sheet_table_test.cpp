// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sheet's table as spreadsheets write it: both CSV dialects, quoting, a byte-order mark, and
// the faults that name their file and line.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "export/sheet_table.h"

namespace {

using Cells = std::vector<std::pair<TSheetColumn, std::string>>;

// The texts a row holds, column by column; every other column holds none.
void ExpectRow(const TSheetRow& row, int line, const Cells& cells) {
    EXPECT_EQ(row.Line, line);
    // Walks the full column range, not just the listed cells, so a value in a column the caller
    // left out fails too: there the expectation stays an empty optional.
    for (std::size_t c = 0; c < kSheetColumnCount; ++c) {
        const auto column = static_cast<TSheetColumn>(c);
        std::optional<std::string> expected;
        for (const auto& [which, text] : cells) {
            if (which == column) {
                expected = text;
            }
        }
        // The loop index serves both as enum value and as index into the name array, so the two
        // must keep the same order for a failure to name the right column.
        EXPECT_EQ(row[column], expected) << kSheetColumnNames[c] << " of line " << line;
    }
}

// One pair of expected rows serves all four inputs, which also vary header case, CRLF line ends
// and a last row without a line break.
TEST(SheetTable, ReadsBothSpreadsheetDialectsAndTabs) {
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    // The byte-order mark stands in a literal of its own because a hex escape takes every hex
    // digit after it: joined up, the "ca" of "caption" would become part of \xBF.
    const Case cases[] = {
        {"comma", "caption,angle,min\nVolume,300,12.5\nTone,270,0\n"},
        {"semicolon", "Caption;Angle;MIN\r\nVolume;300;12.5\r\nTone;270;0\r\n"},
        {"tab", "caption\tangle\tmin\nVolume\t300\t12.5\nTone\t270\t0"},
        {"byte-order mark", "\xEF\xBB\xBF"
                            "caption,angle,min\nVolume,300,12.5\nTone,270,0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TSheetRow> rows = ReadSheetTable(c.Bytes, "knobs.csv");
        // A fatal check, since indexing a shorter vector below would be undefined; it ends the
        // whole test, so later cases don't run.
        ASSERT_EQ(rows.size(), 2u);
        ExpectRow(rows[0], 2,
                  {{TSheetColumn::Caption, "Volume"},
                   {TSheetColumn::Angle, "300"},
                   {TSheetColumn::Min, "12.5"}});
        ExpectRow(rows[1], 3,
                  {{TSheetColumn::Caption, "Tone"},
                   {TSheetColumn::Angle, "270"},
                   {TSheetColumn::Min, "0"}});
    }
}

// Cells come back as text, the comma untouched. Were the comma a delimiter here as well, the row
// would split into five cells under three columns.
TEST(SheetTable, SemicolonDialectKeepsDecimalCommasInTheCell) {
    const std::vector<TSheetRow> rows =
        ReadSheetTable("min;max;nominal\n12,5;22030;22000,5\n", "knobs.csv");
    ASSERT_EQ(rows.size(), 1u);
    ExpectRow(rows[0], 2,
              {{TSheetColumn::Min, "12,5"},
               {TSheetColumn::Max, "22030"},
               {TSheetColumn::Nominal, "22000,5"}});
}

TEST(SheetTable, QuotedCellsHoldDelimitersQuotesAndLineBreaks) {
    const std::string bytes = "caption,markings\n"
                              "\"Gain, input\",Hz\n"
                              "\"Say \"\"hi\"\"\",RPM\n"
                              "\"Two\nlines\",Hz\n"
                              "\"Ünïcode ≈ 1 kΩ\",\n";
    const std::vector<TSheetRow> rows = ReadSheetTable(bytes, "knobs.csv");
    ASSERT_EQ(rows.size(), 4u);
    ExpectRow(rows[0], 2, {{TSheetColumn::Caption, "Gain, input"}, {TSheetColumn::Markings, "Hz"}});
    // In the source bytes the closing run of three quotes is one doubled quote, giving the final
    // character of the text, and then the quote that ends the cell.
    ExpectRow(rows[1], 3, {{TSheetColumn::Caption, "Say \"hi\""}, {TSheetColumn::Markings, "RPM"}});
    // A row is named by the line it starts on, and the next row by its own.
    ExpectRow(rows[2], 4, {{TSheetColumn::Caption, "Two\nlines"}, {TSheetColumn::Markings, "Hz"}});
    ExpectRow(rows[3], 6, {{TSheetColumn::Caption, "Ünïcode ≈ 1 kΩ"}});
}

TEST(SheetTable, MissingColumnsEmptyCellsAndBlankLinesLeaveTheDefaults) {
    const std::string bytes = "angle,caption\n\n300,\n  ,Tone\n";
    const std::vector<TSheetRow> rows = ReadSheetTable(bytes, "knobs.csv");
    ASSERT_EQ(rows.size(), 2u);
    ExpectRow(rows[0], 3, {{TSheetColumn::Angle, "300"}});
    ExpectRow(rows[1], 4, {{TSheetColumn::Caption, "Tone"}});
}

TEST(SheetTable, FaultsNameTheFileTheLineAndWhatIsWrong) {
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Message;
    };
    const Case cases[] = {
        {"empty file", "",
         "knobs.csv: the table is empty: it needs a header row naming its columns (caption, "
         "angle, min, max, nominal, markings, limits, ring_diameter, size, copies) and a row for "
         "each scale"},
        {"header only", "caption,angle\n", "knobs.csv: the table has a header but no rows"},
        {"unknown column", "caption,colour\nA,red\n",
         "knobs.csv:1: unknown column 'colour' (the columns are caption, angle, min, max, "
         "nominal, markings, limits, ring_diameter, size, copies)"},
        {"repeated column", "angle,Angle\n1,2\n", "knobs.csv:1: the column 'angle' is named twice"},
        {"too many cells", "caption,angle\nA,1\nB,2,3\n",
         "knobs.csv:3: the row has 3 cells, the header 2 columns"},
        {"quote in an unquoted cell", "caption\nA\nB\"C\n",
         "knobs.csv:3: cannot read the table: a quote inside a cell that does not start with one "
         "(quote the whole cell and write a quote in it twice)"},
        {"quote never closed", "caption\nA\n\"B\n\n",
         "knobs.csv:3: cannot read the table: a quoted cell is not closed before the end of the "
         "file"},
        {"not UTF-8", "caption\nA\n\xC0\xAF\n", "knobs.csv:3: the table is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            ReadSheetTable(c.Bytes, "knobs.csv");
            // Reached only if nothing was thrown; it is non-fatal, so the remaining cases still
            // run.
            ADD_FAILURE() << "read without a fault";
        } catch (const Exception& e) {
            // Compares the whole text, so rewording a message or changing the column list means
            // updating the table above.
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

} // namespace
