/*
 * Checks a static text label in three respects: how it cuts its text to a width, which elements it
 * reads and writes as XML, and what it draws in which order. Drawing is tested twice, first with
 * small recording classes passed as template arguments, then through the CDrawable interface into
 * a real binary stream that is turned into YAML and searched. Rectangles are given as top, left,
 * bottom, right, while the XML gives left, top, width and height.
 */
#include "quarvilib/gui/events/ZCStaticText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GuiTestXML.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCGraphicStreamToYAML.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"

using namespace qrQuarviV12_6_0_140;

namespace {

ZTResContainerType* noContainer = nullptr;

// Stands in for a stream writer as a template argument, so its method names and parameters have to
// match the calls made by the label's drawing templates.
struct RecordingWriter {
    std::vector<std::string> calls;
    void Font(const char*, int, const ZCRGBAColor&, int) { calls.push_back("font"); }
    void DrawTheText(const char* text, long long, std::uint32_t, std::uint32_t) {
        calls.push_back("text " + std::string(text));
    }
    void DrawPNGAtPosition(short id, const ZCPoint2D<short>& at, std::uint32_t) {
        calls.push_back("png " + std::to_string(id) + " at " + std::to_string(at.h) + "," + std::to_string(at.v));
    }
};

// Logs the frame on construction and "end" on destruction, so the log shows which calls fall
// inside it. It keeps a reference to the writer, which must outlive it.
struct RecordingFrame {
    RecordingFrame(RecordingWriter& writer, const ZURect<int>& r, int) : writer_(writer) {
        writer_.calls.push_back("frame " + std::to_string(r.top) + " " + std::to_string(r.left) + " " +
                                std::to_string(r.bottom) + " " + std::to_string(r.right));
    }
    ~RecordingFrame() { writer_.calls.push_back("end"); }
    RecordingWriter& writer_;
};

std::string TextOf(const ZCStaticText& label) {
    ZCFixedString<255> text;
    label.GetText(text);
    return text.c_str();
}

} // namespace

TEST(ZCStaticText, CutsToItsWidthOnceForTheSameText) {
    ZCStaticText label(noContainer);
    label.SetDrawableRect({0, 0, 12, 40});
    const char* longText = "A label far too long for forty pixels";
    label.SetText(longText);
    const std::string cut = TextOf(label);
    EXPECT_NE(cut, longText);
    EXPECT_NE(cut.find("..."), std::string::npos); // cut in the middle by default
    EXPECT_LE(label.GetTextObject().GetTextWidth(nullptr), 40);
    // A wider window does not cut again for the same text: it is not truncated a second time.
    label.SetDrawableRect({0, 0, 12, 0});
    // The same text leaves the stored cut string alone, even though the rectangle has changed
    // since. Code that needs a new cut cannot get it by setting an equal text again.
    label.SetText(longText);
    EXPECT_EQ(TextOf(label), cut);
    label.SetText("Other");
    // The rectangle still has zero width here, and the new text comes through whole.
    EXPECT_EQ(TextOf(label), "Other");
    // With truncation off, the long text is kept in full in a rectangle only 10 wide.
    label.SetTruncMode(PluginViewManager::eDontTruncText);
    label.SetDrawableRect({0, 0, 12, 10});
    label.SetText(longText);
    EXPECT_EQ(TextOf(label), longText);
}

TEST(ZCStaticText, ReadsItsElementsAndWritesBackPartOfThem) {
    const XML::CXMLElement element = guitest::ParseXML(
        "<StaticText><Font><Name>Geneva</Name><Size>10</Size></Font>"
        "<PositionRect left='5' top='6' width='50' height='12'/><ShowOnHover/>"
        "<Image Type='EraseBitmap' ResID='77'><PositionRect left='1' top='2' width='3' height='4'/></Image>"
        "<Image Type='Other' ResID='78'/><TextWinRect left='0' top='0' width='20' height='10'/>"
        "<TextTruncRule>TruncTextToEnd</TextTruncRule><Hidden/></StaticText>");
    ZCStaticText label(noContainer);
    label.ReadFromXML(&element);
    EXPECT_STREQ(label.GetTextObject().fFont.fName.c_str(), "Geneva");
    // Left 5, top 6, width 50 and height 12 become top 6, left 5, bottom 6 + 12 = 18 and right 5 +
    // 50 = 55.
    EXPECT_EQ(label.GetDrawableRect(), (ZURect<short>{6, 5, 18, 55}));
    EXPECT_TRUE(label.GetShowOnHover());
    EXPECT_TRUE(label.HasEraseBitmap());
    EXPECT_EQ(label.GetTextWinRect(), (ZURect<short>{0, 0, 10, 20}));
    EXPECT_EQ(label.GetTruncMode(), PluginViewManager::eTruncTextToEnd);
    EXPECT_TRUE(label.GetTextObject().IsHidden());
    XML::CXMLElement written("StaticText", "");
    label.WriteToXML(&written);
    // The text window, the truncation rule and the hidden mark are read but not written, and the
    // two images come back as one. Writing and reading again therefore loses settings.
    EXPECT_EQ(guitest::ChildNames(written), "Font PositionRect ShowOnHover Image");
    const ZCStaticText copy(label);
    // Copying does not carry the text window over, and an empty one makes GetTextWinRect answer
    // with the drawable rectangle.
    EXPECT_EQ(copy.GetTextWinRect(), copy.GetDrawableRect()); // the copy's text window is empty
    EXPECT_TRUE(copy.HasEraseBitmap());
    ZCStaticText bare(noContainer);
    XML::CXMLElement bareWritten("StaticText", "");
    bare.WriteToXML(&bareWritten);
    EXPECT_EQ(guitest::ChildNames(bareWritten), "Font");
}

TEST(ZCStaticText, DrawsTheEraseBitmapThenTheTextWhereAsked) {
    const XML::CXMLElement element = guitest::ParseXML(
        "<StaticText><Image Type='EraseBitmap' ResID='77'><PositionRect left='1' top='2' width='3' height='4'/>"
        "</Image><TextWinRect left='30' top='40' width='20' height='10'/></StaticText>");
    ZCStaticText label(noContainer);
    label.ReadFromXML(&element);
    label.SetText("Hi");
    using Calls = std::vector<std::string>;
    RecordingWriter plain;
    label.GetDrawInstructions<RecordingWriter, RecordingFrame>(plain);
    EXPECT_EQ(plain.calls, (Calls{"png 77 at 1,2", "font", "text Hi"}));
    RecordingWriter same;
    // This rectangle equals the label's own text window (top 40, left 30, bottom 40 + 10, right 30
    // + 20), so no frame is opened and the calls match the plain drawing.
    label.GetDrawInstructionsRelativeTo<RecordingWriter, RecordingFrame>(same, {40, 30, 50, 50});
    EXPECT_EQ(same.calls, plain.calls);
    RecordingWriter moved;
    // The frame is the text window less the given origin: top 40 - 10 = 30, left 30 - 20 = 10,
    // bottom 50 - 10 = 40, right 50 - 20 = 30. The bitmap keeps its own position 1,2 inside the
    // frame.
    label.GetDrawInstructionsRelativeTo<RecordingWriter, RecordingFrame>(moved, {10, 20, 100, 100});
    EXPECT_EQ(moved.calls, (Calls{"frame 30 10 40 30", "png 77 at 1,2", "font", "text Hi", "end"}));
    RecordingWriter inRect;
    label.GetDrawInstructionsInRect<RecordingWriter, RecordingFrame>(inRect, {1, 2, 3, 4});
    // The given rectangle becomes the frame as it is, with no offset taken off.
    EXPECT_EQ(inRect.calls.front(), "frame 1 2 3 4");
}

TEST(ZCStaticText, DrawsIntoTheLibrarysStreamThroughItsDrawableInterface) {
    const XML::CXMLElement element = guitest::ParseXML(
        "<StaticText><Image Type='EraseBitmap' ResID='77'><PositionRect left='1' top='2' width='3' height='4'/>"
        "</Image><TextWinRect left='30' top='40' width='200' height='10'/></StaticText>");
    ZCStaticText label(noContainer);
    label.ReadFromXML(&element);
    label.SetText("Gain");
    qrGS::ZCGraphicStreamBinaryWriter writer(0);
    {
        // The inner block destroys this object before the buffer is read, so the stream structure
        // is closed by then.
        qrGS::ZCStGSStreamStructWriter stream(writer, qrGS::MakeStreamHeader({0, 0, 100, 300}, "Label"));
        // Going through the base class picks the interface's method and not the template of the
        // same name used above.
        CDrawable& drawable = label;
        drawable.GetDrawInstructions(writer);
    }
    const auto& buffer = writer.GetStreamMemObj();
    qrGS::ZCGraphicStreamToYAML yaml;
    ASSERT_EQ(yaml.ExecStream(static_cast<const char*>(buffer.GetPtr()), buffer.GetPtrSize()), 0);
    const std::string text = yaml.GetYamlStr();
    EXPECT_NE(text.find("Gain"), std::string::npos) << text;
    EXPECT_NE(text.find("77"), std::string::npos) << text;
}
