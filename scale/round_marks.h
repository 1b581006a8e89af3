// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Round values to number a scale with when no list is given: each written in the shortest form
// that reads back as the value, and the value read back from that text, so the mark stands exactly
// where its label says.

#include <string>
#include <vector>

// A numbered mark by its value, drawn with its text.
struct TMarkLabel {
    long double Value;
    std::string Text;
};

// At least this many numbered marks over a scale when its range allows, and at most this many.
inline constexpr int kFewestRoundMarks = 5;
inline constexpr int kMostRoundMarks = 12;

// Multiples of 1, 2, 2.5 or 5 x 10^n between `low` and `high` (in either order): the finest step
// that gives no more than kMostRoundMarks of them.
std::vector<TMarkLabel> LinearRoundMarks(long double low, long double high);

// 1, 2 and 5 x 10^n between `low` and `high`, which must not have different signs (zero itself is
// a mark when it is in range); where they are more than kMostRoundMarks, one a decade or fewer;
// where they are fewer than kFewestRoundMarks, LinearRoundMarks instead.
std::vector<TMarkLabel> DecadeRoundMarks(long double low, long double high);
