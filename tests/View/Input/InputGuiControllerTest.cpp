#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Controllers/GuiController.h"
#include "View/Input/InputView.h"
#include "View/Input/KeyboardView.h"
#include "View/Popup/PopupController.h"
#include "platform/RunLoop.h"
#include "tests/View/Input/InputTestSupport.h"

namespace tonaro {
namespace {

/** The GUI controller's per-frame steps for the input panel, with the panel at rest. */
class InputGuiControllerTest : public test::InputFixture {
protected:
    InputGuiControllerTest() {
        selectMidiTrack();
        views.inputView = panel;
        gui =
            std::make_unique<GuiController>(views, pixwell, popups, GuiConstants::sharedInstance(), nullptr);
        panel->setVisible(true);
        panel->rootGroup()->finishAnimations();
    }
    ~InputGuiControllerTest() override { gui.reset(); }

    /** A frame as the app has it: the render thread's pass (here on the test's thread), then the
        step it queued on the main thread. */
    void frame() {
        gui->preRender();
        platform::MainLoop::drain();
    }

    std::shared_ptr<InputView> panel = std::make_shared<InputView>(pixwell);
    PopupController popups;
    GuiController::Views views;
    std::unique_ptr<GuiController> gui;
};

TEST_F(InputGuiControllerTest, EveryFrameOfASideGroupsSlideMovesThePlayArea) {
    ASSERT_EQ(gui->inputView(), panel.get());
    panel->setWheelsVisible(false);
    panel->groupWheel()->setPosition({-40, 0}); // where the slide has come to
    frame();
    EXPECT_EQ(panel->keyboardView()->rootGroup()->frame().origin.x, 110);
    panel->groupWheel()->finishAnimations();
    frame(); // the frame after the slide's last step
    EXPECT_EQ(panel->keyboardView()->rootGroup()->frame().origin.x, 0);
}

// The main thread may be busy while the render thread draws several frames: the one step that
// comes after them follows the slide they saw, to its end.
TEST_F(InputGuiControllerTest, ASlideThatEndedBeforeTheMainThreadsStepStillMovesThePlayArea) {
    panel->setWheelsVisible(false);
    panel->groupWheel()->setPosition({-40, 0});
    gui->preRender();
    panel->groupWheel()->finishAnimations();
    gui->preRender();
    gui->preRender();
    platform::MainLoop::drain();
    EXPECT_EQ(panel->keyboardView()->rootGroup()->frame().origin.x, 0) << "the play area missed the slide";
}

TEST_F(InputGuiControllerTest, TheMinimapFollowsGlidingKeysAndOnceMoreAfterTheGlide) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // notices the set-up posts later
    KeyboardView& keyboard = *panel->keyboardView();
    const double width = keyboard.groupMinimapKeys()->frame().size.width;
    const auto shownCover = [&] { return keyboard.minimapCoverLeft()->size().width; };
    const auto coverOfKeys = [&] {
        return std::clamp(keyboard.getKeyboardKeyForX(0) / float(KeyboardView::kKeyCount), 0.0f, 1.0f) *
               width;
    };
    keyboard.scrollToKey(0, false);
    keyboard.scrollToKey(60, true);
    ASSERT_TRUE(keyboard.groupKeys()->areAnimationsActive());
    keyboard.groupKeys()->setPosition({keyboard.getKeyboardXForKey(20), 0}); // a frame of the glide
    ASSERT_NE(shownCover(), coverOfKeys());
    frame();
    EXPECT_FLOAT_EQ(float(shownCover()), float(coverOfKeys()));
    keyboard.groupKeys()->finishAnimations(); // the glide's last step
    ASSERT_NE(shownCover(), coverOfKeys());
    frame();
    EXPECT_FLOAT_EQ(float(shownCover()), float(coverOfKeys())) << "the frame after the glide";
    keyboard.groupKeys()->setPosition({keyboard.getKeyboardXForKey(10), 0});
    const double settled = shownCover();
    frame();
    EXPECT_EQ(shownCover(), settled) << "no minimap work while nothing glides";
}

} // namespace
} // namespace tonaro
