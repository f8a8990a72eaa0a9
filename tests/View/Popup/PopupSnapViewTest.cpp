// The snap popup: the lit buttons for the project's grid, the grid and tuplet choices, the
// tuplet chosen while snapping is off, and the quick second tap of the tool bar's button.

#include "View/Popup/PopupSnapView.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "tests/View/Popup/GlobalQueuesAlone.h"
#include "tests/View/Popup/PopupRegionToolsSupport.h"
#include "tests/View/Popup/PopupTestSupport.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using test::PopupScene;
using Clock = std::chrono::steady_clock;

// Drives a real snap popup over the shared project and checks the snap ticks and tuplet it stores,
// the buttons it lights and when it closes. A choice passes through stages: the touch starts work
// on a global queue, that work stores the choice and, where due, asks for the popup to close, and
// the buttons are lit on the main thread. Tests of choices therefore wait for a result instead of
// reading it right after the touch. Time is a plain value in the rig, which the popup reads
// through a callback.
Project& project() {
    return Project::sharedInstance();
}

void setSnap(uint16_t ticks, uint8_t tuplet) {
    project().setSnapTicks(ticks);
    project().setSnapTuplet(tuplet);
}

// Sets 4/4 and a straight 1/8 grid, 24 ticks, before the popup is built. The popup's clock
// callback holds the rig's address, so the rig must stay where it was made, and the clock is
// installed before the first show so that the show is timed by it.
struct SnapRig {
    SnapRig() {
        project().song().setSignature(4);
        setSnap(24, 1);
        popup = std::make_shared<PopupSnapView>(project(), scene.root());
        popup->setClock([this] { return now; });
        popup->setVisible(true);
    }
    ~SnapRig() {
        popup->setVisible(false);
        // The shared song outlives the rig, and a test may have left it in 2/4.
        project().song().setSignature(4);
    }
    /** Lit buttons: the grid buttons' and the tuplet buttons' states. */
    std::vector<uint16_t> states() const {
        // Eight grid buttons from BARS to OFF come first, then dotted at index 8 and triplet at
        // index 9.
        std::vector<uint16_t> out;
        for (uint8_t i = 0; i < PopupSnapView::kGridButtons; ++i)
            out.push_back(popup->snapBtn(i)->state());
        out.push_back(popup->dottedBtn()->state());
        out.push_back(popup->tripletBtn()->state());
        return out;
    }
    PopupScene scene;
    Clock::time_point now = Clock::time_point(std::chrono::hours(1));
    std::shared_ptr<PopupSnapView> popup;
};

TEST(PopupSnapView, TheLitButtonsShowTheProjectsGrid) {
    SnapRig rig;
    // A quarter is 48 ticks, so 192 fills a 4/4 bar and 96 a 2/4 one; for whole bars the tuplet
    // buttons show a state of their own, 2. Ticks stay the straight length: 12 with tuplet 3
    // lights 1/16 and the triplet.
    const struct {
        uint8_t beats;
        uint16_t ticks;
        uint8_t tuplet;
        std::vector<uint16_t> states;
    } cases[] = {
        {4, 24, 1, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {4, 12, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {4, 0, 1, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {4, 192, 1, {1, 0, 0, 0, 0, 0, 0, 0, 2, 2}},
        {2, 96, 1, {1, 0, 0, 0, 0, 0, 0, 0, 2, 2}}, // a 2/4 bar is a bar, not a half
    };
    for (const auto& c : cases) {
        project().song().setSignature(c.beats);
        setSnap(c.ticks, c.tuplet);
        rig.popup->update();
        EXPECT_EQ(rig.states(), c.states) << c.ticks << " ticks in " << int(c.beats) << "/4";
    }
    project().song().setSignature(4);
    rig.popup->autoLayout();
    const char* labels[] = {"BARS", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "OFF"};
    for (uint8_t i = 0; i < PopupSnapView::kGridButtons; ++i)
        EXPECT_EQ(rig.popup->snapBtn(i)->getText(), labels[i]);
}

TEST(PopupSnapView, ATupletChosenWhileSnappingIsOffWaitsForTheNextGrid) {
    SnapRig rig;
    setSnap(0, 1);
    test::NoticeRecorder notices({"closePopupOnTop"});
    rig.popup->dottedBtnTouched();
    // Two waits, since the tuplet is kept by queue work and lit later on the main thread. The OFF
    // button goes dark while the dotted one is lit, although no grid has been chosen yet.
    ASSERT_TRUE(test::eventually([&] { return rig.popup->offTuplet() == PopupSnapView::kDotted; }));
    ASSERT_TRUE(test::waitFor([&] { return rig.states() == std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0}; }));
    test::settle();
    EXPECT_EQ(notices.count("closePopupOnTop"), 0u); // it stays open

    rig.popup->snapBtnTouched(2);
    ASSERT_TRUE(test::eventually([&] { return notices.count("closePopupOnTop") == 1; }));
    EXPECT_EQ(project().snapTicks(), 48);
    EXPECT_EQ(project().snapTuplet(), PopupSnapView::kDotted);
    EXPECT_EQ(rig.popup->offTuplet(), PopupSnapView::kStraight);

    // With snapping on, the lit tuplet goes back to straight.
    rig.popup->dottedBtnTouched();
    ASSERT_TRUE(test::eventually([&] { return notices.count("closePopupOnTop") == 2; }));
    EXPECT_EQ(project().snapTuplet(), PopupSnapView::kStraight);
}

TEST(PopupSnapView, AQuickSecondTapOfTheToolBarsButtonSwitchesSnappingOffAndBack) {
    SnapRig rig;
    setSnap(12, 3);
    const platform::CGRect button{{600, 700}, {40, 30}};
    rig.popup->setToolbarSnapBtnRect(button);
    // Showing again restarts the time the tap is measured against: the second tap comes 600 ms
    // after the first show but 300 ms after the latest, and still counts as quick.
    const auto reopen = [&] {
        rig.popup->setVisible(false);
        rig.popup->setVisible(true);
    };
    rig.now += std::chrono::milliseconds(300);
    rig.scene.tap(*rig.popup, {610, 710}, {610, 710});
    EXPECT_EQ(project().snapTicks(), 0);
    reopen();
    rig.now += std::chrono::milliseconds(300);
    rig.scene.tap(*rig.popup, {610, 710}, {610, 710});
    EXPECT_EQ(project().snapTicks(), 12);
    EXPECT_EQ(project().snapTuplet(), 3);
    reopen();
    rig.now += std::chrono::milliseconds(600);
    rig.scene.tap(*rig.popup, {610, 710}, {610, 710});
    EXPECT_EQ(project().snapTicks(), 12); // too late: only closes
    EXPECT_TRUE(rig.popup->closing());
}

TEST(PopupSnapView, ARowTapChoosesItsGridAndATapBetweenRowsNothing) {
    SnapRig rig;
    test::NoticeRecorder notices({"closePopupOnTop"});
    const CGPoint sixteenth = PopupScene::centreOf(rig.popup->snapBtn(4));
    const platform::CGRect board = rig.popup->groupPopup()->getAbsoluteFrame();
    // Beside the button but in its row: the row spans the board.
    rig.scene.tap(*rig.popup, {board.origin.x + 2, sixteenth.y}, {board.origin.x + 2, sixteenth.y});
    ASSERT_TRUE(test::eventually([&] { return notices.count("closePopupOnTop") == 1; }));
    EXPECT_EQ(project().snapTicks(), 12);

    // Below the last row, inside the board.
    rig.scene.tap(*rig.popup, {board.origin.x + 2, board.origin.y + 1}, {board.origin.x + 2, board.origin.y + 1});
    // The notice count was already 1, so time is given for a second one to turn up before it is
    // ruled out.
    test::settle();
    EXPECT_EQ(notices.count("closePopupOnTop"), 1u);
}

TEST(PopupSnapView, AChoiceLightsItsButtonsOnTheMainThread) {
    const struct {
        const char* what;
        uint16_t ticks;
        std::function<void(PopupSnapView&)> choose;
        std::vector<uint16_t> states;
    } cases[] = {
        {"a grid", 24, [](PopupSnapView& p) { p.snapBtnTouched(4); }, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"a tuplet", 24, [](PopupSnapView& p) { p.tripletBtnTouched(); }, {0, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {"a tuplet while off", 0, [](PopupSnapView& p) { p.dottedBtnTouched(); }, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SnapRig rig;
        setSnap(c.ticks, 1);
        rig.popup->update();
        // Taken before the choice, to be compared once the queue work is done: lighting a button
        // there would change the states before the main thread had its turn.
        const std::vector<uint16_t> before = rig.states();
        c.choose(*rig.popup);
        ASSERT_TRUE(test::globalQueuesRanAlone());
        EXPECT_EQ(rig.states(), before) << c.what << ": lit off the main thread";
        EXPECT_TRUE(test::waitFor([&] { return rig.states() == c.states; })) << c.what;
    }
}

} // namespace
} // namespace tonaro
