// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheet/spreadsheet_xml.h"

#include <QByteArray>

// Turns one archive part into a stream of XML tokens. A caller pulls with Next() or Skip(); when
// the reader runs out of bytes, Next() calls Feed(), which unpacks up to 64 KiB more from Entry_,
// so the archive's size and time limits apply during parsing. Depth_ and TextRun_ bound what the
// reader must hold in memory. Malformed XML ends in Damaged(), which throws through the archive.
TSpreadsheetXml::TSpreadsheetXml(TSpreadsheetZip& archive, const std::string& part)
    : Archive_(archive), Part_(part), Entry_(archive, part) {
    // No entity is declared where no DTD is read; this bounds what Qt would expand anyway.
    Reader_.setEntityExpansionLimit(0);
}

QXmlStreamReader::TokenType TSpreadsheetXml::Next() {
    for (;;) {
        const QXmlStreamReader::TokenType token = Reader_.readNext();
        // Running dry counts as an error too, so it is tested before hasError(). Qt lets this one
        // be mended: after addData() the next readNext() resumes where it stopped.
        if (Reader_.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            Feed();
            continue;
        }
        if (Reader_.hasError() || token == QXmlStreamReader::DTD ||
            token == QXmlStreamReader::EntityReference) {
            Damaged();
        }
        if (token == QXmlStreamReader::StartElement && ++Depth_ > kMaxXmlDepth) {
            Archive_.Fail("the spreadsheet nests its XML more than " +
                          std::to_string(kMaxXmlDepth) + " levels deep, which no table needs");
        }
        if (token == QXmlStreamReader::EndElement) {
            --Depth_;
        }
        if (token == QXmlStreamReader::EndDocument) {
            // The rest of the part is read so that its CRC is checked.
            char rest[4096];
            while (Entry_.Read(rest, sizeof rest) != 0) {
            }
        }
        return token;
    }
}

QStringView TSpreadsheetXml::Attribute(QStringView nameSpace, QStringView name) const {
    for (const QXmlStreamAttribute& attribute : Reader_.attributes()) {
        if (attribute.name() == name && attribute.namespaceUri() == nameSpace) {
            return attribute.value();
        }
    }
    return {};
}

void TSpreadsheetXml::Feed() {
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    const std::size_t got = Entry_.Read(chunk.data(), static_cast<std::size_t>(chunk.size()));
    // The reader still wants bytes but the part has ended, so the XML is cut short. This throw is
    // also what ends the retry loop in Next().
    if (got == 0) {
        Damaged();
    }
    chunk.truncate(static_cast<qsizetype>(got));
    // The reader would hold a run without tags whole, however long: a text or an attribute
    // longer than any table holds is refused before it is fed.
    const qsizetype first = chunk.indexOf('<');
    const qsizetype last = chunk.lastIndexOf('<');
    const std::size_t before = first < 0 ? got : static_cast<std::size_t>(first);
    // Sixteen full chunks without a '<' make 1048576 bytes and still pass; one byte more is
    // refused. A run between two '<' of the same chunk is below 64 KiB and needs no check.
    if (TextRun_ + before > kMaxXmlTextBytes) {
        Archive_.Fail("the spreadsheet holds a text of more than " +
                      std::to_string(kMaxXmlTextBytes >> 20) +
                      " MiB, far more than a table of scales needs");
    }
    TextRun_ = first < 0 ? TextRun_ + got : got - static_cast<std::size_t>(last) - 1;
    Reader_.addData(chunk);
}

void TSpreadsheetXml::Skip() {
    // The caller has already taken the start tag, so one element is open on entry.
    for (int depth = 1; depth > 0;) {
        switch (Next()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::EndDocument:
            Damaged();
        default:
            break;
        }
    }
}

void TSpreadsheetXml::Damaged() const {
    Archive_.Fail("the file is damaged: its part '" + Part_ + "' is no well-formed XML");
}

std::optional<std::int64_t> SpreadsheetCount(QStringView text, std::int64_t max) {
    // Twelve digits reach at most 999999999999, so the sum below cannot overflow. Signs and spaces
    // are refused, while leading zeros pass: "007" gives 7.
    if (text.isEmpty() || text.size() > 12) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > max) {
        return std::nullopt;
    }
    return value;
}
