// Markers and their home: placement from parameters, clicks, drags and the master marker.
#include "quarvilib/gui/widgets/CMarker_X.h"
#include "quarvilib/gui/widgets/ZCMarkerHome.h"

#include <gtest/gtest.h>

#include "quarvilib/controls/graph/ZCGraphData.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using PluginViewManager::ZCEventData;
using tonaro::testing::ControlFixture;
using T = ERegisterType;

namespace {

/** Records what its markers report. */
class RecordingHome : public ZCMarkerHome {
public:
    // Records the call and then passes it on, so the base class still does its work.
    void UpdateMarkersPosition(CMarker_X* marker, ZCPoint2D<short> point) override {
        calls.push_back("point " + std::to_string(point.h) + "," + std::to_string(point.v));
        ZCMarkerHome::UpdateMarkersPosition(marker, point);
    }
    // Recorded but not passed on, so a drag reported as a delta changes nothing through this home.
    void UpdateMarkersPosition(CMarker_X*, double, double) override { calls.emplace_back("delta"); }
    // Passed on because the base class decides here whether the master marker is cleared.
    void UpdateMarkersRelease(CMarker_X* marker, bool moved) override {
        calls.push_back(moved ? "release moved" : "release");
        ZCMarkerHome::UpdateMarkersRelease(marker, moved);
    }
    void SetParamToUpdateFlag() override { calls.emplace_back("update"); }
    // Leaves the handled flag as the caller set it.
    void UpdateMarkersKey(CMarker_X*, PluginViewManager::ZEKeyCode key, bool&) override {
        calls.push_back("key " + std::to_string(key));
    }
    // One list for all kinds of report, so a test can compare their order as well as their
    // content.
    std::vector<std::string> calls;
};

class MarkersTest : public ::testing::Test, protected ControlFixture {
protected:
    // The index of the parameter appended in the constructor. It holds as long as the base fixture
    // starts with exactly three parameters; adding one there means changing this number.
    static constexpr unsigned long kSwitch = 3;

    MarkersTest() {
        sCONTROL_PARAM& onOff = algorithm.Params().emplace_back();
        onOff.m_sName = "Switch";
        onOff.SetScaleToggle(2);
    }

    /** A marker on the field (top 100, left 200, bottom 300, right 400). */
    CMarker_X& make(std::vector<ZCParamRegistrationData> registrations, ZURect<short> rect = {100, 200, 300, 400}) {
        // The rectangle and the registrations are in place before FinishCreate, so the marker can
        // take its first position and on/off state from them.
        auto marker = std::make_unique<CMarker_X>(&gui);
        marker->SetDrawableRect(rect);
        for (const auto& registration : registrations) marker->Register(registration);
        marker->FinishCreate();
        CMarker_X& made = *marker;
        // Moving the unique_ptr does not move the marker itself, so the reference taken before
        // stays valid. The fixture keeps the markers alive until after a home declared inside a
        // test is gone.
        owned.push_back(std::move(marker));
        return made;
    }
    // Prepares the event without sending it. The same event then serves the press, the drag and
    // the release, so the button flag is still set when MouseUp is called.
    void at(short x, short y, PluginViewManager::ZEClickCount clicks = PluginViewManager::eSingleClick) {
        event.SetMouseLocation({x, y});
        event.SetMouseClickCount(clicks);
        event.SetMouseButtonPressed(PluginViewManager::ePrimaryButton, true);
    }

    ZCEventData event;
    ZURect<double> range{1000, 1000, 0, 0};
    bool track = false;
    std::vector<std::unique_ptr<CMarker_X>> owned;
};

} // namespace

TEST_F(MarkersTest, RegistrationsPlaceTheMarkerOnItsField) {
    struct Case {
        std::vector<T> types;
        double state;
        // Horizontal first, then vertical, while rectangles start with the top. A coordinate
        // without a registration stays at the field's centre, 300 or 200.
        ZCPoint2D<short> position;
    };
    // Vertical values grow upwards: state 1000 is the top at 100 and state 0 the bottom at 300.
    // With both axes registered, 500 of 1000 lands in the centre.
    const Case cases[] = {
        {{T::MouseVertical}, 1000, {300, 100}},
        {{T::MouseVertical}, 0, {300, 300}},
        {{T::MouseHorizontal}, 0, {200, 200}},
        {{T::MouseHorizontal}, 1000, {400, 200}},
        {{T::MouseHorizontal, T::MouseVertical}, 500, {300, 200}},
    };
    for (const Case& c : cases) {
        algorithm.Params()[kGain].dState[0] = c.state;
        CMarker_X& marker = make({registration(kGain, c.types)});
        marker.UpdatePointer(0);
        EXPECT_EQ(marker.GetPosition(), c.position) << c.state;
        EXPECT_EQ(marker.GetDirection(), ZCGUIControl::eOmni);
    }
    ZTResContainerType* none = nullptr;
    ZCGraphData<ZCPoint2D<short>> current(none);
    // The point maps like the states above: 500 gives h = 300 and 1000 gives v = 100. The vertical
    // value applies although the registration names just the horizontal mouse direction.
    current.GetElements() = {{500, 1000}};
    algorithm.Params()[kMode].SetGraphDataObject(&current);
    CMarker_X& fromGraph = make({registration(kMode, {T::Graph, T::MouseHorizontal})});
    fromGraph.UpdatePointer(0);
    EXPECT_EQ(fromGraph.GetPosition(), (ZCPoint2D<short>{300, 100})) << "the graph data's point, not the state";

    algorithm.Params()[kSwitch].dState[0] = 1;
    CMarker_X& onOff = make({registration(kSwitch, {T::OnOff})});
    // The marker is on without an UpdatePointer call, so it took the state while it was being
    // made. The later change is passed on with UpdatePointer.
    EXPECT_TRUE(onOff.IsOn());
    algorithm.Params()[kSwitch].dState[0] = 0;
    onOff.UpdatePointer(0);
    EXPECT_FALSE(onOff.IsOn());
}

TEST_F(MarkersTest, TheHomeNumbersItsMarkersAndTracksTheMaster) {
    RecordingHome home;
    home.SetDefaultMarkerRect({10, 20, 30, 40});
    CMarker_X& a = make({}, {});
    CMarker_X& b = make({});
    CMarker_X& c = make({});
    // Indices follow the order of adding: a is 0, b is 1 and c is 2.
    for (CMarker_X* marker : {&a, &b, &c}) home.AddMarker(marker);
    EXPECT_EQ(a.GetDrawableRect(), (ZURect<short>{10, 20, 30, 40})) << "an empty rectangle takes the default";
    EXPECT_EQ(b.GetIndex(), 1);
    EXPECT_EQ(a.GetHome(), &home);

    home.UpdateMarkersFocus(&a, true);
    EXPECT_EQ(home.GetMasterMarker(), 0);
    // Focusing exchanges the marker with the last one, so [a, b, c] becomes [c, b, a]. The z order
    // further down keeps b and c in their old order instead. The two lists differ, so a position
    // in one must not be used in the other.
    EXPECT_EQ(home.GetMarkers(), (ZCMarkerHome::MarkerList{&c, &b, &a})) << "the focused marker ends last";
    EXPECT_EQ(a.GetIndex(), 0) << "indices are not renumbered";

    a.SetIndex(0);
    home.UpdateMarkersRelease(&a, false);
    EXPECT_EQ(home.GetMasterMarker(), 0) << "released, the master stays";
    // Clearing is an option that is off by default. With it on, the release sets the master to -1,
    // which means no master.
    home.SetClearMasterOnRelease(true);
    home.UpdateMarkersRelease(&a, true);
    EXPECT_EQ(home.GetMasterMarker(), -1);

    home.SetHighestInZOrder(0);
    EXPECT_EQ(home.GetZOrder(), (ZCMarkerHome::MarkerList{&b, &c, &a}));
    EXPECT_EQ(home.GetPosInZOrderVec(&a), 2);
    // No marker has index 7, so the order stays as it is.
    home.SetHighestInZOrder(7);
    EXPECT_EQ(home.GetZOrder(), (ZCMarkerHome::MarkerList{&b, &c, &a}));
    home.ClearMarkers();
    EXPECT_EQ(home.GetPosInZOrderVec(&a), -1);

    // A home without a default rectangle leaves an empty marker empty, and its position is the
    // origin.
    ZCMarkerHome zero;
    CMarker_X& empty = make({}, {});
    zero.AddMarker(&empty);
    EXPECT_EQ(empty.GetPosition(), (ZCPoint2D<short>{0, 0}));
}

TEST_F(MarkersTest, AClickFocusesTheMarkerAndAReleaseReportsTheMove) {
    RecordingHome home;
    CMarker_X& marker = make({registration(kGain, {T::MouseHorizontal, T::MouseVertical})});
    marker.SetMarkerSize(20, 10);
    // The size is width, then height, laid around the position (300, 200): half of 20 to each side
    // gives 290 to 310, and half of 10 gives 195 to 205.
    EXPECT_EQ(marker.GetMarkerRect(), (ZURect<short>{195, 290, 205, 310}));
    home.AddMarker(&marker);
    at(300, 200);
    marker.MouseDown(event, range, track);
    // MouseDown asks for the mouse-up event, so that the release can reach the marker even when
    // the mouse has left it.
    EXPECT_TRUE(gui.GetCaptureMouseUpEvent());
    EXPECT_EQ(home.GetMasterMarker(), 0);
    // No MouseDrag is sent between press and release, so the report of a move has to come from
    // comparing the two locations. The update flag is set after the release is reported, and the
    // recorded order checks that.
    at(310, 190);
    marker.MouseUp(event);
    EXPECT_EQ(home.calls, (std::vector<std::string>{"release moved", "update"}));
    EXPECT_EQ(marker.GetCursorPosOnRelease(), marker.GetPosition()) << "grabbed at the centre";
}

// A normal drag reports relative movement. With NoHideMouse the marker reports the absolute mouse
// point instead, here 300 + 5 and 200 - 5.
TEST_F(MarkersTest, DragsReportThroughTheHomeExceptDoubleClicksAndAlt) {
    struct Case {
        PluginViewManager::ZEClickCount clicks;
        bool alt;
        bool noHideMouse;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {PluginViewManager::eSingleClick, false, false, {"delta"}},
        {PluginViewManager::eSingleClick, false, true, {"point 305,195"}},
        {PluginViewManager::eSingleClick, true, false, {}},
        {PluginViewManager::eDoubleClick, false, false, {}},
    };
    for (const Case& c : cases) {
        RecordingHome home;
        CMarker_X& marker = make({});
        if (c.noHideMouse) {
            const XML::CXMLElement type = guitest::ParseXML("<Class Type=\"Marker\"><NoHideMouse/></Class>");
            marker.ReadFromXMLWithAlgSelf(&type, &algorithm);
        }
        home.AddMarker(&marker);
        at(300, 200, c.clicks);
        marker.MouseDown(event, range, track);
        // Alt is set after the press, so what is tested is that the drag itself looks at the key.
        event.SetKeyModifier(PluginViewManager::eAltKey, c.alt);
        at(305, 195, c.clicks);
        marker.MouseDrag(event, 5, -5, range);
        marker.MouseUp(event);
        // The event is shared by all cases, so the key has to be released for the next one.
        event.SetKeyModifier(PluginViewManager::eAltKey, false);
        std::vector<std::string> drags;
        // Keeps the drag reports and drops the release and update entries, which also occur in the
        // single-click cases that do not drag.
        for (const std::string& call : home.calls)
            if (call == "delta" || call.rfind("point", 0) == 0) drags.push_back(call);
        EXPECT_EQ(drags, c.calls) << c.clicks << " alt " << c.alt;
        if (c.clicks == PluginViewManager::eDoubleClick)
            EXPECT_TRUE(home.calls.empty()) << "a double click neither drags nor releases";
    }
}

// Each case runs the same press, small drag and release, and the flag picks the moment of
// switching. The parameter must flip once in the whole gesture: a second flip would bring it back
// to its old value and fail the check.
TEST_F(MarkersTest, SwitchFlagsSetTheOnOffParameter) {
    struct Case {
        int flag;
        PluginViewManager::ZEClickCount clicks;
        double before, after;
    };
    const Case cases[] = {
        {ZCBaseControl::MarkerSwitchOnDoubleClick, PluginViewManager::eDoubleClick, 0, 1},
        {ZCBaseControl::MarkerSwitchOnDoubleClick, PluginViewManager::eDoubleClick, 1, 0},
        {ZCBaseControl::MarkerSwitchOnMouseUp, PluginViewManager::eSingleClick, 0, 1},
        {ZCBaseControl::MarkerSwitchOnClick, PluginViewManager::eSingleClick, 0, 1},
    };
    for (const Case& c : cases) {
        // The state is written before the marker is made, so the marker starts from it and knows
        // which way to switch.
        algorithm.Params()[kSwitch].dState[0] = c.before;
        CMarker_X& marker = make({registration(kSwitch, {T::OnOff})});
        marker.ControlFlags().set(std::size_t(c.flag));
        at(300, 200, c.clicks);
        marker.MouseDown(event, range, track);
        at(302, 200, c.clicks);
        marker.MouseDrag(event, 2, 0, range);
        marker.MouseUp(event);
        EXPECT_EQ(state(kSwitch), c.after) << c.flag << " from " << c.before;
    }
}

TEST_F(MarkersTest, HitTestsNeedTheMarkerAndTheClippingRectangle) {
    CMarker_X& marker = make({});
    marker.SetPosition({300, 200}); // no image: a rectangle of size 0
    EXPECT_FALSE(marker.IsPointInside({300, 200}, nullptr));
    marker.SetMarkerSize(10, 10);
    // The size of 10 reaches 5 to each side of 300, so 306 is just outside.
    EXPECT_TRUE(marker.IsPointInside({300, 200}, nullptr));
    EXPECT_FALSE(marker.IsPointInside({306, 200}, nullptr));
    marker.Hide();
    EXPECT_FALSE(marker.IsPointInside({300, 200}, nullptr)) << "a hidden marker takes nothing";
    const XML::CXMLElement type = guitest::ParseXML("<Class Type=\"Marker\"><ClippingRect left=\"200\" top=\"100\" width=\"50\" height=\"50\"/>"
                                                    "<MovementBorder left=\"1\" top=\"2\" width=\"3\" height=\"4\"/>"
                                                    "<TextValueOffset hOffset=\"5\"/><Image Type=\"On\" ResID=\"7\"/><Image Type=\"Odd\" ResID=\"8\"/></Class>");
    CMarker_X& clipped = make({});
    clipped.UpdateFromXMLWithAlgSelf(&type, &algorithm);
    // The XML gives left, top, width and height; the stored rectangle is top, left, bottom, right.
    // Top 100 plus height 50 makes the bottom 150, and left 200 plus width 50 makes the right 250.
    EXPECT_EQ(clipped.GetClippingRect(), (ZURect<short>{100, 200, 150, 250}));
    XML::CXMLElement written("Class", "");
    clipped.WriteToXMLWithAlgSelf(&written, &algorithm);
    // The children are written in a fixed order and not in the order they were read, and
    // TextValueOffset is not among them.
    EXPECT_EQ(guitest::ChildNames(written), "Image MovementBorder ClippingRect") << "only the known image type";
    EXPECT_EQ(written.GetSubElements()[0]->GetAttribString("Type"), "On");

    std::unique_ptr<ZCBaseControl> copy(clipped.Clone());
    EXPECT_EQ(dynamic_cast<CMarker_X&>(*copy).GetClippingRect(), clipped.GetClippingRect());

    // Move takes the new left and top. The control was at left 200 and top 100, so it shifts by 10
    // and 20, and the clipping rectangle shifts by the same amounts.
    clipped.Move(210, 120);
    EXPECT_EQ(clipped.GetClippingRect(), (ZURect<short>{120, 210, 170, 260})) << "the clip moves with the control";
    EXPECT_EQ(clipped.GetDrawableRect(), (ZURect<short>{120, 210, 320, 410}));
}

TEST_F(MarkersTest, KeysAndTouchDeltasGoThroughTheHome) {
    RecordingHome home;
    CMarker_X& marker = make({});
    home.AddMarker(&marker);
    event.SetKeyCode(8);
    bool handled = false, changed = false;
    marker.HandleKeyEvent(event, handled, changed);
    EXPECT_EQ(home.calls, (std::vector<std::string>{"key 8"}));
    const auto delta = marker.GetTouchDelta({210, 100}, {200, 110});
    // The first point less the second, as a share of the field and scaled to 1000: 10 of 200
    // pixels gives 50. The vertical difference is -10, but upwards counts as positive, so it also
    // gives 50.
    EXPECT_DOUBLE_EQ(delta.first, 50.0);
    EXPECT_DOUBLE_EQ(delta.second, 50.0);
    EXPECT_EQ(marker.GetMouseDragRect(), (ZURect<short>{100, 200, 300, 400}));
    EXPECT_EQ(marker.GetMovementRect(), marker.GetMarkerRect()) << "below selection level 3";
}
