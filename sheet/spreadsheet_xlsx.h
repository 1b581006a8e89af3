// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// An Office Open XML workbook (.xlsx): one worksheet, found through the package's relationships
// as every writer may name its parts, its cells typed as the file types them, texts from the
// shared strings or inline. Hidden and filtered rows are left out, as the user sees the sheet.

#include <string>

#include "sheet/named_table.h"
#include "sheet/spreadsheet_zip.h"

// Whether the archive is an Office Open XML package.
bool IsXlsxArchive(const TSpreadsheetZip& archive);

// The sheet named `sheetName` (the first where empty) as the table builder reads it.
TSheetSource ReadXlsxSheet(TSpreadsheetZip& archive, const std::string& sheetName,
                           std::size_t maxRows);
