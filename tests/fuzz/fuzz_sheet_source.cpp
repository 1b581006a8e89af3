// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as a sheet's table, a spreadsheet or CSV: the reader gives rows or refuses the file
// with a message of its own that names the file, and never crashes, hangs or runs out of memory
// (the engine's own limits catch those). The first byte picks a sheet by name or the first one,
// so that both roads to a sheet are taken.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "errors/exceptions.h"
#include "sheet/sheet_export.h"
#include "sheet/sheet_source.h"
#include "tests/fuzz/fuzz_check.h"

using FuzzCheck::Fail;
using FuzzCheck::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fileName = "table.fuzz";
    const std::string sheet = size > 0 && (data[0] & 1) != 0 ? "Knobs" : "";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const TSheetSource source =
            ReadSheetSource(bytes, fileName, sheet, static_cast<std::size_t>(kMaxSheetScales) + 1);
        Require(!source.Rows.empty(), "a table read without rows");
        Require(source.Rows.size() <= static_cast<std::size_t>(kMaxSheetScales) + 1,
                "more rows read than the limit");
        Require(source.Where.rfind(fileName, 0) == 0, "a table named otherwise than its file");
    } catch (const Exception& e) {
        Require(e.Message().rfind(fileName + ":", 0) == 0,
                "a refusal that does not name the file: " + e.Message());
    } catch (const std::exception& e) {
        Fail(std::string("a failure that is not the program's own: ") + e.what());
    }
    return 0;
}
