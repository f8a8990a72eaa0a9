// Arcs, arc markers, bars and bar markers: spans, swapped ends, the markers' half gaps,
// colours, hits and where the cursor goes on release.
#include "quarvilib/gui/widgets/ArcsAndBars.h"

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/standard/ControlFactory.h"
#include "tests/quarvilib/gui/widgets/WidgetTestSupport.h"

using namespace qrQuarviV12_6_0_140;

namespace {

// Checks the geometry, colours, hit areas and mouse handling of arcs, bars and their markers
// against numbers worked out by hand. The constructor adds the params that the controls are
// registered for. A test sets param states, makes a control with registrations for them, and has
// it take the states over through UpdatePointerSelf before asking for spans, directions or hits.
// The value helper does these steps in one call; tests that need a direction or different types
// per registration call make themselves. Rectangles are written top, left, bottom, right, and
// points horizontal first.
class ArcsAndBarsTest : public widgettest::WidgetTest {
protected:
    // These numbers have to match the order in which the constructor appends Low, High and Colour;
    // a param inserted before or between them would shift the later ones.
    static constexpr unsigned long kLow = 3, kHigh = 4, kColour = 5;

    ArcsAndBarsTest() {
        for (const char* name : {"Low", "High"}) {
            sCONTROL_PARAM& param = algorithm.Params().emplace_back();
            param.m_sName = name;
            // The tests give states from 0 to 1000 for this range, so 250 stands for a quarter of
            // it and 500 for the middle.
            param.SetScaleLin(0, 1, 0.0001);
        }
        sCONTROL_PARAM& colour = algorithm.Params().emplace_back();
        colour.m_sName = "Colour";
        colour.SetScaleToggle(4);
    }
    // Makes a control with one registration per value, in the order given, and each registration
    // gets the whole list of types. The order matters: the first value is the control's own end
    // and the second its partner, which is how the swapped cases are built.
    template <typename Control>
    Control& value(std::vector<std::pair<unsigned long, double>> values, std::vector<T> types, ZURect<short> rect,
                   const std::string& xml = "") {
        std::vector<ZCParamRegistrationData> registrations;
        for (const auto& [param, state] : values) {
            setState(param, state);
            registrations.push_back(registration(param, types));
        }
        Control& control = make<Control>(registrations, rect, [&](Control& c) {
            XML::CXMLElement element = guitest::ParseXML("<Class>" + xml + "</Class>");
            c.ReadFromXMLWithAlgSelf(&element, &algorithm);
        });
        // The index counts registrations, not params. The states were set before the control was
        // made, and this pass makes it work out its geometry from them.
        for (std::size_t i = 0; i < registrations.size(); ++i) control.UpdatePointerSelf(int64_t(i));
        return control;
    }
};

TEST_F(ArcsAndBarsTest, AnArcSpansItsValuesAndSwapsReversedEnds) {
    struct Case {
        const char* what;
        std::vector<std::pair<unsigned long, double>> values;
        int start, length;
        bool swapped;
    };
    // A state maps to 5 + state * 0.35 degrees, so the scale runs from 5 to 355. For 200 and 800
    // the ends are 75 and 285, a length of 210; a single value spans from 5 to its own degree, so
    // 500 gives 180 - 5 = 175. Only a first value below the second counts as not swapped.
    const Case cases[] = {
        {"one value of 500", {{kLow, 500}}, 5, 175, false},
        {"two values 200 and 800", {{kLow, 200}, {kHigh, 800}}, 75, 210, false},
        {"two values 800 and 200", {{kLow, 800}, {kHigh, 200}}, 75, 210, true},
        {"equal values count as swapped", {{kLow, 400}, {kHigh, 400}}, 145, 0, true},
        {"the whole range", {{kLow, 0}, {kHigh, 1000}}, 5, 350, false},
    };
    for (const Case& c : cases) {
        CArc_X& arc = value<CArc_X>(c.values, {T::Graph}, {0, 0, 100, 100});
        EXPECT_EQ(arc.GetArcStart(), c.start) << c.what;
        EXPECT_EQ(arc.GetArcLength(), c.length) << c.what;
        EXPECT_EQ(arc.IsSwapped(), c.swapped) << c.what;
    }
}

TEST_F(ArcsAndBarsTest, ColoursFollowHoverSwapAndAnIndexLimitedToTheList) {
    const std::string colours = "<ArcColor red=\"1\"/><ArcColor red=\"2\"/><ArcHighlightColor red=\"11\"/>"
                                "<ArcSwappedColor red=\"21\"/>";
    CArc_X& arc = value<CArc_X>({{kLow, 500}}, {T::Graph}, {0, 0, 100, 100}, colours);
    const ZSValueColors& list = arc.GetColors();
    ASSERT_EQ(list.highlight.size(), 2u) << "completed from the base list";
    struct Case {
        bool hover, swapped;
        uint16_t index;
        int red;
    };
    // An index past the end takes the last entry, so 9 gives red 2. The one highlight colour was
    // filled up from the base list, hence 2 at hover index 1. The swapped list is not filled up
    // that way: index 3 still gives 21, and swapped wins over hover.
    for (const Case& c : {Case{false, false, 0, 1}, Case{false, false, 1, 2}, Case{false, false, 9, 2},
                          Case{true, false, 0, 11}, Case{true, false, 1, 2}, Case{false, true, 3, 21},
                          Case{true, true, 0, 21}})
        EXPECT_EQ(list.Band(c.hover, c.swapped, c.index).red, c.red) << c.hover << c.swapped << c.index;
    EXPECT_EQ(list.Mark(false, 0), (ZCRGBAColor{255, 255, 255, 255})) << "the default";
    EXPECT_EQ(list.band[0].alpha, 255) << "read over opaque black";

    ZCParamRegistrationData user2 = registration(kColour, {T::User2});
    setState(kColour, 3);
    CArc_X& indexed = make<CArc_X>({registration(kLow, {T::Graph}), user2}, {0, 0, 100, 100});
    // Registration 1 is the User2 one. Its param toggles between four states, 0 to 3, and the
    // state is taken as the colour index.
    indexed.UpdatePointerSelf(1);
    EXPECT_EQ(indexed.GetColorIndex(), 3);
}

TEST_F(ArcsAndBarsTest, AnArcIsHitInsideItsSpanWidenedByTheMarkAngle) {
    CArc_X& arc = value<CArc_X>({{kLow, 500}}, {T::Graph}, {0, 0, 100, 100}, "<MarkThickness>4</MarkThickness>");
    ASSERT_GE(arc.GetMarkAngle(), 2.0f);
    // Degrees start at the bottom of the circle and run clockwise on screen, where v grows
    // downwards: 90 is left of the centre and 180 above it. The radius of 40 keeps the points
    // within the 100 by 100 control.
    const auto pointAt = [&](double degrees) {
        const double radians = degrees * 3.14159265358979 / 180;
        return ZCPoint2D<short>{short(arc.GetCenter().h - 40 * std::sin(radians)), short(arc.GetCenter().v + 40 * std::cos(radians))};
    };
    // The state of 500 makes the arc span degrees 5 to 180. The points at 200 and 0 lie 20 beyond
    // its end and 5 before its start, outside even the widened span.
    EXPECT_TRUE(arc.IsPointInside(pointAt(90), nullptr));
    EXPECT_TRUE(arc.IsPointInside(pointAt(182), nullptr)) << "two degrees beyond the end";
    EXPECT_FALSE(arc.IsPointInside(pointAt(200), nullptr));
    EXPECT_FALSE(arc.IsPointInside(pointAt(0), nullptr));
}

TEST_F(ArcsAndBarsTest, AnArcMarkerSplitsTheScaleWithItsPartner) {
    CArcMarker_X& single = value<CArcMarker_X>({{kLow, 300}}, {T::Graph}, {0, 0, 100, 100});
    EXPECT_EQ(single.GetHalfGap(), 0);
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const double radians = degrees * 3.14159265358979 / 180;
        const ZCPoint2D<short> p{short(50 - 40 * std::sin(radians)), short(50 + 40 * std::cos(radians))};
        EXPECT_FALSE(single.IsPointInside(p, nullptr)) << degrees << ": a single marker takes no clicks";
    }
    CArcMarker_X& pair = value<CArcMarker_X>({{kLow, 300}, {kHigh, 700}}, {T::Graph}, {0, 0, 100, 100});
    // The markers stand at 110 and 250 degrees, 140 apart, which leaves 220 of the circle, and
    // half of that is 110.
    EXPECT_DOUBLE_EQ(pair.GetHalfGap(), 110);
    EXPECT_EQ(pair.GetMarkerDirection(), 1);
    EXPECT_DOUBLE_EQ(pair.GetMarkerAngle(), 300 * 0.001 * 350 + 5);
    CArcMarker_X& reversed = value<CArcMarker_X>({{kLow, 700}, {kHigh, 300}}, {T::Graph}, {0, 0, 100, 100});
    EXPECT_EQ(reversed.GetMarkerDirection(), -1);
    // Both registrations get both types here. With equal values there is no lower one to set the
    // direction, so User1 has to decide it.
    CArcMarker_X& equal = value<CArcMarker_X>({{kLow, 500}, {kHigh, 500}}, {T::Graph, T::User1}, {0, 0, 100, 100});
    EXPECT_EQ(equal.GetMarkerDirection(), 1) << "equal values: User1 gives +1";
}

TEST_F(ArcsAndBarsTest, BarsSpanFromTheirEdgeAndSwapReversedEnds) {
    struct Case {
        const char* what;
        int32_t direction;
        std::vector<std::pair<unsigned long, double>> values;
        ZURect<short> bar;
        bool swapped;
    };
    // Over a length of 100, a state of 250 lies 25 from the low end, which is the bottom for a
    // vertical bar: its top is 100 - 25 = 75. Two vertical values of 600 and 200 give 40 and 80.
    // The first value belongs at the top there, so vertical bars count as swapped when it is the
    // lower one, the reverse of horizontal bars.
    const Case cases[] = {
        {"vertical 250: bottom up to a quarter", ZCGUIControl::eVertical, {{kLow, 250}}, {75, 0, 100, 20}, false},
        {"horizontal 250: a quarter to the right end", ZCGUIControl::eHorizontal, {{kLow, 250}}, {0, 25, 20, 100}, false},
        {"horizontal 200..600", ZCGUIControl::eHorizontal, {{kLow, 200}, {kHigh, 600}}, {0, 20, 20, 60}, false},
        {"horizontal 600..200 is swapped", ZCGUIControl::eHorizontal, {{kLow, 600}, {kHigh, 200}}, {0, 20, 20, 60}, true},
        {"vertical 600..200 runs top down", ZCGUIControl::eVertical, {{kLow, 600}, {kHigh, 200}}, {40, 0, 80, 20}, false},
        {"vertical 200..600 is swapped", ZCGUIControl::eVertical, {{kLow, 200}, {kHigh, 600}}, {40, 0, 80, 20}, true},
    };
    for (const Case& c : cases) {
        const ZURect<short> rect = c.direction == ZCGUIControl::eVertical ? ZURect<short>{0, 0, 100, 20} : ZURect<short>{0, 0, 20, 100};
        std::vector<ZCParamRegistrationData> registrations;
        for (const auto& [param, state] : c.values) {
            setState(param, state);
            registrations.push_back(registration(param, {T::Graph}));
        }
        CBar_X& bar = make<CBar_X>(registrations, rect, [&](CBar_X& b) {
            // The direction is set before the XML is read, and value has no place for it, so the
            // bar is made here directly.
            b.SetDirection(c.direction);
            XML::CXMLElement element = guitest::ParseXML("<Class><BarMargin>0</BarMargin></Class>");
            b.ReadFromXMLWithAlgSelf(&element, &algorithm);
        });
        // Updating registration 0 alone has to be enough, even where the expected bar depends on
        // both values.
        bar.UpdatePointerSelf(0);
        EXPECT_EQ(bar.GetBar(), c.bar) << c.what;
        EXPECT_EQ(bar.IsSwapped(), c.swapped) << c.what;
    }
}

TEST_F(ArcsAndBarsTest, BarsShrinkTheirRectangleByTheMarginAcrossTheirDirection) {
    CBar_X& horizontal = value<CBar_X>({{kLow, 0}}, {T::Graph}, {0, 0, 20, 100});
    // With no BarMargin given, 5 comes off each end of the length, so 0 to 100 becomes 5 to 95,
    // while the thickness of 20 stays whole. The vertical bar reads no XML at all and gets the
    // same margin.
    EXPECT_EQ(horizontal.GetBarRect(), (ZURect<short>{0, 5, 20, 95}));
    CBar_X& vertical = make<CBar_X>({}, {0, 0, 100, 20}, [](CBar_X& b) { b.SetDirection(ZCGUIControl::eVertical); });
    EXPECT_EQ(vertical.GetBarRect(), (ZURect<short>{5, 0, 95, 20}));
}

TEST_F(ArcsAndBarsTest, TheCursorGoesToTheValueOnReleaseUnlessAltIsHeldOverTheValue) {
    CBar_X& bar = value<CBar_X>({{kLow, 200}, {kHigh, 600}}, {T::Graph}, {0, 0, 20, 100}, "<BarMargin>0</BarMargin>");
    at(90, 10);
    release(bar);
    // The bar runs from 20 to 60 and is 20 high, so its middle is (40, 10), wherever the button
    // was released.
    EXPECT_EQ(bar.GetCursorPosOnRelease(), (ZCPoint2D<short>{40, 10}));
    // The event is shared by the whole test, so Alt stays held until it is cleared below.
    event.SetKeyModifier(PluginViewManager::eAltKey, true);
    CArc_X& arc = value<CArc_X>({{kLow, 500}}, {T::Graph}, {0, 0, 100, 100});
    const ZCPoint2D<short> before = arc.GetCursorPosOnRelease();
    at(50, 50);
    release(arc);
    EXPECT_EQ(arc.GetCursorPosOnRelease(), before) << "Alt over the value window";
    event.SetKeyModifier(PluginViewManager::eAltKey, false);
    release(arc);
    // The integer division makes 175 / 2 into 87, so the middle of the arc is taken at degree 92.
    const ZCPoint2D<short> middle = arc.ViewPoint(5 + 175 / 2, false);
    EXPECT_EQ(arc.GetCursorPosOnRelease(), middle);
    EXPECT_LT(middle.h, 50) << "degree 92 lies left of the centre";
}

TEST_F(ArcsAndBarsTest, ABarMarkerTakesTheClicksOnItsOwnSide) {
    CBarMarker_X& marker = value<CBarMarker_X>({{kLow, 300}, {kHigh, 700}}, {T::Graph}, {0, 0, 20, 100}, "<BarMargin>0</BarMargin>");
    // A state of 300 on a width of 100 puts the line at 30. The clicks taken lie strictly to the
    // left of it, since the partner at 70 is on the other side.
    EXPECT_EQ(marker.GetLineStart(), (ZCPoint2D<short>{30, 20}));
    EXPECT_EQ(marker.GetMarkerDirection(), 1);
    EXPECT_TRUE(marker.IsPointInside({10, 10}, nullptr)) << "below the partner: the left side";
    EXPECT_FALSE(marker.IsPointInside({50, 10}, nullptr));
    EXPECT_FALSE(marker.IsPointInside({30, 10}, nullptr)) << "on the line itself";
}

TEST_F(ArcsAndBarsTest, DraggingOffsetsEveryRegistrationOnBothAxes) {
    // Both start in the middle of the range, so either can move up or down. The opposite results
    // show that each registration follows its own axis.
    setState(kLow, 500);
    setState(kHigh, 500);
    CArc_X& arc = make<CArc_X>({registration(kLow, {T::MouseVertical}), registration(kHigh, {T::MouseHorizontal})}, {0, 0, 100, 100});
    arc.MouseDrag(event, -20, 30, range);
    EXPECT_GT(state(kLow), 500);
    EXPECT_LT(state(kHigh), 500);
}

TEST_F(ArcsAndBarsTest, AnArcDrawsItsBandOnlyWhenEnabled) {
    CArc_X& arc = value<CArc_X>({{kLow, 500}}, {T::Graph}, {0, 0, 100, 100});
    const std::string enabled = widgettest::DrawnYAML(arc);
    arc.SetDisabled();
    const std::string disabled = widgettest::DrawnYAML(arc);
    // Only the lengths of the two drawings are compared, so this shows that something is left out
    // when disabled, not what it is.
    EXPECT_GT(enabled.size(), disabled.size()) << enabled;
    for (const char* name : {"Arc", "ArcMarker", "Bar", "BarMarker"})
        EXPECT_NE(CreateDefaultControls(ZCFixedString<63>(name), &gui), nullptr) << name;
}

} // namespace
