/*
 * Compares the preset file types with literal texts and codes, and checks that fixed strings cut a
 * text that is too long for them.
 */
#include "quarvilib/gui/toolbar/PresetFileTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace qrQuarviV12_6_0_140;

TEST(PresetFileTypes, HoldTheirTextsAndCodes) {
    struct Case {
        const ZCFileType& type;
        const char* description;
        const char* extension;
        std::uint32_t code;
    };
    const Case cases[] = {{Preset::kXPSFileTypeMap, "XPS files", "xps", 0x58507374},
                          {Preset::kYPSFileTypeMap, "YPS files", "yps", 0x59507374},
                          {Preset::kXMLFileTypeMap, "XML files", "xml", 0x3F3F3F3F}};
    for (const Case& c : cases) {
        EXPECT_STREQ(c.type.description.c_str(), c.description);
        EXPECT_STREQ(c.type.extension.c_str(), c.extension);
        EXPECT_EQ(std::uint32_t(c.type.typeCode), c.code) << c.description;
        // The creator code is the same for each of the three types.
        EXPECT_EQ(std::uint32_t(c.type.creatorCode), 0x51756172u);
    }
}

TEST(ZCFixedStringAssignment, CutsAtTheTargetsCapacityAndKeepsItself) {
    const ZCFixedString<31> source("abcdefghijklmnopqrst"); // 20 characters
    ZCFixedString<15> shorter;
    // Twenty characters go into room for fifteen, so "a" to "o" remain.
    shorter = source;
    EXPECT_EQ(std::string(shorter.c_str()), "abcdefghijklmno");
    ZCFixedString<31> same(source);
    const ZCFixedString<31>& alias = same;
    // Assigning through the alias is a self-assignment, which must not lose the text.
    same = alias;
    EXPECT_EQ(std::string(same.c_str()), "abcdefghijklmnopqrst");
    const std::string longType(40, 't');
    // The extension holds 31 characters, so nine of the forty are dropped.
    const ZCFileType cut("d", longType.c_str(), ZCFourCC(0u), ZCFourCC(0u));
    EXPECT_EQ(cut.extension.size(), 31u);
}
