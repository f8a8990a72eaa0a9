/*
 * Parses short documents with pugixml and checks how single nodes are turned into four-character
 * codes and booleans, including nodes that are empty, too short or missing.
 */
#include "quarvilib/foundation/xml/PugiXMLConversions.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

using namespace qrQuarviV12_6_0_140;

namespace {

pugi::xml_document documentOf(const char* text) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text));
    return document;
}

} // namespace

TEST(PugiXMLConversions, FourCharCodesSkipOneApostrophe) {
    const pugi::xml_document document = documentOf("<r><a>'ABCD'</a><b>ABCDEF</b><c>AB</c><d/></r>");
    const pugi::xml_node root = document.child("r");
    // After an optional apostrophe the first four characters form the number, the first in the
    // highest byte: A to D give 41, 42, 43, 44. Two characters are too few and give the unknown
    // code.
    EXPECT_EQ(uint32_t(PugiXML::ReadFromXML_ZCFourCC(root.child("a"))), 0x41424344u);
    EXPECT_EQ(uint32_t(PugiXML::ReadFromXML_ZCFourCC(root.child("b"))), 0x41424344u);
    EXPECT_EQ(uint32_t(PugiXML::ReadFromXML_ZCFourCC(root.child("c"))), ZCFourCC::kUnknownCode);
    EXPECT_EQ(uint32_t(PugiXML::ReadFromXML_ZCFourCC(root.child("d"))), ZCFourCC::kUnknownCode);
}

TEST(PugiXMLConversions, BooleansIgnoreCaseAndKeepUnknownTexts) {
    const pugi::xml_document document =
        documentOf("<r><a>FALSE</a><b>Yes</b><c>0</c><d/><e>no</e><f>true and more text</f></r>");
    const pugi::xml_node root = document.child("r");
    // Here 1 and 0 mean the value becomes true or false, and -1 that it is left alone. An empty
    // element counts as true, a missing one as false.
    const std::pair<const char*, int> cases[] = {{"a", 0}, {"b", 1},  {"c", -1},     {"d", 1},
                                                 {"e", 0}, {"f", -1}, {"missing", 0}};
    for (const auto& [name, expected] : cases) {
        // Both starting values are tried, since one alone could not tell an untouched value from a
        // set one.
        for (const bool start : {false, true}) {
            bool value = start;
            PugiXML::ReadFromXML_Bool(root.child(name), value);
            EXPECT_EQ(value, expected == -1 ? start : expected == 1) << name;
        }
    }
    bool exists = false;
    PugiXML::ReadFromXML_SetBoolTrueIfSubElementExists(root, "missing", exists);
    EXPECT_FALSE(exists);
    PugiXML::ReadFromXML_SetBoolTrueIfSubElementExists(root, "d", exists);
    EXPECT_TRUE(exists);
}
