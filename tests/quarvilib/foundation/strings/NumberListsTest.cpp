#include "quarvilib/foundation/strings/NumberLists.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"

using namespace qrQuarviV12_6_0_140;

namespace {

template <typename T> std::vector<T> scanned(const char* text) {
    std::vector<T> values;
    EXPECT_EQ(StringToIntVector(text, values), eNoErr) << text;
    return values;
}

template <typename T> T scannedOne(const char* text) {
    const char* rest = nullptr;
    T value = 1;
    EXPECT_EQ(str_to_int(text, rest, value), eNoErr) << text;
    return value;
}

std::string joinedInts(const std::vector<int>& values, int perLine) {
    std::string text;
    EXPECT_EQ(IntArrayToString(values.data(), values.size(), " ", text, perLine), eNoErr);
    return text;
}

} // namespace

TEST(NumberLists, TheTolerantScannerSplitsAtEveryOtherCharacter) {
    struct Case {
        const char* text;
        std::vector<int> values;
    } cases[] = {
        {"1 2,3;-4", {1, 2, 3, -4}},
        {"5-3", {5, -3}},
        {"1.5", {1, 5}},
        {"x--7y", {7}},
        {"-+5", {-5}},
        {"abc", {}},
        {"", {}},
        {"- 8 +", {8}},
        {"  +12abc-0", {12, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scanned<int>(c.text), c.values) << c.text;
    std::vector<int> kept = {9};
    EXPECT_EQ(StringToIntVector("1", kept), eNoErr);
    EXPECT_EQ(kept, (std::vector<int>{9, 1}));
    EXPECT_EQ(StringToIntVector<int>(nullptr, kept), eMemNullPointer);

    const char* rest = nullptr;
    short value = 3;
    const char* junk = "ab";
    EXPECT_EQ(str_to_int(junk, rest, value), eNotANumber);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(rest, junk + 2);
    const char* two = "12 x 34";
    EXPECT_EQ(str_to_int(two, rest, value), eNoErr);
    EXPECT_EQ(rest, two + 5);
}

TEST(NumberLists, LargeNumbersWrapAtEachWidthsEdges) {
    EXPECT_EQ(scannedOne<short>("70000"), 4464);
    EXPECT_EQ(scannedOne<short>("32767"), SHRT_MAX);
    EXPECT_EQ(scannedOne<short>("32768"), SHRT_MIN);
    EXPECT_EQ(scannedOne<short>("-32768"), SHRT_MIN);
    EXPECT_EQ(scannedOne<short>("-32769"), SHRT_MAX);
    EXPECT_EQ(scannedOne<short>("65536"), 0);
    EXPECT_EQ(scannedOne<signed char>("127"), SCHAR_MAX);
    EXPECT_EQ(scannedOne<signed char>("128"), SCHAR_MIN);
    EXPECT_EQ(scannedOne<signed char>("-129"), SCHAR_MAX);
    EXPECT_EQ(scannedOne<signed char>("256"), 0);
    EXPECT_EQ(scannedOne<int>("2147483647"), INT_MAX);
    EXPECT_EQ(scannedOne<int>("2147483648"), INT_MIN);
    EXPECT_EQ(scannedOne<int>("-2147483648"), INT_MIN);
    EXPECT_EQ(scannedOne<int>("-2147483649"), INT_MAX);
    EXPECT_EQ(scannedOne<int>("4294967296"), 0);
    EXPECT_EQ(scannedOne<int>("99999999999999999999"), int(1661992959));
}

TEST(NumberLists, ArraysBecomeLinesOfNumbers) {
    EXPECT_EQ(joinedInts({1, -2, 3}, 0), "1 -2 3");
    EXPECT_EQ(joinedInts({}, 10), "");
    std::vector<int> ten(10, 7);
    EXPECT_EQ(joinedInts(ten, 10), "7 7 7 7 7 7 7 7 7 7");
    std::vector<int> many;
    for (int i = 0; i < 21; ++i)
        many.push_back(i);
    EXPECT_EQ(joinedInts(many, 10), "0 1 2 3 4 5 6 7 8 9\n10 11 12 13 14 15 16 17 18 19\n20");

    std::string text = "keep:";
    const long long wide[] = {LLONG_MIN, LLONG_MAX};
    EXPECT_EQ(IntArrayToString(wide, 2, ",", text, 0), eNoErr);
    EXPECT_EQ(text, "keep:-9223372036854775808,9223372036854775807");
    text.clear();
    const unsigned int unsignedValues[] = {UINT_MAX};
    IntArrayToString(unsignedValues, 1, " ", text, 0);
    EXPECT_EQ(text, "4294967295");
    text.clear();
    const signed char bytes[] = {-128, 127};
    const unsigned char unsignedBytes[] = {255};
    IntArrayToString(bytes, 2, " ", text, 0);
    IntArrayToString(unsignedBytes, 1, " ", text, 0);
    EXPECT_EQ(text, "-128 127255");

    std::string floats;
    const double doubles[] = {0.5, 0.1, -1e300};
    const float single[] = {0.1f};
    EXPECT_EQ(FloatArrayToString(doubles, 3, " ", floats, 10), eNoErr);
    EXPECT_EQ(floats, "0.5 0.10000000000000000555 -1.0000000000000000525e+300");
    floats.clear();
    FloatArrayToString(single, 1, " ", floats, 0);
    EXPECT_EQ(floats, "0.10000000149011611938");
}
