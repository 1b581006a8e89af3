// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <exception>
#include <string>

// The program's failures: each carries only a message (UTF-8), which is what the user is shown.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    const std::string& Message() const noexcept;
    const char* what() const noexcept override;

private:
    std::string message_;
};

class EConvertError : public Exception {
    using Exception::Exception;
};
class EOverflow : public Exception {
    using Exception::Exception;
};
class EZeroDivide : public Exception {
    using Exception::Exception;
};
class EInvalidOp : public Exception {
    using Exception::Exception;
};

// A resource the platform could not provide, such as the memory of a raster.
class EOutOfResources : public Exception {
    using Exception::Exception;
};

// The scale's font is not to be had on this machine: no row of a table, no entry can change that.
class EFontMissing : public Exception {
    using Exception::Exception;
};
