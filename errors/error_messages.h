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

// "'%s' is not a valid floating point value" with the entry's whole text in place of %s.
inline std::string InvalidFloat(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    return message;
}

} // namespace ErrorMessages
