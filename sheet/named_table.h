// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

#include "sheet/sheet_table.h"

// A table and the name its faults go by: "knobs.csv", or "panel.ods:Knobs" with the sheet.
struct TSheetSource {
    std::string Where;
    std::vector<TSheetRow> Rows;
};
