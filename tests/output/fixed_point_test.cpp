// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fixed-point numbers as short as their value allows, one way for messages and files alike.

#include <string>

#include <gtest/gtest.h>

#include "output/fixed_point.h"

namespace {

TEST(FixedPoint, DropsTrailingZerosAndNeverShowsMinusZero) {
    struct TCase {
        double Value;
        int Decimals;
        std::string Shown;
    };
    const TCase cases[] = {
        {12.5, 2, "12.5"},  {3, 2, "3"},
        {30, 0, "30"},   // no point: its zeros are the number's own
        {100, 6, "100"}, // only the zeros after the point go
        {-1.25, 1, "-1.2"}, {0.1234567, 6, "0.123457"},
        {-0.001, 2, "0"}, // rounds to zero: a message once said "-0" here
        {-0.0, 6, "0"},     {-1e-7, 6, "0"},
        {-0.5, 0, "0"}, // rounds to even, which is zero
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(FixedPointText(c.Value, c.Decimals), c.Shown);
    }
}

TEST(FixedPoint, ShortensAFixedPointTextWrittenElsewhere) {
    EXPECT_EQ(TrimmedFixedPoint("12.50000"), "12.5");
    EXPECT_EQ(TrimmedFixedPoint("-0.00000"), "0");
    EXPECT_EQ(TrimmedFixedPoint("-3.00000"), "-3");
    EXPECT_EQ(TrimmedFixedPoint("250"), "250");
}

} // namespace
