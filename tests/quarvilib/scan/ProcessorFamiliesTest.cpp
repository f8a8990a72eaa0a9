/*
 * Pins down how a processor family and model pair is built, checked, named, ordered, and stored as
 * XML. Names go through the same family tables in both directions, so the numbers in the cases are
 * the contract: family 0 means unknown, and model -1 means none. Most tests walk a table of rows,
 * and the XML test joins both directions by writing a pair to an element and reading it back.
 */
#include "quarvilib/scan/ProcessorFamilies.h"

#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "tests/quarvilib/scan/ParsedXML.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ChildrenText;
using tonaro::testing::ParsedXML;

namespace {

// The default is family 0 with model -1. Model 0 is not used for "none" because it is a real
// entry, the generic one.
TEST(SProcessorSpecTest, ConstructionGivesNoModelUnlessOneIsGiven) {
    EXPECT_EQ(SProcessorSpec(), SProcessorSpec(0, -1));
    EXPECT_EQ(SProcessorSpec(kProcessorFamilyPPC), SProcessorSpec(2, -1));
    EXPECT_EQ(SProcessorSpec(kProcessorFamilyX86, EProcessorSpecific(4)).specific, 4);
    EXPECT_FALSE(SProcessorSpec(2, 3) == SProcessorSpec(2, 4));
}

// A model name counts only within its family: "601" gives 1 in family 2 but -1 in family 1. Case
// matters too, so "603e" gives 3 and "603E" gives -1. "Generic" and the family's own "Any" name
// both give 0, but in the unknown families 0 and 4 even "Generic" gives -1.
TEST(SProcessorSpecTest, NamesParseInTheirOwnFamilyOnly) {
    struct Case {
        int32_t family;
        const char* name;
        int32_t expected;
    } cases[] = {
        {1, "Generic", 0}, {1, "Any56k", 0}, {1, "56000", 1}, {1, "56300", 2}, {1, "601", -1},
        {2, "Generic", 0}, {2, "AnyPPC", 0}, {2, "601", 1}, {2, "603e", 3}, {2, "750", 6}, {2, "603E", -1},
        {3, "Anyx86", 0}, {3, "386", 1}, {3, "PentiumPro", 4}, {3, "AnyPPC", -1}, {3, "pentium", -1},
        {0, "Generic", -1}, {4, "Generic", -1}, {2, nullptr, -1}, {2, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " " << (c.name ? c.name : "null"));
        EXPECT_EQ(NameToProcessorSpecific(EProcessorFamily(c.family), c.name), c.expected);
    }
    // An unknown family name gives 0, unlike an unknown model name, which gives -1.
    struct FamilyCase {
        const char* name;
        int32_t expected;
    } families[] = {{"56k", 1}, {"PPC", 2}, {"x86", 3}, {"ppc", 0}, {"X86", 0}, {"AnyPPC", 0}, {nullptr, 0}, {"", 0}};
    for (const FamilyCase& c : families) EXPECT_EQ(NameToProcessorFamily(c.name), c.expected) << (c.name ? c.name : "null");
    // Beyond the 63 characters a name is compared in, nothing matches.
    EXPECT_EQ(NameToProcessorFamily((std::string(63, ' ') + "PPC").c_str()), 0);
}

// A model can be valid only in a valid family, so one expected value serves both IsValidSpecific
// and IsValidSpec. The full name drops an invalid model instead of printing it: {2, 7} gives
// "PPC", not "PPC/Unknown".
TEST(SProcessorSpecTest, ValidityAndNamesFollowTheFamilyTables) {
    struct Case {
        int32_t family;
        int32_t specific;
        bool validFamily;
        bool validSpecific;
        const char* familyName;
        const char* specificName;
        const char* fullName;
    } cases[] = {
        {1, 2, true, true, "56k", "56300", "56k/56300"},
        {1, 3, true, false, "56k", "Unknown", "56k"},
        {2, 3, true, true, "PPC", "603e", "PPC/603e"},
        {2, 6, true, true, "PPC", "750", "PPC/750"},
        {2, 7, true, false, "PPC", "Unknown", "PPC"},
        {2, -1, true, false, "PPC", "Unknown", "PPC"},
        {3, 0, true, true, "x86", "Generic", "x86/Generic"},
        {3, -1, true, false, "x86", "Unknown", "x86"},
        {3, 5, true, false, "x86", "Unknown", "x86"},
        {0, 0, false, false, "Unknown Processor family", "Unknown Processor family", "Unknown Processor family"},
        {4, 0, false, false, "Unknown Processor family", "Unknown Processor family", "Unknown Processor family"},
        {-1, 0, false, false, "Unknown Processor family", "Unknown Processor family", "Unknown Processor family"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << "/" << c.specific);
        const SProcessorSpec spec(c.family, c.specific);
        EXPECT_EQ(spec.IsValidFamily(), c.validFamily);
        EXPECT_EQ(spec.IsValidSpecific(), c.validSpecific);
        EXPECT_EQ(spec.IsValidSpec(), c.validSpecific);
        EXPECT_STREQ(ProcessorFamilyName(spec), c.familyName);
        EXPECT_STREQ(ProcessorSpecificName(spec), c.specificName);
        // The buffer starts with text in it to show that ProcessorName replaces the content and
        // does not append to it.
        ZCFixedString<63> out("earlier text");
        EXPECT_STREQ(ProcessorName(spec, out), c.fullName);
        EXPECT_STREQ(out.c_str(), c.fullName);
    }
}

// The name is cut without an error: "PPC/603e" in five characters leaves "PPC/6", and
// "x86/Generic" in two leaves "x8".
TEST(SProcessorSpecTest, ProcessorNameStopsAtTheCapacity) {
    ZCFixedString<5> out;
    EXPECT_STREQ(ProcessorName(SProcessorSpec(2, 3), out), "PPC/6");
    ZCFixedString<2> tiny;
    EXPECT_STREQ(ProcessorName(SProcessorSpec(3, 0), tiny), "x8");
}

// Models compare by number, so having no model (-1) ranks below the generic model 0. Pairs from
// different families have no order and answer false.
TEST(SProcessorSpecTest, TheWeakerProcessorIsTheLowerModelOfOneFamily) {
    struct Case {
        SProcessorSpec a;
        SProcessorSpec b;
        bool answer;
        SProcessorSpec expected;
    } cases[] = {
        {{2, 4}, {2, 1}, true, {2, 1}},
        {{2, 1}, {2, 4}, true, {2, 1}},
        {{2, 3}, {2, 3}, true, {2, 3}},
        {{2, -1}, {2, 0}, true, {2, -1}},
        {{2, 1}, {3, 0}, false, {1, 2}}, // out keeps what it held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.family << "/" << c.a.specific << " " << c.b.family << "/" << c.b.specific);
        SProcessorSpec out(1, 2);
        EXPECT_EQ(WeakerProcessor(c.a, c.b, out), c.answer);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(SProcessorSpecTest, XMLRoundTripsAndReadsInDocumentOrder) {
    // An invalid number does not survive the trip: {2, 9} is written as "Unknown" and comes back
    // as {2, -1}.
    struct Case {
        SProcessorSpec spec;
        const char* written;
        SProcessorSpec readBack;
    } cases[] = {
        {{2, 3}, "<family>PPC</family><specific>603e</specific>", {2, 3}},
        {{3, 0}, "<family>x86</family><specific>Generic</specific>", {3, 0}},
        {{2, 9}, "<family>PPC</family><specific>Unknown</specific>", {2, -1}},
        {{5, 1}, "<family>Unknown Processor family</family><specific>Unknown Processor family</specific>", {0, -1}},
    };
    for (const Case& c : cases) {
        XML::CXMLElement element("proc", "");
        EXPECT_EQ(WriteToXML_SProcessorSpec(c.spec, &element), &element);
        EXPECT_EQ(ChildrenText(element), c.written);
        // Starts from a valid pair, so the {5, 1} row shows that unknown names overwrite old
        // values with 0 and -1.
        SProcessorSpec read(1, 1);
        ReadFromXML_SProcessorSpec(&element, read);
        EXPECT_EQ(read, c.readBack);
    }
    // A model before its family is parsed against the family held then; other children are ignored.
    SProcessorSpec spec;
    // When "601" is read the family is still 0, so the model becomes -1. The family that follows
    // does not repair it, and the result is {2, -1}.
    const auto modelFirst = ParsedXML("<p><specific>601</specific><x>1</x><family>PPC</family></p>");
    ReadFromXML_SProcessorSpec(&modelFirst, spec);
    EXPECT_EQ(spec, SProcessorSpec(2, -1));
    spec = SProcessorSpec(2, 5);
    // Without a family or specific child, and likewise with a null element, the pair keeps its
    // earlier value.
    const auto unrelated = ParsedXML("<p><other/></p>");
    ReadFromXML_SProcessorSpec(&unrelated, spec);
    EXPECT_EQ(spec, SProcessorSpec(2, 5));
    ReadFromXML_SProcessorSpec(nullptr, spec);
    EXPECT_EQ(spec, SProcessorSpec(2, 5));
}

} // namespace
