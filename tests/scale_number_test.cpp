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

namespace {

enum Outcome { kValue, kConvertError, kOverflow };

struct ConversionCase {
    std::string Text;
    std::string Separator;
    Outcome Expect;
    float Value = 0;
};

const std::string kArabicSeparator = "\xd9\xab"; // U+066B, two bytes in UTF-8

const ConversionCase kCases[] = {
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

TEST(ConvertScaleNumber, FollowsTheEntryGrammar) {
    for (const ConversionCase& c : kCases) {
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
