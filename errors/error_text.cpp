// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/error_text.h"

std::string MessageWithFullStop(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

std::string ShortenedInTheMiddle(const std::string& text, std::size_t longest) {
    if (text.size() <= longest) {
        return text;
    }
    static const std::string kEllipsis = "\u2026";
    const std::size_t kept = longest > kEllipsis.size() ? longest - kEllipsis.size() : 0;
    std::size_t head = kept * 3 / 7; // the window's box keeps 60 characters before, 80 after
    std::size_t tail = text.size() - (kept - head);
    auto continuation = [&text](std::size_t at) {
        return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    while (head > 0 && continuation(head)) {
        --head;
    }
    while (continuation(tail)) {
        ++tail;
    }
    return text.substr(0, head) + kEllipsis + text.substr(tail);
}

std::string EscapedForTerminal(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char byte) {
        static const char kHex[] = "0123456789ABCDEF";
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    };
    auto continuation = [&text](std::size_t at) {
        return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F) {
                escape(lead);
            } else {
                out += static_cast<char>(lead);
            }
            ++i;
            continue;
        }
        // The length of a well-formed UTF-8 sequence starting here and the range its second byte
        // must lie in (which rules out overlong forms, surrogates and values beyond U+10FFFF).
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        bool wellFormed = length > 0 && i + 1 < text.size() &&
                          static_cast<unsigned char>(text[i + 1]) >= low &&
                          static_cast<unsigned char>(text[i + 1]) <= high;
        for (std::size_t k = 2; wellFormed && k < length; ++k) {
            wellFormed = continuation(i + k);
        }
        // U+0080 to U+009F are the C1 controls, which some terminals obey.
        const bool c1 =
            wellFormed && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (!wellFormed || c1) {
            const std::size_t bytes = wellFormed ? length : 1;
            for (std::size_t k = 0; k < bytes; ++k) {
                escape(static_cast<unsigned char>(text[i + k]));
            }
            i += bytes;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}
