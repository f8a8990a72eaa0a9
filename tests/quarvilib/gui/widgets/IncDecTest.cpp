// The inc/dec button's auto-repeat on the step-driven loop, the scroller button and the
// scrollbar.
#include "quarvilib/gui/widgets/CIncDec.h"
#include "quarvilib/gui/widgets/CScroller.h"

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/standard/ControlFactory.h"
#include "tests/quarvilib/gui/widgets/WidgetTestSupport.h"
#include "tests/quarvilib/support/LibraryTimerTime.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ManualTime;
using tonaro::testing::timerLoop;

namespace {

// The default rates are 0.6 s and 0.1 s, so one advance of 0.1 s spans exactly one repeat at the
// fast rate.
constexpr uint64_t kTenthNanos = 100'000'000;

// Rectangles read top, left, bottom, right, while at() takes the horizontal position first. The
// button made here is therefore 40 wide and 20 high.
class IncDecTest : public widgettest::WidgetTest {
protected:
    // With the default element neither rate list is present, so the control runs on its fallback
    // rates, 0.6 s first and then 0.1 s. The element is read inside the callback that make runs on
    // the new control.
    CIncDec& incDec(const std::string& xml = "<Class Type=\"IncDec\"/>") {
        return make<CIncDec>({registration(kGain, {T::MouseDown})}, {0, 0, 20, 40}, [&](CIncDec& control) {
            XML::CXMLElement element = guitest::ParseXML(xml);
            control.ReadFromXMLWithAlgSelf(&element, &algorithm);
        });
    }
    /** Lets the loop run for that many tenths of a second; answers "s" for each tenth that
        stepped the parameter up, "." for the others. */
    std::string runTenths(int tenths) {
        std::string steps;
        for (int i = 0; i < tenths; ++i) {
            // The state is compared before and after each tenth, so a character says whether the
            // parameter rose, not how many steps were taken. A step downward would also read as
            // ".".
            const double before = state(kGain);
            // The clock has to move before the loop is drained, otherwise the timer that falls due
            // in this tenth would run one character too late.
            time.advance(kTenthNanos);
            timerLoop().drain();
            steps += state(kGain) > before ? 's' : '.';
        }
        return steps;
    }
    ManualTime time;
};

TEST_F(IncDecTest, TheFirstStepComesAtOnceTheRepeatAfterTheDelayThenAtTheRate) {
    setState(kGain, 500);
    CIncDec& control = incDec();
    at(5, 5);
    press(control);
    EXPECT_GT(state(kGain), 500) << "the press steps at once";
    EXPECT_TRUE(control.IsPushed());
    // The press itself has already stepped, so the string covers the repeat alone. Tenths one to
    // five are silent, the sixth ends at 0.6 s with the first repeat, and four more follow up to
    // 1.0 s.
    EXPECT_EQ(runTenths(10), ".....sssss") << "0.6 s, then every 0.1 s";
    release(control);
    EXPECT_FALSE(control.IsRunning());
    EXPECT_FALSE(control.IsPushed());
    EXPECT_EQ(runTenths(5), ".....") << "no step after the release";
    const double before = state(kGain);
    press(control, PluginViewManager::eSecondaryButton);
    EXPECT_EQ(state(kGain), before) << "only the primary button steps";
    EXPECT_FALSE(control.IsRunning());
}

TEST_F(IncDecTest, OffTheButtonItStopsAndBackOnItResumesWithoutRestartingTheRates) {
    setState(kGain, 500);
    CIncDec& control = incDec();
    at(5, 5);
    press(control);
    // The repeats at 0.6 s and 0.7 s bring the button into its fast rate before the pointer leaves
    // it.
    ASSERT_EQ(runTenths(7), ".....ss");
    // Horizontal 45 lies beyond the right edge at 40. The drag carries zero deltas, so the
    // position in the event is what stops the repeat, while the mouse button stays down.
    at(45, 5);
    control.MouseDrag(event, 0, 0, range);
    EXPECT_EQ(runTenths(3), "...");
    EXPECT_FALSE(control.IsPushed());
    EXPECT_FALSE(control.IsAutoRepeatActive());
    // The last point inside, because the right edge 40 and the bottom edge 20 no longer belong to
    // the button.
    at(39, 19);
    control.MouseDrag(event, 0, 0, range);
    // Had the rates started over, the next repeat would have waited 0.6 s and these two tenths
    // would read "..".
    EXPECT_EQ(runTenths(2), "ss") << "at the first tick back on, then at the fast rate";
    EXPECT_TRUE(control.IsPushed());
    release(control);
}

TEST_F(IncDecTest, RateListsThatDoNotFitFallBackToTheDefaults) {
    struct Case {
        const char* lists;
        std::vector<double> rates;
        std::vector<double> changes;
    };
    // The lists fit when there is one change time fewer than rates: three rates take two times,
    // one rate takes none. Otherwise both lists are replaced together, so the second row loses its
    // valid rates as well. Spaces and semicolons both separate numbers.
    const Case cases[] = {
        {"<Rates>0.5 0.2 0.1</Rates><WhenToChangeRates>0.4;1.2</WhenToChangeRates>", {0.5, 0.2, 0.1}, {0.4, 1.2}},
        {"<Rates>0.5 0.2 0.1</Rates><WhenToChangeRates>0.4</WhenToChangeRates>", {0.6, 0.1}, {0.6}},
        {"<WhenToChangeRates>0.4</WhenToChangeRates>", {0.6, 0.1}, {0.6}},
        {"<Rates>0.3</Rates>", {0.3}, {}},
        {"", {0.6, 0.1}, {0.6}},
    };
    for (const Case& c : cases) {
        CIncDec& control = incDec(std::string("<Class>") + c.lists + "</Class>");
        EXPECT_EQ(control.GetRates(), c.rates) << c.lists;
        EXPECT_EQ(control.GetWhenToChangeRates(), c.changes) << c.lists;
    }
}

TEST_F(IncDecTest, ItsSettingsAreWrittenBack) {
    // Two rates with one change time fit together, so the lists survive the reading and can be
    // compared with what is written. The Resolution child is what GetInterval answers.
    CIncDec& control = incDec("<Class><Constant>2.5</Constant><Resolution>0.05</Resolution><Rates>0.5 0.2</Rates>"
                              "<WhenToChangeRates>1</WhenToChangeRates></Class>");
    EXPECT_EQ(control.GetInterval(), 0.05);
    XML::CXMLElement written("Class", "");
    control.WriteToXMLWithAlgSelf(&written, &algorithm);
    EXPECT_EQ(guitest::ChildNames(written), "Constant Resolution Rates WhenToChangeRates");
    // The constant comes back with six decimals, whereas the rates keep their short form.
    EXPECT_EQ(written.SubElement("Constant")->GetText(), "2.500000");
    EXPECT_EQ(written.SubElement("Rates")->GetText(), "0.5 0.2");
    EXPECT_EQ(control.GetClassType(), "IncDec");
}

TEST_F(IncDecTest, TheRepeatStopsWhenThePressCannotEnd) {
    struct Case {
        const char* what;
        std::function<void(CIncDec&)> interrupt;
    };
    PluginViewManager::ZSPluginView* view = reinterpret_cast<PluginViewManager::ZSPluginView*>(&event);
    const Case cases[] = {
        {"release all", [](CIncDec& c) { c.ReleaseAll(); }},
        {"window deactivated", [&](CIncDec&) { gui.SetPluginView(nullptr); }},
    };
    for (const Case& c : cases) {
        // A view has to be set at the start of each row, so that setting nullptr in the second one
        // is a real change of view.
        gui.SetPluginView(view);
        setState(kGain, 500);
        CIncDec& control = incDec();
        at(5, 5);
        press(control);
        c.interrupt(control);
        // Ten tenths reach well past the 0.6 s delay, so a repeat still running would show five
        // steps here.
        EXPECT_EQ(runTenths(10), "..........") << c.what;
        EXPECT_FALSE(control.IsRunning()) << c.what;
        EXPECT_FALSE(control.IsPushed()) << c.what;
    }
    gui.SetPluginView(nullptr);
}

TEST_F(IncDecTest, ALoopRunningOnAfterTheGUIWasDisposedDuringAPressIsSafe) {
    setState(kGain, 500);
    // A GUI of its own, apart from the fixture's, can be disposed of and destroyed in the middle
    // of a press while the algorithm, the clock and the timer loop live on.
    auto owner = std::make_unique<CStandardGUI_X>(container, "Primary");
    auto* control = new CIncDec(owner.get());
    owner->AddNewControl(control);
    control->SetDrawableRect({0, 0, 20, 40});
    control->Register(registration(kGain, {T::MouseDown}));
    control->FinishCreate();
    at(5, 5);
    press(*control);
    // No release is sent, so the repeat is still pending when the GUI goes. From here on the
    // control pointer must not be used, and the check below reads the parameter alone.
    owner->Dispose();
    owner.reset();
    EXPECT_EQ(runTenths(10), "..........");
}

// The scroller button.

class ScrollerTest : public widgettest::WidgetTest {
protected:
    // These are positions in the algorithm's parameter list. They hold as long as the base fixture
    // brings three parameters and the constructor appends Scroll before Zoom.
    static constexpr unsigned long kScroll = 3, kZoom = 4;

    ScrollerTest() {
        sCONTROL_PARAM& scroll = algorithm.Params().emplace_back();
        scroll.m_sName = "Scroll";
        scroll.SetScaleLin(0, 100, 0.0001);
        sCONTROL_PARAM& zoom = algorithm.Params().emplace_back();
        zoom.m_sName = "Zoom";
        zoom.SetScaleLin(1, 16, 0.0001);
    }
    // States run from 0 to 1000 whatever the scale, real-world values follow it: state 500 of
    // Scroll is 50. The tests mix both, so the helper has to match the number.
    double realWorld(unsigned long param) { return algorithm.GetParamRealWorld(param); }
    void setRealWorld(unsigned long param, double value) { algorithm.UpdateParamRequestRealWorld(param, value); }
};

TEST_F(ScrollerTest, AScrollerButtonZoomsOrScrollsByItsConstant) {
    struct Case {
        const char* type;
        double constant, zoom;
        unsigned long param;
        double expected;
    };
    // Zooming multiplies by the constant: 3 times 2 gives 6. Scrolling from 10 with constant 1
    // adds 2 at zoom 1 but 0.75 at zoom 2, so the step shrinks as the zoom grows. Without a type
    // element the scroll position stays at 10.
    const Case cases[] = {
        {"IncDecTypeZoom", 2, 1, kZoom, 2}, {"IncDecTypeZoom", 2, 3, kZoom, 6},
        {"IncDecTypeScroll", 1, 1, kScroll, 12}, {"IncDecTypeScroll", 1, 2, kScroll, 10.75},
        {"", 1, 2, kScroll, 10},
    };
    for (const Case& c : cases) {
        // Each row changes one of the two parameters, so both are set again before the next button
        // is made.
        setRealWorld(kScroll, 10);
        setRealWorld(kZoom, c.zoom);
        CScrollerButton& button = make<CScrollerButton>(
            {registration(kScroll, {T::ScrollX}), registration(kZoom, {T::ZoomX})}, {0, 0, 20, 40}, [&](CScrollerButton& b) {
                XML::CXMLElement element = guitest::ParseXML(std::string("<Class><Constant>") + std::to_string(c.constant) +
                                                             "</Constant>" + (*c.type ? std::string("<") + c.type + "/>" : "") + "</Class>");
                b.ReadFromXMLWithAlgSelf(&element, &algorithm);
            });
        button.UpdateValue();
        EXPECT_NEAR(realWorld(c.param), c.expected, 1e-3) << c.type << " at zoom " << c.zoom;
        XML::CXMLElement written("Class", "");
        button.WriteToXMLWithAlgSelf(&written, &algorithm);
        // rfind from position 0 answers 0 when the text starts with the name. The type element is
        // thus written first, and Constant leads when there is no type.
        EXPECT_EQ(guitest::ChildNames(written).rfind(*c.type ? c.type : "Constant", 0), 0u) << c.type;
    }
}

// The scrollbar.

TEST_F(ScrollerTest, TheThumbFollowsZoomAndScrollAndKeepsItsMinimum) {
    struct Case {
        const char* what;
        int32_t direction;
        ZURect<short> rect;
        double zoom, scroll;
        ZURect<short> thumb;
    };
    // The thumb's length is the track divided by the zoom, but at least 15 and at least a tenth of
    // the track: 100 / 16 is 6.25 and becomes 15, 300 / 16 is 18.75 and becomes 30. The rest is
    // travel. In the horizontal bar 200 / 4 leaves 150 of travel, so state 500 starts at 20 + 75 =
    // 95. Vertically state 1000 is the top.
    const Case cases[] = {
        {"zoom 1 fills the track", ZCGUIControl::eVertical, {0, 0, 100, 10}, 1, 300, {0, 0, 100, 10}},
        {"state 1000 at the top", ZCGUIControl::eVertical, {10, 0, 110, 10}, 2, 1000, {10, 0, 60, 10}},
        {"state 0 at the bottom", ZCGUIControl::eVertical, {10, 0, 110, 10}, 2, 0, {60, 0, 110, 10}},
        {"the minimum of 15", ZCGUIControl::eVertical, {0, 0, 100, 10}, 16, 1000, {0, 0, 15, 10}},
        {"the minimum of a tenth", ZCGUIControl::eVertical, {0, 0, 300, 10}, 16, 1000, {0, 0, 30, 10}},
        {"horizontal state 0 at the left", ZCGUIControl::eHorizontal, {0, 20, 10, 220}, 4, 0, {0, 20, 10, 70}},
        {"horizontal state 500", ZCGUIControl::eHorizontal, {0, 20, 10, 220}, 4, 500, {0, 95, 10, 145}},
        {"no direction fills", ZCGUIControl::eToggle, {0, 0, 100, 10}, 4, 500, {0, 0, 100, 10}},
    };
    for (const Case& c : cases) {
        setRealWorld(kZoom, c.zoom);
        setState(kScroll, c.scroll);
        CScroller& bar = make<CScroller>({registration(kScroll, {T::ScrollY}), registration(kZoom, {T::ZoomY})}, c.rect,
                                         [&](CScroller& s) { s.SetDirection(c.direction); });
        // Brings the thumb up to date with the zoom and scroll set above, before its rectangle is
        // read.
        bar.UpdatePointerSelf(0);
        EXPECT_EQ(bar.GetThumbRect(), c.thumb) << c.what;
    }
}

TEST_F(ScrollerTest, ClicksBesideTheThumbPageAndDraggingTheThumbScrolls) {
    setRealWorld(kZoom, 2);
    algorithm.UpdateParamRequestState(kScroll, 1000);
    CScroller& bar = make<CScroller>({registration(kScroll, {T::ScrollY}), registration(kZoom, {T::ZoomY})}, {0, 0, 100, 10});
    bar.UpdatePointerSelf(0);
    ASSERT_EQ(bar.GetThumbRect(), (ZURect<short>{0, 0, 50, 10}));
    at(5, 80);
    press(bar);
    EXPECT_LT(state(kScroll), 1000) << "below the thumb pages down";
    EXPECT_EQ(range, (ZURect<double>{50000, 50000, -50000, -50000}));
    EXPECT_FALSE(bar.IsThumbDragging());
    // At state 500 half of the 50 points of travel lies above the thumb, which puts it at 25 to
    // 75. Vertical 10 is then above it and 30 on it.
    algorithm.UpdateParamRequestState(kScroll, 500);
    bar.UpdatePointerSelf(0);
    ASSERT_EQ(bar.GetThumbRect(), (ZURect<short>{25, 0, 75, 10}));
    at(5, 10);
    press(bar);
    EXPECT_GT(state(kScroll), 500) << "above the thumb pages up";
    // Undoes the page just made, so that the drag starts from a known state.
    algorithm.UpdateParamRequestState(kScroll, 500);
    at(5, 30);
    press(bar);
    EXPECT_TRUE(bar.IsThumbDragging());
    at(5, 35);
    // A downward move has a negative delta. The travel is 100 - 50 = 50 points for 1000 states, so
    // 5 points are worth 100 and 500 becomes 400.
    bar.MouseDrag(event, 0, -5, range);
    EXPECT_NEAR(state(kScroll), 400, 1e-9) << "five points down of fifty of travel";
    // At zoom 1 the thumb is as long as the track and the travel is zero, so there is no distance
    // to convert a drag into states.
    setRealWorld(kZoom, 1);
    bar.UpdatePointerSelf(0);
    at(5, 40);
    bar.MouseDrag(event, 0, -5, range);
    EXPECT_NEAR(state(kScroll), 400, 1e-9) << "a thumb filling the track leaves the state";
}

TEST_F(ScrollerTest, AnAltDragAcrossTheBarZooms) {
    setRealWorld(kZoom, 2);
    algorithm.UpdateParamRequestState(kScroll, 500);
    CScroller& bar = make<CScroller>({registration(kScroll, {T::ScrollY}), registration(kZoom, {T::ZoomY})}, {0, 0, 100, 10});
    bar.UpdatePointerSelf(0);
    // The modifier must be in the event before the press, since the press is where the cursor gets
    // hidden for the zoom drag.
    event.SetKeyModifier(PluginViewManager::eAltKey, true);
    at(5, 50);
    press(bar);
    EXPECT_TRUE(track) << "Alt on the thumb hides the cursor";
    const double zoomState = state(kZoom);
    // The bar is vertical, so a horizontal delta runs across it and changes the zoom, leaving the
    // scroll state alone.
    bar.MouseDrag(event, 3, 0, range);
    EXPECT_GT(state(kZoom), zoomState);
    EXPECT_EQ(state(kScroll), 500);
    const double after = state(kZoom);
    bar.MouseDrag(event, 0, 3, range);
    EXPECT_EQ(state(kZoom), after) << "along the bar nothing";
}

TEST_F(ScrollerTest, TheBarDrawsTrackAndThumbAndWritesItsColour) {
    CScroller& bar = make<CScroller>({registration(kScroll, {T::ScrollY})}, {10, 10, 110, 20});
    const std::string yaml = widgettest::DrawnYAML(bar);
    EXPECT_EQ(widgettest::Count(yaml, "method: Polygon"), 2) << yaml;
    // Positions in the YAML follow the order of drawing. The black track has to come first or it
    // would cover the thumb.
    EXPECT_LT(yaml.find("red: 0, green: 0, blue: 0, alpha: 255"), yaml.find("red: 118")) << "track, then thumb";
    XML::CXMLElement written("Class", "");
    bar.WriteToXMLWithAlgSelf(&written, &algorithm);
    EXPECT_EQ(guitest::ChildNames(written), "ScrollColor");
    EXPECT_EQ(written.SubElement("ScrollColor")->GetAttribInt("red"), 118);
    std::unique_ptr<ZCGUIControl> made = CreateDefaultControls(ZCFixedString<63>("Scrollbar"), &gui);
    EXPECT_NE(dynamic_cast<CScroller*>(made.get()), nullptr);
    EXPECT_FALSE(made->GetControlFlag(ZCBaseControl::DisplayCursor));
    // A scroller button passes the cast as well, since it is a kind of CIncDec. The made control
    // lives until the end of the comparison, which is as long as the pointer is needed.
    for (const char* name : {"IncDec", "ScrollerButton"})
        EXPECT_NE(dynamic_cast<CIncDec*>(CreateDefaultControls(ZCFixedString<63>(name), &gui).get()), nullptr) << name;
}

} // namespace
