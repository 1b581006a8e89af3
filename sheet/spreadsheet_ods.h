// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// An OpenDocument spreadsheet (.ods): one table of content.xml, cell by cell as the file types
// it. Repeated rows and cells are counted, never walked one by one; covered cells of a merge keep
// their place; hidden and filtered rows are left out, as the user sees the sheet.

#include <string>

#include "sheet/named_table.h"
#include "sheet/spreadsheet_zip.h"

// Whether the archive is an OpenDocument spreadsheet rather than another OpenDocument file.
bool IsOdsArchive(TSpreadsheetZip& archive);

// The sheet named `sheetName` (the first where empty) as the table builder reads it.
TSheetSource ReadOdsSheet(TSpreadsheetZip& archive, const std::string& sheetName,
                          std::size_t maxRows);
