#include "quarvilib/foundation/strings/ZCFourCC.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "quarvilib/foundation/files/ZCFileType.h"

using namespace qrQuarviV12_6_0_140;

TEST(ZCFourCC, PacksExactlyFourCharactersMostSignificantFirst) {
    struct Case {
        const char* text;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"Quar", 0x51756172},
        {"XPst", 0x58507374},
        {"a", ZCFourCC::kUnknownCode},
        {"ab", ZCFourCC::kUnknownCode},
        {"xml", ZCFourCC::kUnknownCode},
        {"abcde", ZCFourCC::kUnknownCode},
        {"", ZCFourCC::kUnknownCode},
        {nullptr, ZCFourCC::kUnknownCode},
        {"a\xE9"
         "bc",
         0x61E96263},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::uint32_t(ZCFourCC(c.text)), c.value) << (c.text ? c.text : "(null)");
}

TEST(ZCFourCC, LiteralsAtCompileTime) {
    static_assert(MakeFourCC("hlft") == 0x686C6674);
    EXPECT_EQ(MakeFourCC("Quar"), std::uint32_t(ZCFourCC("Quar")));
    EXPECT_EQ(MakeFourCC("a\xE9zz") >> 16 & 0xFF, 0xE9u);
}

TEST(ZCFourCC, TextEndsAtAZeroByte) {
    struct Case {
        std::uint32_t value;
        const char* text;
    };
    const Case cases[] = {
        {0x58507374, "XPst"}, {0x706E7473, "pnts"}, {0x41420000, "AB"}, {0, ""}, {0x3F3F3F3F, "????"}};
    for (const Case& c : cases)
        EXPECT_STREQ(ZCFourCC(c.value).GetString().c_str(), c.text) << std::hex << c.value;
}

TEST(ZCFileType, CutsItsTextsToTheirCapacities) {
    const std::string longDescription(70, 'd');
    const ZCFileType type(longDescription.c_str(), nullptr, ZCFourCC("XPst"), ZCFourCC("Quar"));
    EXPECT_EQ(type.description, longDescription.substr(0, 63));
    EXPECT_TRUE(type.extension.empty());
    EXPECT_EQ(std::uint32_t(type.typeCode), 0x58507374u);
    EXPECT_EQ(std::uint32_t(type.creatorCode), 0x51756172u);
}
