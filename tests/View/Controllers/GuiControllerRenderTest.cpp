// The GUI controller and the render thread that calls it once a frame.

#include "View/Controllers/GuiController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/View/Controllers/RoutingDoubles.h"

namespace tonaro {
namespace {

/** A menu bar that counts the frames the controller's layout gives it. */
class CountingBar final : public ViewTemplate {
public:
    explicit CountingBar(Pixwell& pixwell) : ViewTemplate(pixwell) { createRootGroupAtZ(16); }
    void setFrame(const platform::CGRect& frame) override {
        ViewTemplate::setFrame(frame);
        ++laidOut;
    }
    std::atomic<int> laidOut{0};
};

TEST(GuiControllerRendering, AControllerGoneWhileFramesAreDrawnIsCalledByNoLaterFrame) {
    test::SceneRig rig({512, 384, 2.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    GuiConstants constants;
    constants.loadConstantsForScreen(0);
    PopupController popups;
    testing::TouchLog log;
    GuiController::Views views;
    auto bar = std::make_shared<CountingBar>(rig.root);
    auto tools = std::make_shared<testing::RecordingView>(rig.root, "tool", log, 3);
    views.menuBarView = bar;
    views.toolBarView = tools;
    tools->setVisible(true);
    // A sliding tool bar: the controller lays the views out in every frame.
    PWAnimation slide = PWAnimation::move(1, {0, 674}, {0, 600});
    slide.setLoop(true);
    tools->rootGroup()->addAnimation(slide);
    auto controller = std::make_unique<GuiController>(views, rig.root, popups, constants, nullptr);
    rig.root.setDelegate(controller.get());
    rig.root.setRunning(true);
    const int before = bar->laidOut.load();
    ASSERT_TRUE(test::waitFor([&] { return bar->laidOut.load() > before + 2; }))
        << "the render thread lays the views out while the tool bar slides";

    controller.reset();
    const int after = bar->laidOut.load();
    rig.drawFrame(true);
    rig.drawFrame(true);
    EXPECT_EQ(bar->laidOut.load(), after) << "frames after the controller went laid out its views";
    rig.root.setRunning(false);
}

} // namespace
} // namespace tonaro
