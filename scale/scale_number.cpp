// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scale/scale_number.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "errors/error_messages.h"
#include "errors/exceptions.h"
#include "extended_arithmetic.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The parts of an accepted entry text, still as digits.
struct DecimalText {
    bool Negative = false;
    std::string_view IntegerDigits;
    std::string_view FractionDigits;
    bool ExponentNegative = false;
    int Exponent = 0;
};

// Reads the entry grammar: spaces, sign, digits, separator and digits, exponent, spaces, end.
// Returns false for any text that does not read that way.
bool ReadDecimalText(std::string_view text, std::string_view separator, DecimalText& out) {
    std::size_t pos = 0;
    const std::size_t n = text.size();
    auto takeDigits = [&]() {
        const std::size_t from = pos;
        while (pos < n && IsDigit(text[pos])) {
            ++pos;
        }
        return text.substr(from, pos - from);
    };

    while (pos < n && text[pos] == ' ') {
        ++pos;
    }
    if (pos < n && (text[pos] == '+' || text[pos] == '-')) {
        out.Negative = text[pos] == '-';
        ++pos;
    }
    out.IntegerDigits = takeDigits();
    bool hasSeparator = false;
    if (!separator.empty() && text.substr(pos, separator.size()) == separator) {
        hasSeparator = true;
        pos += separator.size();
        out.FractionDigits = takeDigits();
    }
    if (out.IntegerDigits.empty() && out.FractionDigits.empty() && !hasSeparator) {
        return false;
    }
    if (pos < n && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        if (pos < n && (text[pos] == '+' || text[pos] == '-')) {
            out.ExponentNegative = text[pos] == '-';
            ++pos;
        }
        // Digits are taken only while the exponent read so far is below 500; one left over
        // falls through to the end check below and rejects the text.
        while (pos < n && IsDigit(text[pos]) && out.Exponent < 500) {
            out.Exponent = out.Exponent * 10 + (text[pos] - '0');
            ++pos;
        }
    }
    while (pos < n && text[pos] == ' ') {
        ++pos;
    }
    return pos == n;
}

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The value of the digits in extended precision, correctly rounded; false when it lies beyond
// the extended range.
bool DecimalValue(const DecimalText& d, long double& value) {
    std::string canonical;
    canonical.reserve(d.IntegerDigits.size() + d.FractionDigits.size() + 16);
    if (d.Negative) {
        canonical += '-';
    }
    canonical += d.IntegerDigits.empty() ? std::string_view("0") : d.IntegerDigits;
    canonical += '.';
    canonical += d.FractionDigits;
    canonical += d.ExponentNegative ? "e-" : "e+";
    canonical += std::to_string(d.Exponent);

    char* end = nullptr;
    value = strtold_l(canonical.c_str(), &end, CLocale());
    return !std::isinf(value);
}

} // namespace

float ConvertScaleNumber(const std::string& text, const std::string& decimalSeparator) {
    const std::string_view separator =
        decimalSeparator.empty() ? std::string_view(".") : std::string_view(decimalSeparator);
    DecimalText decimal;
    long double value = 0;
    if (!ReadDecimalText(text, separator, decimal) || !DecimalValue(decimal, value)) {
        throw EConvertError(ErrorMessages::InvalidFloat(text));
    }
    return ExtendedArithmetic::RoundToSingle(value);
}

std::string LocaleDecimalSeparator() {
    const std::lconv* conventions = std::localeconv();
    if (conventions == nullptr || conventions->decimal_point == nullptr ||
        conventions->decimal_point[0] == '\0') {
        return ".";
    }
    return conventions->decimal_point;
}

float ConvertScaleNumber(const std::string& text) {
    return ConvertScaleNumber(text, LocaleDecimalSeparator());
}
