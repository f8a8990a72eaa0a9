/*
 * Checks the element class on its own, without a parser: construction from various value types,
 * the attribute store, ownership of children, copying and moving, and the exact text of the
 * writer. Attributes live in one string of name="value" records, each ended by a carriage return,
 * and lookups, typed reads and vector conversions all work on that string. Children are raw
 * pointers that belong to their parent once pushed, so the tests allocate them with new and do not
 * delete them. Most results are compared as written text, which covers name, text, attributes and
 * children at once.
 */
#include "quarvilib/foundation/xml/CXMLElement.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::XML;

namespace {

std::string written(const CXMLElement& element) {
    std::ostringstream out;
    out << element;
    return out.str();
}

/** An element that counts its destructions. */
class CountedElement final : public CXMLElement {
public:
    // The counter is held by reference and raised in the destructor, so it has to outlive the
    // element and the whole tree that owns it.
    CountedElement(const char* name, int& destroyed) : CXMLElement(name, ""), destroyed_(destroyed) {}
    ~CountedElement() override { ++destroyed_; }

private:
    int& destroyed_;
};

} // namespace

TEST(CXMLElement, ConstructorsGiveTheirTexts) {
    const std::string longName(70, 'n');
    EXPECT_EQ(std::string(CXMLElement(longName.c_str(), "").GetName().c_str()), longName.substr(0, 63));
    // The first byte is a length: 3 takes a, b and c and leaves d out, and no terminating zero is
    // needed.
    const unsigned char prefixed[] = {3, 'a', 'b', 'c', 'd'};
    const char withZero[] = {'x', '\0', 'y'};
    // Whole doubles go through the general format with six significant digits, so 3.0 gives 3 and
    // 12345678.0 gives 1.23457e+07. Fractions get six fixed decimals, and so does 1e12, although
    // it is whole. Passing std::fixed forces the decimals, so 3.0 becomes 3.000000. The text with
    // an explicit length of 3 keeps its embedded zero.
    struct Case {
        CXMLElement element;
        std::string text;
    } cases[] = {
        {CXMLElement("t", "text"), "text"},
        {CXMLElement("t", static_cast<const char*>(nullptr)), ""},
        {CXMLElement("t", withZero, 3), std::string(withZero, 3)},
        {CXMLElement("t", prefixed), "abc"},
        {CXMLElement("t", true), "true"},
        {CXMLElement("t", false), "false"},
        {CXMLElement("t", 255, std::hex), "ff"},
        {CXMLElement("t", -8, std::dec), "-8"},
        {CXMLElement("t", 8L, std::oct), "10"},
        {CXMLElement("t", 7u, std::dec), "7"},
        {CXMLElement("t", short(-3), std::dec), "-3"},
        {CXMLElement("t", static_cast<unsigned short>(65535), std::dec), "65535"},
        {CXMLElement("t", 3.0), "3"},
        {CXMLElement("t", 2.0), "2"},
        {CXMLElement("t", 12345678.0), "1.23457e+07"},
        {CXMLElement("t", 0.1), "0.100000"},
        {CXMLElement("t", 2.5), "2.500000"},
        {CXMLElement("t", 1e12), "1000000000000.000000"},
        {CXMLElement("t", 3.0, std::fixed), "3.000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.element.GetText(), c.text);
        EXPECT_TRUE(c.element.IsUsable());
        EXPECT_FALSE(c.element.IsCDATA());
    }
    // A default-constructed element carries an error code from the start, unlike those above,
    // which are usable at once.
    const CXMLElement empty;
    EXPECT_EQ(empty.GetErrorCode(), eXMLElementUninitalized);
}

TEST(CXMLElement, AttributeStoreHoldsRecordsInInsertionOrder) {
    CXMLElement element("e", "");
    element.AddAttrib("a", "1");
    element.AddAttrib("b", "x");
    EXPECT_EQ(element.GetAttribStore(), "a=\"1\"\rb=\"x\"\r");
    // AddAttrib does not look for an existing name, so the store now holds two records called a.
    element.AddAttrib("a", "second");
    element.AddAttrib("n", 42);
    element.AddAttrib("f", 0.5f);
    std::string value;
    EXPECT_TRUE(element.GetAttrib("a", value));
    EXPECT_EQ(value, "1"); // the first of equal names
    EXPECT_EQ(element.GetAttribInt("n"), 42);
    EXPECT_EQ(std::string(element.GetAttribString("f").c_str()), "0.50000");

    // SetAttrib rewrites the value of the first matching record in place, even when the length
    // changes, and leaves the second a alone. A name that is not there yet is appended at the end.
    element.SetAttrib("a", "changed");
    element.SetAttrib("b", 7);
    element.SetAttrib("new", 1.25f);
    EXPECT_EQ(element.GetAttribStore(),
              "a=\"changed\"\rb=\"7\"\ra=\"second\"\rn=\"42\"\rf=\"0.50000\"\rnew=\"1.25000\"\r");
    EXPECT_EQ(written(element),
              "<e a=\"changed\" b=\"7\" a=\"second\" n=\"42\" f=\"0.50000\" new=\"1.25000\"/>\n");
}

TEST(CXMLElement, LookupsMatchWholeNamesExactly) {
    CXMLElement element("e", "");
    element.AddAttrib("ab", "1");
    element.AddAttrib("A", "2");
    // The store is a single string that contains both ab= and A=, so a match has to begin at a
    // record's start, cover the whole name and respect case.
    EXPECT_FALSE(element.AttribExists("a"));
    EXPECT_FALSE(element.AttribExists(nullptr));
    element.AddAttrib("a", "3");
    std::size_t start = 0, end = 0;
    // The positions enclose the value without its quotes, with the end exclusive. The records for
    // ab and A take 7 and 6 characters, so a starts at 13 and its value runs from 16 to 17.
    ASSERT_TRUE(element.FindAttribValuePosition("a", start, end));
    EXPECT_EQ(element.GetAttribStore().substr(start, end - start), "3");
    EXPECT_FALSE(CXMLElement("e", "").AttribExists("a"));
}

TEST(CXMLElement, TypedReadsOfAttributes) {
    CXMLElement element("e", "");
    element.AddAttrib("big", "70000");
    element.AddAttrib("twelve", "12");
    element.AddAttrib("junk", "12abc");
    element.AddAttrib("word", "abc");
    element.AddAttrib("ID", "9");
    struct ShortCase {
        const char* name;
        bool found;
        short value;
    } shorts[] = {{"big", false, 5}, {"twelve", true, 12}, {"junk", false, 5}, {"missing", false, 5}};
    for (const ShortCase& c : shorts) {
        short value = 5;
        EXPECT_EQ(element.GetAttrib(c.name, value), c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    int big = 0;
    EXPECT_TRUE(element.GetAttrib("big", big));
    EXPECT_EQ(big, 70000);
    float number = 1.0f;
    // Reading a float is more lenient than reading a short: an existing attribute without a number
    // answers true and gives 0. Only a missing one answers false and keeps the old value.
    EXPECT_TRUE(element.GetAttrib("word", number));
    EXPECT_EQ(number, 0.0f);
    number = 1.0f;
    EXPECT_FALSE(element.GetAttrib("missing", number));
    EXPECT_EQ(number, 1.0f);
    // GetAttribInt gives 0 for a missing attribute, so a caller who must tell that from a stored 0
    // needs GetAttrib or AttribExists.
    EXPECT_EQ(element.GetAttribInt("missing"), 0);

    ZCFixedString<3> cut("old");
    EXPECT_TRUE(element.GetAttrib("big", cut));
    EXPECT_EQ(std::string(cut.c_str()), "700");
    // String targets are emptied when the attribute is missing, whereas the numeric targets above
    // keep their value.
    EXPECT_FALSE(element.GetAttrib("missing", cut));
    EXPECT_TRUE(cut.empty());
    std::string text = "old";
    EXPECT_FALSE(element.GetAttrib("missing", text));
    EXPECT_TRUE(text.empty());
    int id = 0;
    EXPECT_TRUE(element.GetID(id));
    EXPECT_EQ(id, 9);
}

TEST(CXMLElement, AttributeVectorsCutNamesAndReportAMissingTerminator) {
    const std::string longName(40, 'n');
    const std::string longValue(300, 'v');
    // The last record has neither closing quote nor carriage return. The conversion reports this
    // but still delivers the two complete records before it.
    const std::string store = longName + "=\"" + longValue + "\"\rb=\"2\"\rc=\"broken";
    CXMLElement::AttribVec pairs;
    EXPECT_EQ(CXMLElement::StringToAttribVec(store, pairs), eXMLAttribMissing);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(std::string(pairs[0].first.c_str()), longName.substr(0, 31));
    EXPECT_EQ(std::string(pairs[0].second.c_str()), longValue.substr(0, 255));
    // The variant with std::string values keeps all 300 characters; the fixed one above cuts names
    // to 31 and values to 255.
    CXMLElement::AttribStdStringVec whole;
    EXPECT_EQ(CXMLElement::StringToAttribStdStringVec(store, whole), eXMLAttribMissing);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].second, longValue);

    // The old content is there to show that the output string is replaced, not appended to.
    std::string rebuilt = "old";
    EXPECT_EQ(CXMLElement::AttribVecToString(pairs, rebuilt), eNoErr);
    EXPECT_EQ(rebuilt, longName.substr(0, 31) + "=\"" + longValue.substr(0, 255) + "\"\rb=\"2\"\r");

    CXMLElement element("e", "");
    element.AddAttrib(longName.c_str(), "1");
    EXPECT_TRUE(element.AttribExists(longName.c_str())); // stored whole
    // The cut to 31 characters happens on writing, so two long names that differ only after that
    // point would come out the same.
    EXPECT_EQ(written(element), "<e " + longName.substr(0, 31) + "=\"1\"/>\n");
}

TEST(CXMLElement, ChildrenAreOwnedAndFreedWithTheirParent) {
    int destroyed = 0;
    {
        CXMLElement parent("p", "");
        auto* a = new CountedElement("a", destroyed);
        a->push_back(new CountedElement("x", destroyed));
        parent.push_back(a);
        parent.push_sub_element(new CountedElement("b", destroyed));
        // A null child is dropped without an entry, so code that walks the children does not meet
        // it.
        parent.push_back(nullptr);
        EXPECT_EQ(parent.GetSubElements().size(), 2u);
        EXPECT_EQ(parent.CountSubElements(0), 0);
        // The argument is the number of levels to count: one level gives a and b, and five levels
        // also reach x below a.
        EXPECT_EQ(parent.CountSubElements(1), 2);
        EXPECT_EQ(parent.CountSubElements(5), 3);
        EXPECT_EQ(parent.SubElement("b"), parent.GetSubElements()[1]);
        EXPECT_EQ(parent.SubElement("none"), nullptr);
        EXPECT_EQ(parent.SubElement(nullptr), nullptr);
        EXPECT_EQ(destroyed, 0);
    }
    // Leaving the block destroys the parent, which frees a, b and, through a, the nested x.
    EXPECT_EQ(destroyed, 3);

    CXMLElement parent("p", "");
    parent.push_back(new CountedElement("a", destroyed));
    parent.ClearSubElements();
    EXPECT_EQ(destroyed, 4);
    EXPECT_TRUE(parent.GetSubElements().empty());
}

TEST(CXMLElement, PromoteSubElementsKeepsTheGrandchildrenInOrder) {
    int destroyed = 0;
    CXMLElement root("r", "");
    auto* a = new CountedElement("A", destroyed);
    a->push_back(new CXMLElement("x", "1"));
    a->push_back(new CXMLElement("y", "2"));
    auto* b = new CountedElement("B", destroyed);
    b->push_back(new CXMLElement("z", "3"));
    root.push_back(a);
    root.push_back(b);
    // A and B are deleted but their children move up, so these have to be detached first or they
    // would be freed with their parents.
    root.PromoteSubElements();
    EXPECT_EQ(destroyed, 2);
    ASSERT_EQ(root.GetSubElements().size(), 3u);
    EXPECT_STREQ(root.GetSubElements()[0]->GetName().c_str(), "x");
    EXPECT_STREQ(root.GetSubElements()[2]->GetName().c_str(), "z");
    EXPECT_STREQ(root.SubElementText("y"), "2");
    // A missing child gives a null pointer, not an empty text, so callers have to test before
    // using the result.
    EXPECT_EQ(root.SubElementText("A"), nullptr);
}

TEST(CXMLElement, CopiesAreDeepAndMovesTakeOver) {
    CXMLElement source("s", "text");
    source.SetCDATA(true);
    source.AddAttrib("a", "1");
    source.push_back(new CXMLElement("c", "child"));
    const CXMLElement copy(source);
    EXPECT_EQ(written(copy), written(source));
    EXPECT_NE(copy.GetSubElements()[0], source.GetSubElements()[0]);

    CXMLElement assigned("other", "");
    assigned.push_back(new CXMLElement("gone", ""));
    assigned = source;
    EXPECT_EQ(written(assigned), written(source));
    // Assigning an element to itself must keep the child: freeing the target's children before
    // copying would destroy the source too.
    CXMLElement& self = assigned;
    assigned = self;
    EXPECT_EQ(written(assigned), written(source));

    CXMLElement moved(std::move(assigned));
    EXPECT_EQ(written(moved), written(source));
    // A moved-from element keeps its name but loses text, children and attributes.
    EXPECT_STREQ(assigned.GetName().c_str(), "s");
    EXPECT_TRUE(assigned.GetText().empty());
    EXPECT_TRUE(assigned.GetSubElements().empty());
    EXPECT_TRUE(assigned.GetAttribStore().empty());

    CXMLElement target;
    target = std::move(moved);
    EXPECT_EQ(written(target), written(source));
    EXPECT_TRUE(target.IsUsable());
    // The figure covers the tree: element and child make two objects, and their contents add to
    // that.
    EXPECT_GT(target.GetMemoryUsage(), 2 * sizeof(CXMLElement));
}

TEST(CXMLElement, ClearKeepsTheErrorCode) {
    CXMLElement element;
    element.SetName("n");
    element.SetText("t");
    element.AddAttrib("a", "1");
    element.SetCDATA(true);
    element.push_back(new CXMLElement("c", ""));
    element.Clear();
    // Neither the setters nor Clear touch the error code, so an element built by default stays
    // uninitialized here.
    EXPECT_EQ(element.GetErrorCode(), eXMLElementUninitalized);
    EXPECT_TRUE(element.GetName().empty());
    EXPECT_TRUE(element.GetText().empty());
    EXPECT_TRUE(element.GetAttribStore().empty());
    EXPECT_FALSE(element.IsCDATA());
    EXPECT_TRUE(element.GetSubElements().empty());
}

TEST(CXMLElement, WriterGivesTheExactText) {
    CXMLElement preset("Preset", "");
    preset.AddAttrib("Name", "a&b");
    preset.push_back(new CXMLElement("Gain", "3"));
    preset.push_back(new CXMLElement("Mute", ""));
    EXPECT_EQ(written(preset), "<Preset Name=\"a&amp;b\">\n"
                               "    <Gain>3</Gain>\n"
                               "    <Mute/>\n"
                               "</Preset>\n");

    CXMLElement escaped("t", "a<b>\"c'&");
    escaped.AddAttrib("q", "say \"hi\" <now>");
    EXPECT_EQ(written(escaped), "<t q=\"say &quot;hi&quot; &lt;now&gt;\">a&lt;b&gt;&quot;c&apos;&amp;</t>\n");

    // The text contains ]]>, which would end the section early. The writer closes the section
    // after the two brackets and opens another that starts with the > character.
    CXMLElement cdata("Script", "if (a[b[0]]>1) x & y");
    cdata.SetCDATA(true);
    EXPECT_EQ(written(cdata), "<Script>\n"
                              "    <![CDATA[\n"
                              "    if (a[b[0]]]]><![CDATA[>1) x & y\n"
                              "    ]]>\n"
                              "</Script>\n");

    // An element with both text and children gets its text on a line of its own, not indented,
    // before the children. A CDATA element without text is written as a plain empty tag.
    CXMLElement mixed("m", "lead");
    auto* deep = new CXMLElement("d", "");
    deep->push_back(new CXMLElement("e", "1"));
    mixed.push_back(deep);
    CXMLElement emptyCDATA("c", "");
    emptyCDATA.SetCDATA(true);
    mixed.push_back(new CXMLElement(emptyCDATA));
    EXPECT_EQ(written(mixed), "<m>\n"
                              "lead\n"
                              "    <d>\n"
                              "        <e>1</e>\n"
                              "    </d>\n"
                              "    <c/>\n"
                              "</m>\n");

    std::ostringstream flat;
    // With both flags false, the starting level of 3 adds no indentation, while the line breaks
    // remain.
    CXMLElement::WriteXMLToStream(flat, mixed, false, false, 3);
    EXPECT_EQ(flat.str(), "<m>\nlead\n<d>\n<e>1</e>\n</d>\n<c/>\n</m>\n");
}

TEST(CXMLElement, ValidatingWriterReplacesInvalidElements) {
    CXMLElement root("r", "");
    root.push_back(new CXMLElement("ok", "1"));
    // The default-constructed child is not usable, so the validating writer puts a message line in
    // its place and goes on with the rest.
    root.push_back(new CXMLElement());
    std::ostringstream out;
    CXMLElement::WriteXMLToStream(out, root, true, true, 0);
    EXPECT_EQ(out.str(), "<r>\n    <ok>1</ok>\nXML not valid\n</r>\n");
    std::ostringstream invalidRoot;
    CXMLElement::WriteXMLToStream(invalidRoot, CXMLElement(), true, true, 0);
    EXPECT_EQ(invalidRoot.str(), "XML not valid\n");
}

TEST(CXMLElement, EntityHelpersEscapeEachCharacterOnce) {
    // Existing entities are treated as plain text, so escaping twice changes the result. The
    // ampersand of an inserted &lt; is not escaped again.
    std::string text = "&amp; <]]>";
    CXMLElement::InsertDefaultEntities(text);
    EXPECT_EQ(text, "&amp;amp; &lt;]]&gt;");
    // The replacement itself contains ]]>, so the scan has to continue behind what it inserted;
    // otherwise it would not end.
    std::string cdata = "]]>]]>";
    CXMLElement::EscapeNestedCDATAs(cdata);
    EXPECT_EQ(cdata, "]]]]><![CDATA[>]]]]><![CDATA[>");
}
