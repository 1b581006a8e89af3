// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The ZIP archive a spreadsheet (.ods, .xlsx) is, opened by libzip (Debian's libzip-dev) over the
// bytes in memory. libzip checks the archive's directory against each entry's own header and
// each entry's CRC once it is read to its end, and refuses compressions and encryptions it does
// not know by name. Entries are read in chunks, never by the size they declare: what a file
// declares is what a hostile file lies about. Everything read counts against one budget, and the
// whole read against one clock.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "errors/exceptions.h"

struct zip;
struct zip_file;

// The most a spreadsheet may unpack to, in all and in any one part: a parts table is some
// kilobytes, and this bounds the memory and time a hostile archive can cost.
inline constexpr std::uint64_t kMaxSpreadsheetUnpacked = std::uint64_t{64} << 20;
// How long reading a spreadsheet may take, any file.
inline constexpr std::chrono::seconds kMaxSpreadsheetReadTime{5};

// A fault of the whole file, its message complete with the file's name: a cell's reader passes it
// on as it is rather than naming a cell.
class ESpreadsheetFault : public Exception {
    using Exception::Exception;
};

class TSpreadsheetZip {
public:
    // Throws Exception("FILE: the file is damaged ...") and the like when `bytes` is no archive
    // that can be read. `bytes` must outlive the archive.
    TSpreadsheetZip(std::string_view bytes, std::string fileName);
    ~TSpreadsheetZip();
    TSpreadsheetZip(const TSpreadsheetZip&) = delete;
    TSpreadsheetZip& operator=(const TSpreadsheetZip&) = delete;

    bool Has(const std::string& name) const;
    // A small part whole (at most `maxBytes`, or the part is refused as damaged), or "" where the
    // archive has no such part.
    std::string ReadSmall(const std::string& name, std::size_t maxBytes);

    // One part, read a chunk at a time.
    class TEntry {
    public:
        TEntry(TSpreadsheetZip& archive, const std::string& name);
        ~TEntry();
        TEntry(const TEntry&) = delete;
        TEntry& operator=(const TEntry&) = delete;
        // Up to `size` bytes into `out`; 0 at the end, after the CRC has been checked.
        std::size_t Read(char* out, std::size_t size);

    private:
        TSpreadsheetZip& Archive_;
        zip_file* File_ = nullptr;
        std::uint64_t Read_ = 0;
    };

    // Throws once the read has taken longer than any spreadsheet may.
    void CheckTime() const;
    [[noreturn]] void Fail(const std::string& what) const;
    const std::string& FileName() const { return FileName_; }

private:
    [[noreturn]] void FailCode(int code) const;
    void CheckDeclaredSizes() const;

    std::string FileName_;
    zip* Archive_ = nullptr;
    std::uint64_t Unpacked_ = 0;
    std::chrono::steady_clock::time_point Start_;
};

// What the archive's faults and bounds are called, in the program's own words.
inline constexpr const char* kSpreadsheetProtected =
    "the file is protected by a password: save a copy without one";
