// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A parts table as a spreadsheet program saved it: an .ods, an .xlsx and their CSV exports, made
// once by LibreOffice, with a blank row, a number shown with digit grouping, an empty column
// without a heading and a caption holding a comma and quotes.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "sheet/sheet_source.h"

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream file(std::string(KNOBSCALE_TABLES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string Describe(const TSheetSource& source) {
    std::string text;
    for (const TSheetRow& row : source.Rows) {
        text += std::to_string(row.Line) + ":";
        for (std::size_t c = 0; c < kSheetColumnCount; ++c) {
            if (row.Cells[c]) {
                text += " " + std::string(kSheetColumnNames[c]) + "=" + *row.Cells[c];
            }
        }
        text += "\n";
    }
    return text;
}

TEST(SheetSource, EachFormOfTheSameTableGivesTheSameRows) {
    const std::string expected =
        "2: caption=Volume angle=300 min=0 max=10 nominal=5 markings=Hz limits=yes copies=1\n"
        "4: caption=Cutoff, \"fine\" angle=270 min=20 max=22030 nominal=1000 markings=Hz "
        "limits=no copies=2\n"
        "5: caption=Speed angle=270 min=33 max=78 nominal=45 markings=rpm limits=yes "
        "size=400x300\n";
    const struct {
        const char* File;
        const char* Where;
    } forms[] = {
        {"panel_parts.ods", "panel_parts.ods:Knobs"},
        {"panel_parts.xlsx", "panel_parts.xlsx:Knobs"},
        // The same with a TRUE cell where the others have the text TRUE.
        {"boolean_cells.ods", "boolean_cells.ods:Knobs"},
        {"boolean_cells.xlsx", "boolean_cells.xlsx:Knobs"},
        {"panel_parts-comma-raw.csv", "panel_parts-comma-raw.csv"},
        {"panel_parts-semicolon-raw.csv", "panel_parts-semicolon-raw.csv"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.File);
        const TSheetSource source = ReadSheetSource(Fixture(form.File), form.File, "");
        EXPECT_EQ(source.Where, form.Where);
        EXPECT_EQ(Describe(source), expected);
    }
}

TEST(SheetSource, FaultsNameTheSheetAndTheSpreadsheetRow) {
    const struct {
        const char* File;
        const char* Sheet;
        std::string Message;
    } cases[] = {
        // Saved "as shown", the grouped number would be another number to the program.
        {"panel_parts-comma.csv", "",
         "panel_parts-comma.csv:4: max '22,030' could be 22030 (with ',' grouping digits) or "
         "22,03 (with ',' the decimal mark): write 22030 or 22,03, which read one way only"},
        {"panel_parts-semicolon.csv", "",
         "panel_parts-semicolon.csv:4: max '22,030' could be 22030 (with ',' grouping digits) or "
         "22,03 (with ',' the decimal mark): write 22030 or 22,03, which read one way only"},
        {"panel_parts.xlsx", "Nope",
         "panel_parts.xlsx: the spreadsheet has no sheet 'Nope' (it has 'Knobs', 'Spare')"},
        {"panel_parts-comma.csv", "Knobs",
         "panel_parts-comma.csv: a CSV table has no sheets: name a sheet of an .ods or .xlsx file "
         "only"},
        {"cell_faults.ods", "Error",
         "cell_faults.ods:Error:3: cell B3 holds an error value, not a result"},
        {"cell_faults.xlsx", "Error",
         "cell_faults.xlsx:Error:3: cell B3 holds an error value, not a result"},
        {"cell_faults.ods", "Text",
         "cell_faults.ods:Text:3: min holds the text '22', not a number: enter it as a number (or "
         "clear the cell's text format)"},
        {"cell_faults.ods", "Date",
         "cell_faults.ods:Date:3: cell B3 holds a date or a time: a scale wants plain numbers "
         "(format the cell as a number)"},
        {"cell_faults.xlsx", "Date",
         "cell_faults.xlsx:Date:3: cell B3 holds a date or a time: a scale wants plain numbers "
         "(format the cell as a number)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.File) + ":" + c.Sheet);
        try {
            ReadSheetSource(Fixture(c.File), c.File, c.Sheet);
            ADD_FAILURE() << "read without a fault";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

TEST(SheetSource, ANamedSheetAndAFormulasStoredResult) {
    EXPECT_EQ(Describe(ReadSheetSource(Fixture("panel_parts.ods"), "p.ods", "Spare")),
              "2: caption=Other\n");
    for (const char* file : {"cell_faults.ods", "cell_faults.xlsx"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Describe(ReadSheetSource(Fixture(file), file, "Formula")),
                  "2: caption=Fine min=0.1\n3: caption=Formula min=0.3\n");
    }
}

TEST(SheetSource, ANumberCellIsTheShortestTextOfItsValue) {
    const struct {
        double Value;
        const char* Text;
    } cases[] = {{0.1, "0.1"},
                 {22030, "22030"},
                 {-12.5, "-12.5"},
                 {1e21, "1e+21"},
                 {0.1 + 0.2, "0.30000000000000004"},
                 {5e-324, "5e-324"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShortestNumberText(c.Value), c.Text);
    }
}

TEST(SheetSource, ASheetIsNamedAfterTheFileOnlyWhereNoSuchFileExists) {
    EXPECT_EQ(SplitSheetTableName("panel.ods:Knobs").Path, "panel.ods");
    EXPECT_EQ(SplitSheetTableName("panel.ods:Knobs").Sheet, "Knobs");
    EXPECT_EQ(SplitSheetTableName("panel.XLSX:Sheet 2").Sheet, "Sheet 2");
    EXPECT_EQ(SplitSheetTableName("knobs.csv:x").Path, "knobs.csv:x");
    EXPECT_EQ(SplitSheetTableName(std::string(KNOBSCALE_TABLES) + "/panel_parts.ods").Sheet, "");
}

} // namespace
