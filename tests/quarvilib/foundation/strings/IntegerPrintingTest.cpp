#include "quarvilib/foundation/strings/IntegerPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "quarvilib/foundation/strings/ZCFixedString.h"

using namespace qrQuarviV12_6_0_140;

TEST(IntegerPrinting, DigitsInEveryRadixToBothKindsOfString) {
    struct Case {
        bool isSigned;
        std::int64_t value;
        int radix;
        const char* expected;
    };
    const Case cases[] = {
        {false, 255, 16, "FF"},
        {false, 255, 1, ""},
        {false, 255, 37, ""},
        {false, 0, 10, "0"},
        {false, 35, 36, "Z"},
        {false, UINT32_MAX, 2, "11111111111111111111111111111111"},
        {false, UINT32_MAX, 10, "4294967295"},
        {true, -255, 16, "-FF"},
        {true, INT32_MIN, 10, "-2147483648"},
        {true, INT32_MAX, 36, "ZIK0ZJ"},
        {true, -5, 1, "-"},
        {true, 7, 8, "7"},
    };
    for (const Case& c : cases) {
        std::string text = "x";
        ZCFixedString<63> fixed("x");
        if (c.isSigned) {
            EXPECT_EQ(ZULtoa(std::int32_t(c.value), text, c.radix), 0);
            ZULtoa(std::int32_t(c.value), fixed, c.radix);
        } else {
            EXPECT_EQ(ZUUtoa(std::uint32_t(c.value), text, c.radix), 0);
            ZUUtoa(std::uint32_t(c.value), fixed, c.radix);
        }
        EXPECT_EQ(text, std::string("x") + c.expected) << c.value << " in radix " << c.radix;
        EXPECT_EQ(fixed, text);
    }
}

TEST(IntegerPrinting, AFixedStringKeepsTheLeadingDigitsThatFit) {
    ZCFixedString<2> text;
    ZUUtoa(12345, text, 10);
    EXPECT_STREQ(text.c_str(), "12");
}
