/*
 * Builds small element trees by hand and checks how an index made from a root and a depth finds
 * elements by name. The trees are built with a helper that hands each new element to its parent,
 * so the root, a local of the test, frees them. The index returns pointers into that tree, which
 * is why the results are compared by address and the root has to outlive the index.
 */
#include "quarvilib/foundation/xml/CMapNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::XML;

namespace {

CXMLElement* child(CXMLElement& parent, const char* name, const char* text = "") {
    auto* element = new CXMLElement(name, text);
    parent.push_back(element);
    return element;
}

} // namespace

TEST(CMapNames, EmptyIndexesAnswerNothing) {
    CXMLElement root("r", "");
    child(root, "a");
    // A null root and a depth of zero both leave an index with no entries, though the second root
    // does have a child.
    for (const CMapNames& index : {CMapNames(nullptr, 3), CMapNames(&root, 0)}) {
        EXPECT_EQ(index.Count("a"), 0u);
        EXPECT_EQ(index.FindElement("a"), nullptr);
        std::string text = "kept";
        EXPECT_EQ(index.GetElementText("a", text), eXMLElementMissing);
        EXPECT_EQ(text, "kept");
    }
}

TEST(CMapNames, DuplicatesKeepTheirOrderAndShallowerComesFirst) {
    CXMLElement root("r", "");
    CXMLElement* p1 = child(root, "Param", "1");
    child(root, "Param", "2");
    CXMLElement* p3 = child(root, "Param", "3");
    CXMLElement* a = child(root, "A");
    CXMLElement* deepB = child(*a, "B", "deep");
    child(*deepB, "C");
    CXMLElement* b = child(root, "B", "shallow");

    const CMapNames index(&root, 2);
    EXPECT_EQ(index.GetRoot(), &root);
    EXPECT_EQ(index.Count("Param"), 3u);
    EXPECT_EQ(index.FindElement("Param"), p1);
    EXPECT_EQ(index.FindNthElement("Param", 2), p3);
    EXPECT_EQ(index.FindNthElement("Param", 3), nullptr);
    EXPECT_EQ(index.FindElement("B"), b);
    EXPECT_EQ(index.FindNthElement("B", 1), deepB);
    EXPECT_EQ(index.Count("C"), 0u); // three levels down
    EXPECT_EQ(index.Count(nullptr), 0u);
    // The vector starts with one entry, so the result shows that matches are appended while the
    // returned 2 counts just the added ones.
    std::vector<const CXMLElement*> found = {nullptr};
    EXPECT_EQ(index.FindElements("B", found), 2u);
    EXPECT_EQ(found, (std::vector<const CXMLElement*>{nullptr, b, deepB}));
    std::string text;
    EXPECT_EQ(index.GetElementText("B", text), eNoErr);
    EXPECT_EQ(text, "shallow");

    std::vector<CMapNames::Name> names;
    index.GetNameList(names);
    std::vector<std::string> texts;
    for (const auto& name : names)
        texts.emplace_back(name.c_str());
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "B", "B", "Param", "Param", "Param"}));
}

TEST(CMapNames, NamesAreCutToTheirCapacity) {
    CXMLElement root("r", "");
    // The lookup name has 68 characters and the element's has 63; they match because the lookup
    // name is cut to 63 as well.
    const std::string first = std::string(63, 'k') + "first";
    child(root, std::string(63, 'k').c_str(), "x");
    CMapNames index(&root, 1);
    EXPECT_EQ(index.Count(first.c_str()), 1u);
    CXMLElement other("o", "");
    child(other, "b");
    child(other, "a");
    child(other, "b");
    // Mapping a second tree adds to the entries: one long name plus a, b, b makes four, and
    // GetRoot still answers the first root.
    index.MapElement(&other, 1);
    EXPECT_EQ(index.GetRoot(), &root);
    std::vector<CMapNames::Name> names;
    index.GetNameList(names);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_STREQ(names[0].c_str(), "a");
    EXPECT_STREQ(names[2].c_str(), "b");
}
