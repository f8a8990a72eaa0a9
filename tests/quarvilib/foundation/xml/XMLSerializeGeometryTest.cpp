/*
 * Serializes a rectangle, a size and a point through the XML serializer's writer and reader. A
 * templated record opens one element per shape, and the same method runs for writing and for
 * reading, so names and order cannot drift apart. The round trip is repeated for several sets of
 * number types. The other tests look at the written form and at what happens when the reader has
 * no element to read from.
 */
#include "quarvilib/foundation/xml/XMLSerializeGeometry.h"

#include <gtest/gtest.h>

#include <string>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/ZCXMLSerializerReader.h"
#include "quarvilib/foundation/xml/ZCXMLSerializerWriter.h"
#include "quarvilib/foundation/xml/ZCXMLable.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::XML;

namespace {

/** A rectangle, a size and a point of one set of types, each in an element of its own. */
template <typename R, typename S, typename P> struct Shapes final : ZCXMLable {
    ZURect<R> rect;
    ZCSize2D<S> size;
    ZCPoint2D<P> point;
    // The XML:: prefix is needed because this member's name hides the free functions inside the
    // class. Those return the serializer, so element_end can be chained and closes the element
    // opened just before.
    void SerializeXML(ZCXMLSerializer& s) override {
        s.element_name("Rect", 0);
        XML::SerializeXML(s, rect).element_end();
        s.element_name("Size", 0);
        XML::SerializeXML(s, size).element_end();
        s.element_name("Point", 0);
        XML::SerializeXML(s, point).element_end();
    }
};

// The numbers fit every type set in use: the size is positive because S is unsigned in two of
// them, while the negative top and h exercise the signed types.
template <typename R, typename S, typename P> Shapes<R, S, P> filled() {
    Shapes<R, S, P> shapes;
    shapes.rect.left = R(10);
    shapes.rect.top = R(-20);
    shapes.rect.right = R(110);
    shapes.rect.bottom = R(30);
    shapes.size.width = S(640);
    shapes.size.height = S(480);
    shapes.point.h = P(-7);
    shapes.point.v = P(9);
    return shapes;
}

// The types text is added to each failure, since otherwise the failing template instance could not
// be told from the others.
template <typename R, typename S, typename P>
void expectSame(const Shapes<R, S, P>& a, const Shapes<R, S, P>& b, const char* types) {
    EXPECT_EQ(a.rect.left, b.rect.left) << types;
    EXPECT_EQ(a.rect.top, b.rect.top) << types;
    EXPECT_EQ(a.rect.right, b.rect.right) << types;
    EXPECT_EQ(a.rect.bottom, b.rect.bottom) << types;
    EXPECT_EQ(a.size.width, b.size.width) << types;
    EXPECT_EQ(a.size.height, b.size.height) << types;
    EXPECT_EQ(a.point.h, b.point.h) << types;
    EXPECT_EQ(a.point.v, b.point.v) << types;
}

template <typename R, typename S, typename P> void roundTrip(const char* types) {
    Shapes<R, S, P> original = filled<R, S, P>();
    CXMLElement root("root", "");
    original.WriteToXML(&root);
    Shapes<R, S, P> copy;
    copy.ReadFromXML(&root);
    expectSame(original, copy, types);

    // A document without the elements leaves every value as it was.
    CXMLElement empty("root", "");
    // The object starts with non-default numbers, so a reader that reset missing fields would be
    // noticed.
    Shapes<R, S, P> kept = filled<R, S, P>();
    kept.ReadFromXML(&empty);
    expectSame(filled<R, S, P>(), kept, types);
}

} // namespace

TEST(XMLSerializeGeometry, EveryTypeReadsBackEqualAndMissingElementsKeepValues) {
    roundTrip<short, unsigned short, short>("short, unsigned short, short");
    roundTrip<int, unsigned int, int>("int, unsigned int, int");
    roundTrip<double, double, double>("double");
}

TEST(XMLSerializeGeometry, TheValuesGoIntoTheCurrentElementInTheConversionsForms) {
    Shapes<int, unsigned int, int> shapes = filled<int, unsigned int, int>();
    CXMLElement root("root", "");
    shapes.WriteToXML(&root);
    const CXMLElement* rect = root.SubElement("Rect");
    const CXMLElement* size = root.SubElement("Size");
    const CXMLElement* point = root.SubElement("Point");
    // The checks below dereference all three pointers, so the test must stop here if one is null.
    ASSERT_TRUE(rect && size && point);
    int value = 0;
    EXPECT_TRUE(rect->GetAttrib("width", value));
    // Width comes from the edges in filled, 110 - 10 = 100, and height is 30 - (-20) = 50. Reusing
    // value is fine because each read is checked for success first.
    EXPECT_EQ(value, 100);
    EXPECT_TRUE(rect->GetAttrib("height", value));
    EXPECT_EQ(value, 50);
    EXPECT_NE(size->SubElement("Width"), nullptr);
    EXPECT_NE(size->SubElement("Height"), nullptr);
    EXPECT_TRUE(point->GetAttrib("h", value));
    EXPECT_EQ(value, -7);
}

TEST(XMLSerializeGeometry, NoCurrentElementNoChange) {
    // Past element_end the reader has no current element; the writer's is the top of its stack.
    CXMLElement source("root", "");
    // The root carries an h of its own. If the read after element_end still used the root, point.h
    // would turn from 1 into 5.
    source.SetAttrib("h", "5");
    ZCXMLSerializerReader reader(source);
    reader.element_end();
    ZCPoint2D<int> point{1, 2};
    XML::SerializeXML(reader, point);
    EXPECT_EQ(point.h, 1);
    EXPECT_EQ(point.v, 2);
    // Opening an element the document lacks also leaves the reader without a current element, so
    // the rectangle keeps its numbers.
    reader.element_name("Missing", 0);
    ZURect<short> rect{1, 2, 3, 4};
    XML::SerializeXML(reader, rect);
    EXPECT_EQ(rect.top, 1);
    EXPECT_EQ(rect.right, 4);
}
