/*
 * Feeds small XML documents to the templatizer and compares the expanded text, tag by tag and line
 * by line. A document goes in through read_from_str, set_depth may follow, and write_to_str or
 * write_to_ostream delivers the expansion or reports a failure. Expected strings are exact, so
 * they also fix the line breaks, the space before "/>" and the absence of the directives
 * themselves. The later tests turn to what happens when an expansion can't finish and to what one
 * templatizer keeps between two documents.
 */
#include "quarvilib/foundation/xml/ZCXMLTemplatizer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::PugiXML;

namespace {

// Builds a new templatizer for each call, so variables and templates defined by one case can't
// reach the next.
std::string expanded(const std::string& document, int depth = 0) {
    ZCXMLTemplatizer templatizer;
    templatizer.read_from_str(document); // an empty text loads no document element
    templatizer.set_depth(depth);
    // The marker text makes a write that never touches its output show up in the caller's
    // comparison too.
    std::string out = "unchanged";
    EXPECT_EQ(templatizer.write_to_str(out), eNoErr);
    return out;
}

} // namespace

// Each row is a whole document and its whole output; the name is printed on a mismatch, as the
// rows share one assertion.
TEST(ZCXMLTemplatizer, ExpandsTheDirectives) {
    struct Case {
        const char* name;
        const char* document;
        const char* expected;
    };
    // In the accumulator row x starts at 10, the outer instance adds 5 and shows 15, and the
    // instance nested in it adds another 5 and shows 20. A plain ConfigVar is replaced instead:
    // width="20" gives 20, not 30. A default such as $(height=5) serves only the place where it is
    // written, so the following $(height) stays as text. Arrays repeat each child of the template
    // in turn, which puts all three A elements before the first B.
    const Case cases[] = {
        {"bare root", R"X(<Root a="1"/>)X", "<Root a=\"1\">\n</Root>\n"},
        {"no document", "", "<>\n</>\n"},
        {"config default", R"X(<R><ConfigVar init="10">width</ConfigVar><Template Name="T"><Box w="$(width)"/></Template><Instance Template="T"/></R>)X",
         "<R>\n<Box w=\"10\" />\n</R>\n"},
        {"config overridden", R"X(<R><ConfigVar init="10">width</ConfigVar><Template Name="T"><Box w="$(width)"/></Template><Instance Template="T" width="20"/></R>)X",
         "<R>\n<Box w=\"20\" />\n</R>\n"},
        {"defaults and unknowns", R"X(<R><Template Name="T"><B h="$(height=5)" k="$(height)" d="$ x $(a-b)"/></Template><Instance Template="T"/></R>)X",
         "<R>\n<B h=\"5\" k=\"$(height)\" d=\"$ x $(a-b)\" />\n</R>\n"},
        {"accumulators", R"X(<R><AccumVar init="10">x</AccumVar><Template Name="In"><I v="$(x)"/></Template><Template Name="Out"><O v="$(x)"/><Instance Template="In" x="5"/></Template><Instance Template="Out" x="5"/></R>)X",
         "<R>\n<O v=\"15\" />\n<I v=\"20\" />\n</R>\n"},
        {"array from 0", R"X(<R><Template Name="T"><A n="$(i)"/><B n="$(i)"/></Template><InstanceArray Template="T" ArraySize="3" ArrayVar="i"/></R>)X",
         "<R>\n<A n=\"0\" />\n<A n=\"1\" />\n<A n=\"2\" />\n<B n=\"0\" />\n<B n=\"1\" />\n<B n=\"2\" />\n</R>\n"},
        {"array from its start", R"X(<R><Template Name="T"><A n="$(i)"/></Template><InstanceArray Template="T" ArraySize="3" ArrayVar="i" i="4"/></R>)X",
         "<R>\n<A n=\"4\" />\n<A n=\"5\" />\n<A n=\"6\" />\n</R>\n"},
        {"first template wins", R"X(<R><Template Name="T"><A/></Template><Template Name="T"><B/></Template><Instance Template="T"/></R>)X",
         "<R>\n<A />\n</R>\n"},
        {"plain segments keep references", R"X(<R><ConfigVar init="1">v</ConfigVar><P v="$(v)"/><Instance Template="missing"/></R>)X",
         "<R>\n<P v=\"$(v)\" />\n</R>\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(expanded(c.document), c.expected) << c.name;
}

// At depth 1 the element W below the root is copied with its attributes, while its own text is
// dropped and the directives inside it still take effect.
TEST(ZCXMLTemplatizer, DepthCopiesWrappers) {
    const char* document = R"X(<R><W k="1">dropped<ConfigVar init="3">v</ConfigVar><Template Name="T"><A v="$(v)"/></Template><Instance Template="T"/></W></R>)X";
    EXPECT_EQ(expanded(document, 1), "<R>\n<W k=\"1\">\n<A v=\"3\" />\n</W>\n</R>\n");
    // A depth far above the real nesting is harmless: three levels exist, and all are copied.
    // Copied elements get separate start and end tags even when empty, unlike the "/>" form of
    // template content.
    EXPECT_EQ(expanded("<R><A><B><C/></B></A></R>", 250), "<R>\n<A>\n<B>\n<C>\n</C>\n</B>\n</A>\n</R>\n");
}

// Covers a template that instantiates itself, two that instantiate each other, and the same loop
// made through arrays.
TEST(ZCXMLTemplatizer, SelfAndMutualInstancesEndWithoutOutput) {
    const char* documents[] = {
        R"X(<R><Template Name="T"><A/><Instance Template="T"/></Template><Instance Template="T"/></R>)X",
        R"X(<R><Template Name="T"><Instance Template="U"/></Template><Template Name="U"><Instance Template="T"/></Template><Instance Template="T"/></R>)X",
        R"X(<R><Template Name="T"><InstanceArray Template="U" ArraySize="1"/></Template><Template Name="U"><InstanceArray Template="T" ArraySize="1"/></Template><InstanceArray Template="U" ArraySize="2"/></R>)X",
    };
    for (const char* document : documents) {
        ZCXMLTemplatizer templatizer;
        // Reading succeeds because the documents are well-formed XML; the endless nesting shows
        // only when the output is written.
        ASSERT_EQ(templatizer.read_from_str(document), 0);
        std::string out = "unchanged";
        EXPECT_EQ(templatizer.write_to_str(out), eXMLNestingTooDeep);
        EXPECT_EQ(out, "unchanged");
        // The stream variant has no error code to return, so failure appears as the stream's fail
        // state, with not even the root's start tag written.
        std::ostringstream stream;
        templatizer.write_to_ostream(stream);
        EXPECT_TRUE(stream.fail());
        EXPECT_EQ(stream.str(), "");
    }
}

// The second document defines nothing itself, so its output can come only from the template and
// the variable of the first. The instance passes no n, which leaves the accumulator at its initial
// 2.
TEST(ZCXMLTemplatizer, VariablesAndTemplatesOutliveADocument) {
    ZCXMLTemplatizer templatizer;
    ASSERT_EQ(templatizer.read_from_str(R"X(<R><AccumVar init="2">n</AccumVar><Template Name="T"><A n="$(n)"/></Template></R>)X"), 0);
    std::string first;
    ASSERT_EQ(templatizer.write_to_str(first), eNoErr);
    EXPECT_TRUE(templatizer.is_accum_var("n"));
    EXPECT_FALSE(templatizer.is_accum_var("m"));
    ASSERT_EQ(templatizer.read_from_str(R"X(<S><Instance Template="T"/></S>)X"), 0);
    std::string second;
    ASSERT_EQ(templatizer.write_to_str(second), eNoErr);
    EXPECT_EQ(second, "<S>\n<A n=\"2\" />\n</S>\n");
    EXPECT_NE(templatizer.read_from_str("<unclosed>"), 0);
}

// These documents have no cycle, yet their size alone must end them, with the same error code as
// endless nesting and the output string untouched.
TEST(ZCXMLTemplatizer, ExpansionsBeyondTheBudgetEndWithoutOutput) {
    const std::string kilobyte(1024, 'x');
    struct Case {
        const char* what;
        std::string document;
    };
    // Each row goes over in a different way. The nested arrays are each smaller than the 250001 of
    // the first row, but multiply to 100000 x 100000 elements. The text row makes only 17000
    // elements, but 17000 x 1024 is over 17 million characters, so counting elements alone would
    // let it through.
    const Case cases[] = {
        {"too many array elements",
         R"X(<R><Template Name="T"><A/></Template><InstanceArray Template="T" ArraySize="250001"/></R>)X"},
        {"arrays of arrays",
         R"X(<R><Template Name="E"><B/></Template><Template Name="T"><InstanceArray Template="E" ArraySize="100000"/></Template>)X"
         R"X(<InstanceArray Template="T" ArraySize="100000"/></R>)X"},
        {"too much text",
         R"X(<R><Template Name="T"><A t=")X" + kilobyte + R"X("/></Template><InstanceArray Template="T" ArraySize="17000"/></R>)X"},
    };
    for (const Case& c : cases) {
        ZCXMLTemplatizer templatizer;
        ASSERT_EQ(templatizer.read_from_str(c.document), 0) << c.what;
        std::string out = "unchanged";
        EXPECT_EQ(templatizer.write_to_str(out), eXMLNestingTooDeep) << c.what;
        EXPECT_EQ(out, "unchanged") << c.what;
    }
    // The counterpart to the failing rows: an ordinary array of 1000 must still be written in
    // full.
    ZCXMLTemplatizer within;
    ASSERT_EQ(within.read_from_str(R"X(<R><Template Name="T"><A/></Template><InstanceArray Template="T" ArraySize="1000"/></R>)X"), 0);
    std::string out;
    EXPECT_EQ(within.write_to_str(out), eNoErr);
    std::size_t elements = 0;
    for (std::size_t at = out.find("<A />"); at != std::string::npos; at = out.find("<A />", at + 1)) ++elements;
    EXPECT_EQ(elements, 1000u);
}
