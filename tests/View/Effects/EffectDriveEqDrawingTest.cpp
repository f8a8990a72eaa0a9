// What the rack looks like with the four-band EQ (a curve with its handles, two bands on) and
// with the amp simulator on its "Dark 2" model, compared with small stored images. A disabled
// case draws every panel of this set for a look.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "Model/Effects/SNBrimvaleBeatloom.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Effects/SNDravikAmpSim.h"
#include "Model/Effects/SNDravikBitReduction.h"
#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikOverdrive.h"
#include "Model/Effects/SNDravikPanTremolo.h"
#include "Model/Effects/SNDravikPhaser.h"
#include "Model/Effects/SNDravikRotarySpeaker.h"
#include "Model/Effects/SNDravikShelfEQ.h"
#include "Model/Effects/SNDravikStereoWidth.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/Effects/EffectRackDrawing.h"

namespace tonaro {
namespace {

// Both golden comparisons below share this limit, so raising it loosens the two together.
constexpr int kDriveEqGoldenTolerance = 12;

// Bands 2 and 4 are switched on, one boosted and one cut, so the curve bends both ways and shows
// more than a flat line. The golden test and the disabled look share this setup; changing a value
// here also changes the picture that the stored image is compared with.
std::shared_ptr<SNBrimvaleVeritone> shapedEq() {
    auto eq = std::make_shared<SNBrimvaleVeritone>();
    eq->setEqEnabled(2, true);
    eq->setEqGain(2, 9);
    eq->setEqQ(2, 2);
    eq->setEqEnabled(4, true);
    eq->setEqType(4, 1);
    eq->setEqFrequency(4, 6000);
    eq->setEqGain(4, -6);
    return eq;
}

TEST(EffectDriveEqDrawing, TheFourBandEqWithACurveAndItsHandles) {
    const platform::Image image = test::drawRackWith(shapedEq());
    EXPECT_TRUE(test::matchesGolden(image, "effect_panel_veritone.png", kDriveEqGoldenTolerance));
}

TEST(EffectDriveEqDrawing, TheAmpSimulatorOnItsDarkModel) {
    auto amp = std::make_shared<SNDravikAmpSim>();
    // Model 6 is the one captioned "Dark 2". The treble knob covers only 0.5 to 1, so 0.8 places
    // it a little past its middle.
    amp->setModel(6);
    amp->setDrive(0.6f);
    amp->setTreble(0.8f);
    const platform::Image image = test::drawRackWith(amp);
    EXPECT_TRUE(test::matchesGolden(image, "effect_panel_ampsim.png", kDriveEqGoldenTolerance));
}

// GoogleTest skips tests whose name starts with DISABLED_ unless it is told to run them. This one
// compares nothing and only writes pictures, so it cannot fail on a changed look.
TEST(EffectDriveEqDrawing, DISABLED_EveryPanelForALook) {
    const std::pair<const char*, std::shared_ptr<SNEffectTemplate>> panels[] = {
        {"overdrive", std::make_shared<SNDravikOverdrive>()},
        {"ampsim", std::make_shared<SNDravikAmpSim>()},
        {"bitreduction", std::make_shared<SNDravikBitReduction>()},
        {"phaser", std::make_shared<SNDravikPhaser>()},
        {"flanger", std::make_shared<SNDravikFlanger>()},
        {"pantremolo", std::make_shared<SNDravikPanTremolo>()},
        {"rotaryspeaker", std::make_shared<SNDravikRotarySpeaker>()},
        {"stereowidth", std::make_shared<SNDravikStereoWidth>()},
        {"shelfeq", std::make_shared<SNDravikShelfEQ>()},
        {"veritone", shapedEq()},
        {"beatloom", std::make_shared<SNBrimvaleBeatloom>()},
    };
    // The name becomes part of the file name, so each entry needs its own; a repeated name would
    // overwrite the earlier picture.
    for (const auto& [name, effect] : panels)
        test::drawRackWith(effect).writePng(test::goldenOutputDir() / (std::string("look_") + name + ".png"));
}

} // namespace
} // namespace tonaro
