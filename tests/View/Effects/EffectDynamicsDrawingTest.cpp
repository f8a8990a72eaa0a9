// What the rack looks like with the compressor panel, its meters half-way, with the channel
// strip panel and with the stereo delay synced to a note value, compared with small stored
// images. A disabled case draws every panel of this set for a look.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "Model/Effects/SNBrimvaleBrickwall.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikGate.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "Model/Effects/SNDravikLongDelay.h"
#include "Model/Effects/SNDravikStereoDelay.h"
#include "Model/Effects/SNDravikTalkBox.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "Model/Effects/SNDravikWahPedal.h"
#include "Model/File/FileManager.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Effects/SNDelay.h"
#include "Sonnery/Sonnery.h"
#include "View/Effects/EffectDynamicsView.h"
#include "View/Effects/EffectRackView.h"
#include "platform/Image.h"
#include "platform/RunLoop.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/Effects/EffectRackDrawing.h"
#include "tests/View/Effects/EffectTestSupport.h"

namespace tonaro {
namespace {

// One limit for the three golden comparisons below, so they stay equally strict.
constexpr int kPanelGoldenTolerance = 12;

TEST(EffectDynamicsDrawing, TheCompressorWithItsMetersHalfWay) {
    // Declared first and therefore destroyed last: the bus is taken out of the router while the
    // engine still exists.
    Sonnery engine;
    auto compressor = std::make_shared<SNDravikCompressor>();
    compressor->setGain(0.5f);
    compressor->setThreshold(0.3f);
    compressor->setRatio(0.4f);
    auto bus = std::make_shared<SNBus>();
    bus->addEffect(compressor);
    // The meters move only for an effect on a bus with metering switched on; without this line the
    // bars would stay empty in the picture.
    bus->setLevelMetering(true);
    engine.router().addBus(bus);
    // The callback receives the rack's own panel, as the meters have to be set on the very panel
    // that is drawn.
    const platform::Image image = test::drawRackWith(compressor, [&](EffectTemplateView& panel) {
        auto& dynamics = dynamic_cast<EffectDynamicsView&>(panel);
        // Starts from an empty meter state, so held peaks from other panels cannot show up in the
        // picture.
        dynamics.meterState() = {};
        // With smoothing off a single update reaches the final values. The input bar shows the
        // square root of the level, so 0.25 fills half of it, and a reduction factor of 0.5 draws
        // 1 - 0.5, the other bar's half. Smoothing goes back on afterwards.
        dynamics.setSmoothLevelMeters(false);
        compressor->setInLevel(0.25f);
        compressor->setReduction(0.5f);
        dynamics.updateLevels();
        dynamics.setSmoothLevelMeters(true);
    });
    // The bus leaves the router before the comparison, so a picture that does not match leaves
    // nothing behind in the engine.
    engine.router().removeBus(bus.get());
    EXPECT_TRUE(test::matchesGolden(image, "effect_panel_compressor_meters.png", kPanelGoldenTolerance));
}

TEST(EffectDynamicsDrawing, TheChannelStrip) {
    auto strip = std::make_shared<SNBrimvaleChannelStrip>();
    // The stored picture is that of a disabled strip; the look below switches its strip off as
    // well.
    strip->setEnabled(false);
    const platform::Image image = test::drawRackWith(strip);
    EXPECT_TRUE(test::matchesGolden(image, "effect_panel_channel_strip.png", kPanelGoldenTolerance));
}

TEST(EffectDynamicsDrawing, TheStereoDelaySyncedToAQuarterNote) {
    auto delay = std::make_shared<SNDravikStereoDelay>();
    delay->setSync(true);
    delay->setTime(0.5f); // the quarter note
    // Feedback and balance both leave their middle, so the picture shows knobs and texts that
    // differ from the neutral position. The balance of 0.25 lies on the L side.
    delay->setFeedback(0.7f);
    delay->setBalance(0.25f);
    const platform::Image image = test::drawRackWith(delay);
    EXPECT_TRUE(test::matchesGolden(image, "effect_panel_stereo_delay_synced.png", kPanelGoldenTolerance));
}

// Skipped by GoogleTest in a normal run because of its DISABLED_ prefix. It writes one picture for
// each entry and compares nothing.
TEST(EffectDynamicsDrawing, DISABLED_EveryPanelForALook) {
    auto strip = std::make_shared<SNBrimvaleChannelStrip>();
    strip->setEnabled(false);
    // Pairs of a file name part and an effect. The strip is built beforehand because it has to be
    // switched off first; the others are drawn with their default values.
    const std::pair<const char*, std::shared_ptr<SNEffectTemplate>> panels[] = {
        {"delay", std::make_shared<SNDelay>()},
        {"tapedelay", std::make_shared<SNDravikTapeDelay>()},
        {"longdelay", std::make_shared<SNDravikLongDelay>()},
        {"stereodelay", std::make_shared<SNDravikStereoDelay>()},
        {"compressor", std::make_shared<SNDravikCompressor>()},
        {"limiter", std::make_shared<SNDravikLimiter>()},
        {"brickwall", std::make_shared<SNBrimvaleBrickwall>()},
        {"gate", std::make_shared<SNDravikGate>()},
        {"channelstrip", strip},
        {"talkbox", std::make_shared<SNDravikTalkBox>()},
        {"wahpedal", std::make_shared<SNDravikWahPedal>()},
    };
    for (const auto& [name, effect] : panels)
        test::drawRackWith(effect).writePng(test::goldenOutputDir() / (std::string("look_") + name + ".png"));
}

} // namespace
} // namespace tonaro
