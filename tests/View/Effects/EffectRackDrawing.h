#pragma once
// The effect rack drawn headless on the test scene, opened on one effect, as the stored-image
// tests of the panels compare it.

#include <functional>
#include <memory>

#include "Model/File/FileManager.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Effects/EffectRackView.h"
#include "platform/Image.h"
#include "platform/RunLoop.h"
#include "tests/View/Effects/EffectTestSupport.h"

namespace tonaro::test {

/** The rack opened on the effect at 201; `prepare` runs with its panel before the frame. */
inline platform::Image drawRackWith(std::shared_ptr<SNEffectTemplate> effect,
                                    const std::function<void(EffectTemplateView&)>& prepare = {}) {
    EffectScene scene;
    EXPECT_TRUE(scene.rig.attachLayer());
    scene.services.add(201, effect);
    FileManager files;
    FileManager::setSharedInstanceForTesting(&files);
    EffectRackView rack(scene.root());
    platform::post("toggleEffectRack", {{"effectTargetId", int64_t(201)}});
    rack.rootGroup()->finishAnimations();
    rack.setFrame(rack.rootGroup()->frame());
    if (prepare && rack.effectView()) prepare(*rack.effectView());
    scene.root().setRunning(true);
    const auto runUntil = [](const std::function<bool()>& done, double seconds) {
        return platform::RunLoop::main().runUntil(done, platform::Seconds(seconds));
    };
    EXPECT_TRUE(runUntil([&] { return scene.rig.drawable.presentCount() >= 1; }, 10));
    // Labels make their textures on the main queue during the first frames.
    runUntil([] { return false; }, 0.7);
    const platform::Image frame = scene.rig.readFrame();
    scene.root().setRunning(false);
    FileManager::setSharedInstanceForTesting(nullptr);
    return bottomPartHalved(frame, int(rack.rootGroup()->size().height));
}

} // namespace tonaro::test
