// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/plain_number.h"

#include <charconv>
#include <cmath>
#include <string>

// Reads one typed number strictly: the trimmed text loses a trailing prefix letter and a leading
// plus, and what is left must be a number from end to end. A prefixed number is then parsed a
// second time with the prefix as a decimal exponent, "4.7k" as "4.7e3". Failure is an empty
// optional, so callers word the message.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

namespace {

struct TPrefix {
    std::string_view Letter;
    int Exponent;
};
// Case matters: m is -3 and M is 6. The micro sign takes two bytes in UTF-8, which is why a letter
// is a string and not a char.
constexpr TPrefix kPrefixes[] = {{"p", -12}, {"n", -9}, {"u", -6}, {"\xC2\xB5", -6},
                                 {"m", -3},  {"k", 3},  {"M", 6},  {"G", 9}};

} // namespace

std::optional<long double> ReadPlainNumber(std::string_view text) {
    text = Trimmed(text);
    int exponent = 0;
    for (const TPrefix& prefix : kPrefixes) {
        // The text must be longer than the prefix, so a lone "k" stays whole and fails as a
        // number.
        if (text.size() > prefix.Letter.size() && text.ends_with(prefix.Letter)) {
            exponent = prefix.Exponent;
            text.remove_suffix(prefix.Letter.size());
            break;
        }
    }
    // std::from_chars accepts a minus sign but no plus.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", which the finite test turns away; the end test
    // refuses trailing text such as "5x".
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    if (exponent != 0) {
        // Through the decimal text, so 4.7k is the long double nearest 4700.
        std::string scaled(text);
        scaled += "e" + std::to_string(exponent);
        long double exact = 0;
        std::from_chars(scaled.data(), scaled.data() + scaled.size(), exact);
        if (std::isfinite(exact)) {
            return exact;
        }
        return std::nullopt;
    }
    return value;
}
