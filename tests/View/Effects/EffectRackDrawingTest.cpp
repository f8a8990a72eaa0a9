// What the rack looks like with the chorus panel and the preset browser open, compared
// with a small stored image.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Model/File/FileManager.h"
#include "Model/File/PresetFileIO.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Effects/EffectRackView.h"
#include "platform/Image.h"
#include "platform/RunLoop.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/Effects/EffectTestSupport.h"
#include "tests/support/TestOutputs.h"

namespace tonaro {
namespace {

// Draws the rack with a chorus panel and the open preset browser on a headless scene, then
// compares the lower part of one rendered frame with a stored image. Three preset files give the
// browser its rows, and the chorus carries the name of one of them. The rack is opened by a posted
// message, the main run loop draws frames until the labels are in, and the frame is read back
// while the scene is still running.
constexpr int kRackGoldenTolerance = 12;

TEST(EffectRackDrawing, TheChorusPanelBesideTheOpenBrowser) {
    test::EffectScene scene;
    ASSERT_TRUE(scene.rig.attachLayer());
    auto chorus = std::make_shared<SNDravikChorus>();
    chorus->setRate(0.4f);
    chorus->setDepth(0.7f);
    chorus->setDryWet(0.5f);
    chorus->setPresetName("Wide");
    scene.services.add(201, chorus);
    FileManager files;
    FileManager::setSharedInstanceForTesting(&files);
    const auto folder = FileManager::sharedInstance().getEffectPath(EffectMediator::getNameOfEffect(*chorus));
    // All three files hold the same chorus settings; only folder and name differ, which is what
    // the browser shows.
    for (const char* name : {"Factory/Default", "Factory/Wide", "User/Slow Sweep"}) {
        std::filesystem::create_directories((folder / name).parent_path());
        ASSERT_TRUE(PresetFileIO::savePlugin(chorus.get(), 0, folder / (std::string(name) + ".tqpreset")));
    }
    EffectRackView rack(scene.root());
    platform::post("toggleEffectRack", {{"effectTargetId", int64_t(201)}});
    rack.toggleBrowser();
    // Both groups are brought to the end of their animations first, so the frame copied below is
    // the final one and not a size halfway through opening.
    rack.rootGroup()->finishAnimations();
    rack.groupBrowser()->finishAnimations();
    rack.setFrame(rack.rootGroup()->frame());

    scene.root().setRunning(true);
    const auto runUntil = [](const std::function<bool()>& done, double seconds) {
        return platform::RunLoop::main().runUntil(done, platform::Seconds(seconds));
    };
    EXPECT_TRUE(runUntil([&] { return scene.rig.drawable.presentCount() >= 1; }, 10));
    // Labels make their textures on the main queue during the first frames.
    runUntil([] { return false; }, 0.7);
    const platform::Image frame = scene.rig.readFrame();
    // The whole frame is written out before the comparison, so there is a picture to look at when
    // the match fails.
    frame.writePng(tonaro::testing::outputPath("effect_rack_frame.png"));
    scene.root().setRunning(false);
    const platform::Image image = test::bottomPartHalved(frame, int(rack.rootGroup()->size().height));
    EXPECT_TRUE(test::matchesGolden(image, "effect_rack_chorus.png", kRackGoldenTolerance));
    // The shared instance points at a local, so it is cleared before that local goes out of scope.
    FileManager::setSharedInstanceForTesting(nullptr);
}

} // namespace
} // namespace tonaro
