#pragma once

// The few conversions that the scale arithmetic needs, each with the failure the x87 unit would
// raise with its invalid-operation and overflow faults unmasked. Everything else is plain
// `long double` arithmetic, one operation per statement, in the order the scale defines.

#include <cmath>
#include <limits>
#include <string>

#include "platform/error_messages.h"
#include "platform/exceptions.h"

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
    return static_cast<int>(value);
}

struct SineCosine {
    Extended Sine, Cosine;
};

// Sine and cosine in extended precision of a single radian value widened to double.
inline SineCosine SinCos(float radians) {
    const double argument = radians;
    if (std::fabs(static_cast<Extended>(argument)) >= kTrigonometryLimit) {
        throw EInvalidOp(std::string(ErrorMessages::kInvalidOp));
    }
    const Extended widened = argument;
    return {sinl(widened), cosl(widened)};
}

} // namespace ExtendedArithmetic
