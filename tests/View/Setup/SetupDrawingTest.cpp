// What the setup view looks like on its Mixdown / Share page, compared with a stored image.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Setup/SetupView.h"
#include "platform/Image.h"
#include "platform/RunLoop.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/Popup/PopupTestSupport.h"

namespace tonaro {
namespace {

// Renders one setup page into an off-screen frame and compares its lower part with a stored image.
// The settings the page shows are fixed first, then the view is built, its animations are finished
// and the scene runs until frames have been presented. Only then is the frame read.
constexpr int kGoldenTolerance = 12;

/** The frame's rows of the view's lower `height` pixels. */
platform::Image lowerPart(const platform::Image& frame, int height) {
    platform::Image out(frame.width, height);
    // Copies the last rows of the frame, four bytes per pixel. With a frame 768 high and a height
    // of 700, output row 0 is frame row 68. The height must not exceed the frame's, or the row
    // index turns negative.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < frame.width; ++x)
            std::copy_n(frame.at(x, frame.height - height + y), 4, out.at(x, y));
    return out;
}

TEST(SetupDrawing, TheMixdownAndSharePage) {
    test::PopupScene scene;
    ASSERT_TRUE(scene.rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &scene.root().textureManager());
    Settings& settings = Settings::sharedInstance();
    // Settings are shared by the whole process, so the values are set here instead of relying on
    // what an earlier test left.
    settings.setCompression(5);
    settings.setExportBitrate(192);
    settings.setMixdownRealtime(true);
    settings.setMixdownCompatibility(false);
    settings.setMixdownSettingsForFreeze(false);
    PopupController popups;
    SetupView view(scene.root(), {nullptr, &popups, nullptr});
    view.pageListTouched(6);
    view.setVisible(true);
    view.rootGroup()->finishAnimations();
    scene.root().setRunning(true);
    const auto runUntil = [](const std::function<bool()>& done, double seconds) {
        return platform::RunLoop::main().runUntil(done, platform::Seconds(seconds));
    };
    EXPECT_TRUE(runUntil([&] { return scene.rig.drawable.presentCount() >= 1; }, 10));
    // The condition never holds, so this serves the main loop for the full half second.
    runUntil([] { return false; }, 0.5); // the labels' textures come with the first frames
    const platform::Image frame = scene.rig.readFrame();
    scene.root().setRunning(false);
    const int height = int(GuiConstants::sharedInstance().getSize(SetupView::kHeightEntry).height);
    EXPECT_TRUE(test::matchesGolden(lowerPart(frame, height), "setup_mixdown_page.png", kGoldenTolerance));
}

} // namespace
} // namespace tonaro
