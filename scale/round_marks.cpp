// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scale/round_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// A value as an integer times a power of ten, so its text is exact: 25 and -1 are "2.5".
struct TDecimal {
    std::int64_t Mantissa;
    int Exponent;
};

// Works on the digits alone, so no binary rounding enters: 5 and -3 are padded to "0005" and
// become "0.005", while 20 and -1 become "2.0" and then "2".
std::string DecimalText(TDecimal d) {
    const bool negative = d.Mantissa < 0;
    std::string digits = std::to_string(negative ? -d.Mantissa : d.Mantissa);
    if (d.Exponent >= 0) {
        // Zero stays a single digit whatever the exponent.
        if (digits != "0") {
            digits.append(static_cast<std::size_t>(d.Exponent), '0');
        }
    } else {
        const auto places = static_cast<std::size_t>(-d.Exponent);
        if (digits.size() <= places) {
            digits.insert(0, places + 1 - digits.size(), '0');
        }
        digits.insert(digits.size() - places, ".");
        // Stops at the point, so zeros of the whole part survive: 100 and -1 end as "10".
        while (digits.back() == '0') {
            digits.pop_back();
        }
        if (digits.back() == '.') {
            digits.pop_back();
        }
    }
    return negative && digits != "0" ? "-" + digits : digits;
}

TMarkLabel MarkOf(TDecimal d) {
    std::string text = DecimalText(d);
    const long double value = std::strtold(text.c_str(), nullptr);
    return {value, std::move(text)};
}

long double PowerOfTen(int exponent) {
    return std::pow(10.0L, static_cast<long double>(exponent));
}

// A relative allowance so a bound that is itself a round value counts as within the range.
constexpr long double kEdge = 1e-12L;

// The multiples k of step (mantissa x 10^exponent) within [low, high].
std::vector<TMarkLabel> Multiples(long double low, long double high, std::int64_t mantissa,
                                  int exponent) {
    const long double step = static_cast<long double>(mantissa) * PowerOfTen(exponent);
    const long double slack = (high - low) * kEdge;
    // Rounding inwards to whole multiples keeps the marks inside the range: 3 to 11 in steps of 2
    // gives k from 2 to 5, marks 4 to 10.
    const long double first = std::ceil((low - slack) / step);
    const long double last = std::floor((high + slack) / step);
    std::vector<TMarkLabel> marks;
    // For a step far too fine, blank labels are returned that matter only by their number: the
    // caller sees too many and tries the next step, without a long list of texts being made. The
    // negated test also catches NaN.
    if (!(last - first < kMostRoundMarks * 4)) {
        return std::vector<TMarkLabel>(static_cast<std::size_t>(kMostRoundMarks) * 4 + 1);
    }
    for (long double k = first; k <= last; k += 1) {
        marks.push_back(MarkOf({static_cast<std::int64_t>(k) * mantissa, exponent}));
    }
    return marks;
}

} // namespace

std::vector<TMarkLabel> LinearRoundMarks(long double low, long double high) {
    if (low > high) {
        std::swap(low, high);
    }
    // A single point or a bound that is not finite gives an empty list.
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low)) {
        return {};
    }
    // From a step of a hundredth of the range upwards: 1, 2, 2.5, 5 as 10, 20, 25, 50 tenths.
    const int start = static_cast<int>(std::floor(std::log10(high - low))) - 2;
    for (int decade = start; decade <= start + 4; ++decade) {
        for (const std::int64_t tenths : {10, 20, 25, 50}) {
            // Steps grow from try to try, so the first that fits is the finest within the limit.
            // The exponent is one lower because the mantissas are tenths: 25 at decade 0 is a step
            // of 2.5.
            std::vector<TMarkLabel> marks = Multiples(low, high, tenths, decade - 1);
            if (static_cast<int>(marks.size()) <= kMostRoundMarks) {
                return marks;
            }
        }
    }
    return {};
}

std::vector<TMarkLabel> DecadeRoundMarks(long double low, long double high) {
    if (low > high) {
        std::swap(low, high);
    }
    // Decades never reach across zero, so a range with both signs is marked evenly instead.
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low) || (low < 0 && high > 0)) {
        return LinearRoundMarks(low, high);
    }
    // The work is done on magnitudes and the sign put back on each digit, so -1000 to -1 gets the
    // marks of 1 to 1000 mirrored.
    const bool negative = high <= 0;
    const long double smallest = negative ? -high : low;
    const long double largest = negative ? -low : high;
    const long double slack = (largest - smallest) * kEdge;
    std::vector<TMarkLabel> marks;
    if (smallest == 0) {
        marks.push_back(MarkOf({0, 0}));
    }
    const int firstDecade = smallest > 0 ? static_cast<int>(std::floor(std::log10(smallest))) : -1;
    const int lastDecade = static_cast<int>(std::floor(std::log10(largest)));
    // From zero, the decade below the largest value's and up: finer marks would crowd zero.
    const int from = smallest > 0 ? firstDecade : lastDecade - 1;
    std::vector<TDecimal> series;
    for (int decade = from; decade <= lastDecade; ++decade) {
        for (const std::int64_t digit : {1, 2, 5}) {
            const long double value = static_cast<long double>(digit) * PowerOfTen(decade);
            if (value >= smallest - slack && value <= largest + slack) {
                series.push_back({negative ? -digit : digit, decade});
            }
        }
    }
    std::size_t every = 1;
    std::vector<TDecimal> kept = series;
    if (series.size() + marks.size() > static_cast<std::size_t>(kMostRoundMarks)) {
        // One a decade, then one every few decades.
        std::vector<TDecimal> ones;
        for (const TDecimal& d : series) {
            if (d.Mantissa == 1 || d.Mantissa == -1) {
                ones.push_back(d);
            }
        }
        // Rounds up because the loop below keeps the first of each group: 7 decades with every = 3
        // keep indices 0, 3 and 6. A zero already in marks takes up one of the places.
        while ((ones.size() + every - 1) / every + marks.size() >
               static_cast<std::size_t>(kMostRoundMarks)) {
            ++every;
        }
        kept.clear();
        for (std::size_t k = 0; k < ones.size(); k += every) {
            kept.push_back(ones[k]);
        }
    }
    for (const TDecimal& d : kept) {
        marks.push_back(MarkOf(d));
    }
    // A narrow range can miss the series altogether: 3 to 4 holds no 1, 2 or 5 times a power of
    // ten. Even steps serve it instead.
    if (static_cast<int>(marks.size()) < kFewestRoundMarks) {
        return LinearRoundMarks(low, high);
    }
    // Negative marks were made in order of magnitude, so their values fall until they are sorted.
    std::sort(marks.begin(), marks.end(),
              [](const TMarkLabel& a, const TMarkLabel& b) { return a.Value < b.Value; });
    return marks;
}
