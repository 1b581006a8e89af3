#pragma once

#include <string>

#include "scale/scale_geometry.h"

// The measure the worked examples are stated in: 6 pixels a character, 13 pixels a text.
inline TTextExtent SixByThirteen(const std::string& text) {
    return {static_cast<int>(text.size()) * 6, 13};
}
