/*
 * Runs path queries over small parsed trees and checks which elements they select. Most tests go
 * through Tree, which parses a text and joins the texts of the matches, so one string shows both
 * the selection and its order. Others call the path parser, the depth-limited search or the
 * variant that returns parent and index pairs directly. Results are pointers into the tree, which
 * therefore has to outlive them.
 */
#include "quarvilib/foundation/xml/ZCXPathUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::XML;

namespace {

// Owns the parsed tree; the document's outermost element becomes root itself, not a child of it.
struct Tree {
    explicit Tree(const std::string& text) {
        CXMLTreeBuilder builder(root);
        EXPECT_EQ(builder.BuildFromSingleBuffer(text.data(), text.size()), 0);
    }
    /** The texts of the selected elements, joined by spaces. */
    std::string select(const char* path, const char* separator = nullptr) {
        ZCXPathUtils::Elements found;
        EXPECT_EQ(ZCXPathUtils::GetXPathElements(&root, found, path, separator), 0);
        std::string texts;
        for (const CXMLElement* element : found)
            texts += (texts.empty() ? "" : " ") + element->GetText();
        return texts;
    }
    CXMLElement root;
};

} // namespace

// The first step may match below the root, as Other/Skin and /Skins/Skin inside Plugin show, but a
// later step after a single slash looks only one level down, so R/Y misses the Y under X. A match
// ends the search on its branch: Item yields the outer element and not the one inside it.
TEST(ZCXPathUtils, StepsSelectTheFirstElementsOfTheirNameOnEachBranch) {
    Tree skins("<Skins><Skin>1</Skin><Skin>2</Skin><Other><Skin>3</Skin></Other></Skins>");
    EXPECT_EQ(skins.select("/Skins/Skin"), "1 2");
    EXPECT_EQ(skins.select("Skins.Skin", "."), "1 2");
    EXPECT_EQ(skins.select("Skins//Skin"), "1 2 3"); // every branch, down to its first Skin
    EXPECT_EQ(skins.select("Other/Skin"), "3");
    Tree plugin("<Plugin><Skins><Skin>a</Skin></Skins></Plugin>");
    EXPECT_EQ(plugin.select("/Skins/Skin"), "a");
    Tree same("<AA>outer<AA>inner</AA></AA>");
    EXPECT_EQ(same.select("AA/AA"), "outer");
    Tree deep("<R><X><Y>y</Y></X></R>");
    EXPECT_EQ(deep.select("R/Y"), "");
    EXPECT_EQ(deep.select("R//Y"), "y");
    Tree items("<Item>o<Item>i</Item></Item>");
    EXPECT_EQ(items.select("Item"), "o");
}

TEST(ZCXPathUtils, PathsWithoutStepsLeaveTheResult) {
    Tree tree("<a><b/></a>");
    // The result starts with one entry. Had the a/b query added its match to that entry, the count
    // would be 2; had "//" or the null path cleared the result, it would be 0.
    ZCXPathUtils::Elements found = {&tree.root};
    ZCXPathUtils::GetXPathElements(&tree.root, found, "a/b");
    EXPECT_EQ(found.size(), 1u);
    ZCXPathUtils::GetXPathElements(&tree.root, found, "//");
    EXPECT_EQ(found.size(), 1u);
    ZCXPathUtils::GetXPathElements(&tree.root, found, nullptr);
    EXPECT_EQ(found.size(), 1u);
}

// Values are compared as text, not as numbers, so "05" doesn't match "5", and an element without
// the attribute doesn't match either.
TEST(ZCXPathUtils, AttributeTestsCompareWholeValues) {
    Tree rects("<L><Rect ID=\"5\">a</Rect><Rect ID=\"05\">b</Rect><Rect>c</Rect><Rect ID=\"5\">d</Rect></L>");
    EXPECT_EQ(rects.select("L/Rect[@ID=\"5\"]"), "a d");
    // The closing quote and bracket may be missing; the value then runs to the end of the path.
    EXPECT_EQ(rects.select("L/Rect[@ID=\"5"), "a d");
    EXPECT_EQ(rects.select("L/Rect[@ID=\"\"]"), "a b c d"); // an empty value tests nothing
    EXPECT_EQ(rects.select("L/[@ID=\"5\"]"), "");

    // Shows how a single piece is split. Only the form [@name="value"] after a name gives an
    // attribute test; [@ID] without a value is cut off and leaves the bare name, while [x] and a
    // bare @ID stay part of the name.
    struct Case {
        const char* piece;
        const char* name;
        const char* attribute;
        const char* value;
    } cases[] = {
        {"Rect[@ID=\"5\"]", "Rect", "ID", "5"}, {"Rect@ID", "Rect@ID", "", ""}, {"[@ID=\"5\"]", "", "", ""},
        {"Rect[@ID]", "Rect", "", ""},          {"Rect[x]", "Rect[x]", "", ""}, {"!Deep", "!Deep", "", ""},
    };
    for (const Case& c : cases) {
        ZCXPathUtils::Steps steps;
        EXPECT_EQ(ZCXPathUtils::ParseXpathExpression(c.piece, steps, nullptr), 0);
        ASSERT_EQ(steps.size(), 1u) << c.piece;
        EXPECT_STREQ(steps[0].first.c_str(), c.name) << c.piece;
        EXPECT_STREQ(steps[0].second.first.c_str(), c.attribute) << c.piece;
        EXPECT_STREQ(steps[0].second.second.c_str(), c.value) << c.piece;
    }
    ZCXPathUtils::Steps steps;
    // The 70-letter name is cut to 63 characters, the capacity of the fixed string. The step after
    // the first "//" carries a leading "!" as its mark, and the leading slash adds no step of its
    // own.
    ZCXPathUtils::ParseXpathExpression(("/" + std::string(70, 'n') + "//x/yy//zz").c_str(), steps, nullptr);
    ASSERT_EQ(steps.size(), 4u); // only the first "//" marks a step
    EXPECT_EQ(steps[0].first.size(), 63u);
    EXPECT_STREQ(steps[1].first.c_str(), "!x");
    EXPECT_STREQ(steps[3].first.c_str(), "zz");
}

// Places one hit inside 1000 nested elements to find the exact level where a search stops.
TEST(ZCXPathUtils, DepthsLimitTheSearch) {
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "<n>";
    text += "<hit>deep</hit>";
    for (int i = 0; i < 1000; ++i)
        text += "</n>";
    CXMLElement root;
    CXMLTreeBuilder builder(root);
    // The tree is 1001 elements deep, so the builder gets a parse level with room to spare.
    builder.SetParseLevel(2000);
    ASSERT_EQ(builder.BuildFromSingleBuffer(text.data(), text.size()), 0);
    ZCXPathUtils::Elements found;
    ZCXPathUtils::GetXPathElements(&root, found, "hit");
    EXPECT_TRUE(found.empty()); // 1000 levels below the root: beyond the first step's reach
    // The start is the second n, which leaves 999 n elements and then the hit. The start counts as
    // a level itself, so 1000 just reaches the hit and 999 stops one short.
    ZCXPathUtils::GetXPathElements2(root.GetSubElements()[0], found, ZCFixedString<63>("hit"), {}, 1000);
    ASSERT_EQ(found.size(), 1u);
    found.clear();
    ZCXPathUtils::GetXPathElements2(root.GetSubElements()[0], found, ZCFixedString<63>("hit"), {}, 999);
    EXPECT_TRUE(found.empty());
}

// A match is given as its parent and its position there. The position counts all children, so the
// second Skin has index 2 because Other lies between the two.
TEST(ZCXPathUtils, PairQueriesDesignateChildrenByIndex) {
    Tree document("<Doc><Skins><Skin>1</Skin><Other/><Skin>2</Skin></Skins><Second/></Doc>");
    ZCXPathUtils::ChildRefs found;
    EXPECT_EQ(ZCXPathUtils::GetXPathElements(&document.root, found, "/Skins/Skin"), 0);
    ASSERT_EQ(found.size(), 2u);
    const CXMLElement* skins = document.root.GetSubElements()[0];
    EXPECT_EQ(found[0], (ZCXPathUtils::ChildRef{const_cast<CXMLElement*>(skins), 0}));
    EXPECT_EQ(found[1].second, 2);
    found.clear();
    ZCXPathUtils::GetXPathElements(&document.root, found, "Second");
    EXPECT_TRUE(found.empty()); // the search covers the first child's branch only
    // An element without children yields nothing even if its own name fits the path.
    CXMLElement leaf("leaf", "");
    ZCXPathUtils::GetXPathElements(&leaf, found, "leaf");
    EXPECT_TRUE(found.empty());
}
