// The digit display: formatting of the value text, alignment, colours from the status digit,
// characters without an image, and the veil of a disabled display.
#include "quarvilib/gui/widgets/CDigitDisplay_X.h"

#include <regex>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/standard/ControlFactory.h"
#include "tests/quarvilib/foundation/resources/ResourceManagerFixture.h"
#include "tests/quarvilib/gui/PngBytes.h"
#include "tests/quarvilib/gui/widgets/WidgetTestSupport.h"

using namespace qrQuarviV12_6_0_140;

namespace {

// Tests the digit display in two layers: first FormatDigitText alone, which turns a value text
// into the characters to draw and a colour, then the whole control. For the control, the fixture
// writes PNG files of known widths into a resource container, reads the display from markup and
// reduces its drawing to image ids with x positions. Since the widths are known, each expected
// position can be worked out by hand. The last test covers writing back, cloning and creation by
// name.
TEST(DigitFormatTest, SignZerosBlanksStatusDigitAndCutting) {
    struct Case {
        const char* value;
        bool showSign, maximumDigits, statusDigit;
        int32_t digits;
        const char* drawn;
        int colour;
    };
    // The sign takes one of the digits: 12345 in three places becomes +12. With maximumDigits the
    // text is filled to full length, by zeros after the sign when it is shown (-3.5 in five gives
    // -03.5) and otherwise by blanks. With statusDigit the first character is taken off as the
    // colour, so 2-10 draws -10 in colour 2.
    const Case cases[] = {
        {"-3.5", true, true, false, 5, "-03.5", 0},
        {"7", true, true, false, 3, "+07", 0},
        {"0.5", true, false, false, 5, " 0.5", 0},
        {"12", false, true, false, 4, "  12", 0},
        {"2-10", false, false, true, 4, "-10", 2},
        {"12345", false, false, false, 3, "123", 0},
        {"12345", true, true, false, 3, "+12", 0},
        {"", true, true, true, 4, "    ", 0},
        {"", false, false, false, 4, "", 0},
        {"5", false, false, false, 1, "5", 0},
        {"1-2", false, true, true, 4, "  -2", 1},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a colour that was never set fails the check.
        int colour = -1;
        const std::string drawn = FormatDigitText(c.value, ZSDigitFormat{c.statusDigit, c.maximumDigits, c.showSign, c.digits}, colour);
        EXPECT_EQ(drawn, c.drawn) << c.value;
        EXPECT_EQ(colour, c.colour) << c.value;
    }
    int colour = 0;
    EXPECT_EQ(FormatDigitText(std::string(40, '9').c_str(), ZSDigitFormat{false, false, false, 40}, colour).size(), 31u)
        << "the value text is cut to 31 characters";
}

/** PNG_ 101 ('1', 10 wide), 102 ('5', 5 wide), 103 ('-', 4 wide), 111 ('1' in colour 1). */
class DigitDisplayTest : public widgettest::WidgetTestOn<tonaro::testing::ResourceManagerFixture> {
protected:
    // The base fixture comes first, and the files are written before the container is opened. The
    // PNG widths matter because they decide how far each digit moves the next one.
    void SetUp() override {
        ResourceManagerFixture::SetUp();
        writeResource("resource_config.yaml", "Extensions: {XML_: .xml, PNG_: .png}\n");
        for (const auto& [id, width] : {std::pair{101, 10u}, {102, 5u}, {103, 4u}, {111, 10u}}) {
            const std::vector<uint8_t> png = guitest::EncodePng(width, 6, 4);
            writeResource("PNG_/" + std::to_string(id) + ".png", std::string(png.begin(), png.end()));
        }
        ASSERT_EQ(RM::OpenResContainer(pathOf(bundleCopy()), 0, opened, 0), 0);
        gui.ResourceContainerRef() = opened;
    }
    void TearDown() override {
        // The GUI lets go of the container before it is closed, so it never holds a closed one,
        // and the base fixture is torn down last.
        gui.ResourceContainerRef() = nullptr;
        RM::CloseResContainer(opened);
        ResourceManagerFixture::TearDown();
    }
    // The default rectangle is 20 high and 60 wide. Each display gets the same images: 1 exists in
    // colours 0 and 1, 5 and - only in colour 0, and image 104 names no character. The test's own
    // elements follow the digit list.
    CDigitDisplay_X& display(const char* valueText, const std::string& xml, ZURect<short> rect = {0, 0, 20, 60}) {
        algorithm.Params()[kGain].mValueString = valueText;
        return make<CDigitDisplay_X>({registration(kGain, {T::MouseVertical})}, rect, [&](CDigitDisplay_X& control) {
            XML::CXMLElement element = guitest::ParseXML(
                "<Class><DigitList><Image Type=\"1\" ResID=\"101\"/><Image Type=\"5\" ResID=\"102\"/>"
                "<Image Type=\"-\" ResID=\"103\"/><Image Type=\"1\" Color=\"1\" ResID=\"111\"/><Image ResID=\"104\"/>"
                "</DigitList>" + xml + "</Class>");
            control.ReadFromXMLWithAlgSelf(&element, &algorithm);
        });
    }
    /** "id@x" of every positioned image, in order. */
    static std::string digits(CDigitDisplay_X& control) {
        const std::string yaml = widgettest::DrawnYAML(control);
        std::string found;
        // [\s\S] also matches line breaks, which a dot does not, and the lazy repeat pairs each id
        // with the nearest x after it.
        const std::regex record("ResID: (\\d+)[\\s\\S]*?x: (-?\\d+)");
        for (auto it = std::sregex_iterator(yaml.begin(), yaml.end(), record); it != std::sregex_iterator(); ++it)
            found += (*it)[1].str() + "@" + (*it)[2].str() + " ";
        return found;
    }

    ZTResContainerType* opened = nullptr;
};

TEST_F(DigitDisplayTest, EachAlignmentPlacesTheRowInTheDrawArea) {
    struct Case {
        const char* alignment;
        const char* drawn;
    };
    // The text 115 is 10 + 10 + 5 = 25 wide in an area of 60. Right starts at 60 - 25 = 35, Center
    // at 17 (17.5 cut down), and Left at 0. An unknown alignment falls back to Center.
    const Case cases[] = {
        {"<DigitsAlignment>Right</DigitsAlignment>", "101@35 101@45 102@55 "},
        {"<DigitsAlignment>Center</DigitsAlignment>", "101@17 101@27 102@37 "},
        {"<DigitsAlignment>Left</DigitsAlignment>", "101@0 101@10 102@20 "},
        {"<DigitsAlignment>Sideways</DigitsAlignment>", "101@17 101@27 102@37 "},
    };
    for (const Case& c : cases) EXPECT_EQ(digits(display("115", std::string("<MaximumDisplayDigits>3</MaximumDisplayDigits>") + c.alignment)), c.drawn) << c.alignment;
}

TEST_F(DigitDisplayTest, TheStatusDigitPicksTheColourAndMissingImagesAreSkipped) {
    struct Case {
        const char* value;
        const char* drawn;
    };
    // The first character only picks the colour: 0151 draws 151 in colour 0, at 0, 10 and 15,
    // because 5 is just 5 wide. In 11-1 the missing - still takes 10, so the last 1 lands at 20.
    const Case cases[] = {
        {"11", "111@0 "},              // colour 1, "1"
        {"01", "101@0 "},              // colour 0
        {"71", ""},                    // colour 7: the first character has no such colour
        {"05", "102@0 "},
        {"015", "101@0 102@10 "},
        {"0151", "101@0 102@10 101@15 "},
        {"11-", "111@0 "},             // "-" has no image in colour 1: skipped
        {"11-1", "111@0 111@20 "},     // and x still moves on by a cell
    };
    for (const Case& c : cases)
        EXPECT_EQ(digits(display(c.value, "<UseFirstDigitAsStatusIndication/><MaximumDisplayDigits>4</MaximumDisplayDigits>"
                                          "<DigitsAlignment>Left</DigitsAlignment>")),
                  c.drawn)
            << c.value;
}

TEST_F(DigitDisplayTest, AnEmptyTextDrawsNoDigitsAndADisabledDisplayIsVeiled) {
    EXPECT_EQ(digits(display("", "")), "");
    CDigitDisplay_X& control = display("15", "<MaximumDisplayDigits>2</MaximumDisplayDigits>");
    control.SetDisabled();
    const std::string yaml = widgettest::DrawnYAML(control);
    EXPECT_NE(yaml.find("ResID: 101"), std::string::npos) << yaml;
    EXPECT_LT(yaml.find("ResID: 102"), yaml.find("red: 255, green: 255, blue: 255, alpha: 70")) << "the veil comes after the digits";
    // The veil is the 60 by 20 control drawn in by 2 on each side, as x, y corners: (2,2), (58,2),
    // (58,18), (2,18).
    EXPECT_NE(yaml.find("the_data: [2, 2, 58, 2, 58, 18, 2, 18]"), std::string::npos) << yaml;
}

TEST_F(DigitDisplayTest, ADrawAreaOfItsOwnIsRelativeToTheControl) {
    CDigitDisplay_X& control = display("1", "<DigitDrawArea left=\"30\" top=\"12\" width=\"20\" height=\"10\"/>"
                                            "<DigitsAlignment>Left</DigitsAlignment>", {10, 20, 30, 80});
    // The markup gives the area in the GUI's coordinates. With the control at top 10, left 20, top
    // 12 becomes 2 and left 30 becomes 10; adding height 10 and width 20 gives bottom 12 and right
    // 30.
    EXPECT_EQ(control.GetRelativeDrawArea(), (ZURect<short>{2, 10, 12, 30}));
    EXPECT_EQ(digits(control), "101@10 ");
    CDigitDisplay_X& whole = display("1", "", {10, 20, 30, 80});
    // Without a DigitDrawArea the whole control is used, moved to the origin.
    EXPECT_EQ(whole.GetRelativeDrawArea(), (ZURect<short>{0, 0, 20, 60}));
}

TEST_F(DigitDisplayTest, ItsDescriptionIsWrittenBackAndItsImagesCopied) {
    CDigitDisplay_X& control = display("1", "<AlwaysShowSign/><MaximumDisplayDigits>3</MaximumDisplayDigits>"
                                            "<DigitsAlignment>Right</DigitsAlignment>");
    XML::CXMLElement written("Class", "");
    control.WriteToXMLWithAlgSelf(&written, &algorithm);
    // DigitDrawArea is written although the markup had none.
    EXPECT_EQ(guitest::ChildNames(written), "DigitList AlwaysShowSign MaximumDisplayDigits DigitDrawArea DigitsAlignment");
    const XML::CXMLElement& list = *written.SubElement("DigitList");
    std::string order;
    for (const XML::CXMLElement* image : list.GetSubElements())
        order += std::string(image->GetAttribString("Color").c_str()) + image->GetAttribString("Type").c_str() + " ";
    // Images read without a Color attribute come back with an explicit 0, and characters sort by
    // code: -, 1, 5.
    EXPECT_EQ(order, "0- 01 05 11 ") << "by colour, then by character; an image without a type is not kept";
    EXPECT_EQ(written.SubElement("DigitsAlignment")->GetText(), "Right");
    std::unique_ptr<ZCBaseControl> copy(control.Clone());
    auto& clone = dynamic_cast<CDigitDisplay_X&>(*copy);
    // The images are looked up by character, then colour. The clone must hold image objects of its
    // own, with the same resource ids.
    EXPECT_NE(clone.GetDigitImages().at('1').at(0).get(), control.GetDigitImages().at('1').at(0).get());
    EXPECT_EQ(clone.GetDigitImages().at('1').at(1)->GetOwnResID(), 111);
    std::unique_ptr<ZCGUIControl> made = CreateDefaultControls(ZCFixedString<63>("DigitDisplay"), &gui);
    EXPECT_NE(dynamic_cast<CDigitDisplay_X*>(made.get()), nullptr);
    EXPECT_EQ(made->GetDirection(), ZCGUIControl::eVertical);
}

} // namespace
