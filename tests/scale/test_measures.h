// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "scale/scale_geometry.h"

// A font of fixed extents, 6 pixels a character and 13 pixels a text, as the classic 8-point
// window font measures digits: the cases with known coordinates are computed with it.
inline TTextExtent SixByThirteen(const std::string& text) {
    return {static_cast<int>(text.size()) * 6, 13};
}
