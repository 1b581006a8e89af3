// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/error_text.h"

#include "errors/utf8.h"

// Turns a failure's message into the text shown: ends it with a full stop, puts its place in
// front, cuts out its middle or escapes it. The functions share no state and none calls another,
// so the caller chooses the order; escaping makes four bytes of one and can lengthen a text
// already shortened.
std::string MessageWithFullStop(const std::string& message) {
    // Without the cast, a signed char would make bytes from 0x80 up negative, and a message ending
    // in a non-ASCII letter would get no full stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

std::string LocatedMessage(const std::string& where, long long line, const std::string& what) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about ":" + a string when it
    // optimises.
    std::string message = where;
    if (line > 0) {
        message.append(":").append(std::to_string(line));
    }
    return message.append(": ").append(what);
}

std::string ShortenedInTheMiddle(const std::string& text, std::size_t longest) {
    if (text.size() <= longest) {
        return text;
    }
    static const std::string kEllipsis = "\u2026";
    const std::size_t kept = longest > kEllipsis.size() ? longest - kEllipsis.size() : 0;
    // With longest at 143 the ellipsis takes 3 bytes and kept is 140: 60 for the head, 80 for the
    // tail.
    std::size_t head = kept * 3 / 7; // the window's box keeps 60 characters before, 80 after
    std::size_t tail = text.size() - (kept - head);
    auto continuation = [&text](std::size_t at) {
        return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    // Both cuts move outwards off continuation bytes, so a split character is dropped whole and
    // the result only gets shorter.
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
    auto escape = [&out, &text](std::size_t from, std::size_t count) {
        static const char kHex[] = "0123456789ABCDEF";
        for (std::size_t k = from; k < from + count; ++k) {
            const auto byte = static_cast<unsigned char>(text[k]);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const TUtf8Character c = Utf8CharacterAt(text, i);
        if (c.Length == 0) {
            escape(i, 1);
            ++i;
            continue;
        }
        // C0, DEL and the C1 controls (U+0080 to U+009F), which some terminals obey.
        const bool control = c.Code < 0x20 || (c.Code >= 0x7F && c.Code < 0xA0);
        // Every byte of the character is escaped: U+0085 becomes \xC2\x85, a line feed \x0A.
        if (control || IsSurrogate(c.Code)) {
            escape(i, c.Length);
        } else {
            out.append(text, i, c.Length);
        }
        i += c.Length;
    }
    return out;
}
