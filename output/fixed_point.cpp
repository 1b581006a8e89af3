// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/fixed_point.h"

#include <charconv>

std::string FixedPointText(double value, int decimals) {
    // Fixed notation of any double (at most 317 characters) fits. to_chars writes what printf's
    // "%.*f" writes in the C locale, several times faster, and a point in every locale: the
    // program runs in the user's locale, whose decimal mark may be a comma.
    char text[400];
    return TrimmedFixedPoint(std::string(
        text,
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr));
}

std::string TrimmedFixedPoint(std::string text) {
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text == "-0" ? "0" : text;
}
