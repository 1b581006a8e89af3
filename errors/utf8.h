// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Reading UTF-8 one character at a time, the one way every text the user gives is read: a
// table's bytes, an entry quoted in a message, a message bound for a terminal.

#include <cstddef>
#include <string_view>

struct TUtf8Character {
    char32_t Code = 0;
    std::size_t Length = 0; // in bytes; 0 where no character starts
};

// The character whose UTF-8 sequence starts at text[at] (at < text.size()). A byte that starts
// no well-formed sequence has Length 0: a stray continuation byte, a sequence cut short, an
// overlong form, a value beyond U+10FFFF. A surrogate (U+D800 to U+DFFF) is read as the code it
// encodes, as some writers encode them like characters; well-formed UTF-8 holds none, so a
// caller that wants only characters checks IsSurrogate.
TUtf8Character Utf8CharacterAt(std::string_view text, std::size_t at);

constexpr bool IsSurrogate(char32_t code) {
    return code >= 0xD800 && code <= 0xDFFF;
}
