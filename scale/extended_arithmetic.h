// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The few conversions that the scale arithmetic needs, each with the failure the x87 unit would
// raise with its invalid-operation and overflow faults unmasked. Everything else is plain
// `long double` arithmetic, one operation per statement, in the order the scale defines.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "errors/error_messages.h"
#include "errors/exceptions.h"

namespace ExtendedArithmetic {

using Extended = long double;

// Smallest magnitude that rounds to infinity as a single under round-to-nearest-even:
// FLT_MAX plus half of its last place (the tie goes to the even neighbour, 2^128).
inline constexpr Extended kSingleOverflowThreshold = 0x1.ffffffp+127L;

// A radian value from here on has no sine or cosine on the x87 unit.
inline constexpr Extended kTrigonometryLimit = 0x1p53L;

// Rounds to the nearest single; a result too large for a single is EOverflow.
inline float RoundToSingle(Extended value) {
    if (std::isnan(value)) {
        throw EInvalidOp(std::string(ErrorMessages::kInvalidOp));
    }
    if (std::fabs(value) >= kSingleOverflowThreshold) {
        throw EOverflow(std::string(ErrorMessages::kOverflow));
    }
    if (value > static_cast<Extended>(std::numeric_limits<float>::max())) {
        return std::numeric_limits<float>::max();
    }
    if (value < -static_cast<Extended>(std::numeric_limits<float>::max())) {
        return -std::numeric_limits<float>::max();
    }
    return static_cast<float>(value);
}

// Truncation toward zero to a 32-bit integer; a value with no such integer is EInvalidOp,
// as the x87 integer store reports it.
inline int TruncToInt(Extended value) {
    // -2^31 - 1 < value < 2^31 is exactly the range whose truncation fits.
    if (!(value > -0x1.00000002p+31L && value < 0x1p+31L)) {
        throw EInvalidOp(std::string(ErrorMessages::kInvalidOp));
    }
    // A cast would switch the unit to truncation and back around every store, and loading the
    // control word can stall the pipeline: over the two hundred or so points of a scale that cost
    // more than all the rest of its arithmetic, the sines and cosines aside. The integer store
    // rounds in the mode in force instead, to one of the two integers around the value (64 bits
    // hold both anywhere in the range), and a step toward zero makes that the truncation
    // whichever the mode.
    std::int64_t stored;
    __asm__("fistpll %0" : "=m"(stored) : "t"(value) : "st");
    const Extended integer = static_cast<Extended>(stored);
    if (value >= 0 && integer > value) {
        --stored;
    } else if (value < 0 && integer < value) {
        ++stored;
    }
    return static_cast<int>(stored);
}

struct SineCosine {
    Extended Sine, Cosine;
};

// Sine and cosine in extended precision of a single radian value widened to double.
// One call for both: the library reduces the argument once, and that reduction is most of the
// cost. The pair is bit for bit what sinl and cosl give one at a time, and every build type makes
// the same call (an optimising compiler would merge the two, a debug build would not).
inline SineCosine SinCos(float radians) {
    const double argument = radians;
    if (std::fabs(static_cast<Extended>(argument)) >= kTrigonometryLimit) {
        throw EInvalidOp(std::string(ErrorMessages::kInvalidOp));
    }
    const Extended widened = argument;
    SineCosine result;
    sincosl(widened, &result.Sine, &result.Cosine);
    return result;
}

} // namespace ExtendedArithmetic
