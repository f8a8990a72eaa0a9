// Level meters: the VU meter's fill, its disabled picture and image selection, the multipart
// meter's sections, marker and clip colour, and the polygon meter's zones and clip mode.
#include "quarvilib/gui/widgets/CVuMeter_X.h"
#include "quarvilib/gui/widgets/ZCPolygonMeter.h"

#include <gtest/gtest.h>

#include "quarvilib/gui/events/ZCStaticText.h"
#include "tests/quarvilib/gui/widgets/KnobsAndMetersTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ControlFixture;
using widgettest::Count;
using widgettest::DrawnYaml;
using widgettest::Pointer;
using T = ERegisterType;

namespace {

// The tests write parameter states directly, refresh the meter and compare the YAML of what it
// draws. The meter is 20 wide and 100 high, so one percent of the level is one pixel in height.
class MetersTest : public ::testing::Test, protected ControlFixture {
protected:
    template <typename Meter> Meter& make(const std::string& classXML, std::vector<ZCParamRegistrationData> registrations,
                                          const std::string& images = "") {
        // The class settings go inside the Class element and the images beside it, as the meter
        // reads them from different places. The XML is read before the registrations are added,
        // and FinishCreate comes last because it needs both.
        auto meter = std::make_unique<Meter>(&gui);
        XML::CXMLElement description = guitest::ParseXML(
            "<cCONTROLLER><Class Type=\"Meter\">" + classXML + "</Class><ControlRect left=\"0\" top=\"0\" right=\"20\" bottom=\"100\"/>" +
            images + "</cCONTROLLER>");
        meter->ReadFromXMLWithAlg(&description, &algorithm, true);
        for (const auto& registration : registrations) meter->Register(registration);
        meter->FinishCreate();
        Meter& made = *meter;
        owned.push_back(std::move(meter));
        return made;
    }
    // Appends a parameter and returns its index for use in a registration. The value is a control
    // state and not a real-world number: on this scale, 0 to 1 in steps of 0.001, a state of 750
    // means 0.75.
    unsigned long addParam(const char* name, double value) {
        sCONTROL_PARAM& param = algorithm.Params().emplace_back();
        param.m_sName = name;
        param.SetScaleLin(0, 1, 0.001);
        param.dState[0] = value;
        return algorithm.Params().size() - 1;
    }
    void set(ZCGUIControl& meter, unsigned long param, double value) {
        algorithm.Params()[param].dState[0] = value;
        // Writing the state does not notify the meter. Every registration is refreshed, not just
        // the one for this parameter, so that boundaries and image choices are also up to date
        // before drawing.
        for (std::size_t i = 0; i < meter.GetRegistrations().size(); ++i) meter.UpdatePointer(int64_t(i));
    }

    Pointer pointer;
    std::vector<std::unique_ptr<ZCGUIControl>> owned;
};

// Each list holds two pictures, so an index of 0 or 1 picks a matching background and foreground.
// The disabled picture sits in a list of its own, under Selection.
const char* const kVUImages = "<ImageList Type=\"BackGround\"><Image ResID=\"10\"/><Image ResID=\"11\"/></ImageList>"
                              "<ImageList Type=\"ForeGround\"><Image ResID=\"20\"/><Image ResID=\"21\"/></ImageList>"
                              "<ImageList><Selection><Image Type=\"Disabled\" ResID=\"44\"/></Selection></ImageList>";

} // namespace

// The fill picture is not scaled; a clip rectangle uncovers part of it from the bottom. A state of
// 250 is a quarter of the 100 pixels, so the clip is 25 high and starts at y = 75. A negative
// state counts as empty.
TEST_F(MetersTest, AVUMeterRevealsItsFillUpToTheLevel) {
    struct Case {
        double value;
        const char* clip;
    };
    const Case cases[] = {
        {0, "clip_rect: {x: 0, y: 100, w: 20, h: 0}"},
        {1000, "clip_rect: {x: 0, y: 0, w: 20, h: 100}"},
        {250, "clip_rect: {x: 0, y: 75, w: 20, h: 25}"},
        {-40, "clip_rect: {x: 0, y: 100, w: 20, h: 0}"},
    };
    for (const Case& c : cases) {
        auto& meter = make<CVuMeter_X>("", {registration(kGain, {})}, kVUImages);
        set(meter, kGain, c.value);
        const std::string drawn = DrawnYaml(meter);
        EXPECT_NE(drawn.find(c.clip), std::string::npos) << c.value << "\n" << drawn;
        EXPECT_NE(drawn.find("ResID: 10"), std::string::npos);
    }
    auto& wide = make<CVuMeter_X>("<UsedAsFillControl/>", {registration(kGain, {})}, kVUImages);
    // A horizontal meter fills from the left instead: half the level uncovers 10 of the 20 pixels
    // in width and keeps the full height.
    wide.SetDirection(ZCGUIControl::eHorizontal);
    set(wide, kGain, 500);
    EXPECT_NE(DrawnYaml(wide).find("clip_rect: {x: 0, y: 0, w: 10, h: 100}"), std::string::npos);
    XML::CXMLElement written("Class", "");
    wide.WriteToXMLWithAlgSelf(&written, &algorithm);
    EXPECT_EQ(guitest::ChildNames(written), "UsedAsFillControl");
}

TEST_F(MetersTest, ADisabledVUMeterShowsItsDisabledPictureInsteadOfTheFill) {
    auto& meter = make<CVuMeter_X>("", {registration(kGain, {})}, kVUImages);
    set(meter, kGain, 800);
    meter.SetDisabled();
    const std::string drawn = DrawnYaml(meter);
    EXPECT_NE(drawn.find("ResID: 44"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("ResID: 20"), std::string::npos);
}

// The level still comes from the first registration, while the display-only one supplies a picture
// index. State 1 of Mode selects the second picture in the background and in the foreground list.
TEST_F(MetersTest, ADisplayOnlyRegistrationPicksThePictures) {
    auto& meter = make<CVuMeter_X>("", {registration(kGain, {}), registration(kMode, {T::DisplayOnly})}, kVUImages);
    set(meter, kMode, 1);
    const std::string drawn = DrawnYaml(meter);
    EXPECT_NE(drawn.find("ResID: 11"), std::string::npos);
    EXPECT_NE(drawn.find("ResID: 21"), std::string::npos);
    struct Case {
        unsigned index;
        uint64_t current;
    };
    ZTResContainerType* none = nullptr;
    // With two pictures the valid indices are 0 and 1. Index 2 is ignored and leaves the current
    // picture at 1, while 0 shows that a valid index does take effect.
    for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{0, 0}}) {
        ZCBaseImageVector images(none, 2);
        images.SetCurrentImage(1);
        UpdateImageIndex(c.index, images);
        // Starts at a value no case expects, so a getter that wrote nothing would be noticed.
        uint64_t current = 9;
        images.GetCurrentImageIndex(current);
        EXPECT_EQ(current, c.current) << c.index;
    }
}

TEST_F(MetersTest, AClickStepsTheMeterParameter) {
    algorithm.Params()[kMode].dState[0] = 1;
    auto& meter = make<CVuMeter_X>("", {registration(kMode, {T::MouseDown})}, kVUImages);
    pointer.click(meter, 5, 5);
    EXPECT_EQ(state(kMode), 2);
}

// The multipart meter.

namespace {

// The list is read in blocks of one empty-meter picture followed by one picture for each section.
// With three sections a block is four pictures, 30 to 33; with one section it is two, so the
// second block starts at 32.
const char* const kSections = "<ImageList Type=\"BackGround\"><Image ResID=\"30\"/><Image ResID=\"31\"/>"
                              "<Image ResID=\"32\"/><Image ResID=\"33\"/><Image ResID=\"40\"/><Image ResID=\"41\"/>"
                              "<Image ResID=\"42\"/><Image ResID=\"43\"/></ImageList>";

} // namespace

// Each section has its own picture, clipped to the part between its lower boundary and the level.
// At 875 the first two sections are full and the third covers 0.75 to 0.875. That is 12.5 pixels,
// which rounding to whole pixels turns into y = 12 and height 13.
TEST_F(MetersTest, AMultipartMeterDrawsEachSectionUpToTheLevel) {
    struct Case {
        const char* what;
        double level;
        std::vector<std::string> pieces;
    };
    // Builds the text as it appears in the dump, line breaks and indentation included, so a change
    // in the dump's layout breaks these checks too.
    const auto clipped = [](int id, const char* clip) {
        return "ResID: " + std::to_string(id) + "\n        draw_rect: {x: 0, y: 0, w: 0, h: 0}\n        clip_rect: " + clip;
    };
    // Boundaries 0, 0.5, 0.75, 1.
    const Case cases[] = {
        {"below the first boundary", 250, {clipped(31, "{x: 0, y: 75, w: 20, h: 25}")}},
        {"exactly on a boundary", 500, {clipped(31, "{x: 0, y: 50, w: 20, h: 50}"), clipped(32, "{x: 0, y: 50, w: 20, h: 0}")}},
        {"in the top section", 875,
         {clipped(31, "{x: 0, y: 50, w: 20, h: 50}"), clipped(32, "{x: 0, y: 25, w: 20, h: 25}"),
          clipped(33, "{x: 0, y: 12, w: 20, h: 13}")}},
    };
    // These two parameters supply the inner boundaries, 0.5 and 0.75. They are registered after
    // the level and in rising order, and the outer boundaries 0 and 1 are added by the meter.
    const unsigned long low = addParam("Low", 500);
    const unsigned long high = addParam("High", 750);
    for (const Case& c : cases) {
        auto& meter = make<CMultipartVuMeter>("<MeterSections>3</MeterSections>",
                                              {registration(kGain, {}), registration(low, {}), registration(high, {})}, kSections);
        // Three sections need one boundary more than sections.
        ASSERT_EQ(meter.GetBoundaryCount(), 4);
        set(meter, kGain, c.level);
        EXPECT_EQ(meter.GetBoundaries(), (std::vector<double>{0, 0.5, 0.75, 1.0}));
        const std::string drawn = DrawnYaml(meter);
        EXPECT_NE(drawn.find("ResID: 30"), std::string::npos) << "the empty meter";
        // The search text matches all ids from 30 to 33, so the count is the sections drawn plus
        // one for the empty meter. This catches a section drawn above the level, which the search
        // for single pieces would miss.
        EXPECT_EQ(Count(drawn, "ResID: 3"), int(c.pieces.size()) + 1) << c.what << "\n" << drawn;
        for (const std::string& piece : c.pieces) EXPECT_NE(drawn.find(piece), std::string::npos) << c.what << "\n" << drawn;
    }
    auto& single = make<CMultipartVuMeter>("", {registration(kGain, {})}, kSections);
    EXPECT_EQ(single.GetBoundaryCount(), 2) << "one section without the element";
}

// The User1 registration selects the block of pictures and User2 places the marker. Neither adds a
// boundary or changes the level.
TEST_F(MetersTest, AMultipartMeterSwitchesImageSetMarkerAndClipColour) {
    auto& meter = make<CMultipartVuMeter>("<MeterSections>1</MeterSections><Image Type=\"Marker\" ResID=\"90\"/>"
                                          "<TextClipColor red=\"255\" green=\"0\" blue=\"0\" alpha=\"255\"/>",
                                          {registration(kGain, {}), registration(kMode, {T::User1}), registration(kPhase, {T::User2})},
                                          kSections);
    set(meter, kMode, 1);
    EXPECT_EQ(meter.GetImageSet(), 1);
    EXPECT_NE(DrawnYaml(meter).find("ResID: 32"), std::string::npos) << "the second block's empty meter";
    struct Case {
        double state;
        int16_t position;
    };
    // A state of 500 of 1000 lands at 10, the middle of the 20 pixels. The lower limit of 2.5 % is
    // half a pixel at this width and cuts down to 0, so states 0 and 10 give the same position.
    for (const Case& c : {Case{0, 0}, Case{10, 0}, Case{500, 10}}) {
        set(meter, kPhase, c.state);
        EXPECT_EQ(meter.GetMarkerPosition(), c.position) << c.state << ": never closer to the left than 2.5 %";
    }
    auto* window = new ZCStaticText(container);
    meter.GetRegistrations()[0].SetValueWin(window);
    set(meter, kGain, 10);
    // The returned text is not needed; the call runs the drawing with a value window attached, so
    // that the clip colour has a text to apply to.
    DrawnYaml(meter);
    XML::CXMLElement written("Class", "");
    meter.WriteToXMLWithAlgSelf(&written, &algorithm);
    EXPECT_EQ(guitest::ChildNames(written), "MeterSections Image TextClipColor");
    EXPECT_EQ(written.SubElement("MeterSections")->GetText(), "1");
    // The rectangle covers the whole meter, and the answer is still no.
    EXPECT_FALSE(meter.DoYouIntersect({0, 0, 100, 100}, nullptr));
}

// The polygon meter.

namespace {

const char* const kPolygon = "<MeterColor1 red=\"0\" green=\"255\" blue=\"0\" alpha=\"255\"/>"
                             "<MeterColor2 red=\"255\" green=\"255\" blue=\"0\" alpha=\"255\"/>"
                             "<MeterColor3 red=\"255\" green=\"0\" blue=\"0\" alpha=\"255\"/>"
                             "<MeterClipColor red=\"255\" green=\"0\" blue=\"255\" alpha=\"255\"/>"
                             "<ColorSwitchValues>4.8 19.2</ColorSwitchValues>";

} // namespace

// The zones count from the bottom. With a height of 100 the switch points at 60 % and 90 % lie at
// y = 40 and y = 10, and each zone starts where the one below it ends.
TEST_F(MetersTest, APolygonMeterFillsItsThreeZones) {
    auto& meter = make<ZCPolygonMeter>(kPolygon, {registration(kGain, {T::MouseDown})});
    EXPECT_EQ(meter.GetZone(0), (ZURect<short>{40, 0, 100, 20}));
    EXPECT_EQ(meter.GetZone(1), (ZURect<short>{10, 0, 40, 20}));
    EXPECT_EQ(meter.GetZone(2), (ZURect<short>{0, 0, 10, 20}));
    struct Case {
        const char* what;
        double value;
        bool clip;
        std::vector<std::string> rects;
    };
    // A level of 750 has its top at y = 25, so the first zone is full, the second runs from 25 to
    // 40 and the third is not drawn at all. In clip mode the same level is one rectangle from 25
    // to 100 in the clip colour, without zones.
    const Case cases[] = {
        {"three quarters", 750, false, {"[0, 40, 20, 40, 20, 100, 0, 100]", "[0, 25, 20, 25, 20, 40, 0, 40]"}},
        {"above the top is full", 4000, false, {"[0, 40, 20, 40, 20, 100, 0, 100]", "[0, 10, 20, 10, 20, 40, 0, 40]", "[0, 0, 20, 0, 20, 10, 0, 10]"}},
        {"negative is empty", -10, false, {}},
        {"clip mode draws one rectangle", 750, true, {"[0, 25, 20, 25, 20, 100, 0, 100]"}},
    };
    for (const Case& c : cases) {
        meter.SetMeterClipMode(c.clip);
        set(meter, kGain, c.value);
        const std::string drawn = DrawnYaml(meter);
        // Counting the drawing calls makes sure that a zone above the level is left out and not
        // drawn with zero height.
        EXPECT_EQ(Count(drawn, "DrawVertices"), int(c.rects.size())) << c.what << "\n" << drawn;
        for (const std::string& rect : c.rects) EXPECT_NE(drawn.find(rect), std::string::npos) << c.what;
        if (c.clip) EXPECT_NE(drawn.find("red: 255, green: 0, blue: 255"), std::string::npos);
    }
}

// Press, drag and release together move the state by one step, from 0 to 1, although the drag
// covers much of the meter's height. The step comes from the MouseDown registration.
TEST_F(MetersTest, APolygonMeterStepsOnAClickAndIgnoresDrags) {
    algorithm.Params()[kMode].dState[0] = 0;
    auto& meter = make<ZCPolygonMeter>(kPolygon, {registration(kMode, {T::MouseDown})});
    pointer.press(meter, 5, 5);
    pointer.drag(meter, 5, 50, 0, 300);
    pointer.release(meter);
    EXPECT_EQ(state(kMode), 1);
    XML::CXMLElement written("Class", "");
    meter.WriteToXMLWithAlgSelf(&written, &algorithm);
    // BackgroundColor is written even though the XML that was read does not contain it.
    EXPECT_EQ(guitest::ChildNames(written), "MeterColor1 MeterColor2 MeterColor3 MeterClipColor BackgroundColor ColorSwitchValues");
}
