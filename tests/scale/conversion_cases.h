// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The entry grammar as one table: each text with the separator in force, and its value or error.
// The conversion tests check every row; the fuzz targets start from every text.

#include <limits>
#include <string>

enum Outcome { kValue, kConvertError, kOverflow };

struct ConversionCase {
    std::string Text;
    std::string Separator;
    Outcome Expect;
    float Value = 0;
};

inline const std::string kArabicSeparator = "\xd9\xab"; // U+066B, two bytes in UTF-8

inline const ConversionCase kConversionCases[] = {
    {"280", ".", kValue, 280},
    {"  12  ", ".", kValue, 12},
    {"+5", ".", kValue, 5},
    {"-7.25", ".", kValue, -7.25f},
    {"5.", ".", kValue, 5},
    {".5", ".", kValue, 0.5f},
    {".", ".", kValue, 0},
    {"-.", ".", kValue, -0.0f},
    {"0.1", ".", kValue, 0.1f},
    {"1e3", ".", kValue, 1000},
    {"1E+3", ".", kValue, 1000},
    {"25e-1", ".", kValue, 2.5f},
    {".5e1", ".", kValue, 5},
    {"1e", ".", kValue, 1}, // no exponent digits count as 0
    {"1e-", ".", kValue, 1},
    {"7e000000000001", ".", kValue, 70}, // leading zeros keep the exponent below 500
    {"3.4028235e38", ".", kValue, std::numeric_limits<float>::max()},
    {"1e-50", ".", kValue, 0}, // below the single range: zero, no error
    {"1e-4999", ".", kValue, 0},
    {"1.4e-45", ".", kValue, std::numeric_limits<float>::denorm_min()},
    {"12,5", ",", kValue, 12.5f},
    {"12" + kArabicSeparator + "5", kArabicSeparator, kValue, 12.5f},
    {kArabicSeparator, kArabicSeparator, kValue, 0},

    {"", ".", kConvertError},
    {" ", ".", kConvertError},
    {"+", ".", kConvertError},
    {"e5", ".", kConvertError},
    {"-e5", ".", kConvertError},
    {"12,5", ".", kConvertError},
    {"12.5", ",", kConvertError},
    {"12.5", kArabicSeparator, kConvertError},
    {"12\xd9", kArabicSeparator, kConvertError}, // half a separator
    {"- 5", ".", kConvertError},
    {"5-", ".", kConvertError},
    {"\t5", ".", kConvertError},
    {"5\t", ".", kConvertError},
    {"1 000", ".", kConvertError},
    {"1.2.3", ".", kConvertError},
    {"1e5.0", ".", kConvertError},
    {"1e+-5", ".", kConvertError},
    {"0x10", ".", kConvertError},
    {"inf", ".", kConvertError},
    {"nan", ".", kConvertError},
    {"abc", ".", kConvertError},
    {std::string("1\0", 2), ".", kConvertError},
    {"1e5000", ".", kConvertError}, // the fourth digit is read only while the exponent is below 500
    {"1e4999", ".", kConvertError}, // beyond the extended range
    {"1e-5000", ".", kConvertError},

    {"1e39", ".", kOverflow},
    {"-1e39", ".", kOverflow},
    {"3.4028236e38", ".", kOverflow},
    {"1e500", ".", kOverflow}, // within the extended range, beyond the single one
    {"1e4000", ".", kOverflow},
};
