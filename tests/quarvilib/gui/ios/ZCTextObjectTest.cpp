#include "quarvilib/gui/ios/ZCTextObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../GuiTestXML.h"
#include "platform/Font.h"
#include "quarvilib/gui/ios/TextMeasurement.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::PluginViewManager;

namespace {

/** Every character 10 pixels wide and 12 high; counts its measurements. */
class MonospaceText final : public ZCTextObject {
public:
    std::uint32_t CalculateTextBox(const char* text) const override {
        ++measurements;
        const std::size_t length = std::strlen(text ? text : GetText().c_str());
        return (12u << 16) | std::uint32_t(10 * length);
    }
    mutable int measurements = 0;
};

/** The draw calls of a text object, in order. */
struct RecordingWriter {
    std::vector<std::string> calls;
    void Font(const char* name, int size, const ZCRGBAColor&, int style) {
        calls.push_back("font " + std::string(name) + " " + std::to_string(size) + " " +
                        std::to_string(style));
    }
    void DrawTheText(const char* text, long long, std::uint32_t h, std::uint32_t v) {
        calls.push_back("text " + std::string(text) + (h == kAlignRight ? " right" : "") +
                        (v == kAlignTop ? " top" : ""));
    }
};

struct RecordingFrame {
    RecordingFrame(RecordingWriter& writer, const ZURect<int>& r, int) : writer_(writer) {
        writer_.calls.push_back("frame " + std::to_string(r.top) + " " + std::to_string(r.left) + " " +
                                std::to_string(r.bottom) + " " + std::to_string(r.right));
    }
    ~RecordingFrame() { writer_.calls.push_back("end"); }
    RecordingWriter& writer_;
};

std::vector<std::string> Drawn(const ZCTextObject& text) {
    RecordingWriter writer;
    text.GetDrawInstructions<RecordingWriter, RecordingFrame>(writer);
    return writer.calls;
}

} // namespace

TEST(ZCTextObject, SetTextMeasuresOnlyOnChange) {
    MonospaceText text;
    text.SetText("abcd");
    text.SetText("abcd");
    EXPECT_EQ(text.measurements, 1);
    EXPECT_EQ(text.GetTextWidth(nullptr), 40);
    EXPECT_EQ(text.GetTextHeight(nullptr), 12);
    EXPECT_EQ(text.measurements, 1); // the stored box
    const std::string longText(300, 'x');
    text.SetText(longText.c_str());
    EXPECT_EQ(text.GetText().size(), 255u);
}

TEST(ZCTextObject, TruncatesByEachMode) {
    struct Case {
        const char* what;
        const char* text;
        const char* insert;
        std::uint16_t max;
        ETruncationTextMode mode;
        const char* out;
        std::uint16_t width;
    };
    const Case cases[] = {
        {"fits", "abcd", "...", 40, eTruncTextToEnd, "abcd", 40},
        {"no limit", "abcdefgh", "...", 0, eTruncTextToEnd, "abcdefgh", 80},
        {"no truncation", "abcdefgh", "...", 30, eDontTruncText, "abcdefgh", 80},
        {"middle of seven drops the middle one", "abcdefg", "", 69, eTruncTextToMiddle, "abcefg", 60},
        {"middle of six", "abcdef", "", 59, eTruncTextToMiddle, "abcef", 50},
        {"middle shrinks the longer side first", "abcdefg", ".", 50, eTruncTextToMiddle, "ab.fg", 50},
        {"middle down to the insert", "abcdefg", "...", 20, eTruncTextToMiddle, "...", 30},
        {"end keeps room for the insert", "abcdefgh", "...", 50, eTruncTextToEnd, "ab...", 50},
        {"end with nothing left", "abcdefgh", "...", 20, eTruncTextToEnd, "...", 30},
    };
    for (const Case& c : cases) {
        MonospaceText text;
        ZCFixedString<127> out;
        EXPECT_EQ(text.TruncateStringToPixelsSize(c.text, c.insert, c.max, c.mode, out), c.width) << c.what;
        EXPECT_STREQ(out.c_str(), c.out) << c.what;
    }
    MonospaceText text;
    ZCFixedString<127> out;
    const std::uint16_t width = text.TruncateStringToPixelsSize("Microphone Level", nullptr, 60, eTruncShortenText, out);
    EXPECT_LE(width, 60);
    EXPECT_EQ(width, 10 * out.size());
    EXPECT_EQ(out.c_str()[0], 'M');
}

TEST(ZCTextObject, DrawsAFontThenTheTextInAFrameWhenPlaced) {
    MonospaceText text;
    EXPECT_TRUE(Drawn(text).empty()); // empty text
    text.SetText("abcd");
    text.fHAlign = kAlignRight;
    EXPECT_EQ(Drawn(text), (std::vector<std::string>{"font Helvetica 9 0", "text abcd right"}));
    text.fPosition = {10, 20};
    text.SetBold(true);
    EXPECT_EQ(Drawn(text),
              (std::vector<std::string>{"font Helvetica 9 8", "frame 20 10 32 50", "text abcd right", "end"}));
    text.SetHidden(true);
    EXPECT_TRUE(Drawn(text).empty());
}

TEST(ZCTextObject, EqualityIgnoresAlignmentAndHidden) {
    ZCTextObject a, b;
    b.fHAlign = kAlignLeft;
    b.SetHidden(true);
    EXPECT_TRUE(a == b);
    b.SetText("x");
    EXPECT_FALSE(a == b);
}

TEST(ZCFontDescription, WritesOnlyTheFlagsThatAreSet) {
    ZCFontDescription font("Geneva", 12);
    font.SetStyle(ZCFontDescription::kItalic, true);
    XML::CXMLElement element("Font", "");
    font.WriteToXML(&element);
    EXPECT_EQ(guitest::ChildNames(element), "Name Size Italic Color");
    ZCFontDescription read("", 0);
    read.ReadFromXML(&element);
    EXPECT_TRUE(read == font);
    EXPECT_TRUE(read.IsUsable());
    const XML::CXMLElement falseFlag = guitest::ParseXML("<Font><Bold>false</Bold><Underline>true</Underline></Font>");
    ZCFontDescription flags("Geneva", 12);
    flags.ReadFromXML(&falseFlag);
    EXPECT_EQ(flags.fStyle, ZCFontDescription::kUnderline);
    EXPECT_FALSE(ZCFontDescription("Geneva", 4).IsUsable());
    EXPECT_FALSE(ZCFontDescription("", 12) == ZCFontDescription("", 12));
    EXPECT_TRUE(ZCFontDescription("A", 12) < ZCFontDescription("B", 9));
}

TEST(ZCTextObject, ReadsItsPlatformsElementsAndWritesThemBack) {
    const XML::CXMLElement element = guitest::ParseXML(
        "<Text><Name>Geneva</Name><Size>11</Size><Size OS='macOS'>30</Size>"
        "<Color red='255' green='0' blue='0'/><Alignment Vertical='Top' Horizontal='Sideways'/><Hidden/></Text>");
    ZCTextObject text;
    text.ReadFromXML(&element);
    EXPECT_STREQ(text.fFont.fName.c_str(), "Geneva");
    EXPECT_EQ(text.fFont.fSize, 11);
    EXPECT_EQ(text.fFont.fColor, (ZCRGBAColor{255, 0, 0, 255})); // opaque before the channels
    EXPECT_EQ(text.fVAlign, kAlignTop);
    EXPECT_EQ(text.fHAlign, kAlignHCenter); // an unknown value leaves it
    EXPECT_TRUE(text.IsHidden());
    XML::CXMLElement written("Text", "");
    text.WriteToXML(&written);
    EXPECT_EQ(guitest::ChildNames(written), "Color Alignment Name Size Color");
    const XML::CXMLElement* alignment = written.SubElement("Alignment");
    ASSERT_NE(alignment, nullptr);
    EXPECT_EQ(alignment->GetAttribString("Vertical"), "Top");
    EXPECT_EQ(alignment->GetAttribString("Horizontal"), "Center");
}

TEST(ZCTextObject, MeasuresMacRomanWithTheFamilysMatchingFace) {
    ZCTextObject text;
    text.fFont = ZCFontDescription("Helvetica", 20);
    // 0x8E is e-acute in Mac Roman.
    const auto face = platform::Font::named("Helvetica", 20);
    ASSERT_NE(face, nullptr);
    const platform::CGSize accented = face->measure("\xC3\xA9t\xC3\xA9", {0, 0}, false);
    text.SetText("\x8Et\x8E");
    EXPECT_EQ(text.GetTextWidth(nullptr), std::uint16_t(accented.width));
    EXPECT_EQ(text.GetTextHeight(nullptr), std::uint16_t(accented.height));
    EXPECT_GT(text.GetTextWidth(nullptr), 0);
    EXPECT_EQ(MacRomanToUTF8("\x8E\xA5"), "\xC3\xA9\xE2\x80\xA2");

    const std::uint32_t regular = text.GetTextBox("Wide");
    text.SetBold(true);
    EXPECT_NE(text.GetTextBox("Wide"), regular); // the family's bold face
    text.fFont.fName = "Geneva";
    EXPECT_EQ(text.GetTextBox("Wide"), 0u); // a family without a bold face
    text.fFont.fName = "Unknown Family";
    text.SetBold(false);
    EXPECT_EQ(text.GetTextBox("Wide"), 0u);
}
