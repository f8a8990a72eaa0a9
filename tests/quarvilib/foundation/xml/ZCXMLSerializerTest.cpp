/*
 * Exercises the XML serializer with records that list their fields in one SerializeXML method,
 * used for both writing and reading. The writer puts fields into the current element as attributes
 * or child elements, and the reader looks them up by name and leaves a field alone when its entry
 * is missing. A large record with many field kinds, filled with fixed values and compared member
 * by member, serves the round trips in memory and through files. Smaller records cover filtering
 * by attribute, lists and the limit on nesting, whose error must stop a write without leaving
 * output.
 */
#include "quarvilib/foundation/xml/ZCXMLSerializer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZC16BytesID.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLSerializeColor.h"
#include "quarvilib/foundation/xml/XMLSerializePath.h"
#include "quarvilib/foundation/xml/XMLableFiles.h"
#include "quarvilib/foundation/xml/ZCStlContainerXMLSerializer.h"
#include "quarvilib/foundation/xml/ZCXMLFile.h"
#include "quarvilib/foundation/xml/ZCXMLSerializerReader.h"
#include "quarvilib/foundation/xml/ZCXMLSerializerWriter.h"
#include "quarvilib/foundation/xml/ZCXMLable.h"
#include "quarvilib/foundation/xml/ZTIntConvertor.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::XML;

namespace {

// The weight attribute is handled first, while the current element is still the point's own. The
// converter w carries the unsigned char through the integer interface and, on reading, back into
// weight, so it has to live until the call returns. A weight equal to the default 0 is not
// written.
struct Point final : ZCXMLable {
    int x = 0;
    unsigned char weight = 0;
    void SerializeXML(ZCXMLSerializer& s) override {
        ZTIntConvertor<unsigned char> w(weight);
        s.attrib_content("weight", &w, 0);
        s.element_name("x", 0).element_content(x).element_end();
    }
    bool operator==(const Point& o) const { return x == o.x && weight == o.weight; }
};

// Connects the names in the XML with the integers in the fields. The enum calls write the name,
// and the tests rely on 7 and "oval" not being in it.
const ZCXMLSerializer::EnumMap kShapes{{"round", 1}, {"square", 2}};

/** One field of every kind the serializer handles. */
struct Everything final : ZCXMLable {
    double d = 0;
    float f = 0;
    long long ll = 0;
    int i = 0;
    short sh = 0;
    unsigned long long ull = 0;
    unsigned int ui = 0;
    unsigned short us = 0;
    unsigned long ul = 0;
    bool b = false;
    bool flag = false;
    int shape = 0;
    int attribShape = 0;
    ZCFixedString<31> name;
    ZCFixedString<31> label;
    std::string text;
    ZCFourCC code;
    ZC16BytesID id;
    unsigned long channel = 0;
    FM::ZCStPath path;
    ZCRGBAColor color;
    Point point;
    std::vector<Point> points;

    // The order of calls is the order in the document when writing. The attributes come before the
    // first element_name because attribute calls apply to the current element, which at this point
    // is the record's own. Each element_name needs its element_end, or the following fields would
    // land one level too deep.
    void SerializeXML(ZCXMLSerializer& s) override {
        s.attrib_content("label", label);
        ZTIntConvertor<unsigned long> c(channel);
        s.attrib_content("channel", &c);
        s.attrib_content_enum("shape", attribShape, kShapes);
        // No element is opened for the colour, so its values belong to the record's own element,
        // next to label and channel.
        XML::SerializeXML(s, color);
        s.element_name("d", 0).element_content(d).element_end();
        s.element_name("f", 0).element_content(f).element_end();
        s.element_name("ll", 0).element_content(ll).element_end();
        s.element_name("i", 0).element_content(i).element_end();
        s.element_name("sh", 0).element_content(sh).element_end();
        s.element_name("ull", 0).element_content(ull).element_end();
        s.element_name("ui", 0).element_content(ui).element_end();
        s.element_name("us", 0).element_content(us).element_end();
        s.element_name("ul", 0).element_content(ul).element_end();
        s.element_name("b", 0).element_content(b).element_end();
        // The element is written only when flag is true. Since a missing element leaves the field
        // alone, reading into an object whose flag is already true cannot turn it false.
        s.element_name_and_bool_if_exist("flag", flag, true).element_end();
        s.element_name("shape", 0).element_content_enum(shape, kShapes).element_end();
        s.element_name("name", 0).element_content(name).element_end();
        s.element_name("text", 0).element_content(text).element_end();
        s.element_name("code", 0).element_content(code).element_end();
        s.element_name("id", 0).element_content(id).element_end();
        s.element_name("path", 0);
        XML::SerializeXML(s, path).element_end();
        s.element_name("point", 0).element_content(point).element_end();
        // The list gets no enclosing element: each point becomes a "p" directly in the current
        // element, and reading collects those by name.
        ZCStlContainerXMLSerializer<Point>(points, "p").SerializeXML(s);
    }
};

// The numbers are chosen to expose a detour through a narrower or signed type: ull is above
// LLONG_MAX, ui above INT_MAX, us above SHRT_MAX, and ll needs more than 32 bits. The text holds
// characters that XML must escape.
Everything filled() {
    Everything e;
    e.d = -1234.5678;
    e.f = 0.25f;
    e.ll = -9000000000LL;
    e.i = -42;
    e.sh = -7;
    e.ull = 18000000000000000000ULL;
    e.ui = 4000000000u;
    e.us = 65000;
    e.ul = 123456789ul;
    e.b = true;
    e.flag = true;
    e.shape = 2;
    e.attribShape = 1;
    e.name = "a name";
    e.label = "a label";
    e.text = "some <text> & more";
    e.code = ZCFourCC("abcd");
    // Some tests compare a record with a second call of this function, so they depend on a new
    // ZC16BytesID encoding to the same text each time.
    e.id.Decode(ZC16BytesID().Encode());
    e.channel = 9;
    e.color = ZCRGBAColor{10, 20, 30, 255};
    e.path = FM::ZCStPath("/tmp/some/where.xml");
    e.point.x = 5;
    e.point.weight = 3;
    e.points = {Point{}, Point{}, Point{}};
    for (int k = 0; k < 3; ++k) e.points[k].x = 10 + k;
    return e;
}

void expectEqual(const Everything& a, const Everything& b) {
    EXPECT_EQ(a.d, b.d);
    EXPECT_EQ(a.f, b.f);
    EXPECT_EQ(a.ll, b.ll);
    EXPECT_EQ(a.i, b.i);
    EXPECT_EQ(a.sh, b.sh);
    EXPECT_EQ(a.ull, b.ull);
    EXPECT_EQ(a.ui, b.ui);
    EXPECT_EQ(a.us, b.us);
    EXPECT_EQ(a.ul, b.ul);
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.shape, b.shape);
    EXPECT_EQ(a.attribShape, b.attribShape);
    EXPECT_STREQ(a.name.c_str(), b.name.c_str());
    EXPECT_STREQ(a.label.c_str(), b.label.c_str());
    EXPECT_EQ(a.text, b.text);
    // One side is turned into a std::string so that the characters are compared; two plain char
    // pointers would be compared by address.
    EXPECT_EQ(a.code.GetString().c_str(), std::string(b.code.GetString().c_str()));
    EXPECT_EQ(a.id.Encode(), b.id.Encode());
    EXPECT_EQ(a.channel, b.channel);
    EXPECT_EQ(a.color.red, b.color.red);
    EXPECT_EQ(a.color.green, b.color.green);
    EXPECT_EQ(a.color.blue, b.color.blue);
    EXPECT_EQ(a.color.alpha, b.color.alpha);
    EXPECT_STREQ(a.path.c_str(), b.path.c_str());
    EXPECT_TRUE(a.point == b.point);
    EXPECT_EQ(a.points.size(), b.points.size());
    // The size check above does not stop the function, so the loop is bounded by both vectors.
    for (std::size_t k = 0; k < a.points.size() && k < b.points.size(); ++k) EXPECT_TRUE(a.points[k] == b.points[k]);
}

double readBack(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

} // namespace

TEST(ZCXMLSerializer, EveryFieldKindReadsBackEqual) {
    Everything original = filled();
    CXMLElement root("root", "");
    // WriteToXML returns the element it was given on success, and null on failure as the nesting
    // test shows.
    ASSERT_EQ(original.WriteToXML(&root), &root);
    Everything copy;
    EXPECT_EQ(copy.ReadFromXML(&root), eNoErr);
    expectEqual(original, copy);
}

TEST(ZCXMLSerializer, MissingElementsAndAttributesLeaveFields) {
    CXMLElement empty("root", "");
    // Starting from filled values, not defaults, makes a reader that clears or resets missing
    // fields fail the comparison, the list of points included.
    Everything read = filled();
    read.ReadFromXML(&empty);
    expectEqual(filled(), read);
}

TEST(ZCXMLSerializer, WrittenTexts) {
    Everything e = filled();
    // These settings separate values that are left out from values that are written: a false flag,
    // an empty label and a zero weight disappear, while a false b is still written as "false".
    e.flag = false;
    e.label = "";
    e.b = false;
    e.point.weight = 0;
    CXMLElement root("root", "");
    e.WriteToXML(&root);
    EXPECT_FALSE(root.AttribExists("label"));
    EXPECT_EQ(root.GetAttribString("shape"), ZCFixedString<63>("round"));
    EXPECT_EQ(root.SubElement("flag"), nullptr);
    EXPECT_STREQ(root.SubElementText("b"), "false");
    EXPECT_STREQ(root.SubElementText("shape"), "square");
    EXPECT_STREQ(root.SubElementText("code"), "abcd");
    EXPECT_FALSE(root.SubElement("point")->AttribExists("weight")) << "0 is the default";
}

TEST(ZCXMLSerializer, DoublesUseTenDecimalsWhenExactElseTheShortestExactText) {
    struct Case {
        double value;
        const char* text; // null: any text that reads back
    };
    // Ten decimals are used if that text reads back to the same double. 4e-11 would become
    // 0.0000000000 and read as 0, so it takes the short form. 1e30 would survive, but its 31
    // digits, point and ten decimals make 42 characters, over the bound of 31 checked below. The
    // remaining cases sit at the ends of the range or need many digits.
    for (const Case& c : {Case{0.1, "0.1000000000"}, Case{-2.5, "-2.5000000000"}, Case{0, "0.0000000000"},
                          Case{1e30, "1e+30"}, Case{-1e300, nullptr}, Case{4e-11, "4e-11"}, Case{DBL_MIN, nullptr},
                          Case{5e-324, nullptr}, Case{DBL_MAX, nullptr}, Case{1.0 / 3.0, nullptr},
                          Case{-123456.789012345, nullptr}, Case{9007199254740993.0, nullptr}}) {
        std::string text;
        ZCXMLSerializerWriter::FormatDouble(c.value, text);
        SCOPED_TRACE(text);
        if (c.text != nullptr) EXPECT_EQ(text, c.text);
        EXPECT_LE(text.size(), 31u);
        // The comparison is exact on purpose: the text must return the very same double, not one
        // close to it.
        EXPECT_EQ(readBack(text), c.value);

        Everything e;
        // The same value then goes through a whole record, so that the serializer's writer and
        // reader are tested with it and not just the formatting function.
        e.d = c.value;
        CXMLElement root("root", "");
        e.WriteToXML(&root);
        Everything read;
        read.ReadFromXML(&root);
        EXPECT_EQ(read.d, c.value);
    }
}

TEST(ZCXMLSerializer, IntegerTextsAreReadLikeTheNumberParser) {
    CXMLElement root("root", "");
    root.push_back(new CXMLElement("i", "12abc"));
    root.push_back(new CXMLElement("b", "no"));
    // An opening quote without a closing one is enough, as in the plain text conversion of such
    // codes.
    root.push_back(new CXMLElement("code", "'wxyz"));
    root.push_back(new CXMLElement("shape", "oval"));
    Everything e;
    // 7 is neither the default nor a value in kShapes, so it can survive only if the unknown name
    // "oval" assigns nothing.
    e.shape = 7;
    e.ReadFromXML(&root);
    EXPECT_EQ(e.i, 12);
    EXPECT_FALSE(e.b);
    EXPECT_STREQ(e.code.GetString().c_str(), "wxyz");
    EXPECT_EQ(e.shape, 7) << "an unknown name leaves the value";

    CXMLElement shortCode("root", "");
    shortCode.push_back(new CXMLElement("code", "abc"));
    e.ReadFromXML(&shortCode);
    // Three letters are too few for a code. The "wxyz" read before is not kept but replaced by
    // four question marks, 0x3F each.
    EXPECT_EQ(static_cast<std::uint32_t>(e.code), 0x3F3F3F3Fu);
}

TEST(ZCXMLSerializer, ListsAreFoundByNameAmongOtherElements) {
    CXMLElement root("root", "");
    for (const char* name : {"p", "other", "p", "q", "p"}) {
        auto* element = new CXMLElement(name, "");
        // The number of children before the push is the element's own index, so the three "p"
        // elements carry 0, 2 and 4. That shows below which ones were read, and in which order.
        element->push_back(new CXMLElement("x", std::to_string(root.GetSubElements().size()).c_str()));
        root.push_back(element);
    }
    Everything e;
    e.ReadFromXML(&root);
    ASSERT_EQ(e.points.size(), 3u);
    EXPECT_EQ(e.points[0].x, 0);
    EXPECT_EQ(e.points[1].x, 2);
    EXPECT_EQ(e.points[2].x, 4);
}

TEST(ZCXMLSerializer, FilterByAttribSkipsOtherValues) {
    struct Filtered final : ZCXMLable {
        const char* wanted = nullptr;
        int value = -1;
        void SerializeXML(ZCXMLSerializer& s) override {
            s.element_name("v", 0);
            // The filter applies to the element just opened, so it stands between element_name and
            // the content. On reading, a different os value makes the content call leave the field
            // alone; on writing, the wanted value becomes the attribute.
            s.filter_by_attrib("os", wanted);
            s.element_content(value).element_end();
        }
    };
    CXMLElement root("root", "");
    auto* v = new CXMLElement("v", "5");
    v->SetAttrib("os", "linux");
    root.push_back(v);
    struct Case {
        const char* wanted;
        int expected;
    };
    // The start value of -1 marks a skipped read. A null wanted value does not match an element
    // that has the attribute, so nothing is read for it either.
    for (const Case& c : {Case{"linux", 5}, Case{"mac", -1}, Case{nullptr, -1}}) {
        Filtered f;
        f.wanted = c.wanted;
        f.ReadFromXML(&root);
        EXPECT_EQ(f.value, c.expected) << (c.wanted ? c.wanted : "null");
    }
    Filtered writer;
    writer.wanted = "linux";
    CXMLElement written("root", "");
    writer.WriteToXML(&written);
    EXPECT_EQ(written.SubElement("v")->GetAttribString("os"), ZCFixedString<63>("linux"));
}

namespace {

/** A chain of records, as deep as asked. */
struct Chain final : ZCXMLable {
    int depth = 0;
    int value = 0;
    void SerializeXML(ZCXMLSerializer& s) override {
        s.element_name("value", 0).element_content(value).element_end();
        // The recursion ends by the object's depth, not by the document's, so the reading object
        // needs a depth set as well.
        if (depth <= 0) return;
        // Each level is a local object that lives just for the nested call; values read into it
        // are dropped afterwards, and the outermost record keeps its own value alone.
        Chain next;
        next.depth = depth - 1;
        next.value = value + 1;
        s.element_name("next", 0).element_content(next).element_end();
    }
};

/** Serializes itself inside itself: a cycle. */
struct Cycle final : ZCXMLable {
    // Nothing here ends the recursion, so on writing it has to be the serializer's depth limit
    // that does.
    void SerializeXML(ZCXMLSerializer& s) override { s.element_name("self", 0).element_content(*this).element_end(); }
};

} // namespace

TEST(ZCXMLSerializer, NestingIsBoundedAndAnswersItsCode) {
    Chain allowed;
    // The limit itself is still allowed and one level more is refused, so this pair of tests pins
    // the exact boundary.
    allowed.depth = ZCXMLSerializer::kMaxObjectDepth;
    CXMLElement root("root", "");
    EXPECT_EQ(allowed.WriteToXML(&root), &root);
    EXPECT_EQ(allowed.ReadFromXML(&root), eNoErr);

    Chain tooDeep;
    tooDeep.depth = ZCXMLSerializer::kMaxObjectDepth + 1;
    CXMLElement untouched("root", "");
    EXPECT_EQ(tooDeep.WriteToXML(&untouched), nullptr);
    // The outer levels write their value before the limit is hit, so an empty tree shows that a
    // failed write leaves nothing of them behind.
    EXPECT_TRUE(untouched.GetSubElements().empty()) << "no output";

    Cycle cycle;
    CXMLElement cycleRoot("root", "");
    EXPECT_EQ(cycle.WriteToXML(&cycleRoot), nullptr);
    EXPECT_TRUE(cycleRoot.GetSubElements().empty());

    CXMLElement deepDocument("root", "");
    CXMLElement* level = &deepDocument;
    // The chain must be longer than kMaxObjectDepth for the read to reach the limit; raising that
    // constant to 200 or beyond means changing this number too. Each new element is pushed before
    // level moves on to it, so the root owns the whole chain.
    for (int k = 0; k < 200; ++k) {
        auto* next = new CXMLElement("self", "");
        level->push_back(next);
        level = next;
    }
    EXPECT_EQ(cycle.ReadFromXML(&deepDocument), eXMLNestingTooDeep);
}

TEST(ZCXMLSerializer, FilesHoldWholeRecords) {
    tonaro::testing::TempHome home;
    FM::ZCStPath folder(home.path().c_str());
    FM::ZCStPath file(folder, "record.xml");
    Everything original = filled();
    ASSERT_EQ(WriteZCXMLableToFile(file, original, "Everything"), eNoErr);
    Everything read;
    EXPECT_EQ(ReadZCXMLableFromFile(file, read), eNoErr);
    expectEqual(original, read);

    Cycle cycle;
    FM::ZCStPath cycleFile(folder, "cycle.xml");
    // The file function reports the serializer's own code, and the check after it makes sure no
    // file, not even a partial one, appears under that name.
    EXPECT_EQ(WriteZCXMLableToFile(cycleFile, cycle, "Cycle"), eXMLNestingTooDeep);
    EXPECT_FALSE(std::filesystem::exists(home.path() / "cycle.xml"));

    Everything kept = filled();
    // A failed read must leave the object as it was, which the comparison with a fresh filled()
    // confirms.
    EXPECT_NE(ReadZCXMLableFromFile(FM::ZCStPath(folder, "missing.xml"), kept), eNoErr);
    expectEqual(filled(), kept);

    ZCXMLFile xmlFile(FM::ZCStPath(folder, "tree.xml"));
    // The root element is named after the file without its extension, before anything has been
    // read.
    EXPECT_STREQ(xmlFile.GetRoot().GetName().c_str(), "tree");
    EXPECT_EQ(xmlFile.Read(), eFMFileNotFound);
    EXPECT_EQ(xmlFile.GetErrorCode(), eFMFileNotFound);
    xmlFile.GetRoot().push_back(new CXMLElement("child", "text"));
    // The failed Read above does not block the object: a child can be added and Write still
    // succeeds. A second ZCXMLFile on the same path then reads the child from disk, not from the
    // first object's memory.
    EXPECT_EQ(xmlFile.Write(), eNoErr);
    ZCXMLFile again(FM::ZCStPath(folder, "tree.xml"));
    EXPECT_EQ(again.Read(), eNoErr);
    EXPECT_STREQ(again.GetRoot().SubElementText("child"), "text");
}
