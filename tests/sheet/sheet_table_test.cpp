// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sheet's table as spreadsheets write it: both CSV dialects, quoting, a byte-order mark, and
// the faults that name their file and line.

#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "sheet/sheet_table.h"

namespace {

using Cells = std::vector<std::pair<TSheetColumn, std::string>>;

// The texts a row holds, column by column; every other column holds none.
void ExpectRow(const TSheetRow& row, int line, const Cells& cells) {
    EXPECT_EQ(row.Line, line);
    // Walks every column, not just the listed ones, so a text that strays into a column the caller
    // did not name fails the test too.
    for (std::size_t c = 0; c < kSheetColumnCount; ++c) {
        const auto column = static_cast<TSheetColumn>(c);
        // Stays empty for a column that `cells` does not list. An empty optional equals only
        // another empty one, so a cell read as an empty string would not pass for a missing one.
        std::optional<std::string> expected;
        for (const auto& [which, text] : cells) {
            if (which == column) {
                expected = text;
            }
        }
        EXPECT_EQ(row[column], expected) << kSheetColumnNames[c] << " of line " << line;
    }
}

TEST(SheetTable, ReadsBothSpreadsheetDialectsAndTabs) {
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    // All four texts hold the same two rows, so one set of expectations serves them. Between them
    // they vary the delimiter, the case of the headings, CRLF against LF, a last line without a
    // line end, and a leading byte-order mark, which must not become part of the first heading.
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
        // Must be the fatal form: the lines below index `rows`, which would be out of bounds if
        // fewer rows came back.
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

// With semicolons between the cells a comma is ordinary text, and the cell comes back as written,
// not turned into a point. One digit after the comma, as in 12,5, cannot be a group of three, so
// these cells avoid the ambiguity fault that -4,125 meets in the table of faults below.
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

// The ending shared by the encoding faults. It begins with the colon because it is appended
// directly to the description of the encoding found.
const std::string kSaveAsUtf8 =
    ": save it as UTF-8 (in LibreOffice: File > Save As, Text CSV, \"Edit filter settings\", "
    "Character set \"Unicode (UTF-8)\")";

TEST(SheetTable, FaultsNameTheFileTheLineAndWhatIsWrong) {
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Message;
    };
    const Case cases[] = {
        {"empty file", "",
         "knobs.csv: the table is empty: it needs a header row naming its columns (caption, "
         "angle, min, max, nominal, markings, limits, ring_diameter, hole, outline, size, copies) and a row for "
         "each scale"},
        {"header only", "caption,angle\n", "knobs.csv: the table has a header but no rows"},
        {"unknown column", "caption,colour\nA,red\n",
         "knobs.csv:1: unknown column 'colour' (the columns are caption, angle, min, max, "
         "nominal, markings, limits, ring_diameter, hole, outline, size, copies)"},
        {"repeated column", "angle,Angle\n1,2\n", "knobs.csv:1: the column 'angle' is named twice"},
        {"a cell beyond the header", "caption,angle\nA,1\nB,2,3\n",
         "knobs.csv:3: column 3 has no heading, but holds '3': name it in the header (caption, "
         "angle, min, max, nominal, markings, limits, ring_diameter, hole, outline, size, copies) or empty it"},
        {"a heading-less column with a note", "caption,,angle\nA,,1\nB,see C,2\n",
         "knobs.csv:3: column 2 has no heading, but holds 'see C': name it in the header "
         "(caption, angle, min, max, nominal, markings, limits, ring_diameter, hole, outline, size, copies) or "
         "empty it"},
        {"quote in an unquoted cell", "caption\nA\nB\"C\n",
         "knobs.csv:3: cannot read the table: a quote inside a cell that does not start with one "
         "(quote the whole cell and write a quote in it twice)"},
        {"quote never closed", "caption\nA\n\"B\n\n",
         "knobs.csv:3: cannot read the table: a quoted cell is not closed before the end of the "
         "file"},
        {"not UTF-8", "caption\nA\n\xC0\xAF\n",
         "knobs.csv:3: the table is not UTF-8 text; it looks like Latin-1 (ISO 8859-1) or "
         "Windows-1252" +
             kSaveAsUtf8},
        {"Latin-1", "caption\nCaf\xE9\n",
         "knobs.csv:2: the table is not UTF-8 text; it looks like Latin-1 (ISO 8859-1) or "
         "Windows-1252" +
             kSaveAsUtf8},
        {"Windows-1252 quotes", "caption\n\x93Gain\x94\n",
         "knobs.csv:2: the table is not UTF-8 text; it looks like Windows-1252" + kSaveAsUtf8},
        {"UTF-16 with its byte-order mark",
         std::string("\xFF\xFE"
                     "c\0a\0p\0\n\0",
                     10),
         "knobs.csv: the table is UTF-16 text, not UTF-8" + kSaveAsUtf8},
        {"UTF-16 without one", std::string("c\0a\0p\0\n\0", 8),
         "knobs.csv: the table is UTF-16 text, not UTF-8" + kSaveAsUtf8},
        {"old-Mac line ends count lines", "angle\r300\r\r1\"2\r",
         "knobs.csv:4: cannot read the table: a quote inside a cell that does not start with one "
         "(quote the whole cell and write a quote in it twice)"},
        {"grouping in a point", "caption,max\nA,22.030\n",
         "knobs.csv:2: max '22.030' could be 22030 (with '.' grouping digits) or 22.03 (with '.' "
         "the decimal mark): write 22030 or 22.03, which read one way only"},
        {"grouping in a comma", "caption;min\nA;-4,125\n",
         "knobs.csv:2: min '-4,125' could be -4125 (with ',' grouping digits) or -4,125 (with ',' "
         "the decimal mark): write -4125 or -4,1250, which read one way only"},
        {"grouping and a decimal point", "angle,nominal\n300,\"1,000.5\"\n",
         "knobs.csv:2: nominal '1,000.5' has digit grouping, which a number cell must not have: "
         "write 1000.5 (with the decimal mark your settings use)"},
        {"grouping and a decimal comma", "angle;max\n300;1.000,5\n",
         "knobs.csv:2: max '1.000,5' has digit grouping, which a number cell must not have: "
         "write 1000.5 (with the decimal mark your settings use)"},
        {"grouping alone", "copies\n1.000.000\n",
         "knobs.csv:2: copies '1.000.000' has digit grouping, which a number cell must not have: "
         "write 1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            // The result is dropped on purpose: only the exception matters, and returning normally
            // leads to the failure on the next line. That failure is not fatal, so the remaining
            // cases still run.
            ReadSheetTable(c.Bytes, "knobs.csv");
            ADD_FAILURE() << "read without a fault";
        } catch (const Exception& e) {
            // Compares the whole message, so a change to its wording, or to the list of columns
            // quoted in some of them, has to be made here too.
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

TEST(SheetTable, RowsOfEmptyCellsAndEmptyHeadingLessColumnsAreNotThere) {
    // As a spreadsheet writes a blank row inside and after the table, and a column left empty.
    const std::string bytes =
        ",,,\ncaption,,angle,\r\nA,,300,\r\n,,,\r\n ,,,\r\nB,,270,,,\r\n,,,\r\n";
    const std::vector<TSheetRow> rows = ReadSheetTable(bytes, "knobs.csv");
    ASSERT_EQ(rows.size(), 2u);
    ExpectRow(rows[0], 3, {{TSheetColumn::Caption, "A"}, {TSheetColumn::Angle, "300"}});
    ExpectRow(rows[1], 6, {{TSheetColumn::Caption, "B"}, {TSheetColumn::Angle, "270"}});
}

TEST(SheetTable, OldMacLineEndsNumberTheRows) {
    const std::vector<TSheetRow> rows = ReadSheetTable("caption\rA\r\rB\r", "knobs.csv");
    ASSERT_EQ(rows.size(), 2u);
    ExpectRow(rows[0], 2, {{TSheetColumn::Caption, "A"}});
    ExpectRow(rows[1], 4, {{TSheetColumn::Caption, "B"}});
}

TEST(SheetTable, ColumnNamesMatchInAsciiCaseWhateverTheLocale) {
    // A Turkish locale lowers I to a dotless i, which would make MIN no column.
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr) {
        GTEST_SKIP() << "no tr_TR.UTF-8 locale here (ctest gives the tests' own through "
                        "LOCPATH)";
    }
    // Declared outside the macro so that the rows outlive the statement that fills them.
    std::vector<TSheetRow> rows;
    // Catches an exception here instead of letting it leave the test, so the locale is still
    // restored on the next line.
    EXPECT_NO_THROW(rows = ReadSheetTable("CAPTION,MIN,LIMITS\nA,1,yes\n", "knobs.csv"));
    // The locale belongs to the whole process. It is put back before the ASSERT below, which
    // returns from the test when it fails and would otherwise leave the Turkish locale to later
    // tests.
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(rows.size(), 1u);
    ExpectRow(
        rows[0], 2,
        {{TSheetColumn::Caption, "A"}, {TSheetColumn::Min, "1"}, {TSheetColumn::Limits, "yes"}});
}

TEST(SheetTable, ReadingStopsAtTheMostRowsASheetTakes) {
    std::string bytes = "caption\n";
    // Far more rows than the limit of 5 passed below, so the broken line added after them lies
    // well beyond the point where reading stops.
    for (int i = 0; i < 1000; ++i) {
        bytes += "K\n";
    }
    bytes += "\"never closed\n";
    // The fault past the limit is never reached: the rows before it are all that was read.
    EXPECT_EQ(ReadSheetTable(bytes, "knobs.csv", 5).size(), 5u);
}

TEST(SheetTable, CellsAPersonReadsOneWayOnly) {
    struct Case {
        TSheetColumn Column;
        std::string Text;
        std::string Read;
    };
    // A number is accepted when its mark cannot be grouping: 22.03 has two digits after it, 4.1250
    // has four, and 0.125 has three but follows a lone zero. A caption is not a number, so 22.030
    // passes there. Limits are turned into yes or no whatever their case. In captions a complete
    // but unusable sequence gives one replacement character, while a character cut short gives one
    // for each stray byte, hence two after "cut". The literals are split where a letter such as B
    // would otherwise be taken into the hex escape before it.
    const Case cases[] = {
        {TSheetColumn::Max, "22.03", "22.03"},
        {TSheetColumn::Max, "0.125", "0.125"},
        {TSheetColumn::Max, "4.1250", "4.1250"},
        {TSheetColumn::Min, "12,5", "12,5"},
        {TSheetColumn::Min, "1000.5", "1000.5"},
        {TSheetColumn::Nominal, "1e3", "1e3"},
        {TSheetColumn::Caption, "22.030", "22.030"},
        {TSheetColumn::Limits, "TRUE", "yes"},
        {TSheetColumn::Limits, "false", "no"},
        {TSheetColumn::Limits, "True", "yes"},
        {TSheetColumn::Caption,
         "A\xEF\xBF\xBF"
         "B\xEF\xBF\xBE"
         "C",
         "A\xEF\xBF\xBD"
         "B\xEF\xBF\xBD"
         "C"},
        {TSheetColumn::Caption, "\xEF\xB7\x90\xF0\x9F\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {TSheetColumn::Caption, "lone \xED\xA0\x80 half", "lone \xEF\xBF\xBD half"},
        // Bytes that start no character would make an SVG that is not XML.
        {TSheetColumn::Caption, "cut \xE2\x82 and \xFF",
         "cut \xEF\xBF\xBD\xEF\xBF\xBD and \xEF\xBF\xBD"},
        {TSheetColumn::Caption, "Gain \xE2\x80\x94 \xC3\xA9", "Gain \xE2\x80\x94 \xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // Both flags are false, as for a cell of a CSV table: it is not marked as a number, and
        // its text alone has to show which number is meant.
        EXPECT_EQ(CheckSheetCell(c.Column, {c.Text, false}, false), c.Read);
    }
    // A spreadsheet's number is its value; its text where a number belongs is a fault.
    EXPECT_EQ(CheckSheetCell(TSheetColumn::Max, {"4.125", true}, true), "4.125");
    // The text 22 would be a clear number in a CSV cell. It is refused here because the last
    // argument says the cell comes from a spreadsheet, while the flag beside the text says it was
    // not stored as a number.
    EXPECT_THROW(CheckSheetCell(TSheetColumn::Max, {"22", false}, true), Exception);
}

} // namespace
