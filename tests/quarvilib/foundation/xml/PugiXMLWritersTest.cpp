/*
 * Saves one small parsed document through two pugixml writers, one appending to a string and one
 * to a memory block, and compares the texts. Both targets already hold seven bytes, so the output
 * has to land after them. The last test makes the block's growth fail and follows the kept error
 * code through a further write.
 */
#include "quarvilib/foundation/xml/pugi_xml_mem_obj_writer.h"

#include <gtest/gtest.h>

#include <string>

#include <pugixml.hpp>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/xml/pugi_xml_std_str_writer.h"
#include "tests/quarvilib/foundation/utils/FailingZTPtrs.h"

using namespace qrQuarviV12_6_0_140;

namespace {

constexpr const char* kDocument = "<r a=\"1\"><b>text &amp; more</b><c/></r>";

pugi::xml_document documentOf(const char* text) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text));
    return document;
}

std::string blockText(const Utils::ZCStMemObj& block) {
    return std::string(static_cast<const char*>(block.GetPtr()), block.GetPtrSize());
}

} // namespace

TEST(PugiXMLWriters, BothWritersHoldWhatPugixmlPrintsAfterWhatTheyHeld) {
    const pugi::xml_document document = documentOf(kDocument);
    // This reference comes from the string writer with an empty target, so the ASSERT below makes
    // sure it holds real output, with the parsed ampersand escaped again.
    std::string expected;
    {
        PugiXML::pugi_xml_std_str_writer writer(expected);
        document.save(writer, " ", pugi::format_indent);
    }
    ASSERT_NE(expected.find("<b>text &amp; more</b>"), std::string::npos);

    std::string text = "before:";
    PugiXML::pugi_xml_std_str_writer toString(text);
    document.save(toString, " ", pugi::format_indent);
    EXPECT_EQ(text, "before:" + expected);

    Utils::ZCStMemObj block;
    ASSERT_EQ(block.Assign("before:", 7), 0);
    PugiXML::pugi_xml_mem_obj_writer toBlock(block);
    document.save(toBlock, " ", pugi::format_indent);
    EXPECT_EQ(toBlock.GetErrorCode(), 0);
    EXPECT_EQ(blockText(block), "before:" + expected);
}

TEST(PugiXMLWriters, AFailedAppendIsKeptAndEndsTheWriting) {
    const pugi::xml_document document = documentOf(kDocument);
    Utils::ZCStMemObj block;
    PugiXML::pugi_xml_mem_obj_writer writer(block);
    {
        // The braces end this object's life before the direct write below, which therefore tests
        // the writer's kept error and not a second forced failure.
        quarvitest::FailingZTPtrs failing(1);
        document.save(writer, " ", pugi::format_indent);
    }
    EXPECT_EQ(writer.GetErrorCode(), eMemNewTPtrFailed);
    EXPECT_EQ(block.GetPtrSize(), 0u);
    writer.write("more", 4); // nothing after the first failure
    EXPECT_EQ(block.GetPtrSize(), 0u);
}
