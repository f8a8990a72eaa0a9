// Rotary knobs: clicks at angles, scale marks, frames, the filled ring, release centring, the
// meter knob, the modulation rings and the library's random sequence.
#include "quarvilib/gui/widgets/CRotationKnob.h"
#include "quarvilib/gui/widgets/CRotationKnobModRings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "quarvilib/controls/graph/ZCGraphData.h"
#include "tests/quarvilib/gui/widgets/KnobsAndMetersTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ControlFixture;
using widgettest::Pointer;
using T = ERegisterType;

namespace {

// Angles in these tests start at 0 straight below and grow clockwise, so 90 is left, 180 above and
// 270 right. The tests write parameter states directly, then either work the pointer or call
// UpdatePointer to let the knob take them over.
class KnobsTest : public ::testing::Test, protected ControlFixture {
protected:
    // Each knob fills a 100 by 100 square at the origin, which puts its centre at (50, 50), the
    // point that atAngle assumes.
    template <typename Knob = CRotationKnob>
    Knob& make(const std::string& classXML, std::vector<ZCParamRegistrationData> registrations) {
        return widgettest::Finished(std::make_unique<Knob>(&gui), {0, 0, 100, 100}, classXML, algorithm, registrations, owned);
    }
    /** The point 40 pixels from the centre (50, 50) at that knob angle in degrees. */
    static ZCPoint2D<short> atAngle(double degrees) {
        // Subtracting half a turn makes t the clockwise angle from the top. For 90 degrees t is
        // -90 degrees, the sine is -1, and the point is (10, 50), left of the centre. For 360 the
        // cosine is -1, which gives (50, 90), straight below.
        const double t = degrees * std::numbers::pi / 180 - std::numbers::pi;
        // Rounding to whole pixels shifts the angle slightly: 30 degrees becomes (30, 85), which
        // is about 29.7. Tests that do not snap to marks therefore need a tolerance.
        return {short(std::lround(50 + 40 * std::sin(t))), short(std::lround(50 - 40 * std::cos(t)))};
    }
    // Answers the state of kGain whatever the knob is registered for, so it suits knobs that
    // control that parameter.
    double clickAt(CRotationKnob& knob, double degrees) {
        const ZCPoint2D<short> at = atAngle(degrees);
        pointer.click(knob, at.h, at.v);
        return state(kGain);
    }

    Pointer pointer;
    // Keeps every knob of a test alive, so references from make stay valid when a loop makes
    // further ones. As a member of the derived class it is destroyed before the GUI and the
    // algorithm in the base.
    std::vector<std::unique_ptr<ZCGUIControl>> owned;
};

} // namespace

TEST_F(KnobsTest, AClickSetsTheValueOfItsAngle) {
    struct Case {
        const char* what;
        const char* range;
        double degrees;
        double expected;
    };
    // Without a range the full circle maps to 0 to 1000, so 90 degrees is 250, and straight below
    // counts as 360 rather than 0. From 300 to 60 the range spans 120 degrees and 360 is its
    // middle. In the gap between 330 and 30 the nearer end wins: 10 is 20 degrees from 30 but 40
    // from 330. Counter-clockwise turns 250 into 750.
    const Case cases[] = {
        {"straight below", "", 360, 1000},
        {"straight above", "", 180, 500},
        {"left", "", 90, 250},
        {"right", "", 270, 750},
        {"at the minimum", "<AngleRange minAngle=\"30\" maxAngle=\"330\"/>", 30, 0},
        {"at the maximum", "<AngleRange minAngle=\"30\" maxAngle=\"330\"/>", 330, 1000},
        {"below the minimum snaps to the nearer end", "<AngleRange minAngle=\"30\" maxAngle=\"330\"/>", 10, 0},
        {"beyond the maximum is limited", "<AngleRange minAngle=\"30\" maxAngle=\"330\"/>", 350, 1000},
        {"a range across the bottom", "<AngleRange minAngle=\"300\" maxAngle=\"60\"/>", 360, 500},
        {"counter-clockwise mirrors", "<AngleRange direction=\"CCW\"/>", 360, 0},
        {"counter-clockwise above", "<AngleRange direction=\"CCW\"/>", 90, 750},
    };
    for (const Case& c : cases) {
        // No row expects 123, so a click that leaves the parameter alone cannot pass.
        algorithm.Params()[kGain].dState[0] = 123;
        CRotationKnob& knob = make(c.range, {registration(kGain, {T::MouseDown})});
        EXPECT_NEAR(clickAt(knob, c.degrees), c.expected, 1.0) << c.what;
    }
}

TEST_F(KnobsTest, ScaleMarksSnapTheClickedValue) {
    struct Case {
        const char* marks;
        double degrees;
        double expected;
    };
    // The clicked value moves to the nearest mark. 216 degrees is state 600, nearer to 500 than to
    // 750, and 252 degrees is 700, nearer to 750. Arbitrary angles are compared as angles instead:
    // 100 lies next to the mark at 90 and takes its -24, state 0, although the angle alone would
    // give 278. The mark at -90 is the direction 270.
    const Case cases[] = {
        {"<ScaleMarksScaling scaleType=\"statesSteps\">250</ScaleMarksScaling>", 216, 500},
        {"<ScaleMarksScaling scaleType=\"statesSteps\">250</ScaleMarksScaling>", 252, 750},
        {"<ScaleMarksScaling scaleType=\"realWorldSteps\">12</ScaleMarksScaling>", 200, 500},
        {"<ScaleMarksScaling scaleType=\"predefined\">-24 0 24</ScaleMarksScaling>", 200, 500},
        {"<ScaleMarksScaling scaleType=\"predefined\">-24 0 24</ScaleMarksScaling>", 350, 1000},
        {"<ScaleMarksScaling scaleType=\"arbitraryAngles\"><Angle>90 -90</Angle><RealWorld>-24 24</RealWorld>"
         "</ScaleMarksScaling>",
         100, 0},
        {"<ScaleMarksScaling scaleType=\"arbitraryAngles\"><Angle>90 -90</Angle><RealWorld>-24 24</RealWorld>"
         "</ScaleMarksScaling>",
         260, 1000},
    };
    for (const Case& c : cases) {
        CRotationKnob& knob = make(c.marks, {registration(kGain, {T::MouseDown})});
        // The tolerance can be tight here, since snapping to a mark removes the pixel rounding of
        // the click.
        EXPECT_NEAR(clickAt(knob, c.degrees), c.expected, 1e-6) << c.marks << " at " << c.degrees;
    }
}

TEST_F(KnobsTest, WithoutAMouseDownRegistrationAPressPreparesADrag) {
    algorithm.Params()[kGain].dState[0] = 300;
    // Both parameters are registered for vertical dragging and none for MouseDown, so the press
    // has no parameter to set by angle.
    CRotationKnob& knob = make("", {registration(kGain, {T::MouseVertical}), registration(kPhase, {T::MouseVertical})});
    // This point is straight below the centre, where a click by angle would have set 1000.
    pointer.press(knob, 50, 90);
    EXPECT_EQ(state(kGain), 300) << "no click to angle";
    EXPECT_EQ(pointer.range.top, 300) << "the cyclic parameter stays out of the range";
    EXPECT_EQ(pointer.range.bottom, 300);
    // The pointer moves 10 points while the delta says 100. The state goes from 300 to 400, so the
    // delta counts and not the position.
    pointer.drag(knob, 50, 80, 0, 100);
    EXPECT_EQ(state(kGain), 400) << "the base's drag";
}

TEST_F(KnobsTest, TheFrameFollowsTheValue) {
    struct Case {
        const char* what;
        unsigned long param;
        double value;
        const char* extra;
        uint64_t frame;
    };
    // A continuous state is scaled onto frames 0 to 9: 500 gives 4.5, rounded up to 5, and 5000
    // would give 45 and is held at 9. A discrete parameter uses its state as the frame number, so
    // 2 is frame 2.
    const Case cases[] = {
        {"continuous halfway rounds up", kGain, 500, "", 5},
        {"continuous at the top", kGain, 1000, "", 9},
        {"beyond the top is limited", kGain, 5000, "", 9},
        {"discrete by its state", kMode, 2, "", 2},
        {"discrete step on a continuous parameter by its real-world value", kGain, 500, "<DiscreteStep/>", 4},
    };
    for (const Case& c : cases) {
        // Writing the state directly leaves 5000 as it is, beyond the normal range of 0 to 1000,
        // so that the limit on the frame is what gets tested.
        algorithm.Params()[c.param].dState[0] = c.value;
        CRotationKnob& knob = make(std::string("<Image ResID=\"100\" SequenceSteps=\"10\"/>") + c.extra,
                                   {registration(c.param, {T::MouseVertical})});
        knob.UpdatePointer(0);
        EXPECT_EQ(knob.GetCurrentFrame(), c.frame) << c.what;
        // The sequence takes consecutive resources from the first ID on, so frame 5 is image 105.
        EXPECT_EQ(knob.FrameImages().GetImagePtr(c.frame, 0)->GetOwnResID(), 100 + int(c.frame)) << c.what;
        EXPECT_NE(widgettest::DrawnYaml(knob).find("ResID: " + std::to_string(100 + c.frame)), std::string::npos) << c.what;
    }
}

TEST_F(KnobsTest, TheFilledRingGrowsFromItsStartDegree) {
    struct Case {
        const char* degrees;
        double value;
        uint16_t current;
        std::size_t points;
    };
    // The current degree is the start plus the value's share of the span: 30 + 0.5 * 300 = 180,
    // which is 150 points from the start. An end of 400 is kept as the current degree, but the
    // table has 361 entries, which limits the points drawn.
    const Case cases[] = {
        {"<StartDegree>30</StartDegree><EndDegree>330</EndDegree>", 500, 180, 150},
        {"<StartDegree>30</StartDegree><EndDegree>330</EndDegree>", 0, 30, 0},
        {"<StartDegree>0</StartDegree><EndDegree>360</EndDegree>", 1000, 360, 360},
        {"<StartDegree>0</StartDegree><EndDegree>400</EndDegree>", 1000, 400, 361},
    };
    for (const Case& c : cases) {
        algorithm.Params()[kGain].dState[0] = c.value;
        CRotationKnob& knob = make(std::string("<DrawFilledRing><Thickness>4</Thickness>") + c.degrees +
                                       "<Color red=\"200\" green=\"10\" blue=\"10\" alpha=\"255\"/></DrawFilledRing>",
                                   {registration(kGain, {T::MouseVertical, T::Graph})});
        knob.UpdatePointer(0);
        ASSERT_NE(knob.GetFilledRing(), nullptr);
        EXPECT_EQ(knob.GetFilledRing()->GetCurrentDegree(), c.current) << c.degrees << " " << c.value;
        const std::string drawn = widgettest::DrawnYaml(knob);
        // The band is one triangle strip with two line strips beside it. With no points, as at
        // value 0, nothing of the ring is drawn.
        EXPECT_EQ(widgettest::Count(drawn, "TriangleStrip"), c.points ? 1 : 0) << drawn;
        EXPECT_EQ(widgettest::Count(drawn, "LineStrip"), c.points ? 2 : 0);
        // Each degree adds an inner and an outer point with two coordinates each, hence four
        // elements: 150 degrees make 600.
        if (c.points != 0)
            EXPECT_NE(drawn.find("num_elements: " + std::to_string(4 * c.points)), std::string::npos) << "the band, two points a degree";
    }
    // Switching the ring off is a setting of its own: the flag is cleared, and "Off" has to be
    // written back so that it survives another reading.
    CRotationKnob& knob = make("<DrawFilledRing Value=\"Off\"/>", {registration(kGain, {T::Graph})});
    EXPECT_FALSE(knob.GetKnobFlags() & CRotationKnob::kFilledRing);
    XML::CXMLElement written("Class", "");
    knob.WriteToXMLWithAlgSelf(&written, &algorithm);
    EXPECT_EQ(written.SubElement("DrawFilledRing")->GetAttribString("Value"), "Off");
}

TEST_F(KnobsTest, TheRingTableLiesOnTheBandAroundTheCentre) {
    CRotationKnob& knob = make("<DrawFilledRing><Thickness>4</Thickness><EndDegree>360</EndDegree></DrawFilledRing>",
                               {registration(kGain, {T::Graph})});
    const auto& table = knob.GetFilledRing()->GetTable();
    // The index is the degree. Both 0 and 360 have an entry, which makes 361.
    ASSERT_EQ(table.size(), 361u);
    EXPECT_EQ(table[0].inner.h, 8192) << "degree 0 straight below (ring units count upward)";
    EXPECT_GT(table[0].inner.v, table[0].outer.v) << "the outer edge further down";
    EXPECT_LT(table[90].outer.h, table[90].inner.h) << "degree 90 on the left";
    // Inner height 96: half the band, 2 pixels, is 2 / (96 / 16384) units.
    EXPECT_NEAR(8192 - table[0].inner.v, 8192 - 341, 1);
}

TEST_F(KnobsTest, AReleaseCentresThePointerOnTheNewFrame) {
    // One centre point for each of the four frames, indexed from 0 without gaps, which the release
    // centring needs.
    const std::string xml =
        "<Image ResID=\"100\" SequenceSteps=\"4\"/><KnobCenterPointsForMouseUp>"
        "<Point Index=\"0\" h=\"1\" v=\"2\"/><Point Index=\"1\" h=\"3\" v=\"4\"/><Point Index=\"2\" h=\"5\" v=\"6\"/>"
        "<Point Index=\"3\" h=\"7\" v=\"8\"/></KnobCenterPointsForMouseUp>";
    algorithm.Params()[kGain].dState[0] = 0;
    CRotationKnob& knob = make(xml, {registration(kGain, {T::MouseVertical})});
    // The points are relative to the control, so moving it away from the origin shows that its
    // position is added on release.
    knob.Move(10, 20);
    EXPECT_TRUE(knob.GetKnobFlags() & CRotationKnob::kReleaseCentres);
    pointer.press(knob, 60, 70);
    // The state rises from 0 to 700, which is 0.7 * 3 = 2.1 on frames 0 to 3 and so frame 2.
    pointer.drag(knob, 60, 60, 0, 700);
    // The frame must be brought up to date before the release, because the release looks up the
    // point of the current frame.
    knob.UpdatePointer(0);
    ASSERT_EQ(knob.GetCurrentFrame(), 2u);
    pointer.release(knob);
    // Frame 2 has the point (5, 6). With the control at (10, 20) the cursor is put at (15, 26).
    EXPECT_EQ(pointer.event.GetCursorReleaseLocation(), (ZCPoint2D<short>{15, 26}));

    CRotationKnob& wrong = make("<Image ResID=\"100\" SequenceSteps=\"4\"/><KnobCenterPointsForMouseUp>"
                                "<Point Index=\"1\"/></KnobCenterPointsForMouseUp>",
                                {registration(kGain, {T::MouseVertical})});
    EXPECT_FALSE(wrong.GetKnobFlags() & CRotationKnob::kReleaseCentres) << "a wrong index disables it";
    // Cutting the text at "<Knob" drops the Image element and keeps the points, so this knob has
    // centre points but no frames.
    CRotationKnob& noSequence = make(xml.substr(xml.find("<Knob")), {registration(kGain, {T::MouseVertical})});
    EXPECT_EQ(noSequence.GetFrameCount(), 0u);
}

TEST_F(KnobsTest, TheAngleRangeAndMarksAreWrittenBack) {
    CRotationKnob& knob = make("<AngleRange minAngle=\"30\" maxAngle=\"330\" direction=\"CCW\"/>"
                               "<ScaleMarksScaling scaleType=\"statesSteps\">250</ScaleMarksScaling><DiscreteStep/>",
                               {registration(kGain, {T::MouseDown})});
    XML::CXMLElement written("Class", "");
    knob.WriteToXMLWithAlgSelf(&written, &algorithm);
    // The order written is fixed and not that of the source, where DiscreteStep came last.
    EXPECT_EQ(guitest::ChildNames(written), "DiscreteStep AngleRange ScaleMarksScaling");
    const XML::CXMLElement* range = written.SubElement("AngleRange");
    EXPECT_EQ(range->GetAttribInt("minAngle"), 30);
    EXPECT_EQ(range->GetAttribInt("maxAngle"), 330);
    EXPECT_EQ(range->GetAttribString("direction"), "CCW");
    EXPECT_EQ(written.SubElement("ScaleMarksScaling")->GetText(), "250");
}

TEST(RandomSequenceTest, TheFormulaWrapsIn32Bits) {
    struct Case {
        int x;
        int next;
    };
    // The rows fit x * 11863283 + 1 kept to 32 bits. For 1000 that is 11863283001, and taking away
    // three times 2^32, 12884901888, leaves -1021618887.
    for (const Case& c : {Case{0, 1}, Case{1, 11863284}, Case{-1, -11863282}, Case{1000, -1021618887}})
        EXPECT_EQ(rand_gen_formula(c.x), c.next) << c.x;
}

TEST_F(KnobsTest, TheMeterKnobStepsOnEachClick) {
    CRotationKnobMeter& knob = make<CRotationKnobMeter>("", {registration(kMode, {T::MouseDown})});
    algorithm.Params()[kMode].dState[0] = 0;
    std::vector<double> states;
    for (int i = 0; i < 5; ++i) {
        // The clicks all hit the same point, so the state advances by the click itself and not by
        // an angle. The four states are 0 to 3, and the step after 3 goes back to 0.
        pointer.click(knob, 50, 90);
        states.push_back(state(kMode));
    }
    EXPECT_EQ(states, (std::vector<double>{1, 2, 3, 0, 1}));
}

// Modulation rings.

namespace {

class ModRingsTest : public ::testing::Test, protected widgettest::ModulationFixture {
protected:
    // Builds the one knob the fixture holds. A second call destroys the knob before it, so a
    // reference from an earlier call must not be used afterwards.
    CRotationKnobModRings& make(const char* rings = "<Ring InnerRadius=\"40\" Thickness=\"3\" StartDegree=\"0\" EndDegree=\"360\"/>") {
        knob = std::make_unique<CRotationKnobModRings>(&gui);
        knob->SetDrawableRect({0, 0, 120, 120});
        XML::CXMLElement type = guitest::ParseXML(std::string("<Class Type=\"RotationKnobModRings\">") + rings + "</Class>");
        knob->ReadFromXMLWithAlgSelf(&type, &algorithm);
        knob->Register(algorithm.registration(value, {T::MouseVertical, T::User10}));
        // Selector k is registered as User1 + k and depth k as User5 + k. These types tell the
        // knob which ring a parameter belongs to and whether it chooses the source or the amount.
        for (std::size_t k = 0; k < 4; ++k) {
            knob->Register(algorithm.registration(selectors[k], {User(k)}));
            knob->Register(algorithm.registration(depths[k], {User(4 + k)}));
        }
        knob->FinishCreate();
        // Goes through all nine registrations, so that the rings start with the current sources
        // and depths.
        for (std::size_t i = 0; i < knob->GetRegistrations().size(); ++i) knob->UpdatePointer(int64_t(i));
        return *knob;
    }
    // Writing into the parameter list does not tell the knob, so every registration is updated by
    // hand. Without that the rings would keep their earlier source and amount.
    void set(unsigned long param, double state, CRotationKnobModRings& k) {
        algorithm.Params()[param].dState[0] = state;
        for (std::size_t i = 0; i < k.GetRegistrations().size(); ++i) k.UpdatePointer(int64_t(i));
    }

    // Declared in the derived class, so the knob is destroyed before the GUI and the algorithm it
    // was made with.
    std::unique_ptr<CRotationKnobModRings> knob;
};

} // namespace

TEST_F(ModRingsTest, TheFourRingsStandOutsideEachOther) {
    CRotationKnobModRings& rings = make();
    std::vector<int32_t> radii;
    for (std::size_t k = 0; k < 4; ++k) radii.push_back(rings.GetRing(k).radius);
    // One Ring element describes the innermost ring. Each further one starts 4 outside the last,
    // the thickness of 3 plus 1: 40 + 3 * 4 = 52 for the fourth.
    EXPECT_EQ(radii, (std::vector<int32_t>{40, 44, 48, 52}));
    EXPECT_EQ(rings.GetRing(3).dotSize, 104) << "twice the outer ring's radius";
    EXPECT_EQ(rings.GetRing(0).endIndex, 181) << "the end index is limited when used";
    // The control is 120 by 120 with its centre at 60, and a radius of 40 reaches from 20 to 100.
    EXPECT_EQ(rings.GetRing(0).ringRect, (ZURect<short>{20, 20, 100, 100}));
    // The addresses are compared: the knob refers to the algorithm's own table and holds no copy.
    EXPECT_EQ(rings.GetModulationSources(), &algorithm.table);
}

TEST_F(ModRingsTest, EachRingDrawsItsSourcesArc) {
    struct Case {
        const char* what;
        double selector;
        double depth;
        int strips;       // triangle strips drawn
        int downwardOnly; // strips at alpha 120
    };
    // Depth 500 is the centre and means no amount, so even an active source draws nothing there.
    // The table holds three sources, so selector 4 is past the count, while 17 and -3 must not be
    // used as an index at all.
    const Case cases[] = {
        {"no source", 0, 1000, 0, 0},
        {"an amount at the centre draws nothing", 1, 500, 0, 0},
        {"a two-way source both arcs", 1, 1000, 2, 1},
        {"a downward source the other way only", 2, 1000, 1, 1},
        {"an upward source one arc", 3, 800, 1, 0},
        {"a selector beyond the table's count", 4, 1000, 0, 0},
        {"a selector beyond the table's room", 17, 1000, 0, 0},
        {"a negative selector", -3, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        // The knob is new in each row but the parameters keep their states, so both the selector
        // and the depth are set every time.
        CRotationKnobModRings& rings = make();
        set(selectors[0], c.selector, rings);
        set(depths[0], c.depth, rings);
        const std::string drawn = widgettest::DrawnYaml(rings);
        EXPECT_EQ(widgettest::Count(drawn, "TriangleStrip"), c.strips) << c.what << "\n" << drawn;
        // The alpha value occurs three times in the YAML for each downward arc, hence the factor.
        EXPECT_EQ(widgettest::Count(drawn, "alpha: 120"), 3 * c.downwardOnly) << c.what;
    }
}

TEST_F(ModRingsTest, TheDepthSetsTheArcsExtent) {
    CRotationKnobModRings& rings = make("<Ring InnerRadius=\"40\" Thickness=\"3\" StartDegree=\"30\" EndDegree=\"330\"/>");
    struct Case {
        double depth;
        int32_t amount;
    };
    // The amount is the distance from 500 as a share of the 300 degrees between start and end: 750
    // is halfway up and gives 150, while 0 gives the full span with a negative sign.
    for (const Case& c : {Case{500, 0}, Case{1000, 300}, Case{0, -300}, Case{750, 150}}) {
        set(depths[0], c.depth, rings);
        EXPECT_EQ(rings.GetRing(0).amount, c.amount) << c.depth;
    }
    EXPECT_EQ(rings.GetRing(1).amount, 0) << "only the ring of that depth";
    const auto& ring = rings.GetRing(0);
    // Positions before the start or past the end answer the point at that end, so an arc cannot
    // leave its ring.
    EXPECT_EQ(ring.GetRingPoint(0, 0), ring.GetRingPoint(-500, 0)) << "limited to the start degree";
    EXPECT_EQ(ring.GetRingPoint(1000, 1), ring.GetRingPoint(3000, 1)) << "limited to the end degree";
}

TEST_F(ModRingsTest, TheDotMarksTheLiveValueWhileASourceIsActive) {
    ZCGraphData<int32_t> live(container);
    live.ResizeGraph(1);
    *static_cast<int32_t*>(live.GetGraphData()) = 250;
    // The live value hangs on the fourth depth parameter, so the dot depends on the fourth
    // selector, which the test switches on below.
    algorithm.Params()[depths[3]].SetGraphDataObject(&live);
    CRotationKnobModRings& rings = make();
    // The live value is already attached here, but all selectors are at 0, and that alone keeps
    // the dot away.
    EXPECT_EQ(widgettest::Count(widgettest::DrawnYaml(rings), "DrawOval"), 0) << "no active source";
    set(selectors[3], 1, rings);
    const std::string drawn = widgettest::DrawnYaml(rings);
    EXPECT_EQ(widgettest::Count(drawn, "DrawOval"), 1) << drawn;
    algorithm.answer = false;
    CRotationKnobModRings& without = make();
    set(selectors[3], 1, without);
    EXPECT_EQ(widgettest::Count(widgettest::DrawnYaml(without), "TriangleStrip"), 0) << "no table, no arcs";
}

TEST_F(ModRingsTest, ACloneHasDefaultRingsAndTheRingsAreWrittenBack) {
    CRotationKnobModRings& rings = make("<Ring InnerRadius=\"40\" Thickness=\"3\" OffsetX=\"2\" StartDegree=\"0\" EndDegree=\"360\"/>"
                                        "<Dot DrawRectSize=\"30\"><Color red=\"1\" green=\"2\" blue=\"3\" alpha=\"4\"/></Dot>");
    std::unique_ptr<ZCBaseControl> copy(rings.Clone());
    auto* clone = dynamic_cast<CRotationKnobModRings*>(copy.get());
    ASSERT_NE(clone, nullptr);
    // The copy has neither the radius of 40 nor the source table, though the original has both. It
    // needs its own reading and registration before it can draw arcs.
    EXPECT_EQ(clone->GetRing(0).radius, 0);
    EXPECT_EQ(clone->GetModulationSources(), nullptr);
    XML::CXMLElement written("Class", "");
    rings.WriteToXMLWithAlgSelf(&written, &algorithm);
    const XML::CXMLElement* ring = written.SubElement("Ring");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetAttribInt("InnerRadius"), 40);
    EXPECT_EQ(ring->GetAttribInt("OffsetX"), 2);
    // OffsetX was given and comes back, whereas an offset left at its default is not written.
    EXPECT_FALSE(ring->AttribExists("OffsetY"));
    const XML::CXMLElement* dot = written.SubElement("Dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->GetAttribInt("DrawRectSize"), 30);
    EXPECT_EQ(guitest::ChildNames(*dot), "Color");
}
