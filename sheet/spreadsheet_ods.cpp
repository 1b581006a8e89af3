// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheet/spreadsheet_ods.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sheet/spreadsheet_cells.h"
#include "sheet/spreadsheet_xml.h"

namespace {

constexpr QStringView kOffice = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr QStringView kTable = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr QStringView kText = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr QStringView kManifest = u"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
// LibreOffice's own extension, which alone tells an error result from a text.
constexpr QStringView kCalcExtension =
    u"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

constexpr std::string_view kOdsType = "application/vnd.oasis.opendocument.spreadsheet";

// A repeat count as the file gives it: 1 where it gives none.
std::int64_t Repeats(TSpreadsheetXml& xml, QStringView name, std::int64_t max) {
    const QStringView given = xml.Attribute(kTable, name);
    if (given.isNull()) {
        return 1;
    }
    const std::optional<std::int64_t> count = SpreadsheetCount(given, max);
    if (!count || *count == 0) {
        xml.Damaged();
    }
    return *count;
}

// The text of the cell just started, to its end: paragraphs one a line, as the user sees them.
std::string CellText(TSpreadsheetXml& xml, const std::string& place) {
    TSpreadsheetCellText text(place);
    bool firstParagraph = true;
    for (int depth = 1; depth > 0;) {
        switch (xml.Next()) {
        case QXmlStreamReader::StartElement:
            if (xml.Is(kText, u"p") || xml.Is(kText, u"h")) {
                if (!firstParagraph) {
                    text.Append("\n");
                }
                firstParagraph = false;
                ++depth;
            } else if (xml.Is(kText, u"s")) {
                const QStringView given = xml.Attribute(kText, u"c");
                const std::int64_t spaces =
                    given.isNull() ? 1
                                   : SpreadsheetCount(given, kMaxSpreadsheetCellCharacters + 1)
                                         .value_or(kMaxSpreadsheetCellCharacters + 1);
                text.Append(std::string(static_cast<std::size_t>(spaces), ' '));
                ++depth;
            } else if (xml.Is(kText, u"tab")) {
                text.Append("\t");
                ++depth;
            } else if (xml.Is(kText, u"line-break")) {
                text.Append("\n");
                ++depth;
            } else if (depth > 1 && xml.Reader().namespaceUri() == kText) {
                ++depth; // spans, links and fields: their text is the paragraph's
            } else {
                xml.Skip(); // comments and drawings are not the cell's value
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth > 1) {
                text.Append(xml.Text().toUtf8().toStdString());
            }
            break;
        default:
            break;
        }
    }
    return text.Text();
}

// The cell just started, read to its end; throws Exception(what is wrong) for a cell no scale
// can use.
TSheetCell ReadCell(TSpreadsheetXml& xml, const std::string& place) {
    const QStringView type = xml.Attribute(kOffice, u"value-type");
    if (xml.Attribute(kCalcExtension, u"value-type") == u"error") {
        throw Exception(ErrorCellProblem(place));
    }
    if (type == u"float" || type == u"percentage" || type == u"currency") {
        // The value a cell shows as "12 %" or "€ 3.50" is its office:value, 0.12 or 3.5.
        const std::string value = xml.Attribute(kOffice, u"value").toUtf8().toStdString();
        xml.Skip();
        return StoredNumberCell(value, place);
    }
    if (type == u"date" || type == u"time") {
        throw Exception(DateCellProblem(place));
    }
    if (type == u"boolean") {
        const bool value = xml.Attribute(kOffice, u"boolean-value") == u"true";
        xml.Skip();
        return {value ? "TRUE" : "FALSE", false};
    }
    if (type == u"string" && xml.HasAttribute(kOffice, u"string-value")) {
        TSpreadsheetCellText text(place);
        text.Append(xml.Attribute(kOffice, u"string-value").toUtf8().toStdString());
        xml.Skip();
        return {text.Text(), false};
    }
    if (type.isEmpty() || type == u"string") {
        return {CellText(xml, place), false};
    }
    xml.Damaged();
}

// The row just started, to its end, handed to the builder once for each time it repeats; false
// once the builder wants no more.
bool ReadRow(TSpreadsheetXml& xml, TSheetTableBuilder& builder, std::int64_t& line) {
    const std::int64_t repeats = Repeats(xml, u"number-rows-repeated", kMaxSpreadsheetRows);
    const QStringView visibility = xml.Attribute(kTable, u"visibility");
    if (visibility == u"collapse" || visibility == u"filter") {
        // A hidden or filtered row is not part of what the user sees, nor of the table.
        xml.Skip();
        line += repeats;
        return true;
    }
    std::vector<TSheetCell> cells;
    std::int64_t column = 0;
    for (int depth = 1; depth > 0;) {
        const QXmlStreamReader::TokenType token = xml.Next();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token != QXmlStreamReader::StartElement) {
        } else if (xml.Is(kTable, u"table-cell") || xml.Is(kTable, u"covered-table-cell")) {
            // A covered cell, hidden by a merge, holds its own column all the same.
            const std::int64_t count =
                Repeats(xml, u"number-columns-repeated", kMaxSpreadsheetColumns);
            const std::string place = SpreadsheetCellName(column, line);
            if (xml.HasAttribute(kTable, u"formula") &&
                xml.Attribute(kOffice, u"value-type").isEmpty()) {
                xml.Archive().Fail(kFormulasWithoutResults);
            }
            TSheetCell cell;
            try {
                cell = ReadCell(xml, place);
            } catch (const ESpreadsheetFault&) {
                throw;
            } catch (const EOutOfResources&) {
                throw;
            } catch (const Exception& fault) {
                FailSpreadsheet(builder.Where(), line, fault.Message());
            }
            if (!cell.Text.empty()) {
                if (column + count > kMaxSpreadsheetColumns) {
                    xml.Damaged();
                }
                cells.resize(static_cast<std::size_t>(column));
                cells.insert(cells.end(), static_cast<std::size_t>(count), cell);
            }
            // Empty cells cost a count, however many the file repeats.
            column = std::min(column + count, kMaxSpreadsheetColumns + 1);
        } else {
            xml.Skip();
        }
    }
    if (cells.empty()) {
        line += repeats;
        return true;
    }
    for (std::int64_t k = 0; k < repeats && line <= kMaxSpreadsheetRows; ++k, ++line) {
        if (!builder.Add(cells, static_cast<int>(line))) {
            return false;
        }
    }
    return true;
}

TSheetSource ReadTable(TSpreadsheetXml& xml, const std::string& where, std::size_t maxRows) {
    TSheetTableBuilder builder(where, true, maxRows);
    std::int64_t line = 1;
    for (int depth = 1; depth > 0;) {
        const QXmlStreamReader::TokenType token = xml.Next();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token != QXmlStreamReader::StartElement) {
        } else if (xml.Is(kTable, u"table-row")) {
            if (!ReadRow(xml, builder, line)) {
                break; // as many rows as a sheet may have: the builder has seen enough
            }
        } else if (xml.Is(kTable, u"table-header-rows") || xml.Is(kTable, u"table-row-group") ||
                   xml.Is(kTable, u"table-rows")) {
            ++depth;
        } else {
            xml.Skip();
        }
    }
    return {where, builder.Finish()};
}

bool IsProtected(TSpreadsheetZip& archive) {
    if (!archive.Has("META-INF/manifest.xml")) {
        return false;
    }
    TSpreadsheetXml manifest(archive, "META-INF/manifest.xml");
    for (QXmlStreamReader::TokenType token = manifest.Next();
         token != QXmlStreamReader::EndDocument; token = manifest.Next()) {
        if (token == QXmlStreamReader::StartElement && manifest.Is(kManifest, u"encryption-data")) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsOdsArchive(TSpreadsheetZip& archive) {
    const std::string type = archive.ReadSmall("mimetype", 256);
    if (type.empty()) {
        return archive.Has("content.xml") && !archive.Has("[Content_Types].xml");
    }
    // A template (.ots) is a spreadsheet too.
    return type.substr(0, kOdsType.size()) == kOdsType;
}

TSheetSource ReadOdsSheet(TSpreadsheetZip& archive, const std::string& sheetName,
                          std::size_t maxRows) {
    if (IsProtected(archive)) {
        archive.Fail(kSpreadsheetProtected);
    }
    TSpreadsheetXml xml(archive, "content.xml");
    std::string names;
    for (QXmlStreamReader::TokenType token = xml.Next(); token != QXmlStreamReader::EndDocument;
         token = xml.Next()) {
        if (token != QXmlStreamReader::StartElement || !xml.Is(kTable, u"table")) {
            continue;
        }
        const std::string name = xml.Attribute(kTable, u"name").toUtf8().toStdString();
        if (sheetName.empty() || name == sheetName) {
            return ReadTable(xml, archive.FileName() + ":" + name, maxRows);
        }
        // The names go into a message: a few hundred characters of them are plenty.
        if (names.size() < 400) {
            names += (names.empty() ? "'" : ", '") + name.substr(0, 100) + "'";
        }
        xml.Skip();
    }
    if (names.empty()) {
        archive.Fail("the spreadsheet has no sheets");
    }
    archive.Fail("the spreadsheet has no sheet '" + sheetName + "' (it has " + names + ")");
}
