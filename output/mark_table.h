// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The scale as a table: a CSV file with a header row angle,reading,label,kind and one row a mark,
// the angle in degrees clockwise from straight up with three decimals, before any rounding to
// pixels.

#include <string>
#include <vector>

#include "scale/scale_marks.h"

inline constexpr char kMarkTableHeader[] = "angle,reading,label,kind";

// The table's text, lines ended by "\n". A reading that is no finite number is left empty; a label
// holding a comma, a quote or a line break is quoted as CSV quotes it.
std::string MarkTableCsv(const std::vector<TScaleMark>& marks);
