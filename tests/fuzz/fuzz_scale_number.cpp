// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as an entry text, under any separator of up to four bytes: the conversion returns a
// finite single or fails with exactly one of its two failures and its exact message, and gives
// the same answer every time.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "errors/error_messages.h"
#include "scale/scale_geometry.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_input.h"

using FuzzCheck::Fail;
using FuzzCheck::Require;

namespace {

enum class Kind { kValue, kConvertError, kOverflow };

struct Outcome {
    Kind What = Kind::kValue;
    std::uint32_t Bits = 0; // the single's bit pattern, so that -0 and 0 differ
    bool operator==(const Outcome&) const = default;
};

Outcome Convert(const std::string& text, const std::string& separator) {
    try {
        const float value = ConvertScaleNumber(text, separator);
        Require(std::isfinite(value), "a value that is not finite");
        return {Kind::kValue, std::bit_cast<std::uint32_t>(value)};
    } catch (const EConvertError& e) {
        Require(e.Message() == ErrorMessages::InvalidFloat(text),
                "conversion error with the message '" + e.Message() + "'");
        return {Kind::kConvertError};
    } catch (const EOverflow& e) {
        Require(e.Message() == ErrorMessages::kOverflow,
                "overflow with the message '" + e.Message() + "'");
        return {Kind::kOverflow};
    } catch (const std::exception& e) {
        Fail(std::string("a failure the conversion does not have: ") + e.what());
    }
}

bool IsSpace(char c) {
    return c == ' ';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput::NumberInput input = FuzzInput::DecodeNumber(data, size);
    const std::string& text = input.Text;
    const Outcome outcome = Convert(text, input.Separator);
    Require(Convert(text, input.Separator) == outcome, "a second conversion differs");

    const std::string_view separator =
        input.Separator.empty() ? std::string_view(".") : std::string_view(input.Separator);
    const bool separatorHasSpace = separator.find(' ') != std::string_view::npos;

    if (outcome.What == Kind::kValue) {
        // An accepted text holds nothing but the grammar's characters and the separator's.
        for (const char c : text) {
            Require(std::string_view(" +-0123456789eE").find(c) != std::string_view::npos ||
                        separator.find(c) != std::string_view::npos,
                    "accepted a text with a character outside the grammar");
        }
        // The sign of the value is the sign written, down to a zero or an underflow.
        const std::size_t first = text.find_first_not_of(' ');
        const bool negative = first != std::string::npos && text[first] == '-';
        Require(std::signbit(std::bit_cast<float>(outcome.Bits)) == negative,
                "the value's sign is not the sign written");
    }

    // Spaces around the text change nothing but the quoted text of a conversion error. A space in
    // the separator could take the trailing one, so that case is left out.
    if (!separatorHasSpace) {
        const Outcome padded = Convert(" " + text + " ", input.Separator);
        Require(padded == outcome, "surrounding spaces change the outcome");
    }

    // A minus sign in front of an unsigned text negates the value exactly and keeps any failure.
    if (!text.empty() && !IsSpace(text[0]) && text[0] != '+' && text[0] != '-') {
        Outcome negated = Convert("-" + text, input.Separator);
        if (outcome.What == Kind::kValue) {
            negated.Bits ^= 0x80000000u;
        }
        Require(negated == outcome, "a minus sign does more than negate");
    }
    return 0;
}
