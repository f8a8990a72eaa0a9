#include "quarvilib/foundation/utils/ZCVersion.h"

#include <gtest/gtest.h>

#include "quarvilib/foundation/xml/CXMLElement.h"

using namespace qrQuarviV12_6_0_140;

namespace {

void expectNumbers(const ZCVersion& version, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    EXPECT_EQ(version.GetNumber(0), a);
    EXPECT_EQ(version.GetNumber(1), b);
    EXPECT_EQ(version.GetNumber(2), c);
    EXPECT_EQ(version.GetNumber(3), d);
}

} // namespace

TEST(ZCVersion, ReadsDottedTexts) {
    struct Case {
        const char* text;
        uint32_t a, b, c, d;
    };
    for (const Case& c : {Case{"2.5.0.17", 2, 5, 0, 17}, Case{"3.1", 3, 1, 0, 0}, Case{"3,1", 3, 0, 0, 0},
                          Case{"1.2.3.4.5", 1, 2, 3, 4}, Case{"", 0, 0, 0, 0}, Case{"x.1", 0, 0, 0, 0},
                          Case{"7.", 7, 0, 0, 0}}) {
        SCOPED_TRACE(c.text);
        ZCVersion version(9, 9, 9, 9);
        version.ReadFromString(c.text);
        expectNumbers(version, c.a, c.b, c.c, c.d);
    }
}

TEST(ZCVersion, WritesTheFirstFields) {
    ZCVersion version("2.5.0.17");
    EXPECT_STREQ(version.GetString(2).c_str(), "2.5");
    EXPECT_STREQ(version.GetString(0).c_str(), "");
    EXPECT_STREQ(version.GetString(4).c_str(), "2.5.0.17");
    EXPECT_STREQ(version.GetString(9).c_str(), "2.5.0.17");
}

TEST(ZCVersion, ComparesFieldByField) {
    ZCVersion low(1, 2, 3, 4), high(1, 2, 9, 0);
    EXPECT_FALSE(ZCVersion::less(low, high, 2));
    EXPECT_TRUE(ZCVersion::less(low, high, 3));
    EXPECT_TRUE(ZCVersion::less(ZCVersion(1, 9), ZCVersion(2), 0));
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    EXPECT_TRUE(low <= low);
    EXPECT_TRUE(low == ZCVersion(1, 2, 3, 4));
    EXPECT_FALSE(ZCVersion(1, 2, 3, 5) == low);
    EXPECT_TRUE(ZCVersion().Empty());
    EXPECT_FALSE(ZCVersion(0, 0, 0, 1).Empty());
}

TEST(ZCVersion, PacksForHosts) {
    ZCVersion version("2.5.0.17");
    EXPECT_EQ(version.GetVersionAsAUShellNumber(), 0x020500u);
    EXPECT_EQ(version.GetVersionAsBinaryNumber(), 0x02050011u);
    ZCVersion unpacked;
    unpacked.SetVersionFromBinaryNumber(0x02050011);
    expectNumbers(unpacked, 2, 5, 0, 17);
}

TEST(ZCVersion, IsTheTextOfItsElement) {
    XML::CXMLElement element("Version", "");
    ZCVersion("3.1.4").WriteToXML(&element);
    EXPECT_EQ(element.GetText(), "3.1.4.0");
    ZCVersion read;
    EXPECT_EQ(read.ReadFromXML(&element), 0);
    EXPECT_TRUE(read == ZCVersion(3, 1, 4, 0));
}
