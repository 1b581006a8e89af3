// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheet/spreadsheet_zip.h"

#include <zip.h>

#include "errors/error_text.h"

namespace {

// Opens a ZIP archive over the caller's buffer and unpacks its parts in chunks under fixed limits.
// The constructor starts the clock, opens the archive and adds up the declared sizes. After that a
// TEntry, used directly or through ReadSmall(), reads one part, and its reads check that clock and
// add to the Unpacked_ total the entries share. FailCode() turns libzip's error codes into
// exceptions. An entry refers back to its archive and must not outlive it.
std::string MiB(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

TSpreadsheetZip::TSpreadsheetZip(std::string_view bytes, std::string fileName)
    : FileName_(std::move(fileName)), Start_(std::chrono::steady_clock::now()) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the caller's and is read in place.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        FailCode(code);
    }
    // ZIP_CHECKCONS compares every entry's local header with the central directory.
    Archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (Archive_ == nullptr) {
        // libzip takes over the source only when opening succeeds; after a failure it must be
        // freed here. The code is fetched before the error is released, and FailCode() comes last
        // because it throws.
        zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        FailCode(code);
    }
    zip_error_fini(&error);
    try {
        CheckDeclaredSizes();
    } catch (...) {
        zip_discard(Archive_); // the destructor of an object not made is never called
        throw;
    }
}

void TSpreadsheetZip::CheckDeclaredSizes() const {
    // The sizes the directory declares bound the archive before anything is unpacked; the bytes
    // actually unpacked are counted as they come, whatever was declared.
    const zip_int64_t count = zip_get_num_entries(Archive_, 0);
    std::uint64_t declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t status;
        if (zip_stat_index(Archive_, static_cast<zip_uint64_t>(i), 0, &status) != 0) {
            FailCode(zip_error_code_zip(zip_get_error(Archive_)));
        }
        if ((status.valid & ZIP_STAT_SIZE) != 0) {
            // Capping each size keeps the sum from wrapping round: an entry that declares 2^64 - 1
            // bytes counts as 67108865, one over the limit, and is refused. An entry without a
            // declared size adds nothing here and is counted in Read().
            declared += std::min<std::uint64_t>(status.size, kMaxSpreadsheetUnpacked + 1);
        }
        if (declared > kMaxSpreadsheetUnpacked) {
            Fail("the spreadsheet unpacks to more than " + MiB(kMaxSpreadsheetUnpacked) +
                 ", far more than a table of scales needs");
        }
    }
}

TSpreadsheetZip::~TSpreadsheetZip() {
    if (Archive_ != nullptr) {
        zip_discard(Archive_);
    }
}

bool TSpreadsheetZip::Has(const std::string& name) const {
    return zip_name_locate(Archive_, name.c_str(), 0) >= 0;
}

std::string TSpreadsheetZip::ReadSmall(const std::string& name, std::size_t maxBytes) {
    if (!Has(name)) {
        return {};
    }
    TEntry entry(*this, name);
    std::string text;
    char chunk[4096];
    // Reading on until 0 also gets the CRC checked. The limit is tested after appending, so the
    // text exceeds maxBytes by at most one chunk before the throw; exactly maxBytes passes.
    while (const std::size_t got = entry.Read(chunk, sizeof chunk)) {
        text.append(chunk, got);
        if (text.size() > maxBytes) {
            Fail("the file is damaged: its part '" + name + "' is far larger than it can be");
        }
    }
    return text;
}

TSpreadsheetZip::TEntry::TEntry(TSpreadsheetZip& archive, const std::string& name)
    : Archive_(archive) {
    const zip_int64_t index = zip_name_locate(archive.Archive_, name.c_str(), 0);
    if (index < 0) {
        archive.Fail("the file is damaged: it lacks its part '" + name + "'");
    }
    File_ = zip_fopen_index(archive.Archive_, static_cast<zip_uint64_t>(index), 0);
    // No destructor runs when a constructor throws, so zip_fclose() is never reached with a null
    // File_.
    if (File_ == nullptr) {
        archive.FailCode(zip_error_code_zip(zip_get_error(archive.Archive_)));
    }
}

TSpreadsheetZip::TEntry::~TEntry() {
    zip_fclose(File_);
}

std::size_t TSpreadsheetZip::TEntry::Read(char* out, std::size_t size) {
    Archive_.CheckTime();
    const zip_int64_t got = zip_fread(File_, out, size);
    // A wrong checksum shows up here as well, on the read that reaches the end of the part.
    if (got < 0) {
        Archive_.FailCode(zip_error_code_zip(zip_file_get_error(File_)));
    }
    const auto bytes = static_cast<std::uint64_t>(got);
    Read_ += bytes;
    // The total is never reduced, so a part read twice counts twice.
    Archive_.Unpacked_ += bytes;
    if (Read_ > kMaxSpreadsheetUnpacked || Archive_.Unpacked_ > kMaxSpreadsheetUnpacked) {
        Archive_.Fail("the spreadsheet unpacks to more than " + MiB(kMaxSpreadsheetUnpacked) +
                      ", far more than a table of scales needs");
    }
    return static_cast<std::size_t>(bytes);
}

void TSpreadsheetZip::CheckTime() const {
    // The steady clock ignores changes to the system time. It has run since construction, so time
    // the caller spends between reads counts too.
    if (std::chrono::steady_clock::now() - Start_ > kMaxSpreadsheetReadTime) {
        Fail("reading the spreadsheet takes longer than " +
             std::to_string(kMaxSpreadsheetReadTime.count()) +
             " seconds, far longer than a table of scales needs");
    }
}

void TSpreadsheetZip::Fail(const std::string& what) const {
    throw ESpreadsheetFault(LocatedMessage(FileName_, 0, what));
}

void TSpreadsheetZip::FailCode(int code) const {
    // Each case throws, so none needs a break.
    switch (code) {
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        Fail(kSpreadsheetProtected);
    case ZIP_ER_COMPNOTSUPP:
        Fail("the file is packed with a compression method that cannot be read here: save it "
             "again from the spreadsheet program");
    case ZIP_ER_MEMORY:
        // Lack of memory is not the file's fault, so it gets another exception type than
        // ESpreadsheetFault.
        throw EOutOfResources("Not enough memory to read the spreadsheet");
    case ZIP_ER_CRC:
        Fail("the file is damaged: a part of it fails its checksum");
    case ZIP_ER_NOZIP:
    case ZIP_ER_EOF:
        Fail("the file is damaged: it is cut short, or its index is missing");
    default:
        Fail("the file is damaged: its archive cannot be unpacked");
    }
}
