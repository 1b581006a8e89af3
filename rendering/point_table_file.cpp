// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/point_table_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "errors/exceptions.h"
#include "rendering/plain_number.h"

namespace {

// Far beyond any table measured by hand or by a meter; a larger file is not such a table.
constexpr std::streamsize kMaxTableBytes = 1 << 20;
// Each mark searches the points: a bound keeps a scale's cost that of a picture.
constexpr std::size_t kMostPoints = 10000;

// The message reads like: taper 'pot.csv': why.
[[noreturn]] void Fail(const std::string& setting, const std::string& path,
                       const std::string& why) {
    throw Exception(setting + " '" + path + "': " + why);
}

// Cuts at the first separator only. "10;2.5" gives 10 and 2.5, while "10,20,30" leaves "20,30" as
// the second half, which is no number, so the line is no row.
std::optional<std::pair<long double, long double>> RowOf(const std::string& line) {
    const std::size_t cut = line.find_first_of(",;\t");
    if (cut == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<long double> a = ReadPlainNumber(line.substr(0, cut));
    const std::optional<long double> b = ReadPlainNumber(line.substr(cut + 1));
    if (!a || !b) {
        return std::nullopt;
    }
    return std::pair{*a, *b};
}

} // namespace

std::vector<std::pair<long double, long double>> ReadPointTableFile(const std::string& path,
                                                                    const std::string& setting) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Fail(setting, path, std::string("cannot read it: ") + std::strerror(errno));
    }
    // One byte beyond the limit is asked for, so a file of exactly 1048576 bytes passes and a
    // longer one shows itself by filling the extra byte instead of being cut short silently.
    std::string bytes(static_cast<std::size_t>(kMaxTableBytes) + 1, '\0');
    file.read(bytes.data(), kMaxTableBytes + 1);
    // A file shorter than the buffer sets the fail and end bits, which is the normal case; only
    // bad means a read error.
    if (file.bad()) {
        Fail(setting, path, std::string("cannot read it: ") + std::strerror(errno));
    }
    if (file.gcount() > kMaxTableBytes) {
        Fail(setting, path,
             "it is larger than " + std::to_string(kMaxTableBytes >> 20) +
                 " MiB, too large for a table of points");
    }
    // Drops the unused zero bytes, which would otherwise be read as part of the last line.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    std::vector<std::pair<long double, long double>> rows;
    std::istringstream lines(bytes);
    int number = 0;
    bool first = true;
    for (std::string line; std::getline(lines, line);) {
        // Skipped lines count too, so the number in a message is the line's place in the file.
        ++number;
        // The file is opened in binary, so the carriage return of a CRLF line end is still there.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The blank test comes first and keeps front from being called on an empty line.
        if (line.find_first_not_of(" \t") == std::string::npos || line.front() == '#') {
            continue;
        }
        const auto row = RowOf(line);
        if (!row) {
            // Blank lines and comments leave the flag set, so a header may follow them. After one
            // header or one row, any line that is not two numbers is an error.
            if (first) {
                first = false;
                continue; // a header naming the columns
            }
            Fail(setting, path,
                 "line " + std::to_string(number) + " is not two numbers: '" + line + "'");
        }
        first = false;
        rows.push_back(*row);
        if (rows.size() > kMostPoints) {
            Fail(setting, path,
                 "more than " + std::to_string(kMostPoints) +
                     " points, more than a table of "
                     "points measured on a part holds");
        }
    }
    // A file without rows gives an empty list, not an error; the callers check for too few points.
    return rows;
}
