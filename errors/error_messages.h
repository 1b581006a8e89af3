// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

// The texts of every failure the user can see, kept in one table so that the window, the
// export program and the tests all speak with one voice.
namespace ErrorMessages {

inline constexpr std::string_view kOverflow = "Floating point overflow";
inline constexpr std::string_view kZeroDivide = "Floating point division by zero";
inline constexpr std::string_view kInvalidOp = "Invalid floating point operation";
inline constexpr std::string_view kCannotOpenClipboard = "Cannot open clipboard";

// Whether UTF-8 `text` holds a right-to-left letter or a direction mark or override: such a text,
// quoted in a sentence, would turn the sentence's own words around it.
bool ChangesDirection(std::string_view text);

// "'%s' is not a valid floating point value" with the entry's whole text in place of %s. A text
// that changes direction (see above) is set between U+2068 FIRST STRONG ISOLATE and U+2069 POP
// DIRECTIONAL ISOLATE, so it keeps its own direction and the sentence reads on after it.
inline std::string InvalidFloat(std::string_view text) {
    const bool isolate = ChangesDirection(text);
    std::string message;
    message.reserve(text.size() + 46);
    message += '\'';
    if (isolate) {
        message += "\u2068";
    }
    message += text;
    if (isolate) {
        message += "\u2069";
    }
    message += "' is not a valid floating point value";
    return message;
}

} // namespace ErrorMessages
