/*
 * Checks how an sSCALE_INFO is read from the children of a "Scale" element and written back to
 * them. Read wraps a piece of XML in that element and returns the filled struct, with the result
 * code on request. Written goes the other way and flattens the children into one line, so a whole
 * block can be compared as a string. The last test sends one block through both directions.
 */
#include "quarvilib/params/ScaleXML.h"

#include <gtest/gtest.h>

#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "tests/quarvilib/params/ParamsTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ParseXML;
using XML::CXMLElement;

namespace {

// A caller that passes no result pointer does not learn whether the block was refused; tests that
// care about the code have to ask for it.
sSCALE_INFO Read(const std::string& children, int* result = nullptr) {
    const CXMLElement element = ParseXML("<Scale>" + children + "</Scale>");
    sSCALE_INFO scale;
    const int code = ReadFromXML_sSCALE_INFO(&element, scale);
    if (result) *result = code;
    return scale;
}

// Each child gives its name, "=", its text, then the "Type" attribute in brackets if there is one,
// then its own children after a space, then ";". A toggle range thus reads
// "ScaleType=[toggleRanges] RealWorld=1 2;".
std::string Written(const sSCALE_INFO& scale) {
    CXMLElement element("Scale", "");
    WriteToXML_sSCALE_INFO(scale, &element);
    std::string text;
    for (const CXMLElement* child : element.GetSubElements()) {
        text += std::string(child->GetName().c_str()) + "=" + child->GetText();
        ZCFixedString<31> type;
        if (child->GetAttrib("Type", type)) text += std::string("[") + type.c_str() + "]";
        for (const CXMLElement* list : child->GetSubElements())
            text += std::string(" ") + list->GetName().c_str() + "=" + list->GetText();
        text += ";";
    }
    return text;
}

} // namespace

TEST(ScaleXMLTest, ReadsEveryChildAndLaterOnesOverride) {
    int result = -1;
    // The second "Maximum" replaces the first, so 24 remains and not 12. "Unknown" is passed over
    // and does not disturb the result of 0.
    const sSCALE_INFO scale = Read("<Minimum>-24</Minimum><Maximum>12</Maximum><Maximum>24</Maximum><Var>3.5</Var>"
                                   "<Resolution>0.25</Resolution><Unknown>9</Unknown>"
                                   "<ScaleType>logarithmic</ScaleType>",
                                   &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(scale.a, -24);
    EXPECT_EQ(scale.b, 24);
    EXPECT_EQ(scale.c, 3.5);
    EXPECT_EQ(scale.Quantize, 0.25);
    // The value matches the reciprocal of the resolution, 1 / 0.25 = 4; the round trip below uses
    // the pair 0.5 and 2.
    EXPECT_EQ(scale.OverQuantize, 4) << "kept beside the resolution";
    EXPECT_STREQ(scale.m_ScaleType.c_str(), "logarithmic");
    // The "Type" attribute wins over the element's text.
    EXPECT_STREQ(Read(R"(<ScaleType Type="logarithmic">ignored</ScaleType>)").m_ScaleType.c_str(), "logarithmic");
    EXPECT_EQ(Read("<Minimum>abc</Minimum>").a, 0) << "text that is no number gives 0";
}

TEST(ScaleXMLTest, OnlyListKindsReadTheirLists) {
    struct Case {
        const char* type;
        std::vector<double> states;
        std::vector<double> realWorlds;
    };
    const Case cases[] = {
        {"linearRanges", {0, 500, 1000}, {1, 2, 3}},
        {"linearRangesWithRounding", {0, 500, 1000}, {1, 2, 3}},
        {"toggleMap", {0, 500, 1000}, {1, 2, 3}},
        {"toggleRanges", {}, {1, 2, 3}}, // "State" is not read
        {"logarithmic", {}, {}},
    };
    for (const Case& c : cases) {
        // A later list replaces an earlier one and is not appended: "9 9" gives way to 0, 500,
        // 1000, and the 5 of "RealWorldExact" to 1, 2, 3. The lists also mix their separators:
        // space, semicolon, comma and tab.
        const sSCALE_INFO scale = Read(std::string(R"(<ScaleType Type=")") + c.type +
                                       R"("><State>9 9</State><State>0 500;1000</State>)"
                                       R"(<RealWorldExact>5</RealWorldExact><RealWorld>1,2	3</RealWorld></ScaleType>)");
        EXPECT_EQ(scale.m_dvState, c.states) << c.type;
        EXPECT_EQ(scale.m_dvRealWorld, c.realWorlds) << c.type;
    }
}

TEST(ScaleXMLTest, ToggleMapListsAreEvenedOut) {
    // Without real-world values the states are numbered from 0, so three states give 0, 1, 2.
    const sSCALE_INFO onlyStates = Read(R"(<ScaleType Type="toggleMap"><State>0 500 1000</State></ScaleType>)");
    EXPECT_EQ(onlyStates.m_dvRealWorld, (std::vector<double>{0, 1, 2}));
    int result = 0;
    // Three states against two real-world values do not pair up. Besides emptying the lists, the
    // read reports the error and falls back to the "linear" type.
    const sSCALE_INFO unequal = Read(
        R"(<ScaleType Type="toggleMap"><State>0 500 1000</State><RealWorld>1 2</RealWorld></ScaleType>)", &result);
    EXPECT_EQ(result, eOutOfRangeNumber) << "both lists emptied leave a map that cannot convert";
    EXPECT_STREQ(unequal.m_ScaleType.c_str(), "linear");
    EXPECT_TRUE(unequal.m_dvState.empty());
}

TEST(ScaleXMLTest, DegenerateAndNotFiniteBlocksAreRefused) {
    struct Case {
        const char* children;
        int result;
        double a;
    };
    // The last column shows what a refused block leaves in a: a minimum of 4 read before a bad
    // maximum stays, while a resolution of 0 ahead of the minimum leaves a at 0.
    const Case cases[] = {
        {"<Minimum>inf</Minimum>", eNotANumber, 0},
        {"<Minimum>4</Minimum><Maximum>nan</Maximum>", eNotANumber, 4},
        {"<Resolution>0</Resolution><Minimum>4</Minimum>", eOutOfRangeNumber, 0},
        {R"(<ScaleType Type="linearRanges"><State>0 1000</State><RealWorld>1 inf</RealWorld></ScaleType>)",
         eNotANumber, 0},
        {R"(<ScaleType Type="toggleRanges"></ScaleType>)", eOutOfRangeNumber, 0},
    };
    for (const Case& c : cases) {
        int result = 0;
        const sSCALE_INFO scale = Read(c.children, &result);
        EXPECT_EQ(result, c.result) << c.children;
        EXPECT_EQ(scale.a, c.a) << c.children;
        // Even after a maximum of "nan", b must hold a finite number.
        EXPECT_TRUE(std::isfinite(scale.b)) << c.children;
    }
}

TEST(ScaleXMLTest, WritesTheBlockAsTheFormatGivesIt) {
    sSCALE_INFO scale;
    scale.a = 0;
    scale.b = 0.5;
    scale.Quantize = 20000;
    scale.m_ScaleType = "linear";
    // No "Var" is written while c keeps its initial value; once c is -2 it appears between maximum
    // and resolution. A fraction gets six decimals, and whole values have none.
    EXPECT_EQ(Written(scale), "Minimum=0;Maximum=0.500000;Resolution=20000;ScaleType=linear;");
    scale.b = 1e6;
    scale.c = -2;
    EXPECT_EQ(Written(scale), "Minimum=0;Maximum=1e+06;Var=-2;Resolution=20000;ScaleType=linear;");

    sSCALE_INFO ranges;
    ranges.m_ScaleType = "linearRanges";
    // Eleven values are one more than a line takes, so a line break stands in place of the space
    // after the tenth. The 0.1 is written with twenty digits, which shows the double as it is
    // stored.
    ranges.m_dvState = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    ranges.m_dvRealWorld = {0.1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(Written(ranges), "Minimum=0;Maximum=0;Resolution=1;ScaleType=[linearRanges]"
                               " State=0 100 200 300 400 500 600 700 800 900\n1000"
                               " RealWorld=0.10000000000000000555 1 2 3 4 5 6 7 8 9\n10;");
    // An empty state list gives no "State" element at all.
    ranges.m_dvState.clear();
    ranges.m_ScaleType = "toggleRanges";
    ranges.m_dvRealWorld = {1, 2};
    EXPECT_EQ(Written(ranges), "Minimum=0;Maximum=0;Resolution=1;ScaleType=[toggleRanges] RealWorld=1 2;");
}

TEST(ScaleXMLTest, WrittenBlocksReadBackTheSame) {
    sSCALE_INFO scale;
    scale.a = -60;
    scale.b = 0.048;
    scale.c = 7;
    scale.Quantize = 0.5;
    scale.OverQuantize = 2;
    scale.m_ScaleType = "linearRangesWithRounding";
    scale.m_dvState = {0, 250, 1000};
    // A third has no exact binary or short decimal form, so the exact comparison below would fail
    // if the list were written with six decimals. The 0.048 above survives that shorter form as
    // 0.048000.
    scale.m_dvRealWorld = {-60, -1.0 / 3, 6};
    CXMLElement element("Scale", "");
    WriteToXML_sSCALE_INFO(scale, &element);
    sSCALE_INFO read;
    ASSERT_EQ(ReadFromXML_sSCALE_INFO(&element, read), 0);
    EXPECT_EQ(read.a, scale.a);
    EXPECT_EQ(read.b, scale.b);
    EXPECT_EQ(read.c, scale.c);
    EXPECT_EQ(read.Quantize, scale.Quantize);
    EXPECT_EQ(read.OverQuantize, scale.OverQuantize);
    EXPECT_STREQ(read.m_ScaleType.c_str(), scale.m_ScaleType.c_str());
    EXPECT_EQ(read.m_dvState, scale.m_dvState);
    EXPECT_EQ(read.m_dvRealWorld, scale.m_dvRealWorld) << "lists keep every bit";
}
