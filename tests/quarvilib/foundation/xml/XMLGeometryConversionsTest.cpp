/*
 * Checks how rectangles, sizes, points and colours are read from and written to an XML element.
 * Tables pair an element with the values expected after reading into an object that already holds
 * known numbers, which shows what a missing entry does to the old value. The answer differs by
 * type and by whether the entries are attributes or child elements. The writing tests compare the
 * stored text, including the decimals used for each number type, and some read it back.
 */
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"

#include <gtest/gtest.h>

#include "quarvilib/foundation/xml/CXMLElement.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::XML;

namespace {

// Attributes are added in list order, and the tree is returned by value, so each case in a table
// owns its element.
CXMLElement withAttributes(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    CXMLElement element("e", "");
    for (const auto& [name, value] : attributes)
        element.AddAttrib(name, value);
    return element;
}

// The children go in by list order and a name may occur twice, which the rectangle table uses to
// show that the last one counts.
CXMLElement withChildren(std::initializer_list<std::pair<const char*, const char*>> children) {
    CXMLElement element("e", "");
    for (const auto& [name, text] : children)
        element.push_back(new CXMLElement(name, text));
    return element;
}

} // namespace

TEST(XMLGeometryConversions, RectanglesReadEdgesAndSizes) {
    struct Case {
        CXMLElement element;
        ZURect<int> expected; // top, left, bottom, right
    } cases[] = {
        {withAttributes({{"left", "10"}, {"top", "20"}, {"width", "30"}, {"height", "40"}}),
         {20, 10, 60, 40}},
        {withAttributes({{"left", "10"}, {"right", "100"}, {"width", "30"}}), {1, 10, 3, 40}},
        {withAttributes({{"bottom", "7x"}}), {1, 2, 7, 4}},
        {withChildren({{"left", "5"}, {"top", "6"}, {"height", "10"}, {"left", "8"}}), {6, 8, 16, 4}},
        {withChildren({{"Left", "50"}}), {1, 2, 3, 4}},
        {withAttributes({}), {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // Fields keep these start values unless the element sets them. In the first case right is
        // 10 + 30 = 40 and bottom is 20 + 40 = 60. In the second, width wins over the given right
        // of 100, again giving 40. "7x" is read as 7, and the child named "Left" is ignored
        // because names are case-sensitive.
        ZURect<int> rect{1, 2, 3, 4};
        ReadFromXML_ZURect(&c.element, rect);
        EXPECT_EQ(rect.top, c.expected.top);
        EXPECT_EQ(rect.left, c.expected.left);
        EXPECT_EQ(rect.bottom, c.expected.bottom);
        EXPECT_EQ(rect.right, c.expected.right);
    }
    // These fractions and their sum have exact binary forms, so the test can compare with plain
    // equality.
    const CXMLElement both = withAttributes({{"left", "0.5"}, {"width", "0.25"}});
    ZURect<double> exact{};
    ReadFromXML_ZURect(&both, exact);
    EXPECT_EQ(exact.right, 0.75);
}

TEST(XMLGeometryConversions, RectanglesAreWrittenAsOriginAndSize) {
    CXMLElement element("r", "");
    WriteToXML_ZURect(ZURect<short>{20, 10, 60, 40}, &element);
    // Each stored attribute ends in a carriage return. The size is derived from the edges: width
    // 40 - 10, height 60 - 20.
    EXPECT_EQ(element.GetAttribStore(), "left=\"10\"\rtop=\"20\"\rwidth=\"30\"\rheight=\"40\"\r");
    CXMLElement wrapped("r", "");
    // Top is -32000 and bottom 32000; the difference is kept in the rectangle's own short type, so
    // 64000 becomes 64000 - 65536 = -1536.
    WriteToXML_ZURect(ZURect<short>{-32000, 0, 32000, 0}, &wrapped);
    EXPECT_EQ(wrapped.GetAttribInt("height"), -1536); // 64000 in 16 bits
    CXMLElement real("r", "");
    WriteToXML_ZURect(ZURect<double>{0, 0.5, 1, 1}, &real);
    EXPECT_EQ(std::string(real.GetAttribString("width").c_str()), "0.5000000000");
    ZURect<double> back{};
    ReadFromXML_ZURect(&real, back);
    EXPECT_EQ(back.right, 1.0);
    // A null element is accepted and handed back as null.
    EXPECT_EQ(WriteToXML_ZURect(ZURect<int>{}, nullptr), nullptr);
}

TEST(XMLGeometryConversions, SizesAreChildrenOnly) {
    CXMLElement element("s", "");
    WriteToXML_ZCSize(ZCSize2D<unsigned short>{640, 480}, &element);
    // Writing appends and does not replace, so the element now has two Width and two Height
    // children. The read below returns the later pair, 1.5 and 2, not 640 and 480.
    WriteToXML_ZCSize(ZCSize2D<double>{1.5, 2}, &element);
    std::ostringstream out;
    out << element;
    EXPECT_EQ(out.str(), "<s>\n    <Width>640</Width>\n    <Height>480</Height>\n"
                         "    <Width>1.500000</Width>\n    <Height>2.000000</Height>\n</s>\n");
    ZCSize2D<double> read{9, 9};
    ReadFromXML_ZCSize(&element, read);
    EXPECT_EQ(read.width, 1.5);
    EXPECT_EQ(read.height, 2.0);
    // The name fits but it is an attribute, so the size is left at its old value.
    const CXMLElement attributes = withAttributes({{"Width", "5"}});
    ZCSize2D<int> untouched{7, 8};
    ReadFromXML_ZCSize(&attributes, untouched);
    EXPECT_EQ(untouched.width, 7);
}

TEST(XMLGeometryConversions, PointsReadHOrXAndVOrY) {
    struct Case {
        CXMLElement element;
        int h, v;
    } cases[] = {
        {withAttributes({{"x", "3"}, {"v", "4"}}), 3, 4},
        {withAttributes({{"y", "5"}}), 0, 5},
        {withAttributes({{"h", "1"}, {"x", "2"}}), 1, 0},
        {withChildren({{"v", "6"}}), 9, 6},
        {withChildren({{"x", "6"}}), 9, 9},
    };
    for (const Case& c : cases) {
        // When attributes are present, a missing coordinate becomes 0: y alone gives 0, 5. With
        // children it keeps the old 9, and a child called "x" is not recognised. If h and x are
        // both given, h is used.
        ZCPoint2D<int> point{9, 9};
        ReadFromXML_ZCPoint(&c.element, point);
        EXPECT_EQ(point.h, c.h);
        EXPECT_EQ(point.v, c.v);
    }
    CXMLElement written("p", "");
    WriteToXML_ZCPoint(ZCPoint2D<float>{0.5f, -1}, &written);
    // The second and third calls add further h and v attributes to the same element. Float is
    // written with five decimals, double with ten, and integers plainly.
    WriteToXML_ZCPoint(ZCPoint2D<double>{0.25, 2}, &written);
    WriteToXML_ZCPoint(ZCPoint2D<unsigned short>{65535, 1}, &written);
    EXPECT_EQ(written.GetAttribStore(),
              "h=\"0.50000\"\rv=\"-1.00000\"\rh=\"0.2500000000\"\rv=\"2.0000000000\"\r"
              "h=\"65535\"\rv=\"1\"\r");
}

TEST(XMLGeometryConversions, ColoursReadOverOpaqueWhiteAndWriteLowerCase) {
    ZCRGBAColor color{1, 2, 3, 4};
    const CXMLElement none = withAttributes({});
    ReadFromXML_ZCRGBAColor(&none, color);
    // A sum of 1020 from four bytes is possible only if each is 255, so the old colour is gone
    // entirely.
    EXPECT_EQ(color.red + color.green + color.blue + color.alpha, 4 * 255);
    const CXMLElement red = withAttributes({{"red", "300"}});
    ReadFromXML_ZCRGBAColor(&red, color);
    // 300 does not fit a byte and wraps to 300 - 256 = 44; green was not given and is 255.
    EXPECT_EQ(color.red, 44);
    EXPECT_EQ(color.green, 255);
    color = {1, 2, 3, 4};
    // Child names are capitalised here, so "green" is passed over and the old 2 stays. -1 wraps to
    // 255.
    const CXMLElement children = withChildren({{"Red", "10"}, {"green", "20"}, {"Alpha", "-1"}});
    ReadFromXML_ZCRGBAColor(&children, color);
    EXPECT_EQ(color.red, 10);
    EXPECT_EQ(color.green, 2);
    EXPECT_EQ(color.alpha, 255);

    CXMLElement written("c", "");
    WriteToXML_ZCRGBAColor(ZCRGBAColor{0, 128, 255, 7}, &written);
    EXPECT_EQ(written.GetAttribStore(), "red=\"0\"\rgreen=\"128\"\rblue=\"255\"\ralpha=\"7\"\r");
    ZCRGBAColor back{};
    ReadFromXML_ZCRGBAColor(&written, back);
    EXPECT_EQ(back.green, 128);
    EXPECT_EQ(back.alpha, 7);
}
