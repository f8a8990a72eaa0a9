// What a GUI control writes into its frame of the graphics stream, compared as YAML.
#include "quarvilib/controls/ZCGUIControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCGraphicStreamToYAML.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCBaseImageFromFile.h"
#include "quarvilib/params/extensions/ZCParamExtensionImage.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"
#include "tests/quarvilib/gui/GuiTestXML.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ControlFixture;

namespace {

/** Paints its base picture as one grey rectangle; draws only what changed, so that controls
    erase their own background. */
class BasePictureGUI final : public CStandardGUI_X {
public:
    explicit BasePictureGUI(ZTResContainerType*& container) : CStandardGUI_X(container, "Painted") {
        SetGUIFlags(kNoAlwaysDraw);
    }
    // The grey 50, 50, 50 is used by no other drawing in these tests, so finding it in the output
    // proves that the base picture was painted. The rectangle is passed on unchanged, so the
    // polygon's corners show which area was erased.
    int GetDrawInstructionsBasePict(qrGS::ZCGraphicStreamBinaryWriter& writer, const ZURect<short>& rect) override {
        writer.DrawSolidRect(ZCRGBAColor{50, 50, 50, 255}, rect);
        return 0;
    }
};

class ZCGUIControlDrawingTest : public ::testing::Test, protected ControlFixture {
protected:
    /** The control's drawing as the YAML of a stream holding only it. */
    std::string yamlOf(ZCGUIControl& control) {
        // Goes through the overload below, so that a control drawing itself and a GUI drawing a
        // control are turned into text in the same way.
        return yamlOf([&control](qrGS::ZCGraphicStreamBinaryWriter& writer) { control.GetDrawInstructions(writer); });
    }
    // Runs draw inside a 100 by 100 stream, parses the written bytes back and returns only the
    // items that draw added, without the lines of the enclosing stream.
    std::string yamlOf(const std::function<void(qrGS::ZCGraphicStreamBinaryWriter&)>& draw) {
        qrGS::ZCGraphicStreamBinaryWriter writer(0);
        writer.m_WriteMetaData = false;
        {
            // The inner scope destroys the struct writer before the buffer is read, so whatever it
            // writes at its end is already among the bytes that are parsed.
            qrGS::ZCStGSStreamStructWriter stream(writer, qrGS::MakeStreamHeader({0, 0, 100, 100}, "Control"));
            draw(writer);
        }
        const auto& buffer = writer.GetStreamMemObj();
        qrGS::ZCGraphicStreamToYAML yaml;
        yaml.m_Verbose = false;
        // A failed parse is reported without leaving the helper, so the caller still gets the YAML
        // produced so far and its comparison shows how far the stream went.
        EXPECT_EQ(yaml.ExecStream(static_cast<const char*>(buffer.GetPtr()), buffer.GetPtrSize()), 0);
        // The text's owner is an address.
        const std::string text = std::regex_replace(yaml.GetYamlStr(), std::regex("owner: [0-9]+"), "owner: X");
        // The marker is 12 characters long: two spaces, "contents:" and the newline. find stops at
        // the first one, the outer frame's, so the contents line of a nested frame stays in the
        // result. Text without the marker is returned whole.
        const std::size_t contents = text.find("  contents:\n");
        return contents == std::string::npos ? text : text.substr(contents + 12);
    }
    // Wraps the given elements in a controller named Knob, so a test writes only the children it
    // cares about. The parsed element is a local and lives just until the read returns.
    void read(ZCGUIControl& control, const std::string& xml) {
        const XML::CXMLElement element = guitest::ParseXML("<cCONTROLLER Name=\"Knob\">" + xml + "</cCONTROLLER>");
        control.ReadFromXMLWithAlg(&element, &algorithm, true);
    }
    /** A registration of Mode with images 700.. and its windows. */
    ZCParamRegistrationData modeWithWindows() {
        ZCParamRegistrationData mode = registration(kMode, {});
        auto* images = new ZCParamExtensionImage(container);
        const XML::CXMLElement list = guitest::ParseXML("<Ext><Image ResID=\"700\"/><Image ResID=\"701\"/></Ext>");
        images->ReadFromXML(&list);
        mode.SetSpecificData(images);
        // Rectangles are given as top, left, bottom, right in GUI coordinates. With the control at
        // left 10, top 20, this one is drawn at x 15 - 10 = 5 and y 25 - 20 = 5. The value window
        // below, 20, 10, 30, 50, becomes a frame 40 wide and 10 high.
        mode.SetBitmapWin({25, 15, 35, 25});
        auto* value = new ZCStaticText(container);
        value->SetTextWinRect({20, 10, 30, 50});
        value->SetText("1");
        mode.SetValueWin(value);
        return mode;
    }
};

TEST_F(ZCGUIControlDrawingTest, AFrameHoldsColourSelectionImageParameterWindowsAndDropImageInOrder) {
    ZCGUIControl control(&gui);
    read(control, "<ControlRect left=\"10\" top=\"20\" width=\"40\" height=\"30\"/>"
                  "<ControlColor red=\"1\" green=\"2\" blue=\"3\"/>"
                  "<ControlColorRect left=\"1\" top=\"1\" width=\"2\" height=\"2\"/>"
                  "<ControlColorRect left=\"5\" top=\"5\" width=\"4\" height=\"4\"/>"
                  "<ImageList><Selection><Image Type=\"Idle\" ResID=\"100\"/></Selection></ImageList>");
    control.Register(modeWithWindows());
    // Text and rectangle are set again on the window reached through the control's own
    // registration, so the expected frame and its "1" don't depend on what registering does to
    // them.
    ZCStaticText& value = *control.GetRegistrations()[0].GetValueWin();
    value.SetText("1");
    value.SetTextWinRect({20, 10, 30, 50});
    // The order of the items is the point of this comparison: both colour rectangles, the
    // selection's idle image 100, the parameter's image 700, then the value window. The polygons
    // are relative to the control: left 1, top 1 and size 2 by 2 give the corners 1,1 to 3,3.
    // Alpha is 255 although the XML names none.
    EXPECT_EQ(yamlOf(control), R"(    - DataHere:
        type: int16
        purpose: Point2D
        num_elements: 8
        the_data: [1, 1, 3, 1, 3, 3, 1, 3]
    - DrawVertices:
        method: Polygon
        flags: [NoAntialias]
        stroke_width: 1
        stroke_pattern: 65535
        draw_color: {red: 1, green: 2, blue: 3, alpha: 255}
        logical_size: {w: 0, h: 0}
        scale: {h: 1, v: 1, z: 1}
    - DataHere:
        type: int16
        purpose: Point2D
        num_elements: 8
        the_data: [5, 5, 9, 5, 9, 9, 5, 9]
    - DrawVertices:
        method: Polygon
        flags: [NoAntialias]
        stroke_width: 1
        stroke_pattern: 65535
        draw_color: {red: 1, green: 2, blue: 3, alpha: 255}
        logical_size: {w: 0, h: 0}
        scale: {h: 1, v: 1, z: 1}
    - DrawPNG:
        ResID: 100
    - DrawPNG:
        ResID: 700
        draw_rect: {x: 5, y: 5}
    - frame:
        stream_offset: 408
        rect: {w: 40, h: 10}
        contents:
          - font:
              name: Helvetica
              size: 9
              flags: 0
              color: {red: 0, green: 0, blue: 0, alpha: 255}
          - DataHere:
              type: char
              purpose: Text
              num_elements: 1
              the_data: 1
          - DrawText: {owner: X})");
}


/** The top-level items of a drawing, each with its first telling line. */
std::string Summary(const std::string& yaml) {
    std::string summary;
    std::istringstream lines(yaml);
    std::string line;
    bool wantDetail = false;
    while (std::getline(lines, line)) {
        // Exactly four spaces and a dash mark a top-level item. Items inside a frame are indented
        // further, so they start no entry of their own, but their details can still be added to
        // the frame's entry.
        if (line.rfind("    - ", 0) == 0) {
            // The prefix is six characters long, so "    - DrawPNG:" yields "DrawPNG". Entries
            // after the first are set off by a bar.
            summary += (summary.empty() ? "" : " | ") + line.substr(6, line.find(':') - 6);
            wantDetail = true;
        } else if (wantDetail && (line.find("ResID:") != std::string::npos || line.find("draw_color:") != std::string::npos ||
                                  line.find("the_data:") != std::string::npos)) {
            summary += " " + line.substr(line.find_first_not_of(' '));
            // Data doesn't end the search, while a colour or a resource ID does. A frame that
            // holds a polygon therefore shows both its corners and its colour. For a top-level
            // DataHere the next item line starts afresh anyway.
            wantDetail = line.find("the_data:") != std::string::npos;
        }
    }
    return summary;
}

TEST_F(ZCGUIControlDrawingTest, EachStepWritesWhatItsStateAsksFor) {
    // The xml is appended to the common ControlRect, setUp runs after reading and before drawing,
    // and what names the case in a failure message.
    struct Case {
        const char* what;
        const char* xml;
        std::function<void(ZCGUIControl&)> setUp;
        const char* summary;
    };
    // Shared by the cases: a drawing that covers the whole control has the corners 0,0, 40,0,
    // 40,30 and 0,30.
    const char* rect = "<ControlRect left=\"10\" top=\"20\" width=\"40\" height=\"30\"/>";
    const Case cases[] = {
        {"a colour without rectangles covers the control", "<ControlColor red=\"9\" green=\"8\" blue=\"7\"/>",
         [](ZCGUIControl&) {}, "DataHere the_data: [0, 0, 40, 0, 40, 30, 0, 30] | DrawVertices draw_color: {red: 9, green: 8, blue: 7, alpha: 255}"},
        {"default draw at level 2", "<Flags><DefaultDraw/></Flags><MaxSelection>3</MaxSelection>",
         [](ZCGUIControl& c) { c.SetSelection(2); },
         "DataHere the_data: [0, 0, 40, 0, 40, 30, 0, 30] | DrawVertices draw_color: {red: 0, green: 255, blue: 246, "
         "alpha: 255} | DataHere the_data: [0, 0, 40, 0, 40, 30, 0, 30, 0, 0] | DrawVertices draw_color: {red: 0, "
         "green: 0, blue: 0, alpha: 255}"},
        {"disabled draws its disabled image even when selected",
         "<ImageList><Selection><Image Type=\"Selected\" ResID=\"102\"/><Image Type=\"Disabled\" ResID=\"104\"/>"
         "</Selection></ImageList>",
         [](ZCGUIControl& c) {
             c.SetSelection(ZCGUIControl::eSelected);
             // Selected and disabled are both in force here, and both have an image. Only 104 may
             // appear, so disabled wins over the selection level.
             c.SetDisabled();
         },
         "DrawPNG ResID: 104"},
        {"the hover image first while the mouse is over",
         "<ImageList><Selection><Image Type=\"Idle\" ResID=\"100\"/><Image Type=\"Hover\" ResID=\"105\"/>"
         "</Selection></ImageList>",
         [](ZCGUIControl& c) { c.SetMouseOver(true); }, "DrawPNG ResID: 105 | DrawPNG ResID: 100"},
        {"an idle image from a file is scaled into the selection rectangle", "",
         [this](ZCGUIControl& c) {
             auto* idle = new ZCBaseImageFromFile(container);
             // This ID is what the summary shows as -100. The file path is expected as a data item
             // ahead of the DrawPNG that refers to it.
             idle->SetResID(ZCGUIControl::kIdleFromFileResID);
             idle->fFilePath = "/res/knob.png";
             c.SelectionImages().InsertImage(idle, ZCGUIControl::eIdle);
         },
         "DataHere the_data: /res/knob.png | DrawPNG ResID: -100"},
        {"the selection image above the parameter windows", "<Flags><DrawSelectionAboveControl/></Flags>"
         "<ImageList><Selection><Image Type=\"Idle\" ResID=\"100\"/></Selection></ImageList>",
         [this](ZCGUIControl& c) { c.Register(modeWithWindows()); }, "DrawPNG ResID: 700 | DrawPNG ResID: 100"},
        {"hover-only windows while the hover is hidden: only the units background", "<BasePicture/>",
         [this](ZCGUIControl& c) {
             ZCParamRegistrationData gain = registration(kGain, {});
             // The erased area is expected in GUI coordinates, not relative to the control: left
             // 12, top 22, width 10 and height 5 give the corners 12,22 to 22,27.
             const XML::CXMLElement onHover =
                 guitest::ParseXML("<StaticText><ShowOnHover/><PositionRect left='12' top='22' width='10' height='5'/></StaticText>");
             // The value and the units window are read from the same element and differ only in
             // their role. A single frame is expected, so the hidden value window leaves no trace
             // while the hidden units window still has its background erased.
             for (const bool units : {false, true}) {
                 auto* window = new ZCStaticText(container);
                 window->ReadFromXML(&onHover);
                 window->SetText("dB");
                 if (units) gain.SetUnitsWin(window);
                 else gain.SetValueWin(window);
             }
             c.Register(gain);
         },
         "frame the_data: [12, 22, 22, 22, 22, 27, 12, 27] draw_color: {red: 50, green: 50, blue: 50, alpha: 255}"},
        {"no background while the whole GUI is redrawn", "<BasePicture/><FullRedraw/>",
         [this](ZCGUIControl& c) {
             ZCParamRegistrationData gain = registration(kGain, {});
             const XML::CXMLElement onHover = guitest::ParseXML("<StaticText><ShowOnHover/></StaticText>");
             auto* window = new ZCStaticText(container);
             window->ReadFromXML(&onHover);
             gain.SetUnitsWin(window);
             c.Register(gain);
         },
         ""},
    };
    for (const Case& c : cases) {
        BasePictureGUI painted(container);
        // BasePicture and FullRedraw are switches for this loop, which looks for them in the text
        // of the case. They choose the GUI and its redraw state before the control is built.
        const bool ownPicture = std::strstr(c.xml, "<BasePicture/>") != nullptr;
        if (std::strstr(c.xml, "<FullRedraw/>") != nullptr) painted.SetNeedToRedrawGUI();
        // The two GUIs are of different classes, so the cast to the base gives both arms of the
        // conditional one pointer type.
        ZCGUIControl control(ownPicture ? static_cast<CStandardGUI_X*>(&painted) : &gui);
        read(control, std::string(rect) + c.xml);
        c.setUp(control);
        EXPECT_EQ(Summary(yamlOf(control)), c.summary) << c.what;
    }
}

// The GUI erases a control with its base picture before the control draws, unless it redraws whole.
TEST_F(ZCGUIControlDrawingTest, TheGUIErasesAControlWithItsBasePictureOnlyWhenNotRedrawingWhole) {
    for (const bool whole : {false, true}) {
        BasePictureGUI painted(container);
        if (whole) painted.SetNeedToRedrawGUI();
        ZCGUIControl control(&painted);
        read(control, "<ControlRect left=\"10\" top=\"20\" width=\"40\" height=\"30\"/>");
        // Here the GUI is asked to draw the control, not the control itself, so that the erasing
        // done ahead of the control is part of the output.
        const std::string drawn = Summary(yamlOf([&](qrGS::ZCGraphicStreamBinaryWriter& writer) {
            painted.GetDrawIntructionsControl(writer, &control);
        }));
        // Only the presence of the grey is compared, and it must be the reverse of whole: found
        // for a partial redraw, absent when the GUI redraws itself entirely.
        EXPECT_EQ(drawn.find("draw_color: {red: 50, green: 50, blue: 50, alpha: 255}") != std::string::npos, !whole)
            << drawn;
    }
}

} // namespace
