// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A parts table as a spreadsheet program saved it: an .ods, an .xlsx and their CSV exports, made
// once by LibreOffice, with a blank row, a number shown with digit grouping, an empty column
// without a heading and a caption holding a comma and quotes.

#include <clocale>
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

// The tables as the programs people use write them (tables/make-fixtures), each read as the same
// values typed into a clean CSV file are: the same rows, line for line.
TEST(SheetSource, EachWritersSpreadsheetGivesTheRowsOfItsCsv) {
    const std::string panel = Fixture("panel_parts-comma-raw.csv");
    const std::string base = "caption,angle,min,max,nominal\n";
    const struct {
        const char* File;
        const char* Sheet;
        std::string Csv;
    } cases[] = {
        // Inline strings (openpyxl), shared strings (XlsxWriter, SheetJS's bookSST with "Hz"
        // following itself), inline strings alone (XlsxWriter's constant memory) and formula-less
        // text cells (SheetJS's default).
        {"openpyxl_panel.xlsx", "", panel},
        {"xlsxwriter_panel.xlsx", "", panel},
        {"inline_strings.xlsx", "", panel},
        {"sheetjs_panel.xlsx", "", panel},
        {"sheetjs_shared.xlsx", "Knobs", panel},
        {"locale_fractions.ods", "", base + "Volume,270.5,0.5,300.25,12.5\n"},
        // "3,50 €" and "1250 %" are 3.5 and 12.5.
        {"currency_percent.ods", "", "caption,min,max,nominal\nMoney,3.5,12.5,5\n"},
        {"currency_percent.xlsx", "", "caption,min,max,nominal\nMoney,3.5,12.5,5\n"},
        // A caption merged across the angle's column leaves the angle empty; one merged down
        // leaves the caption below it empty.
        {"merged_cells.ods", "", base + "Wide,,10,50000,1000\nTall,270,1,100,50\n,270,1,100,50\n"},
        {"merged_cells.xlsx", "", base + "Wide,,10,50000,1000\nTall,270,1,100,50\n,270,1,100,50\n"},
        // Hidden and filtered rows are left out; the rows keep their numbers.
        {"hidden_rows.ods", "", base + "Shown,300,0,10,5\n\n\nAlso shown,270,1,100,50\n"},
        {"hidden_rows.xlsx", "", base + "Shown,300,0,10,5\n\nAlso shown,270,1,100,50\n"},
        // A caption of two lines is two lines, as the CSV's quoted one: the scale refuses it.
        {"date_time_lines.ods", "Lines", "caption,min\n\"Two\nlines\",1\n"},
        {"date_time_lines.xlsx", "Lines", "caption,min\n\"Two\nlines\",1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.File) + ":" + c.Sheet);
        try {
            EXPECT_EQ(Describe(ReadSheetSource(Fixture(c.File), c.File, c.Sheet)),
                      Describe(ReadSheetSource(c.Csv, "clean.csv", "")));
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message();
        }
    }
}

// In a locale whose decimal mark is a comma, a spreadsheet's numbers are still the numbers it
// stores, handed on with the mark that locale's entries read.
TEST(SheetSource, ASpreadsheetsNumbersAreTheSameInEveryLocale) {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no de_DE.UTF-8 locale here (ctest gives the tests' own through LOCPATH)";
    }
    const std::string rows =
        Describe(ReadSheetSource(Fixture("locale_fractions.ods"), "l.ods", ""));
    const std::string csv = Describe(ReadSheetSource(
        "caption;angle;min;max;nominal\nVolume;270,5;0,5;300,25;12,5\n", "clean.csv", ""));
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(rows, "2: caption=Volume angle=270,5 min=0,5 max=300,25 nominal=12,5\n");
    EXPECT_EQ(rows, csv);
}

// Files that cannot give a right table are refused, each for what is wrong with it, in the
// program's words: damaged, protected, too large, or holding values no scale can use.
TEST(SheetSource, AFileThatCannotGiveARightTableIsRefusedForWhatIsWrong) {
    const std::string date = " holds a date or a time: a scale wants plain numbers (format the "
                             "cell as a number)";
    const std::string formulas =
        ": the file holds formulas without results: open it and save it again";
    const std::string damaged = ": the file is damaged";
    const struct {
        const char* File;
        const char* Sheet;
        std::string Message;
    } cases[] = {
        {"date_time_lines.ods", "Date", "date_time_lines.ods:Date:2: cell B2" + date},
        {"date_time_lines.xlsx", "Date", "date_time_lines.xlsx:Date:2: cell B2" + date},
        {"date_time_lines.ods", "Time", "date_time_lines.ods:Time:2: cell B2" + date},
        {"date_time_lines.xlsx", "Time", "date_time_lines.xlsx:Time:2: cell B2" + date},
        // XlsxWriter stores 0 for a formula and has the spreadsheet program work it out;
        // openpyxl stores no result at all.
        {"formula_placeholder.xlsx", "", "formula_placeholder.xlsx" + formulas},
        {"formula_no_result.xlsx", "", "formula_no_result.xlsx" + formulas},
        {"protected.ods", "",
         "protected.ods: the file is protected by a password: save a copy without one"},
        // "300" made "700" by one bit in an entry stored unpacked.
        {"crc_flipped.xlsx", "",
         "crc_flipped.xlsx" + damaged + ": a part of it fails its checksum"},
        {"truncated.ods", "",
         "truncated.ods" + damaged + ": it is cut short, or its index is missing"},
        {"compression_deflate64.xlsx", "",
         "compression_deflate64.xlsx: the file is packed with a compression method that cannot be "
         "read here: save it again from the spreadsheet program"},
        {"zip_bomb.xlsx", "",
         "zip_bomb.xlsx: the spreadsheet unpacks to more than 64 MiB, far more than a table of "
         "scales needs"},
        {"long_caption.xlsx", "",
         "long_caption.xlsx:Knobs:2: cell A2 holds more than 400 characters, more than any column "
         "of a table of scales takes"},
        {"deep_nesting.xlsx", "",
         "deep_nesting.xlsx: the spreadsheet nests its XML more than 256 levels deep, which no "
         "table needs"},
        {"long_text.xlsx", "",
         "long_text.xlsx: the spreadsheet holds a text of more than 1 MiB, far more than a table "
         "of scales needs"},
        {"number_overflow.xlsx", "",
         "number_overflow.xlsx:Knobs:2: cell B2 is a number cell, but '1e999' is no number a "
         "scale can use"},
        {"number_text.ods", "",
         "number_text.ods:Knobs:2: cell C2 is a number cell, but '0,5' is no number a scale can "
         "use"},
        // Past a million empty rows and 16383 empty cells, counted rather than walked.
        {"far_corner.ods", "",
         "far_corner.ods:Knobs:1048576: column 16384 has no heading, but holds 'far': name it in "
         "the header ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.File) + ":" + c.Sheet);
        try {
            ReadSheetSource(Fixture(c.File), c.File, c.Sheet);
            ADD_FAILURE() << "read without a fault";
        } catch (const Exception& e) {
            // The column list that ends one message is the table's, not the reader's.
            EXPECT_EQ(e.Message().substr(0, c.Message.size()), c.Message);
            EXPECT_LE(e.Message().size(), c.Message.size() + 220);
        }
    }
}

// A workbook protected by a password is an OLE compound file with an EncryptionInfo stream; one
// without it is an old .xls.
TEST(SheetSource, AnEncryptedWorkbookIsToldFromAnOldOne) {
    const std::string ole = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0');
    const std::string stream("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
    const struct {
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {ole + stream, "p.xlsx: the file is protected by a password: save a copy without one"},
        {ole, "p.xlsx: the file is an old Excel workbook (.xls): save it as .xlsx, .ods or CSV"},
    };
    for (const auto& c : cases) {
        try {
            ReadSheetSource(c.Bytes, "p.xlsx", "");
            ADD_FAILURE() << "read without a fault";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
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
