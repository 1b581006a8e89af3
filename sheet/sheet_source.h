// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where a sheet's table comes from: a CSV file, or a spreadsheet (.ods, .xlsx) read as the
// spreadsheet holds it, numbers as numbers, so that no dialect or locale has to be guessed.
//
// Spreadsheets come from anyone, by e-mail or download, so their reader is written for hostile
// files: libzip unpacks the archive (it checks declared sizes against each other and every CRC)
// into chunks of a bounded size, and Qt's QXmlStreamReader reads the few XML parts needed (it
// resolves no external entity; a document type declaration is refused). Debian 12's liborcus
// 0.17, the reader before, crashed and read past its data on small damaged files, allocated what
// a header declared, read numbers in the user's locale and dropped merged cells, TRUE/FALSE and
// currency cells: it reads whole documents, and a table of scales needs a tiny part of one, the
// typed cell values of one sheet (spreadsheet_ods.h, spreadsheet_xlsx.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/named_table.h"
#include "sheet/sheet_table.h"
#include "sheet/spreadsheet_cells.h"

// "panel.ods:Knobs" names a sheet of a spreadsheet; a path that exists as given is a path,
// whatever it holds.
struct TSheetTableName {
    std::string Path;
    std::string Sheet; // empty: the first
};
TSheetTableName SplitSheetTableName(const std::string& given);

// The rows of the table in `bytes`, which the user named `fileName`. A spreadsheet is told by its
// content, not its name, so standard input can hold one too; its rows are numbered as the
// spreadsheet numbers them. A number cell gives the shortest text that reads back as its value
// (with the decimal mark the entries use), a formula cell its stored result; a date, an error
// value, or text in a number column is a fault naming sheet and row. Reading stops once maxRows
// rows are read.
TSheetSource ReadSheetSource(std::string_view bytes, const std::string& fileName,
                             const std::string& sheetName, std::size_t maxRows = SIZE_MAX);
