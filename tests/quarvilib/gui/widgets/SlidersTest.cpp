// Sliders: thumb geometry, the log resolution, the draw gesture, hit tests, the slit, the
// quantized slider, the multi-thumb slider and the modulation stripes.
#include "quarvilib/gui/widgets/CQuantizedSlider.h"
#include "quarvilib/gui/widgets/CSliderModStripes_X.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "quarvilib/foundation/utils/ZCSize2D.h"
#include "tests/quarvilib/gui/widgets/KnobsAndMetersTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ControlFixture;
using widgettest::Pointer;
using T = ERegisterType;

namespace {

// Fixture for the slider tests. The controls run against the gui, algorithm and container
// inherited from ControlFixture, and the test bodies reach those because gtest derives each TEST_F
// class from this one. Most tests build a slider with make, put a state into the algorithm, and
// call the slider directly through pointer. The quantized slider test instead hands its slider to
// the GUI with dispatchTo and sends it events with mouse.
class SlidersTest : public ::testing::Test, protected ControlFixture {
protected:
    /** A slider over (0, 0)-(size) with a thumb image of the given size. */
    template <typename Slider = CSlider_X>
    Slider& make(ZURect<short> rect, ZCSize2D<short> thumb, std::vector<ZCParamRegistrationData> registrations,
                 const std::string& classXML = "") {
        // The thumb image goes in before Finished completes the control, because the thumb's size
        // decides the travel. A 10 pixel thumb in a 100 pixel area leaves its centre 90 pixels to
        // move. The returned reference points into owned, so several sliders can exist side by
        // side in one test.
        auto slider = std::make_unique<Slider>(&gui);
        slider->SelectionImages().InsertImage(new widgettest::SizedImage(container, 500, thumb.width, thumb.height), 0);
        return widgettest::Finished(std::move(slider), rect, classXML, algorithm, registrations, owned);
    }
    // Rectangles are given as top, left, bottom, right, so this slider is 100 high and 20 wide.
    // Its thumb is 10 high, and the centre runs from y = 95 at state 0 up to y = 5 at state 1000.
    CSlider_X& vertical(std::vector<T> types = {T::MouseVertical}) {
        return make({0, 0, 100, 20}, {20, 10}, {registration(kGain, types)});
    }
    // The same geometry turned on its side: the centre runs from x = 5 at state 0 to x = 95 at
    // state 1000.
    CSlider_X& horizontal() { return make({0, 0, 20, 100}, {10, 20}, {registration(kGain, {T::MouseHorizontal})}); }
    // Writes the state straight into the parameter, past the slider, so UpdatePointer has to
    // follow before the thumb geometry is read.
    void show(CSlider_X& slider, double value) {
        algorithm.Params()[kGain].dState[0] = value;
        slider.UpdatePointer(0);
    }

    /** The control moves into the GUI, whose mouse dispatch then drives it. */
    void dispatchTo(ZCGUIControl& control) {
        // Looks the control up by address, since the caller only has a reference while owned holds
        // the pointers. A failed ASSERT_NE returns from this helper only, not from the test that
        // called it.
        const auto it = std::find_if(owned.begin(), owned.end(), [&control](const auto& c) { return c.get() == &control; });
        ASSERT_NE(it, owned.end());
        // Ownership passes to the GUI here. The pointer is released before its entry is erased,
        // otherwise erasing would delete the control that the GUI is about to use. A test that
        // calls this helper ends with gui.Dispose().
        it->release();
        owned.erase(it);
        control.SetMinMax(0, 3);
        gui.SetSelectionLevels();
        gui.SetDrawableRect({0, 0, 200, 200});
        gui.AddNewControl(&control, true);
        gui.GoHome(true);
    }
    /** A mouse event through the GUI's dispatch: down, a drag step or up. */
    enum class Mouse { Down, Drag, Up };
    // Each call builds a fresh event that carries a position but no distance moved, so the
    // distance of a drag has to come from the last point the GUI remembers. The primary button
    // counts as pressed for Down and Drag and as released for Up.
    void mouse(Mouse what, short x, short y) {
        PluginViewManager::ZCEventData event;
        event.SetMouseLocation({x, y});
        event.SetMouseButtonPressed(PluginViewManager::ePrimaryButton, what != Mouse::Up);
        event.SetMouseClickCount(PluginViewManager::eSingleClick);
        if (what == Mouse::Down) gui.DoMouseDownBase(event);
        if (what == Mouse::Drag) gui.DoMouseMoveBase(event);
        if (what == Mouse::Up) gui.DoMouseUpBase(event);
    }

    // One event object serves a whole test, so a key modifier or click count set on it stays for
    // the calls that follow.
    Pointer pointer;
    // Keeps the controls alive until the test ends. Members of this class are destroyed before its
    // base classes, so the controls go while the gui and algorithm of the fixture still exist.
    std::vector<std::unique_ptr<ZCGUIControl>> owned;
};

} // namespace

// The linear cases follow centre = 95 - 90 * value / 1000 when vertical and 5 + 90 * value / 1000
// when horizontal, so 500 gives 50 in both. With the log resolution 500 moves the thumb only 3 of
// the 90 pixels, to 92, while the top end stays at 5.
TEST_F(SlidersTest, TheThumbTravelsBetweenItsEnds) {
    struct Case {
        const char* what;
        bool vertical;
        bool log;
        double value;
        int centre;
    };
    const Case cases[] = {
        {"vertical at 0", true, false, 0, 95},       {"vertical at 1000", true, false, 1000, 5},
        {"vertical halfway", true, false, 500, 50},  {"below 0 stays at the 0 end", true, false, -50, 95},
        {"above 1000 stays at the top", true, false, 4000, 5},
        {"horizontal at 0", false, false, 0, 5},     {"horizontal at 1000", false, false, 1000, 95},
        {"horizontal halfway", false, false, 500, 50},
        {"log resolution halfway, near the 0 end", true, true, 500, 92},
        {"log resolution at the top", true, true, 1000, 5},
        {"a non-finite state sits at the 0 end", true, false, NAN, 95},
    };
    for (const Case& c : cases) {
        CSlider_X& slider = c.vertical ? vertical() : horizontal();
        // The flag is set before show, because the position is worked out when the pointer is
        // updated.
        slider.ControlFlags().set(ZCBaseControl::SliderLogResolution, c.log);
        show(slider, c.value);
        EXPECT_EQ(slider.GetCurrentCentre(), c.centre) << c.what;
        const ZURect<short>& thumb = slider.GetThumbRect();
        EXPECT_EQ(c.vertical ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2, c.centre) << c.what;
        // The thumb keeps its full 10 pixels along the travel even at the ends, so out-of-range
        // values move it no further and do not cut it off.
        EXPECT_EQ(c.vertical ? thumb.Height() : thumb.Width(), 10) << c.what;
    }
}

TEST_F(SlidersTest, PixelsBecomeStatesOverTheTravel) {
    CSlider_X& slider = vertical();
    // The first factor is for the vertical axis: 1000 states over 100 - 10 = 90 pixels.
    // Horizontally the thumb fills the whole width of 20, so the travel is 0 and the divisor
    // becomes 1, which gives 1000.
    EXPECT_EQ(slider.GetFactors(), (std::pair<double, double>{1000.0 / 90, 1000.0}));
    // The current point comes first and the previous one second. Going from y = 49 to y = 40
    // raises the state by 9 * 1000 / 90 = 100, so upward movement counts as positive.
    const auto delta = slider.GetTouchDelta({0, 40}, {0, 49});
    EXPECT_DOUBLE_EQ(delta.second, 100) << "nine pixels up";
    // Area and thumb are both 10 by 10, which leaves no travel in either direction and would
    // divide by zero without the lower limit.
    CSlider_X& flat = make({0, 0, 10, 10}, {10, 10}, {registration(kGain, {T::MouseVertical})});
    EXPECT_EQ(flat.GetFactors().first, 1000) << "an area no taller than the thumb";
    EXPECT_TRUE(std::isfinite(flat.ThumbPositionToState({0, 0}, {5, 5}))) << "the divisor is at least 1";
}

// Drawing sets an absolute state from the pointer's position: at y = 50 it is (95 - 50) * 1000 /
// 90 = 500. At y = 140 the pointer is below the track and the result is held at 0.
TEST_F(SlidersTest, TheDrawGestureSetsTheStateUnderThePointer) {
    struct Case {
        short y;
        double expected;
    };
    for (const Case& c : {Case{50, 500}, Case{5, 1000}, Case{95, 0}, Case{140, 0}}) {
        // Each case starts from 200, which is none of the expected results, so a gesture that did
        // nothing would fail.
        algorithm.Params()[kGain].dState[0] = 200;
        CSlider_X& slider = vertical({T::MouseDrawHorizontal});
        // The registration is MouseDrawHorizontal, yet the slider is still vertical and draws
        // along y.
        ASSERT_TRUE(slider.IsVertical());
        slider.ResetHoldPoint();
        pointer.event.SetMouseLocation({10, c.y});
        slider.MouseDraw(pointer.event, 10, c.y, pointer.range);
        EXPECT_NEAR(state(kGain), c.expected, 1e-9) << c.y;
    }
    CSlider_X& slider = vertical({T::MouseDrawHorizontal});
    pointer.event.SetKeyModifier(PluginViewManager::eAltKey, true);
    // Without Alt, y = 50 would set 500. The result 0 therefore shows that the modifier takes
    // precedence over the position.
    algorithm.Params()[kGain].dState[0] = 900;
    slider.MouseDraw(pointer.event, 10, 50, pointer.range);
    EXPECT_EQ(state(kGain), 0) << "Alt resets to the parameter's reset state";
}

TEST_F(SlidersTest, ThePointerReappearsWhereItGrabbedTheThumb) {
    CSlider_X& slider = vertical();
    show(slider, 500);
    // At state 500 the thumb's centre is (10, 50). Pressing at (12, 53) grabs it 2 pixels right of
    // and 3 below the centre, and this offset is what the release restores.
    pointer.press(slider, 12, 53);
    EXPECT_EQ(slider.GetGrabOffset(), (ZCPoint2D<short>{2, 3}));
    pointer.drag(slider, 12, 20, 0, 300);
    EXPECT_EQ(state(kGain), 800);
    // The thumb must follow the new state before the release, since the release location is
    // derived from its centre. State 800 puts the centre at y = 95 - 72 = 23, so the pointer
    // reappears at (12, 26).
    slider.UpdatePointer(0);
    pointer.release(slider);
    EXPECT_EQ(pointer.event.GetCursorReleaseLocation(),
              (ZCPoint2D<short>{short(slider.GetThumbCentre().h + 2), short(slider.GetThumbCentre().v + 3)}));
    pointer.press(slider, 11, 52);
    pointer.event.SetMouseClickCount(PluginViewManager::eDoubleClick);
    pointer.release(slider);
    EXPECT_EQ(pointer.event.GetCursorReleaseLocation(), (ZCPoint2D<short>{11, 52}))
        << "a double click's release leaves it";
}

// At state 1000 the thumb covers rows 0 to 9. The rectangle starting at row 60 lies on the track
// but misses the thumb, while the one starting at row 9 touches it by a single row.
TEST_F(SlidersTest, ASelectionRectangleMeetsTheThumbNotTheTrack) {
    CSlider_X& slider = vertical();
    show(slider, 1000);
    struct Case {
        ZURect<short> rect;
        bool meets;
    };
    for (const Case& c : {Case{{0, 0, 8, 20}, true}, Case{{60, 0, 100, 20}, false}, Case{{9, 5, 12, 6}, true}})
        EXPECT_EQ(slider.DoYouIntersect(c.rect, nullptr), c.meets) << c.rect.top;
    // Control and thumb both have their top left corner at (0, 0) here, so the relative point
    // equals the point passed in.
    EXPECT_EQ(slider.CalcRelativeClickPoint({5, 7}), (ZCPoint2D<short>{5, 7}));
}

// The slit fills in proportion to the state. Level 0.25 of a 100 pixel area is 25 pixels, measured
// from the bottom, so the clip rectangle starts at y = 75.
TEST_F(SlidersTest, TheSlitIsDrawnAsAMeterBehindTheThumb) {
    const std::string slit =
        "<Slit><ForeGroundImageList><ImageList><Image ResID=\"700\"/></ImageList></ForeGroundImageList>"
        "<BackGroundImageList><ImageList><Image ResID=\"701\"/></ImageList></BackGroundImageList></Slit>"
        "<Image Type=\"Shadow\" ResID=\"702\"/>";
    CSlider_X& slider = make({0, 0, 100, 20}, {20, 10}, {registration(kGain, {T::MouseVertical})}, slit);
    show(slider, 250);
    EXPECT_DOUBLE_EQ(slider.GetSlitLevel(), 0.25);
    const std::string drawn = widgettest::DrawnYaml(slider);
    EXPECT_NE(drawn.find("ResID: 701"), std::string::npos);
    EXPECT_NE(drawn.find("clip_rect: {x: 0, y: 75, w: 20, h: 25}"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("ResID: 702"), std::string::npos) << "the shadow";
    XML::CXMLElement written("Class", "");
    slider.WriteToXMLWithAlgSelf(&written, &algorithm);
    EXPECT_EQ(guitest::ChildNames(written), "Slit Image") << "areas equal to the control are not written";
}

// The slider keeps a continuous position of its own beside the stepped parameter, which takes the
// nearest step. After the release the position reported is that of the step.
TEST_F(SlidersTest, AQuantizedSliderMovesSmoothlyAndStepsItsParameter) {
    algorithm.Params()[kMode].dState[0] = 0;
    auto& slider = make<CQuantizedSlider>({0, 0, 100, 20}, {20, 10}, {registration(kMode, {T::MouseVertical})});
    dispatchTo(slider);
    mouse(Mouse::Down, 10, 95);
    // Fifty pixels up in an area of 100 make 500. The scale is the whole area here, not the 90
    // pixels of thumb travel. Spread over the steps 0 to 3 this is 1.5, which rounds up to 2.
    mouse(Mouse::Drag, 10, 45);
    EXPECT_DOUBLE_EQ(slider.GetStoredSliderPosition(), 500) << "half the area, from the dispatch's last point";
    EXPECT_EQ(gui.GetLastMousePoint(), (ZCPoint2D<short>{10, 45}));
    EXPECT_DOUBLE_EQ(slider.GetSliderPosition(), 500) << "the continuous position while dragging";
    EXPECT_EQ(state(kMode), 2) << "the step nearest 1.5 of three";
    // The pointer travels far past the end, but the surplus is not stored. That is why the next
    // drag, 10 pixels back down, lowers the position at once instead of first using up the
    // overshoot.
    mouse(Mouse::Drag, 10, -100);
    EXPECT_DOUBLE_EQ(slider.GetStoredSliderPosition(), 1000) << "clamped at the end";
    EXPECT_EQ(state(kMode), 3);
    mouse(Mouse::Drag, 10, -90);
    EXPECT_LT(slider.GetStoredSliderPosition(), 1000) << "moving back starts at once";
    mouse(Mouse::Up, 10, 5);
    EXPECT_DOUBLE_EQ(slider.GetSliderPosition(), 1000) << "snapped to the parameter's step";

    sCONTROL_PARAM& single = algorithm.Params().emplace_back();
    single.m_sName = "Single";
    // A parameter with one state has no span between a first and a last step, so the position must
    // not be computed by dividing by that span. The thumb rests at the 0 end, y = 95.
    single.SetScaleToggle(1);
    auto& one = make<CQuantizedSlider>({0, 0, 100, 20}, {20, 10}, {registration(algorithm.Params().size() - 1, {T::MouseVertical})});
    EXPECT_EQ(one.GetSliderPosition(), 0) << "a single state sits at position 0";
    EXPECT_EQ(one.GetCurrentCentre(), 95);
    gui.Dispose(); // the GUI owns the dispatched slider
}

// The parent control finds its thumbs by name and becomes their father, but each thumb goes on
// driving the parameter it registered for.
TEST_F(SlidersTest, AMultiThumbSliderFathersThumbsThatKeepTheirOwnRegistrations) {
    CSlider_X& low = make({0, 0, 100, 20}, {20, 10}, {registration(kGain, {T::MouseVertical})});
    CSlider_X& high = make({0, 30, 100, 50}, {20, 10}, {registration(kMode, {T::MouseVertical})});
    low.SetName("Low");
    high.SetName("High");
    // The names in DependentsList are looked up among the GUI's controls, so both thumbs must be
    // named and listed here before the description is read.
    gui.controls = {&low, &high};
    ZCMultiThumbSlider multi(&gui);
    XML::CXMLElement description = guitest::ParseXML(
        "<cCONTROLLER><DependentsList><Dependent>Low</Dependent><Dependent>High</Dependent></DependentsList></cCONTROLLER>");
    multi.ReadFromXMLWithAlg(&description, &algorithm, true);
    multi.FinishCreate();
    EXPECT_EQ(multi.GetDirection(), ZCGUIControl::eVertical);
    EXPECT_EQ(low.GetFatherControl(), &multi);
    EXPECT_EQ(high.GetFatherControl(), &multi);
    // Gives the second parameter a known state, so that any effect of dragging the first thumb on
    // it would show.
    algorithm.Params()[kMode].dState[0] = 1;
    pointer.press(low, 10, 50);
    pointer.drag(low, 10, 40, 0, 100);
    pointer.release(low);
    // The drag adds a delta of 100 to the initial gain of 500.
    EXPECT_EQ(state(kGain), 600);
    EXPECT_EQ(state(kMode), 1) << "the other thumb's parameter stays";
}

// With a NaN state the offset from the current state to the drawn one is NaN too. The test counts
// update calls because NaN compares unequal even to itself, so comparing states would prove
// nothing.
TEST_F(SlidersTest, TheDrawGestureRefusesNonFiniteOffsets) {
    CSlider_X& slider = vertical({T::MouseDrawHorizontal});
    algorithm.Params()[kGain].dState[0] = NAN;
    const int before = algorithm.updateParamCalls;
    slider.MouseDraw(pointer.event, 10, 50, pointer.range);
    EXPECT_EQ(algorithm.updateParamCalls, before);
}

// The bottom and right edges of a rectangle lie outside it, so y = 99 is the last row of the 100
// pixel track and y = 100 already misses. The empty element is also written back, which keeps the
// option when a description is saved.
TEST_F(SlidersTest, WithResetFromRectAltClicksHitTheWholeTrack) {
    CSlider_X& slider = make({0, 0, 100, 20}, {20, 10}, {registration(kGain, {T::MouseVertical})}, "<ResetFromRect/>");
    pointer.event.SetKeyModifier(PluginViewManager::eAltKey, true);
    EXPECT_TRUE(slider.IsPointInside({10, 99}, &pointer.event));
    EXPECT_FALSE(slider.IsPointInside({10, 100}, &pointer.event));
    XML::CXMLElement written("Class", "");
    slider.WriteToXMLWithAlgSelf(&written, &algorithm);
    EXPECT_EQ(guitest::ChildNames(written), "ResetFromRect");
}

// Stripes.

namespace {

// Fixture for the modulation stripes. The value, selector and depth parameters come from
// ModulationFixture, and make builds a slider with three stripes that registers for as many of
// them as a test asks.
class StripesTest : public ::testing::Test, protected widgettest::ModulationFixture {
protected:
    // Every call replaces the slider of the call before, so references to the earlier one become
    // invalid. Any direction other than "vertical" means horizontal, while the area stays 100 high
    // and 20 wide.
    CSliderModStripes_X& make(int registrations, const char* direction = "vertical") {
        slider = std::make_unique<CSliderModStripes_X>(&gui);
        slider->SetDrawableRect({0, 0, 100, 20});
        slider->SelectionImages().InsertImage(new widgettest::SizedImage(container, 500, 20, 10), 0);
        // Stripes 3 pixels thick at positions 0, 4 and 8 leave one free pixel between neighbours.
        // The dot has no PathLength of its own, which the write-back test relies on.
        XML::CXMLElement type = guitest::ParseXML("<Class Type=\"SliderModStripes\"><AllStripes Length=\"40\" Thickness=\"3\"/>"
                                                  "<Stripe Position=\"0\"/><Stripe Position=\"4\"/><Stripe Position=\"8\"/>"
                                                  "<Dot Position=\"1\"/></Class>");
        slider->ReadFromXMLWithAlgSelf(&type, &algorithm);
        slider->SetDirection(std::string(direction) == "vertical" ? ZCGUIControl::eVertical : ZCGUIControl::eHorizontal);
        // The order matters, because registrations are added from the front: the value first, then
        // three selectors, three depths, and the value once more without any type. Seven entries
        // cover all the stripes and the eighth is optional.
        std::vector<ZCParamRegistrationData> all{algorithm.registration(value, {T::MouseVertical, T::User10})};
        for (int i = 0; i < 3; ++i) all.push_back(algorithm.registration(selectors[std::size_t(i)], {User(std::size_t(i))}));
        for (int i = 0; i < 3; ++i) all.push_back(algorithm.registration(depths[std::size_t(i)], {User(std::size_t(3 + i))}));
        all.push_back(algorithm.registration(value, {}));
        for (int i = 0; i < registrations; ++i) slider->Register(all[std::size_t(i)]);
        slider->FinishCreate();
        return *slider;
    }

    std::unique_ptr<CSliderModStripes_X> slider;
};

} // namespace

// Three stripes need 1 + 3 + 3 = 7 registrations. With 6 the last depth is absent, and then no
// stripe is bound at all, not even those whose selector and depth are both present.
TEST_F(StripesTest, ThreeStripesTakeSevenOrEightRegistrations) {
    for (int count : {6, 7, 8}) {
        CSliderModStripes_X& stripes = make(count);
        ASSERT_EQ(stripes.GetStripes().size(), 3u);
        const bool assigned = count != 6;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(stripes.GetStripes()[i]->binding.selector != nullptr, assigned) << count;
            EXPECT_EQ(stripes.GetStripes()[i]->binding.depth != nullptr, assigned) << count;
        }
        if (assigned) EXPECT_EQ(stripes.GetStripes()[1]->binding.depth->GetParamIndex(), depths[1]);
    }
}

// A depth of 500 means no modulation and 1000 the full amount. A stripe of length 40 reaches 20
// pixels to each side, so around the value's centre at y = 50 it fills rows 30 to 50 and 50 to 70.
// An upward source fills the first part only.
TEST_F(StripesTest, AStripeShowsTheDepthAroundTheValue) {
    struct Case {
        const char* what;
        double selector;
        double depth;
        double value;
        const char* direction;
        std::vector<std::string> rects; // the DataHere corners of each filled rectangle
    };
    const Case cases[] = {
        {"no source", 0, 1000, 500, "vertical", {}},
        {"depth at the centre", 1, 500, 500, "vertical", {"[0, 50, 3, 50, 3, 50, 0, 50]", "[0, 50, 3, 50, 3, 50, 0, 50]"}},
        {"full depth both ways", 1, 1000, 500, "vertical", {"[0, 30, 3, 30, 3, 50, 0, 50]", "[0, 50, 3, 50, 3, 70, 0, 70]"}},
        {"an upward source", 3, 1000, 500, "vertical", {"[0, 30, 3, 30, 3, 50, 0, 50]"}},
        {"a selector outside the table", 5, 1000, 500, "vertical", {}},
        {"horizontal at 0 clips below 0", 1, 1000, 0, "horizontal", {"[0, 0, 10, 0, 10, 3, 0, 3]", "[0, 0, 0, 0, 0, 3, 0, 3]"}},
    };
    for (const Case& c : cases) {
        // The states are set before make builds the slider, since the test draws it without
        // updating the pointer in between. Only the first stripe's selector is set.
        algorithm.Params()[selectors[0]].dState[0] = c.selector;
        algorithm.Params()[depths[0]].dState[0] = c.depth;
        algorithm.Params()[value].dState[0] = c.value;
        CSliderModStripes_X& stripes = make(7, c.direction);
        const std::string drawn = widgettest::DrawnYaml(stripes);
        int found = 0;
        for (const std::string& rect : c.rects) found += drawn.find("the_data: " + rect) != std::string::npos;
        EXPECT_EQ(found, int(c.rects.size())) << c.what << "\n" << drawn;
        // The fill with alpha 120 appears once when a stripe has two sides and not at all when it
        // has one or none.
        EXPECT_EQ(widgettest::Count(drawn, "alpha: 120"), c.rects.size() == 2 ? 1 : 0) << c.what;
    }
}

TEST_F(StripesTest, TheDotAndStripesAreWrittenBack) {
    CSliderModStripes_X& stripes = make(7);
    // Without a PathLength in the description the dot takes over the stripe length of 40. The
    // attribute stays absent on writing, so a default does not turn into an explicit value.
    EXPECT_EQ(stripes.GetDotPathLength(), 40) << "the stripe length";
    XML::CXMLElement written("Class", "");
    stripes.WriteToXMLWithAlgSelf(&written, &algorithm);
    const XML::CXMLElement* dot = written.SubElement("Dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->GetAttribInt("Position"), 1);
    EXPECT_FALSE(dot->AttribExists("PathLength"));
    EXPECT_EQ(guitest::ChildNames(written), "Dot AllStripes Stripe Stripe Stripe");
    XML::CXMLElement again = guitest::ParseXML("<Class><Stripe Position=\"2\"/></Class>");
    stripes.ReadFromXMLWithAlgSelf(&again, &algorithm);
    EXPECT_EQ(stripes.GetStripes().size(), 1u) << "reading again replaces the stripes";
}
