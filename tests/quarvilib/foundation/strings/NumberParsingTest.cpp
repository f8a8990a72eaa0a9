#include "quarvilib/foundation/strings/NumberParsing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "quarvilib/foundation/errors/ErrorCodes.h"

using namespace qrQuarviV12_6_0_140;

namespace {

template <typename T> struct ParseCase {
    const char* text;
    int code;
    T value;
};

const char* shown(const char* text) {
    return text ? text : "(null)";
}

/** Each case parsed into a target of type T, its code and stored value compared. */
template <typename T, typename Parse>
void expectParses(Parse parse, std::initializer_list<ParseCase<T>> cases) {
    for (const ParseCase<T>& c : cases) {
        T value = T(99); // overwritten in every case
        EXPECT_EQ(parse(c.text, value), c.code) << shown(c.text);
        EXPECT_EQ(value, c.value) << shown(c.text);
    }
}

} // namespace

TEST(ZUAtoi, SignedSixtyFourBitCodesAndValues) {
    expectParses<long long>([](const char* t, long long& v) { return ZUAtoi(t, v); },
                            {
                                {"  -42", eNoErr, -42},
                                {"\t+7", eNoErr, 7},
                                {"0", eNoErr, 0},
                                {"12ab", eNotJustANumber, 12},
                                {"12 ", eNotJustANumber, 12},
                                {"-", eNotANumber, 0},
                                {"", eNotANumber, 0},
                                {nullptr, eNotANumber, 0},
                                {"abc", eNotANumber, 0},
                                {"- 5", eNotANumber, 0},
                                {"\n5", eNotANumber, 0}, // only spaces and tabs are blanks
                                {"9223372036854775807", eNoErr, LLONG_MAX},
                                {"-9223372036854775808", eNoErr, LLONG_MIN},
                                // Beyond the type: the digits' value modulo 2^64.
                                {"9223372036854775808", eOutOfRangeNumber, LLONG_MIN},
                                {"-9223372036854775809", eOutOfRangeNumber, LLONG_MAX},
                                {"18446744073709551615", eOutOfRangeNumber, -1},
                                {"18446744073709551616", eOutOfRangeNumber, 0},
                                {"99999999999999999999x", eNotJustANumber, 7766279631452241919LL},
                            });
}

TEST(ZUAtoi, NarrowTargetsStoreTheCutValueAndAnswerTheRangeCode) {
    expectParses<int>([](const char* t, int& v) { return ZUAtoi(t, v); },
                      {
                          {"2147483647", eNoErr, INT_MAX},
                          {"-2147483648", eNoErr, INT_MIN},
                          {"2147483648", eOutOfRangeNumber, INT_MIN},
                          {"99999999999999999999", eOutOfRangeNumber, int(7766279631452241919LL)},
                          {"7x", eNotJustANumber, 7},
                      });
    expectParses<short>([](const char* t, short& v) { return ZUAtoi(t, v); },
                        {
                            {"40000", eOutOfRangeNumber, short(-25536)},
                            {"32767", eNoErr, 32767},
                            {"-32768", eNoErr, -32768},
                            {"-32769", eOutOfRangeNumber, 32767},
                            {"", eNotANumber, 0},
                        });
    expectParses<signed char>([](const char* t, signed char& v) { return ZUAtoi(t, v); },
                              {
                                  {"127", eNoErr, 127},
                                  {"128", eOutOfRangeNumber, -128},
                                  {"-129", eOutOfRangeNumber, 127},
                              });
}

TEST(ZUAtou, UnsignedCodesAndValues) {
    expectParses<unsigned long long>([](const char* t, unsigned long long& v) { return ZUAtou(t, v); },
                                     {
                                         {"+3", eNoErr, 3},
                                         {" 18446744073709551615", eNoErr, ULLONG_MAX},
                                         {"18446744073709551616", eOutOfRangeNumber, 0},
                                         {"-5", eNegativeNumber, 5},
                                         {"-5x", eNotJustANumber, 5},
                                         {"a", eNotANumber, 0},
                                         {nullptr, eNotANumber, 0},
                                         {"3 ", eNotJustANumber, 3},
                                     });
    expectParses<unsigned int>([](const char* t, unsigned int& v) { return ZUAtou(t, v); },
                               {
                                   {"4294967295", eNoErr, UINT_MAX},
                                   {"4294967296", eOutOfRangeNumber, 0},
                               });
    expectParses<unsigned short>([](const char* t, unsigned short& v) { return ZUAtou(t, v); },
                                 {
                                     {"65535", eNoErr, 65535},
                                     {"65536", eOutOfRangeNumber, 0},
                                     {"-1", eNegativeNumber, 1},
                                 });
    expectParses<unsigned char>([](const char* t, unsigned char& v) { return ZUAtou(t, v); },
                                {
                                    {"255", eNoErr, 255},
                                    {"256", eOutOfRangeNumber, 0},
                                    {"300x", eNotJustANumber, 44},
                                });
}

TEST(ZUAtol, AccumulatesInThirtyTwoBits) {
    struct Case {
        const char* text;
        long value;
    };
    const Case cases[] = {
        {"  -42", -42}, {"\t17", 17}, {"4294967297", 1}, {"2147483648", INT32_MIN},
        {"12abc", 12},  {"x", 0},     {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZUAtol(c.text), c.value) << shown(c.text);
}

TEST(ZUStod, ReadsTheLeadingNumberOrAnswersZero) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1.5abc", 1.5}, {"  -2.25", -2.25}, {"abc", 0.0},    {"", 0.0},
        {nullptr, 0.0},  {"1e400", 0.0},     {"1e-400", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZUStod(c.text), c.value) << shown(c.text);
}

TEST(ZUAtof_Obsolete, ReadsDecimalsWithExponents) {
    struct Case {
        const char* text;
        double value;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"  -1.25", -1.25},
        {"+1e3", 1000.0},
        {"2.5E-2", 0.025},
        {"123456789012345678901234", 1.2345678901234568e23}, // digits beyond 2^56 count in the exponent
        {"0.1234567890123456789", 0.12345678901234568},
        {"1e64", 1e64}, // every bit of the exponent counts
        {"3e-300", 3e-300},
        {"0e999", 0.0},
        {"1e99999999999", infinity},
        {"1e-99999999999", 0.0},
        {"\t5", 0.0}, // only spaces are skipped
        {"abc", 0.0},
        {"7e", 7.0},
        {nullptr, 0.0},
    };
    for (const Case& c : cases) {
        const double value = ZUAtof_Obsolete(c.text);
        if (std::isinf(c.value) || c.value == 0.0)
            EXPECT_EQ(value, c.value) << shown(c.text);
        else
            EXPECT_NEAR(value / c.value, 1.0, 1e-12) << shown(c.text);
    }
}
