// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The entry grammar as one table: each text with the separator in force, and its value or error.

#include <chrono>
#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "scale/scale_geometry.h"
#include "tests/scale/conversion_cases.h"

namespace {

TEST(ConvertScaleNumber, FollowsTheEntryGrammar) {
    for (const ConversionCase& c : kConversionCases) {
        SCOPED_TRACE("text '" + c.Text + "' with separator '" + c.Separator + "'");
        try {
            const float value = ConvertScaleNumber(c.Text, c.Separator);
            ASSERT_EQ(c.Expect, kValue) << "converted to " << value;
            EXPECT_EQ(value, c.Value);
            EXPECT_EQ(std::signbit(value), std::signbit(c.Value));
        } catch (const EConvertError& e) {
            ASSERT_EQ(c.Expect, kConvertError);
            EXPECT_EQ(e.Message(), "'" + c.Text + "' is not a valid floating point value");
        } catch (const EOverflow& e) {
            ASSERT_EQ(c.Expect, kOverflow);
            EXPECT_EQ(e.Message(), "Floating point overflow");
        }
    }
}

TEST(ConvertScaleNumber, EmptyTextNamesNothingBetweenTheQuotes) {
    try {
        ConvertScaleNumber("", ".");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
    }
}

// The value is rounded once to extended and once to single: a long text lands on the same single
// as its short equivalent.
TEST(ConvertScaleNumber, LongTextsConvertInLinearTime) {
    const std::string zeros(1 << 20, '0');
    struct Case {
        std::string Text;
        std::optional<float> Value;
    };
    const Case cases[] = {
        {zeros + "5", 5.0f},         {"0." + zeros + "1", 0.0f}, {"1." + zeros + "e1", 10.0f},
        {"1" + zeros, std::nullopt}, // ten to the millionth: beyond the extended range
        {zeros + "x", std::nullopt},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        if (c.Value) {
            EXPECT_EQ(ConvertScaleNumber(c.Text, "."), *c.Value);
        } else {
            EXPECT_THROW(ConvertScaleNumber(c.Text, "."), EConvertError);
        }
    }
    // A generous bound that only a quadratic conversion would break.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The one-argument form reads the separator of the process locale on every call.
class LocaleSeparator : public testing::Test {
protected:
    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
    static void Use(const char* locale) {
        ASSERT_NE(std::setlocale(LC_NUMERIC, locale), nullptr)
            << locale << " is missing: tests run with LOCPATH set to the locales built for them";
    }
};

TEST_F(LocaleSeparator, FollowsTheLocaleInForceAtEachCall) {
    Use("C");
    EXPECT_EQ(LocaleDecimalSeparator(), ".");
    EXPECT_EQ(ConvertScaleNumber("12.5"), 12.5f);
    EXPECT_THROW(ConvertScaleNumber("12,5"), EConvertError);

    Use("de_DE.UTF-8");
    EXPECT_EQ(LocaleDecimalSeparator(), ",");
    EXPECT_EQ(ConvertScaleNumber("12,5"), 12.5f);
    EXPECT_THROW(ConvertScaleNumber("12.5"), EConvertError);

    Use("ps_AF.UTF-8");
    EXPECT_EQ(LocaleDecimalSeparator(), kArabicSeparator);
    EXPECT_EQ(ConvertScaleNumber("12" + kArabicSeparator + "5"), 12.5f);

    Use("C");
    EXPECT_EQ(ConvertScaleNumber("12.5"), 12.5f);
}

} // namespace
