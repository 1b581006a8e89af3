// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheet/sheet_source.h"

#include <sys/stat.h>

#include "errors/error_text.h"
#include "errors/exceptions.h"
#include "output/export_lengths.h"
#include "sheet/spreadsheet_ods.h"
#include "sheet/spreadsheet_xlsx.h"
#include "sheet/spreadsheet_zip.h"

namespace {

// Splits a table argument into a path and a sheet name, and picks the reader for a table's bytes
// by their signature. ZIP bytes are opened as an archive, whose content then decides between the
// ODS and XLSX readers. OLE bytes are refused, and whatever is left is read as CSV. The file name
// plays no part in that choice.
bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// A workbook protected by a password is no ZIP archive but an OLE compound file holding the
// encrypted package beside its EncryptionInfo stream; an old .xls is such a file without one.
bool IsEncryptedWorkbook(std::string_view bytes) {
    // The name is stored as UTF-16LE, so the view needs an explicit length: a plain C string would
    // end at the first zero byte. Subtracting 1 drops only the literal's implicit terminator.
    static constexpr char kStreamName[] = "E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0";
    return bytes.find(std::string_view(kStreamName, sizeof kStreamName - 1)) !=
           std::string_view::npos;
}

} // namespace

TSheetTableName SplitSheetTableName(const std::string& given) {
    struct stat status {};
    const std::size_t colon = given.rfind(':');
    if (colon == std::string::npos || stat(given.c_str(), &status) == 0) {
        return {given, {}};
    }
    // The last colon splits, so earlier ones stay in the path: "a:b.ODS:Knobs" gives path
    // "a:b.ODS", extension ".ods" and sheet "Knobs".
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
    // The second signature is the end record with which an archive without entries begins.
    if (StartsWith(bytes, "PK\x03\x04") || StartsWith(bytes, "PK\x05\x06")) {
        TSpreadsheetZip archive(bytes, fileName);
        if (IsOdsArchive(archive)) {
            return ReadOdsSheet(archive, sheetName, maxRows);
        }
        if (IsXlsxArchive(archive)) {
            return ReadXlsxSheet(archive, sheetName, maxRows);
        }
        archive.Fail("the file is a ZIP archive but neither an OpenDocument spreadsheet (.ods) "
                     "nor an Excel workbook (.xlsx)");
    }
    if (StartsWith(bytes, "\xD0\xCF\x11\xE0")) {
        if (IsEncryptedWorkbook(bytes)) {
            throw Exception(LocatedMessage(fileName, 0, kSpreadsheetProtected));
        }
        throw Exception(LocatedMessage(
            fileName, 0,
            "the file is an old Excel workbook (.xls): save it as .xlsx, .ods or CSV"));
    }
    // Only CSV input gets here, so a sheet name would otherwise be silently ignored.
    if (!sheetName.empty()) {
        throw Exception(LocatedMessage(
            fileName, 0, "a CSV table has no sheets: name a sheet of an .ods or .xlsx file only"));
    }
    return {fileName, ReadSheetTable(bytes, fileName, maxRows)};
}
