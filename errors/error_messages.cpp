// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/error_messages.h"

#include <cstddef>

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
    // UTF-8 read leniently: a byte that starts no well-formed sequence is skipped, as it cannot
    // be one of the characters looked for.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 0;
        if (length <= 1 || i + length > text.size()) {
            ++i;
            continue;
        }
        char32_t c = lead & (0x7F >> length);
        bool wellFormed = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            wellFormed = wellFormed && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!wellFormed) {
            ++i;
            continue;
        }
        if (IsRightToLeftOrDirectional(c)) {
            return true;
        }
        i += length;
    }
    return false;
}

} // namespace ErrorMessages
