// The overlays of the edit modes: the mouse-position box kept inside the GUI, and the text box
// drawn as a black box with a white frame and white text.
#include <string>

#include <gtest/gtest.h>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/params/ZCGUIEditorPageTableMaker.h"
#include "tests/quarvilib/gui/editmodes/EditModesTestSupport.h"

namespace {

using namespace editmodestest;
using Modes = qr::CQuarviEditModes_X;

// Takes the view and the enabled switch from the shared fixture, so overlays can be drawn without
// further setup.
class EditModesOverlayTest : public EditModesFixture {
protected:
    /** A frame of the GUI; its controls draw no rectangles, so every one is the overlay's. */
    std::string overlay() { return frame(); }
};

TEST_F(EditModesOverlayTest, TheMousePositionBoxFollowsTheMouseInsideTheGUI) {
    struct Case {
        const char* what;
        qr::ZCPoint2D<short> point;
        qr::ZURect<short> box; // top, left, bottom, right
        const char* text;
    };
    // The box is 60 wide and 15 high and sits 10 right of and below the point: (100, 50) gives
    // left 110 and top 60. At (595, 299) it would reach 665 and 324, so it is pushed back to end
    // at 600 and 300. Negative coordinates place it as (0, 0) would, while the text keeps the real
    // numbers.
    const Case cases[] = {
        {"inside", {100, 50}, {60, 110, 75, 170}, "X:100 Y:50"},
        {"near the right and bottom edges", {595, 299}, {285, 540, 300, 600}, "X:595 Y:299"},
        {"at negative coordinates", {-5, -7}, {10, 10, 25, 70}, "X:-5 Y:-7"},
    };
    modes().MouseInfo_ToggleOnOff();
    for (const Case& c : cases) {
        modes().MouseInfo_UpdatePosition(c.point);
        EXPECT_EQ(modes().GetMouseInfoBox()->GetDrawableRect(), c.box) << c.what;
        // LabelText() wants a shared pointer, but the box belongs to the edit modes; the empty
        // deleter keeps this temporary from destroying it.
        EXPECT_EQ(editortest::LabelText(std::shared_ptr<qr::ZCStaticText>(modes().GetMouseInfoBox(), [](auto*) {})), c.text)
            << c.what;
    }
    modes().MouseInfo_ToggleOnOff();
    // The second toggle removes the box, so a pointer fetched earlier must not be used after it.
    EXPECT_EQ(modes().GetMouseInfoBox(), nullptr);
}

TEST_F(EditModesOverlayTest, TheBoxMovesOnlyWithAMouseMoveToANewPoint) {
    modes().MouseInfo_ToggleOnOff();
    // The starting place is remembered rather than assumed, because no position has been given to
    // the box yet.
    const qr::ZURect<short> fresh = modes().GetMouseInfoBox()->GetDrawableRect();
    gui->DoMouseMoveBase(at(0, 0));
    EXPECT_EQ(modes().GetMouseInfoBox()->GetDrawableRect(), fresh) << "the last point was already (0, 0)";
    gui->DoMouseMoveBase(at(40, 30));
    // Top is 30 + 10 = 40 and left is 40 + 10 = 50; the size of 60 by 15 gives the rest.
    EXPECT_EQ(modes().GetMouseInfoBox()->GetDrawableRect(), (qr::ZURect<short>{40, 50, 55, 110}));
}

TEST_F(EditModesOverlayTest, ATextBoxIsABlackBoxWithAWhiteFrameAndWhiteText) {
    modes().MouseInfo_ToggleOnOff();
    modes().MouseInfo_UpdatePosition({100, 50});
    const std::string drawn = overlay();
    const std::string black = "draw_color: {red: 0, green: 0, blue: 0, alpha: 255}";
    const std::string white = "draw_color: {red: 255, green: 255, blue: 255, alpha: 255}";
    const auto solid = drawn.find("method: Polygon");
    const auto wire = drawn.find("method: LineStrip");
    const auto text = drawn.find("X:100 Y:50");
    // Both searches start at the shape's method, so they agree only if the first colour after it
    // is the expected one. They would also agree if nothing was found, which the assertions on the
    // positions below rule out.
    EXPECT_EQ(drawn.find(black, solid), drawn.find("draw_color", solid)) << "the box is black";
    EXPECT_EQ(drawn.find(white, wire), drawn.find("draw_color", wire)) << "its frame white";
    // The frame's draw_color entry contains this same text, so the search begins further on by the
    // length of that entry.
    EXPECT_NE(drawn.find("color: {red: 255, green: 255, blue: 255, alpha: 255}", wire + white.size()), std::string::npos)
        << "and its text white";
    ASSERT_NE(solid, std::string::npos) << drawn;
    ASSERT_NE(wire, std::string::npos) << drawn;
    ASSERT_NE(text, std::string::npos) << drawn;
    // Fill, frame, text is the needed order, since a fill drawn later would cover the other two.
    EXPECT_LT(solid, wire);
    EXPECT_LT(wire, text);
    EXPECT_TRUE(gui->NeedToRedrawGUI()) << "the overlay keeps the GUI redrawing";
}

// Each label draws one solid polygon, so the count of polygons is the count of visible labels.
TEST_F(EditModesOverlayTest, TheEditorsLabelsAreDrawnOnlyWhileTheirViewIsOn) {
    EXPECT_EQ(guitest::Count(overlay(), "method: Polygon"), 0) << "idle: nothing";
    run(Modes::kPageTableMaker);
    EXPECT_EQ(guitest::Count(overlay(), "method: Polygon"), 0) << "no control picked yet";
    gui->DoMouseDownBase(at(25, 45));
    EXPECT_EQ(guitest::Count(overlay(), "method: Polygon"), 1) << "the picked control's label";
    auto& secondary = at(300, 200);
    secondary.SetMouseButtonPressed(pvm::eSecondaryButton, true);
    gui->DoMouseDownBase(secondary);
    EXPECT_EQ(guitest::Count(overlay(), "method: Polygon"), 0) << "button 2 hides the label";

    // Starts the tab maker while the page table maker is still active; a count of 1 after the
    // press means that no label of the former editor is left.
    run(Modes::kTabMaker);
    gui->DoMouseDownBase(at(45, 45));
    EXPECT_EQ(guitest::Count(overlay(), "method: Polygon"), 1);
}

} // namespace
