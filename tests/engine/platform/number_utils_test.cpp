#include "engine/platform/number_utils.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseNumber, DecimalAndHexadecimal)
{
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"0x1F", 31},
        {"0X1f", 31},
        {"31", 31},
        {"-5", 0xFFFFFFFBu},
        {"x1F", 0},
        {"", 0},
        {"  42abc", 42},
        {"0xFF000000", 0xFF000000u},  // the colour the data means, not a saturated long
        {"0xFFFFFFFF", 0xFFFFFFFFu},
        {"0x123456789", 0xFFFFFFFFu},
        {"0x", 0},
        {"0x -10", 0xFFFFFFF0u},
        {"99999999999", 0x7FFFFFFFu},
        {"-99999999999", 0x80000000u},
    };
    for (const auto& c : cases) {
        uint32_t value = 12345;
        EXPECT_EQ(parseNumber(c.text, &value), 1) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    uint32_t untouched = 7;
    EXPECT_EQ(parseNumber(nullptr, &untouched), 0);
    EXPECT_EQ(untouched, 7u);
    EXPECT_EQ(parseNumber("1", nullptr), 0);
}

TEST(Arithmetic, SmallHelpers)
{
    EXPECT_EQ(absValue(-7), 7);
    EXPECT_EQ(absValue(INT32_MIN), INT32_MIN);
    EXPECT_EQ(square(-300), 90000);
    EXPECT_EQ(square(65536), 0);  // wraps like 32-bit arithmetic
    EXPECT_EQ(clampedSum(INT32_MAX, 1), INT32_MAX);
    EXPECT_EQ(clampedSum(INT32_MIN, -1, INT32_MIN), INT32_MIN);
    EXPECT_EQ(clampedSum(INT32_MAX, INT32_MIN, -5), -6);
    EXPECT_DOUBLE_EQ(degToRad(180.0f), 3.141592653589793 * 180.0 * 0.005555555555555556);
}

TEST(FractionOf, ShareOfADuration)
{
    EXPECT_DOUBLE_EQ(fractionOf(1000, 500, 1250), 0.5);
    EXPECT_DOUBLE_EQ(fractionOf(1000, 500, 2000), 2.0);
    EXPECT_DOUBLE_EQ(fractionOf(1000, 0, 1000), 1.0);   // no division by zero
    // The millisecond clock wraps: the elapsed time is the unsigned difference.
    EXPECT_DOUBLE_EQ(fractionOf(0xFFFFFF00u, 512, 0), 0.5);
    EXPECT_DOUBLE_EQ(fractionOf(0xFFFFFF00u, 512, 0x100), 1.0);
    EXPECT_GT(fractionOf(1000, 500, 900), 1.0);  // before the start: read as almost a full wrap later
}

}  // namespace
