/*
 * Reads and writes integers, integer lists and floating-point lists as element text. Single values
 * follow stream extraction, whereas lists are scanned with looser separators and appended to the
 * vector given. The two kinds of list treat unreadable pieces and line breaks differently, and the
 * expected texts pin that down. Extreme values are included to show where a number is clamped,
 * wrapped or kept.
 */
#include "quarvilib/foundation/xml/XMLNumberConversions.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "quarvilib/foundation/xml/CXMLElement.h"

using namespace qrQuarviV12_6_0_140::XML;

namespace {

// The start value of 99 differs from the expected results, so a read that assigns nothing would
// show.
template <typename T> T readInt(const char* text, T start = T(99)) {
    const CXMLElement element("n", text);
    T value = start;
    ReadFromXML_Int(&element, value);
    return value;
}

} // namespace

TEST(XMLNumberConversions, IntegersAreReadByStandardExtraction) {
    // Leading blanks are skipped and reading stops at the first letter. Text without a number
    // gives 0, and values too large for a short are clamped to its limits, but "-1" wraps to 65535
    // in an unsigned short.
    EXPECT_EQ(readInt<int>(" 12abc"), 12);
    EXPECT_EQ(readInt<int>("abc"), 0);
    EXPECT_EQ(readInt<short>("70000"), SHRT_MAX);
    EXPECT_EQ(readInt<short>("-70000"), SHRT_MIN);
    EXPECT_EQ(readInt<unsigned short>("-1"), 65535);
    EXPECT_EQ(readInt<unsigned int>("4294967295"), UINT_MAX);
    EXPECT_EQ(readInt<long>("-9000000000"), -9000000000L);
    EXPECT_EQ(readInt<unsigned long>("18446744073709551615"), ULONG_MAX);
    int untouched = 5;
    ReadFromXML_Int<int>(nullptr, untouched);
    EXPECT_EQ(untouched, 5);
}

TEST(XMLNumberConversions, IntegerListsAreScannedAndWrittenTenPerLine) {
    const CXMLElement list("l", "1 2,3;-4 x 70000");
    std::vector<short> shorts = {0};
    ReadFromXML_Int_Vector(&list, shorts);
    // The old 0 stays in front, and x yields no element. Unlike the single value above, 70000
    // wraps here: 70000 - 65536 = 4464.
    EXPECT_EQ(shorts, (std::vector<short>{0, 1, 2, 3, -4, 4464}));
    std::vector<signed char> bytes;
    ReadFromXML_Int_Vector(&list, bytes);
    EXPECT_EQ(bytes.size(), 5u);

    std::vector<int> values(25);
    for (int i = 0; i < 25; ++i)
        values[std::size_t(i)] = i;
    CXMLElement array("a", "");
    EXPECT_EQ(WriteToXML_Int_Array(values.data(), values.size(), &array), &array);
    // The array form starts a new line after ten numbers; the vector form below puts the same 25
    // on one line.
    EXPECT_EQ(array.GetText(), "0 1 2 3 4 5 6 7 8 9\n10 11 12 13 14 15 16 17 18 19\n20 21 22 23 24");
    CXMLElement line("v", "");
    WriteToXML_Int_Vector(values, &line);
    EXPECT_EQ(line.GetText().find('\n'), std::string::npos);
    std::vector<int> back;
    ReadFromXML_Int_Vector(&line, back);
    EXPECT_EQ(back, values);
    const std::vector<unsigned int> big = {UINT_MAX};
    CXMLElement unsignedLine("u", "");
    WriteToXML_Int_Vector(big, &unsignedLine);
    EXPECT_EQ(unsignedLine.GetText(), "4294967295");
    const long long wide[] = {LLONG_MIN};
    CXMLElement wideLine("w", "");
    WriteToXML_Int_Array(wide, 1, &wideLine);
    EXPECT_EQ(wideLine.GetText(), "-9223372036854775808");
    EXPECT_EQ(WriteToXML_Int_Array(wide, 1, nullptr), nullptr);
}

TEST(XMLNumberConversions, FloatListsSplitAtTheirSeparatorsAndRoundTrip) {
    const CXMLElement list("l", "1.5;2 ,x\t\n-0.25");
    std::vector<float> floats;
    ReadFromXML_Float_Vector(&list, floats);
    // A run of separators makes no empty entries, but x becomes 0, whereas the integer scan drops
    // it.
    EXPECT_EQ(floats, (std::vector<float>{1.5f, 2.0f, 0.0f, -0.25f}));

    const std::vector<double> values = {0.1, 1.0 / 3.0, -2e-300, 12345.678};
    CXMLElement written("w", "");
    WriteToXML_Float_Vector(values, &written);
    // Twenty significant digits are written, more than the 17 a double needs to read back to the
    // same value, hence the exact comparison below.
    EXPECT_EQ(
        written.GetText(),
        "0.10000000000000000555 0.33333333333333331483 -2.0000000000000000501e-300 12345.677999999999884");
    std::vector<double> back;
    ReadFromXML_Float_Vector(&written, back);
    EXPECT_EQ(back, values);
    const std::vector<float> singles(11, 0.5f);
    CXMLElement lines("s", "");
    WriteToXML_Float_Vector(singles, &lines);
    // The float vector does break after ten values, unlike the integer vector.
    EXPECT_EQ(lines.GetText(), "0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5\n0.5");
}
