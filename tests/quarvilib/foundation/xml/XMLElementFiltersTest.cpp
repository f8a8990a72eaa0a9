/*
 * Builds small element trees on the stack and runs predicates over them, first directly and then
 * through functions that filter, move or change children. A predicate is an object built with the
 * wanted name, text or attribute and then called with an element pointer; some take another
 * predicate as an argument, so conditions can be nested. The results are checked as child names in
 * order. The last test does the same kind of filtering on pugixml nodes.
 */
#include "quarvilib/foundation/xml/XMLElementFilters.h"

#include <gtest/gtest.h>

#include <string>

#include <pugixml.hpp>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/PugiXMLElementFilters.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::XML;

namespace {

// The new element is handed to the parent by push_back and is not deleted here; the returned
// pointer is for adding children or checking the element later. The attribute is set only when
// attrib is not null.
CXMLElement* add(CXMLElement* parent, const char* name, const char* text = "", const char* attrib = nullptr,
                 const char* value = nullptr) {
    auto* element = new CXMLElement(name, text);
    if (attrib != nullptr) element->SetAttrib(attrib, value);
    parent->push_back(element);
    return element;
}

/** The children's names joined by spaces. */
std::string names(const CXMLElement& element) {
    std::string joined;
    for (const CXMLElement* child : element.GetSubElements()) {
        if (!joined.empty()) joined += ' ';
        joined += child->GetName().c_str();
    }
    return joined;
}

} // namespace

TEST(XMLElementFilters, PredicatesMatch) {
    CXMLElement e("Param", "abc");
    e.SetAttrib("OS", "iOS macOS");
    e.SetAttrib("ID", "7");
    add(&e, "Child", "x1");
    EXPECT_TRUE(FMatchElementName("Param")(&e));
    EXPECT_FALSE(FMatchElementName(nullptr)(&e));
    EXPECT_TRUE(FMatchElementText("abc")(&e));
    EXPECT_FALSE(FMatchElementText("ab")(&e));
    // The wildcard stands for exactly one character: "a?c" fits "abc", "a?" fails because the text
    // is one character longer, and "a?d" fails on its last character.
    EXPECT_TRUE(FMatchElementTextWithWildCard("a?c", '?')(&e));
    EXPECT_FALSE(FMatchElementTextWithWildCard("a?", '?')(&e));
    EXPECT_FALSE(FMatchElementTextWithWildCard("a?d", '?')(&e));
    EXPECT_TRUE(FMatchElementNameAndText("Param", FMatchElementText("abc"))(&e));
    EXPECT_FALSE(FMatchElementNameAndText("Other", FMatchElementText("abc"))(&e));
    EXPECT_TRUE(FMatchElementNameAndTextWithWildCard("Param", FMatchElementTextWithWildCard("??c", '?'))(&e));
    EXPECT_TRUE(FMatchSubElement(FMatchElementNameAndText("Child", FMatchElementText("x1")))(&e));
    EXPECT_FALSE(FMatchSubElement(FMatchElementNameAndText("Child", FMatchElementText("x2")))(&e));
    EXPECT_TRUE(FMatchElementAttribNameAndValue("ID", "7")(&e));
    EXPECT_FALSE(FMatchElementAttribNameAndValue("ID", nullptr)(&e));
    EXPECT_TRUE(FMatchElementID("7")(&e));
    EXPECT_FALSE(FMatchElementID("8")(&e));
    // The attribute may list several values: "iOS" is found in "iOS macOS". An absent attribute
    // counts as a match, while a present one without the value does not.
    EXPECT_TRUE(FMatchElementAttribNameAndValueOrNone("OS", "iOS")(&e));
    EXPECT_TRUE(FMatchElementAttribNameAndValueOrNone("Missing", "iOS")(&e));
    EXPECT_FALSE(FMatchElementAttribNameAndValueOrNone("OS", "Linux")(&e));
    // The block form turns the value test round: ID "7" passes for "8" and for null and fails for
    // "7".
    EXPECT_TRUE(FMatchElementAttribNameAndBlockValueOrNone("ID", "8")(&e));
    EXPECT_TRUE(FMatchElementAttribNameAndBlockValueOrNone("ID", nullptr)(&e));
    EXPECT_FALSE(FMatchElementAttribNameAndBlockValueOrNone("ID", "7")(&e));
}

TEST(XMLElementFilters, TreeKeepsThisPlatformsAndUnmarkedLists) {
    CXMLElement root("Root", "");
    CXMLElement* common = add(&root, "Common");
    add(common, "KeepA", "", "OS", "iOS");
    add(common, "DropA", "", "OS", "macOS");
    add(common, "KeepB");
    add(&root, "DropB", "", "OS", "Windows");
    CXMLElement* marked = add(&root, "Both", "", "OS", "macOS,iOS");
    add(add(marked, "DropC", "", "OS", "win"), "Below");
    // "macOS" does not contain "iOS", so DropA goes, while Both stays for its list "macOS,iOS".
    // The walk goes down into the elements it keeps, which is how DropA and DropC are found; Below
    // has no mark of its own and goes with its parent.
    EXPECT_EQ(FilterTree(&root, FMatchElementAttribNameAndValueOrNone("OS", "iOS")), 4u);
    EXPECT_EQ(names(root), "Common Both");
    EXPECT_EQ(names(*common), "KeepA KeepB");
    EXPECT_EQ(names(*marked), "");
}

TEST(XMLElementFilters, MovingKeepsBothOrders) {
    CXMLElement source("S", ""), destination("D", "");
    add(&destination, "Old");
    add(&source, "a", "", "ID", "1");
    add(&source, "b", "", "ID", "2");
    add(&source, "c", "", "ID", "1");
    add(&source, "d");
    // Matching children are appended after what the destination holds, and the result counts those
    // moved: a and c go behind Old, b and d stay. A predicate with a null name matches nothing, so
    // the next call moves none.
    EXPECT_EQ(FilterSubElements(&source, &destination, FMatchElementID("1")), 2u);
    EXPECT_EQ(names(source), "b d");
    EXPECT_EQ(names(destination), "Old a c");
    EXPECT_EQ(FilterSubElements(&source, &destination, FMatchElementName(nullptr)), 0u);
    EXPECT_EQ(FilterSubElements(&source, &destination, FMatchElementName("d")), 1u);
    EXPECT_EQ(names(source), "b");
}

TEST(XMLElementFilters, KeepingBySubElementsAndReplacingTexts) {
    CXMLElement root("Root", "old");
    CXMLElement* a = add(&root, "A");
    add(a, "Kind", "knob");
    CXMLElement* b = add(&root, "B");
    add(b, "Kind", "fader");
    // Without a destination the children that match are the ones that stay. A is kept because of
    // its own child Kind with the text "knob"; B has a Kind too, but with another text.
    EXPECT_EQ(FilterSubElements(&root, FMatchSubElement(FMatchElementNameAndText("Kind", FMatchElementText("knob")))), 1u);
    EXPECT_EQ(names(root), "A");

    CXMLElement tree("Kind", "knob");
    CXMLElement* child = add(&tree, "Kind", "knob");
    CXMLElement* grandchild = add(child, "Kind", "knob");
    // The action reaches descendants at both depths but not the element passed in, so tree keeps
    // "knob" although it matches the predicate.
    RecursiveActOnSubElements(&tree, FMatchElementNameAndText("Kind", FMatchElementText("knob")),
                              FReplaceElementText("dial"));
    EXPECT_EQ(tree.GetText(), "knob");
    EXPECT_EQ(child->GetText(), "dial");
    EXPECT_EQ(grandchild->GetText(), "dial");
}

TEST(XMLElementFilters, PugiNodesKeepUnmarkedAndMatching) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<R><a OS="iOS"/><b OS="win"/><c/><d OS=""/><e OS="iOS,mac"/></R>)"));
    pugi::xml_node root = document.document_element();
    // An empty OS value counts like a missing one, so d stays along with c, and only b is removed.
    PugiXML::FilterSubElements(root, PugiXML::FMatchElementAttribNameAndValueOrNone("OS", "iOS"));
    std::string kept;
    for (pugi::xml_node child : root.children()) kept += child.name();
    EXPECT_EQ(kept, "acde");
}
