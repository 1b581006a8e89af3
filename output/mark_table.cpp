// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/mark_table.h"

#include <charconv>
#include <cmath>

namespace {

// to_chars writes what printf would in the C locale, with a point in every locale: the program
// runs in the user's, whose decimal mark may be the comma that separates the table's fields.
std::string AngleText(long double angle) {
    char text[64];
    const std::string shown(
        text, std::to_chars(text, text + sizeof text, angle, std::chars_format::fixed, 3).ptr);
    // A mark a hair counter-clockwise of straight up stands at 0.000 like one a hair clockwise.
    return shown == "-0.000" ? "0.000" : shown;
}

// Twelve significant digits: the value the mark was placed for, without the last bits of its
// arithmetic ("1.1", not "1.1000000000000000000").
std::string ReadingText(long double reading) {
    if (!std::isfinite(reading)) {
        return {};
    }
    char text[64];
    return std::string(
        text, std::to_chars(text, text + sizeof text, reading, std::chars_format::general, 12).ptr);
}

std::string Field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

const char* KindText(TMarkKind kind) {
    switch (kind) {
    case TMarkKind::Major:
        return "major";
    case TMarkKind::Minor:
        return "minor";
    case TMarkKind::Stop:
        return "stop";
    }
    return "";
}

} // namespace

std::string MarkTableCsv(const std::vector<TScaleMark>& marks) {
    std::string table = std::string(kMarkTableHeader) + "\n";
    for (const TScaleMark& mark : marks) {
        table += AngleText(mark.Angle) + "," + ReadingText(mark.Reading) + "," + Field(mark.Label) +
                 "," + KindText(mark.Kind) + "\n";
    }
    return table;
}
