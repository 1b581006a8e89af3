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
