// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/exceptions.h"

#include <utility>

// Keeps the message in the exception itself; both accessors hand out views of it, valid only while
// the exception lives.
Exception::Exception(std::string message) : message_(std::move(message)) {}

const std::string& Exception::Message() const noexcept {
    return message_;
}

const char* Exception::what() const noexcept {
    return message_.c_str();
}
