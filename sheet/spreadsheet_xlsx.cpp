// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheet/spreadsheet_xlsx.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "sheet/spreadsheet_cells.h"
#include "sheet/spreadsheet_xml.h"

namespace {

// How many texts and how much of them a workbook's shared strings may hold: far more than any
// table of scales, far less than would strain the memory.
constexpr std::size_t kMaxSharedStrings = std::size_t{1} << 20;
constexpr std::size_t kMaxSharedText = std::size_t{16} << 20;
// Excel's own limit on a workbook's cell formats.
constexpr std::size_t kMaxCellFormats = 65536;

std::string Utf8(QStringView text) {
    return text.toUtf8().toStdString();
}

// The relationship id of an element, in the transitional or the strict namespace.
QStringView RelationshipId(const TSpreadsheetXml& xml) {
    for (const QXmlStreamAttribute& attribute : xml.Reader().attributes()) {
        if (attribute.name() == u"id" && attribute.namespaceUri().endsWith(u"relationships")) {
            return attribute.value();
        }
    }
    return {};
}

// A part's name from a relationship's target: relative to the folder of the part the
// relationships belong to, or from the package's root where it starts with a slash.
std::string ResolvePart(const std::string& source, const std::string& target) {
    std::vector<std::string> segments;
    std::string path = target;
    if (!target.empty() && target.front() == '/') {
        path = target.substr(1);
    } else if (const std::size_t slash = source.rfind('/'); slash != std::string::npos) {
        path = source.substr(0, slash + 1) + target;
    }
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        end = end == std::string::npos ? path.size() : end;
        const std::string segment = path.substr(begin, end - begin);
        if (segment == "..") {
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        begin = end + 1;
    }
    std::string resolved;
    for (const std::string& segment : segments) {
        resolved += (resolved.empty() ? "" : "/") + segment;
    }
    return resolved;
}

// The relationships file of a part: "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
std::string RelationshipsOf(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    return folder + "_rels/" + part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

struct TRelationship {
    std::string Type; // the last word of the type: "officeDocument", "worksheet", ...
    std::string Part;
};

std::map<std::string, TRelationship> ReadRelationships(TSpreadsheetZip& archive,
                                                       const std::string& source) {
    std::map<std::string, TRelationship> relationships;
    const std::string file = RelationshipsOf(source);
    if (!archive.Has(file)) {
        return relationships;
    }
    TSpreadsheetXml xml(archive, file);
    for (QXmlStreamReader::TokenType token = xml.Next(); token != QXmlStreamReader::EndDocument;
         token = xml.Next()) {
        if (token != QXmlStreamReader::StartElement || xml.Name() != u"Relationship" ||
            xml.Attribute(u"TargetMode") == u"External") {
            continue;
        }
        const QStringView type = xml.Attribute(u"Type");
        const std::string id = Utf8(xml.Attribute(u"Id"));
        if (relationships.size() < 10000) {
            relationships[id] = {Utf8(type.mid(type.lastIndexOf(u'/') + 1)),
                                 ResolvePart(source, Utf8(xml.Attribute(u"Target")))};
        }
    }
    return relationships;
}

// Whether a number format shows a date or a time: a day, month, year, hour or second code
// outside quotes and brackets. Spreadsheets keep dates as numbers, which would make a scale of
// a day count.
bool IsDateFormat(QStringView format) {
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\\') {
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
        } else if (c == u'[') {
            ++bracket;
        } else if (c == u']') {
            bracket = std::max(0, bracket - 1);
        } else if (bracket == 0 && QStringView(u"dDmMyYhHsS").contains(c)) {
            return true;
        }
    }
    return false;
}

// The built-in number formats of the Office Open XML standard that show dates and times, which
// a file names by number only.
bool IsBuiltInDateFormat(std::int64_t identifier) {
    return (identifier >= 14 && identifier <= 22) || (identifier >= 45 && identifier <= 47);
}

// For each cell format of the workbook, by its index, whether it shows a date or a time.
std::vector<bool> ReadDateFormats(TSpreadsheetZip& archive, const std::string& part) {
    std::vector<bool> dates;
    if (part.empty() || !archive.Has(part)) {
        return dates;
    }
    TSpreadsheetXml xml(archive, part);
    std::map<std::int64_t, bool> custom;
    bool inCellFormats = false;
    for (QXmlStreamReader::TokenType token = xml.Next(); token != QXmlStreamReader::EndDocument;
         token = xml.Next()) {
        if (token == QXmlStreamReader::EndElement && xml.Name() == u"cellXfs") {
            inCellFormats = false;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.Name() == u"numFmt") {
            const auto id = SpreadsheetCount(xml.Attribute(u"numFmtId"), INT32_MAX);
            if (id && custom.size() < kMaxCellFormats) {
                custom[*id] = IsDateFormat(xml.Attribute(u"formatCode"));
            }
        } else if (xml.Name() == u"cellXfs") {
            inCellFormats = true;
        } else if (inCellFormats && xml.Name() == u"xf") {
            if (dates.size() >= kMaxCellFormats) {
                xml.Damaged();
            }
            const std::int64_t id =
                SpreadsheetCount(xml.Attribute(u"numFmtId"), INT32_MAX).value_or(0);
            const auto found = custom.find(id);
            dates.push_back(found != custom.end() ? found->second : IsBuiltInDateFormat(id));
            xml.Skip();
        }
    }
    return dates;
}

// The text of the element just started, to its end: all of it for a <v>, that of its <t>
// elements for a string item or a run, leaving out the phonetic reading of East Asian text.
// Kept to `maxBytes` and a little more: a cell that long is refused all the same.
void ReadStringItem(TSpreadsheetXml& xml, std::string& text, std::size_t maxBytes,
                    bool wholeText = false) {
    bool inText = wholeText;
    for (int depth = 1; depth > 0;) {
        switch (xml.Next()) {
        case QXmlStreamReader::StartElement:
            if (xml.Name() == u"rPh" || xml.Name() == u"phoneticPr" || wholeText) {
                xml.Skip();
            } else {
                inText = xml.Name() == u"t";
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            inText = wholeText;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (inText && text.size() <= maxBytes) {
                text += Utf8(xml.Text());
            }
            break;
        default:
            break;
        }
    }
}

// The workbook's shared strings, one text after the other, each cut a little past the longest a
// cell may hold: a cell that names a longer one is refused all the same.
class TSharedStrings {
public:
    void Read(TSpreadsheetZip& archive, const std::string& part) {
        if (part.empty() || !archive.Has(part)) {
            return;
        }
        TSpreadsheetXml xml(archive, part);
        for (QXmlStreamReader::TokenType token = xml.Next(); token != QXmlStreamReader::EndDocument;
             token = xml.Next()) {
            if (token != QXmlStreamReader::StartElement || xml.Name() != u"si") {
                continue;
            }
            if (Ends_.size() >= kMaxSharedStrings || Text_.size() > kMaxSharedText) {
                archive.Fail("the workbook holds more texts than a table of scales needs (" +
                             std::to_string(kMaxSharedStrings) + " or " +
                             std::to_string(kMaxSharedText >> 20) + " MiB at most)");
            }
            std::string text;
            ReadStringItem(xml, text, kMaxCellBytes);
            Text_ += text;
            Ends_.push_back(static_cast<std::uint32_t>(Text_.size()));
        }
    }

    std::size_t Size() const { return Ends_.size(); }
    std::string_view operator[](std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : Ends_[index - 1];
        return std::string_view(Text_).substr(begin, Ends_[index] - begin);
    }

    // Four bytes a character at most, and one more than a cell may hold.
    static constexpr std::size_t kMaxCellBytes = 4 * (kMaxSpreadsheetCellCharacters + 1);

private:
    std::string Text_;
    std::vector<std::uint32_t> Ends_;
};

struct TWorkbook {
    std::string Sheet; // the part of the sheet to read
    std::string Name;
    std::string SharedStrings, Styles;
    // The writer left its formulas to be worked out when the file is opened: their stored
    // results are placeholders.
    bool FullCalculation = false;
};

TWorkbook FindSheet(TSpreadsheetZip& archive, const std::string& sheetName) {
    std::string workbook;
    for (const auto& [id, relationship] : ReadRelationships(archive, "")) {
        if (relationship.Type == "officeDocument") {
            workbook = relationship.Part;
        }
    }
    if (workbook.empty() || !archive.Has(workbook)) {
        archive.Fail("the file is damaged: it has no workbook");
    }
    const std::map<std::string, TRelationship> relationships = ReadRelationships(archive, workbook);
    TWorkbook found;
    for (const auto& [id, relationship] : relationships) {
        if (relationship.Type == "sharedStrings") {
            found.SharedStrings = relationship.Part;
        } else if (relationship.Type == "styles") {
            found.Styles = relationship.Part;
        }
    }
    std::string names;
    bool any = false;
    TSpreadsheetXml xml(archive, workbook);
    for (QXmlStreamReader::TokenType token = xml.Next(); token != QXmlStreamReader::EndDocument;
         token = xml.Next()) {
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.Name() == u"calcPr") {
            const QStringView full = xml.Attribute(u"fullCalcOnLoad");
            found.FullCalculation = full == u"1" || full == u"true";
        } else if (xml.Name() == u"sheet") {
            any = true;
            const std::string name = Utf8(xml.Attribute(u"name"));
            if (found.Sheet.empty() && (sheetName.empty() || name == sheetName)) {
                const auto relationship = relationships.find(Utf8(RelationshipId(xml)));
                if (relationship == relationships.end() ||
                    !archive.Has(relationship->second.Part)) {
                    archive.Fail("the file is damaged: it lacks its sheet '" + name + "'");
                }
                found.Sheet = relationship->second.Part;
                found.Name = name;
            }
            if (names.size() < 400) {
                names += (names.empty() ? "'" : ", '") + name.substr(0, 100) + "'";
            }
        }
    }
    if (!any) {
        archive.Fail("the spreadsheet has no sheets");
    }
    if (found.Sheet.empty()) {
        archive.Fail("the spreadsheet has no sheet '" + sheetName + "' (it has " + names + ")");
    }
    return found;
}

// "B3" as a column from 0, or nullopt.
std::optional<std::int64_t> ColumnOf(QStringView reference) {
    std::int64_t column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i] >= u'A' && reference[i] <= u'Z' && i < 4; ++i) {
        column = column * 26 + (reference[i].unicode() - u'A' + 1);
    }
    if (i == 0 || column > kMaxSpreadsheetColumns) {
        return std::nullopt;
    }
    return column - 1;
}

class TSheetReader {
public:
    TSheetReader(TSpreadsheetZip& archive, const TWorkbook& workbook, std::size_t maxRows)
        : Archive_(archive), Workbook_(workbook),
          Builder_(archive.FileName() + ":" + workbook.Name, true, maxRows) {
        Dates_ = ReadDateFormats(archive, workbook.Styles);
        Strings_.Read(archive, workbook.SharedStrings);
    }

    TSheetSource Read() {
        TSpreadsheetXml xml(Archive_, Workbook_.Sheet);
        std::int64_t line = 0;
        for (QXmlStreamReader::TokenType token = xml.Next(); token != QXmlStreamReader::EndDocument;
             token = xml.Next()) {
            if (token != QXmlStreamReader::StartElement || xml.Name() != u"row") {
                continue;
            }
            const QStringView given = xml.Attribute(u"r");
            line = given.isNull() ? line + 1
                                  : SpreadsheetCount(given, kMaxSpreadsheetRows).value_or(0);
            if (line < 1 || line > kMaxSpreadsheetRows) {
                xml.Damaged();
            }
            const QStringView hidden = xml.Attribute(u"hidden");
            if (hidden == u"1" || hidden == u"true") {
                xml.Skip(); // a hidden or filtered row is not part of what the user sees
                continue;
            }
            if (!ReadRow(xml, line)) {
                break;
            }
        }
        return {Builder_.Where(), Builder_.Finish()};
    }

private:
    // The row just started, to its end; false once the builder wants no more.
    bool ReadRow(TSpreadsheetXml& xml, std::int64_t line) {
        std::vector<TSheetCell> cells;
        std::int64_t column = -1;
        for (int depth = 1; depth > 0;) {
            const QXmlStreamReader::TokenType token = xml.Next();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token != QXmlStreamReader::StartElement) {
            } else if (xml.Name() == u"c") {
                const QStringView reference = xml.Attribute(u"r");
                const std::optional<std::int64_t> at =
                    reference.isNull() ? column + 1 : ColumnOf(reference);
                if (!at || *at >= kMaxSpreadsheetColumns) {
                    xml.Damaged();
                }
                column = *at;
                TSheetCell cell;
                try {
                    cell = ReadCell(xml, SpreadsheetCellName(column, line));
                } catch (const ESpreadsheetFault&) {
                    throw;
                } catch (const EOutOfResources&) {
                    throw;
                } catch (const Exception& fault) {
                    FailSpreadsheet(Builder_.Where(), line, fault.Message());
                }
                if (!cell.Text.empty()) {
                    // Cells the file leaves out, merged or empty, keep their places.
                    if (cells.size() <= static_cast<std::size_t>(column)) {
                        cells.resize(static_cast<std::size_t>(column) + 1);
                    }
                    cells[static_cast<std::size_t>(column)] = std::move(cell);
                }
            } else {
                xml.Skip();
            }
        }
        return Builder_.Add(std::move(cells), static_cast<int>(line));
    }

    // The cell just started, read to its end; throws Exception(what is wrong) for a cell no
    // scale can use.
    TSheetCell ReadCell(TSpreadsheetXml& xml, const std::string& place) {
        const QString type = xml.Attribute(u"t").toString();
        const QStringView styleGiven = xml.Attribute(u"s");
        const std::int64_t style =
            styleGiven.isNull() ? 0 : SpreadsheetCount(styleGiven, INT32_MAX).value_or(-1);
        bool formula = false;
        bool hasValue = false;
        std::string value;
        std::string inlineText;
        for (int depth = 1; depth > 0;) {
            const QXmlStreamReader::TokenType token = xml.Next();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token != QXmlStreamReader::StartElement) {
            } else if (xml.Name() == u"v") {
                hasValue = true;
                ReadStringItem(xml, value, TSharedStrings::kMaxCellBytes, true);
            } else if (xml.Name() == u"is") {
                ReadStringItem(xml, inlineText, TSharedStrings::kMaxCellBytes);
            } else {
                formula = formula || xml.Name() == u"f";
                xml.Skip();
            }
        }
        if (formula && (!hasValue || Workbook_.FullCalculation)) {
            Archive_.Fail(kFormulasWithoutResults);
        }
        TSpreadsheetCellText text(place);
        if (type == u"e") {
            throw Exception(ErrorCellProblem(place));
        }
        if (type == u"d") {
            throw Exception(DateCellProblem(place));
        }
        if (type == u"s") {
            const auto index = SpreadsheetCount(QString::fromStdString(value), INT32_MAX);
            if (!hasValue || !index || static_cast<std::size_t>(*index) >= Strings_.Size()) {
                xml.Damaged();
            }
            text.Append(Strings_[static_cast<std::size_t>(*index)]);
            return {text.Text(), false};
        }
        if (type == u"inlineStr") {
            text.Append(inlineText);
            return {text.Text(), false};
        }
        if (type == u"str") {
            text.Append(value);
            return {text.Text(), false};
        }
        if (type == u"b") {
            if (hasValue && (value == "0" || value == "1")) {
                return {value == "1" ? "TRUE" : "FALSE", false};
            }
            xml.Damaged();
        }
        if (!type.isEmpty() && type != u"n") {
            xml.Damaged();
        }
        if (!hasValue) {
            return {}; // a formatted empty cell
        }
        // A format the workbook lacks shows no date.
        if (style >= 0 && static_cast<std::size_t>(style) < Dates_.size() &&
            Dates_[static_cast<std::size_t>(style)]) {
            throw Exception(DateCellProblem(place));
        }
        return StoredNumberCell(value, place);
    }

    TSpreadsheetZip& Archive_;
    const TWorkbook& Workbook_;
    TSheetTableBuilder Builder_;
    std::vector<bool> Dates_;
    TSharedStrings Strings_;
};

} // namespace

bool IsXlsxArchive(const TSpreadsheetZip& archive) {
    return archive.Has("[Content_Types].xml");
}

TSheetSource ReadXlsxSheet(TSpreadsheetZip& archive, const std::string& sheetName,
                           std::size_t maxRows) {
    const TWorkbook workbook = FindSheet(archive, sheetName);
    return TSheetReader(archive, workbook, maxRows).Read();
}
