// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One XML part of a spreadsheet read token by token with Qt's QXmlStreamReader, fed a chunk of
// the archive at a time so that the part is never held whole. QXmlStreamReader resolves no
// external entity; a part with a document type declaration is refused outright, since no
// spreadsheet program writes one and only a hostile file would declare entities to expand.

#include <QXmlStreamReader>

#include <cstdint>
#include <optional>
#include <string>

#include "sheet/spreadsheet_zip.h"

// How deep elements may nest, and how long a run of bytes without a tag may be: a spreadsheet's
// parts nest a few levels and hold short texts, while the XML reader keeps every open element and
// a whole text in memory, twice the size of its bytes.
inline constexpr int kMaxXmlDepth = 256;
inline constexpr std::size_t kMaxXmlTextBytes = std::size_t{1} << 20;

class TSpreadsheetXml {
public:
    TSpreadsheetXml(TSpreadsheetZip& archive, const std::string& part);

    // The next token; throws "the file is damaged" where the part is not well-formed XML.
    QXmlStreamReader::TokenType Next();
    // Past the end of the element just started, whatever it holds.
    void Skip();

    // The element just started or ended: its namespace and local name.
    bool Is(QStringView nameSpace, QStringView name) const {
        return Reader_.name() == name && Reader_.namespaceUri() == nameSpace;
    }
    QStringView Name() const { return Reader_.name(); }
    // An attribute's value; a null view where the element has no such attribute.
    QStringView Attribute(QStringView nameSpace, QStringView name) const;
    QStringView Attribute(QStringView name) const { return Attribute({}, name); }
    bool HasAttribute(QStringView nameSpace, QStringView name) const {
        return !Attribute(nameSpace, name).isNull();
    }
    QStringView Text() const { return Reader_.text(); }
    const QXmlStreamReader& Reader() const { return Reader_; }
    TSpreadsheetZip& Archive() const { return Archive_; }
    [[noreturn]] void Damaged() const;

private:
    void Feed();

    TSpreadsheetZip& Archive_;
    std::string Part_;
    TSpreadsheetZip::TEntry Entry_;
    QXmlStreamReader Reader_;
    int Depth_ = 0;
    std::size_t TextRun_ = 0; // bytes since the last '<' fed
};

// A whole number attribute within 0..max, or nullopt.
std::optional<std::int64_t> SpreadsheetCount(QStringView text, std::int64_t max);
