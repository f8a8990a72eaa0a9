/*
 * Covers the conversions between element text and four-character codes, booleans, string lists,
 * paths and image references, plus the entities that replace square brackets. Most reads go into a
 * variable that already holds something, because the rules differ: some conversions overwrite on
 * bad input, some leave the old value and the list one appends. Written results are compared as
 * text or as the stored attributes.
 */
#include "quarvilib/foundation/xml/XMLTextConversions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::XML;

TEST(XMLTextConversions, FourCharCodesReadBareOrQuoted) {
    struct Case {
        const char* text;
        uint32_t code;
    } cases[] = {{"ABCD", 0x41424344},
                 {"'ABCD'", 0x41424344},
                 {"'ABCDE", 0x41424344},
                 {"'AB'", ZCFourCC::kUnknownCode},
                 {"ABCDE", ZCFourCC::kUnknownCode},
                 {"", ZCFourCC::kUnknownCode}};
    // After an opening quote the next four characters are taken and the closing quote is not
    // required, so "'ABCDE" gives ABCD. "'AB'" has just three characters after its quote and is
    // unknown. Without a quote the text must be exactly four long.
    for (const Case& c : cases) {
        const CXMLElement element("c", c.text);
        ZCFourCC code(0u);
        ReadFromXML_ZCFourCC(&element, code);
        EXPECT_EQ(uint32_t(code), c.code) << c.text;
    }
    CXMLElement written("c", "old");
    WriteToXML_ZCFourCC(ZCFourCC(0x51756172), &written);
    // The bytes 51 75 61 72 are the letters Q, u, a, r. The code is written in single quotes and
    // replaces the old text.
    EXPECT_EQ(written.GetText(), "'Quar'");
}

TEST(XMLTextConversions, BooleansAreFalseOnlyForFalseAndNo) {
    const std::pair<const char*, bool> cases[] = {{"true", true}, {"True", true}, {"FALSE", true},
                                                  {"0", true},    {"", true},     {"false", false},
                                                  {"no", false}};
    for (const auto& [text, expected] : cases) {
        const CXMLElement element("b", text);
        // Starting from the opposite value proves that the read assigns in every case. The
        // comparison is case-sensitive, so "FALSE" is true, and so are "0" and empty text.
        bool value = !expected;
        ReadFromXML_Bool(&element, value);
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(XMLTextConversions, StringListsDropEmptyPieces) {
    const CXMLElement element("s", "a,,b;c");
    std::vector<std::string> pieces = {"kept"};
    ReadFromXML_String_Vector(&element, pieces, ",");
    EXPECT_EQ(pieces, (std::vector<std::string>{"kept", "a", "b;c"}));
    pieces.clear();
    // Each character of the last argument is a separator by itself, so this call splits at both
    // commas and semicolons. With none given, the whole text is one piece.
    ReadFromXML_String_Vector(&element, pieces, ",;");
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "c"}));
    pieces.clear();
    ReadFromXML_String_Vector(&element, pieces, "");
    EXPECT_EQ(pieces, (std::vector<std::string>{"a,,b;c"}));
    const CXMLElement empty("s", "");
    ReadFromXML_String_Vector(&empty, pieces, "");
    // Empty text adds nothing; the one piece is left from the call before.
    EXPECT_EQ(pieces.size(), 1u);
}

TEST(XMLTextConversions, PathsReadOnlyWhenUsable) {
    const CXMLElement element("p", "/tmp/some/folder/");
    FM::ZCStPath path("/original");
    ReadFromXML_ZTPathRef(&element, path);
    // The trailing slash is dropped. The relative path that follows is rejected and leaves this
    // value in place.
    EXPECT_STREQ(path.c_str(), "/tmp/some/folder");
    const CXMLElement relative("p", "relative/path");
    ReadFromXML_ZTPathRef(&relative, path);
    EXPECT_STREQ(path.c_str(), "/tmp/some/folder");
    CXMLElement written("p", "old");
    WriteToXML_ZTPathRef(path, &written);
    EXPECT_EQ(written.GetText(), "/tmp/some/folder");
}

TEST(XMLTextConversions, ImagesAreReadFromImageElementsOnly) {
    CXMLElement parent("Control", "");
    // A negative id writes no child at all, so the parent is still empty before the second call.
    WriteToXML_Image(-1, ZCFixedString<63>("PNG_"), &parent);
    EXPECT_TRUE(parent.GetSubElements().empty());
    WriteToXML_Image(128, ZCFixedString<63>("PNG_"), &parent);
    ASSERT_EQ(parent.GetSubElements().size(), 1u);
    const CXMLElement* image = parent.SubElement("Image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetAttribStore(), "ResID=\"128\"\rType=\"PNG_\"\r");

    short id = 0;
    ZCFixedString<63> type("old");
    ReadFromXML_Image(image, id, type);
    EXPECT_EQ(id, 128);
    EXPECT_STREQ(type.c_str(), "PNG_");
    id = 5;
    // The element itself must be named "Image"; having such a child, as this parent does, is not
    // enough.
    ReadFromXML_Image(&parent, id, type); // not an "Image" element
    EXPECT_EQ(id, 5);
    CXMLElement bad("Image", "");
    bad.AddAttrib("ResID", "x");
    // The two fields fail differently: an unreadable ResID leaves the id at 5, while the missing
    // Type empties the string.
    ReadFromXML_Image(&bad, id, type);
    EXPECT_EQ(id, 5);
    EXPECT_TRUE(type.empty());
}

TEST(XMLTextConversions, CDATAEntitiesStandForBrackets) {
    EXPECT_EQ(InsertCDATAEntities("a[b]]"), "a&lsqb;b&rsqb;&rsqb;");
    // The unfinished "&lsq" at the end has no semicolon and is copied as it is.
    EXPECT_EQ(RemoveCDATAEntities("a&lsqb;b&rsqb;&rsqb;&lsq"), "a[b]]&lsq");
    // "]]>" would end a CDATA section early, which is why brackets are replaced before the text
    // goes in. Undoing it must give the same string.
    EXPECT_EQ(RemoveCDATAEntities(InsertCDATAEntities("]]>[x]")), "]]>[x]");
}
