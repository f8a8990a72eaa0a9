// What the rack looks like with the Chambra SE reverb (a short predelay, a long time, some
// diffusion), compared with a small stored image. A disabled case draws the other reverb
// panels for a look.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Model/Effects/SNDravikEarlyReflections.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikNonLinearReverb.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/Effects/EffectRackDrawing.h"

namespace tonaro {
namespace {

constexpr int kReverbGoldenTolerance = 12;

TEST(EffectReverbDrawing, TheChambraPanelWithItsAreasAndDiffusionLines) {
    auto reverb = std::make_shared<SNBrimvaleChambraSE>();
    reverb->setParam(0, 0.3f);
    reverb->setParam(1, 0.8f);
    reverb->setParam(2, 0.6f);
    const platform::Image image = test::drawRackWith(reverb);
    EXPECT_TRUE(test::matchesGolden(image, "effect_panel_chambrase.png", kReverbGoldenTolerance));
}

TEST(EffectReverbDrawing, DISABLED_EveryReverbPanelForALook) {
    const std::pair<const char*, std::shared_ptr<SNEffectTemplate>> panels[] = {
        {"hallreverb", std::make_shared<SNDravikHallReverb>()},
        {"chambrase", std::make_shared<SNBrimvaleChambraSE>()},
        {"nonlinearreverb", std::make_shared<SNDravikNonLinearReverb>()},
        {"earlyreflections", std::make_shared<SNDravikEarlyReflections>()},
    };
    for (const auto& [name, effect] : panels)
        test::drawRackWith(effect).writePng(test::goldenOutputDir() / (std::string("look_") + name + ".png"));
}

} // namespace
} // namespace tonaro
