#include <gtest/gtest.h>

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Controllers/GuiController.h"
#include "View/Input/InputView.h"
#include "View/Input/KeyboardView.h"
#include "View/Popup/PopupController.h"
#include "tests/View/Input/InputTestSupport.h"

namespace tonaro {
namespace {

/** The GUI controller's per-frame steps for the input panel, with the panel at rest. */
class InputGuiControllerTest : public test::InputFixture {
protected:
    InputGuiControllerTest() {
        selectMidiTrack();
        views.inputView = panel;
        gui = std::make_unique<GuiController>(views, pixwell, popups, GuiConstants::sharedInstance(), nullptr);
        panel->setVisible(true);
        panel->rootGroup()->finishAnimations();
    }
    ~InputGuiControllerTest() override { gui.reset(); }

    std::shared_ptr<InputView> panel = std::make_shared<InputView>(pixwell);
    PopupController popups;
    GuiController::Views views;
    std::unique_ptr<GuiController> gui;
};

TEST_F(InputGuiControllerTest, EveryFrameOfASideGroupsSlideMovesThePlayArea) {
    ASSERT_EQ(gui->inputView(), panel.get());
    panel->setWheelsVisible(false);
    panel->groupWheel()->setPosition({-40, 0}); // where the slide has come to
    gui->preRender();
    EXPECT_EQ(panel->keyboardView()->rootGroup()->frame().origin.x, 110);
    panel->groupWheel()->finishAnimations();
    gui->preRender(); // the frame after the slide's last step
    EXPECT_EQ(panel->keyboardView()->rootGroup()->frame().origin.x, 0);
}

TEST_F(InputGuiControllerTest, TheMinimapFollowsGlidingKeysAndOnceMoreAfterTheGlide) {
    KeyboardView& keyboard = *panel->keyboardView();
    keyboard.scrollToKey(0, false);
    const double coveredBefore = keyboard.minimapCoverLeft()->size().width;
    keyboard.scrollToKey(60, true);
    EXPECT_TRUE(keyboard.groupKeys()->areAnimationsActive());
    keyboard.groupKeys()->setPosition({keyboard.getKeyboardXForKey(20), 0}); // a frame of the glide
    gui->preRender();
    const double covered = keyboard.minimapCoverLeft()->size().width;
    EXPECT_GT(covered, coveredBefore);
    keyboard.groupKeys()->finishAnimations();
    gui->preRender(); // the frame after the glide
    EXPECT_GT(keyboard.minimapCoverLeft()->size().width, covered);
    keyboard.groupKeys()->setPosition({keyboard.getKeyboardXForKey(0), 0});
    const double settled = keyboard.minimapCoverLeft()->size().width;
    gui->preRender();
    EXPECT_EQ(keyboard.minimapCoverLeft()->size().width, settled) << "no minimap work while nothing glides";
}

} // namespace
} // namespace tonaro
