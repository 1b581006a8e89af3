// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/error_messages.h"

#include <cstddef>

#include "errors/utf8.h"

namespace {

bool IsRightToLeftOrDirectional(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) ||   // Hebrew, Arabic, Syriac, Thaana, N'Ko and more
           (c >= 0xFB1D && c <= 0xFDFF) ||   // Hebrew and Arabic presentation forms
           (c >= 0xFE70 && c <= 0xFEFF) ||   // Arabic presentation forms B
           (c >= 0x10800 && c <= 0x10FFF) || // right-to-left scripts beyond the first plane
           (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x061C || // ARABIC LETTER MARK
           c == 0x200E || c == 0x200F ||                    // LEFT-TO-RIGHT and RIGHT-TO-LEFT MARK
           (c >= 0x202A && c <= 0x202E) ||                  // embeddings and overrides
           (c >= 0x2066 && c <= 0x2069);                    // isolates
}

} // namespace

namespace ErrorMessages {

bool ChangesDirection(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const TUtf8Character c = Utf8CharacterAt(text, i);
        if (c.Length == 0) {
            ++i; // a byte that starts no character cannot be one of those looked for
            continue;
        }
        if (IsRightToLeftOrDirectional(c.Code)) {
            return true;
        }
        i += c.Length;
    }
    return false;
}

} // namespace ErrorMessages
