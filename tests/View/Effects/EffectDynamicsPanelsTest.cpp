// The compressor, limiter, brick-wall and gate panels: each control's law and text, the
// ratio slider, the double-tap resets, and the meters on a scripted copy of the GUI
// controller's frame clock: every third frame while the engine runs, the cool-down frames,
// then the end; the input bar's fall limit, held read-outs, the brick-wall's reads, the
// values at rest after the cool-down also for a hidden panel, and the gate's own rules.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Model/Effects/SNBrimvaleBrickwall.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikGate.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectBrickwallView.h"
#include "View/Effects/EffectCompressorView.h"
#include "View/Effects/EffectGateView.h"
#include "View/Effects/EffectLimiterView.h"
#include "platform/NotificationCenter.h"
#include "tests/View/Effects/EffectPanelGestures.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using Calls = std::vector<std::string>;
using test::centre;
using test::hasCall;
using test::ShownPanel;

// A level read-out shows this for silence and also for very low levels: 0.0002, about -74 dB, is
// expected to read the same.
constexpr const char* kMinusInfinity = "-\u221E";

/** Replays the GUI controller's pre-render meter step: "levelMetering" every third frame while
    the engine runs; once idle, "levelMetering" and "levelCooldown" on 29 frames, then
    "levelCooldownEnds" once, then nothing. */
class ScriptedMeterClock {
public:
    // Tests flip this between frames to start and stop the engine; the next call of frame()
    // follows it.
    bool engineRunning = true;

    /** One frame; answers the letters of what it posted (M, C, E). */
    std::string frame() {
        // A running frame clears the idle state, so each later stop gets its full cool-down again.
        if (engineRunning) {
            cooledDown_ = false;
            idleFrames_ = 0;
            // Frames one and two post nothing; the third posts and starts the count anew.
            if (++frames_ < 3) return "";
            frames_ = 0;
            platform::post("levelMetering");
            return "M";
        }
        if (cooledDown_) return "";
        // Idle frames 1 to 29 post on each frame, not on each third one. Metering is posted before
        // the cool-down, so a panel draws its meters before the values sink further. Frame 30
        // fails this test and goes on to the end message.
        if (++idleFrames_ <= 29) {
            platform::post("levelMetering");
            platform::post("levelCooldown");
            return "MC";
        }
        // Set before the end is posted and cleared only by a running engine, so the end is sent
        // once for each stop.
        cooledDown_ = true;
        idleFrames_ = 0;
        platform::post("levelCooldownEnds");
        return "E";
    }
    // Drops the letters; a test that checks what was posted calls frame() itself.
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            frame();
    }

private:
    // Counts running frames since the last metering post, 0 to 2 between calls. Idle frames leave
    // it alone, so after a stop the count goes on from where it was.
    int frames_ = 0;
    int idleFrames_ = 0;
    bool cooledDown_ = false;
};

/** A panel whose effect sits on a metered bus of the test's engine root (the one created
    last, which the panels look up), its meter state fresh. */
template <typename Panel, typename Effect> struct MeteredPanel : ShownPanel<Panel, Effect> {
    // The base has already built the panel and the effect, and the bus member exists too, when
    // this body runs. The bus gets its effect and its metering before it joins the router. The
    // state and flags are then put back to their start values, so that what an earlier panel left
    // does not count.
    explicit MeteredPanel(Sonnery& engine) : sonnery(engine) {
        bus->addEffect(this->effect);
        bus->setLevelMetering(true);
        sonnery.router().addBus(bus);
        this->panel->meterState() = {};
        this->panel->setSmoothLevelMeters(true);
        this->panel->setCoolingDown(false);
    }
    // Uses the engine by reference, so the engine has to be declared before the panel in each test
    // and outlive it.
    ~MeteredPanel() { sonnery.router().removeBus(bus.get()); }

    /** The bar's length as a share of its full length; negative: drawn to the left. */
    double share(PWNode& bar, uint32_t entry) const {
        // The full length comes from the size entry in the GUI constants, so the tests speak of
        // shares and not of pixels. A bar drawn to the left has a negative width and gives a
        // negative share.
        return bar.size().width / GuiConstants::sharedInstance().getSize(entry).width;
    }

    Sonnery& sonnery;
    std::shared_ptr<SNBus> bus = std::make_shared<SNBus>();
};

// Laws and texts

TEST(EffectDynamicsPanels, EachSliderShowsItsLaw) {
    ShownPanel<EffectCompressorView, SNDravikCompressor> compressor;
    compressor.effect->setGain(0.5f);
    compressor.effect->setThreshold(0.5f);
    // Set through the panel's own conversion, so that the slider and the label must both come back
    // to exactly 4.
    compressor.effect->setRatio(EffectCompressorView::paramOfRatio(4));
    compressor.effect->setAttackTime(0.7f);
    compressor.panel->update();
    EXPECT_EQ(compressor.panel->gainValueLabel()->getText(), "0.0dB");
    EXPECT_EQ(compressor.panel->thresholdValueLabel()->getText(), "-10.0dB");
    EXPECT_EQ(compressor.panel->ratioValueLabel()->getText(), "1:4");
    EXPECT_EQ(compressor.panel->ratioSlider()->value(), 4);
    EXPECT_EQ(compressor.panel->attackValueLabel()->getText(), "70%");

    ShownPanel<EffectLimiterView, SNDravikLimiter> limiter;
    limiter.effect->setOutputGain(0);
    limiter.effect->setDrive(1);
    limiter.panel->update();
    EXPECT_EQ(limiter.panel->gainValueLabel()->getText(), "-20.0dB");
    EXPECT_EQ(limiter.panel->driveValueLabel()->getText(), "30.0dB");

    ShownPanel<EffectGateView, SNDravikGate> gate;
    // The gate's gain is 40 * value - 20 dB and its threshold 40 * value - 40 dB, so 0.5 gives 0
    // and -20. Its texts have a space before the unit, unlike those of the compressor and limiter.
    for (const auto& [value, gain, threshold] : {std::tuple{0.5f, "0.0 dB", "-20.0 dB"},
                                                 std::tuple{0.0f, "-20.0 dB", "-40.0 dB"},
                                                 std::tuple{1.0f, "20.0 dB", "0.0 dB"}}) {
        gate.effect->setGain(value);
        gate.effect->setThreshold(value);
        gate.effect->setRange(value);
        gate.panel->update();
        EXPECT_EQ(gate.panel->gainValueLabel()->getText(), gain);
        EXPECT_EQ(gate.panel->thresholdValueLabel()->getText(), threshold);
        EXPECT_EQ(gate.panel->rangeValueLabel()->getText(), std::to_string(int(value * 100)) + " %");
    }

    ShownPanel<EffectBrickwallView, SNBrimvaleBrickwall> brickwall;
    // The brick-wall's threshold is held in decibels, not as a share of 0 to 1. The label shows
    // whole decibels while the slider keeps -12.4.
    brickwall.effect->setThreshold(-12.4f);
    brickwall.effect->setRelease(3);
    brickwall.panel->update();
    EXPECT_EQ(brickwall.panel->thresholdValueLabel()->getText(), "-12 dB");
    EXPECT_FLOAT_EQ(brickwall.panel->thresholdSlider()->value(), -12.4f);
    EXPECT_EQ(brickwall.panel->releaseValueLabel()->getText(), "3 ms");
}

TEST(EffectDynamicsPanels, TheRatioSliderWorksInRatioUnits) {
    // The parameter is the square root of the ratio's share of the range 1 to 20: for 4 that is
    // sqrt(3 / 19) = 0.3974. On the way back, 0.3974² * 19 + 1 is 4.0006, which has to come out as
    // a whole 4.
    EXPECT_NEAR(EffectCompressorView::paramOfRatio(4), 0.3974, 1e-4);
    EXPECT_EQ(EffectCompressorView::ratioOfParam(0.3974f), 4);
    EXPECT_EQ(EffectCompressorView::ratioOfParam(0), 1);
    EXPECT_EQ(EffectCompressorView::ratioOfParam(1), 20);
    ShownPanel<EffectCompressorView, SNDravikCompressor> rig;
    const CGRect f = rig.panel->ratioSlider()->frame();
    // Which ratio this spot gives is left open. The checks only demand that slider, effect and
    // label agree on one whole number, with the effect holding the parameter of the rounded ratio
    // and not of the raw touch.
    rig.tap({f.origin.x + f.size.width * 0.3, f.origin.y + f.size.height / 2});
    const float ratio = rig.panel->ratioSlider()->value();
    EXPECT_EQ(ratio, std::rint(ratio)) << "the slider sits on a whole ratio";
    EXPECT_NEAR(rig.effect->ratio(), EffectCompressorView::paramOfRatio(ratio), 1e-3);
    EXPECT_EQ(rig.panel->ratioValueLabel()->getText(), "1:" + std::to_string(int(ratio)));
}

TEST(EffectDynamicsPanels, ASecondTouchEndWithinHalfASecondResetsOutputsAndThreshold) {
    test::SteppedClock clock;
    // A touch near the top writes a value far from 0.5, so a set to 0.500 can come only from a
    // reset.
    const auto top = [](PWSlider* s) {
        const CGRect f = s->frame();
        return CGPoint{f.origin.x + f.size.width / 2, f.origin.y + f.size.height * 0.95};
    };
    {
        ShownPanel<EffectCompressorView, SNDravikCompressor> rig;
        rig.tap(top(rig.panel->gainSlider()));
        // The first tap is on the gain and the second on the threshold. 0.4 s lies inside the
        // shared window, so the slider touched second is the one reset.
        clock.advanceSeconds(0.4);
        rig.calls();
        rig.tap(top(rig.panel->thresholdSlider()));
        const Calls calls = rig.calls();
        EXPECT_TRUE(hasCall(calls, "set 201 4 0.500")) << "one window for both sliders";
        EXPECT_EQ(calls.back(), "undo 14 2");
        EXPECT_EQ(rig.panel->thresholdValueLabel()->getText(), "-10.0dB");
        // Measured from the tap that did the reset, 0.3 s would be soon enough. No reset may
        // follow, because that tap has used up the pair.
        clock.advanceSeconds(0.3);
        rig.tap(top(rig.panel->thresholdSlider()));
        EXPECT_FALSE(hasCall(rig.calls(), "set 201 4 0.500")) << "a third end counted as a second";
    }
    const struct {
        const char* panel;
        // Each entry runs its two taps on a rig of its own and returns the calls by value, since
        // the rig is gone when the function ends. The stepped clock is shared and passed in.
        std::function<Calls(test::SteppedClock&)> twoTaps;
    } cases[] = {
        {"limiter",
         [&](test::SteppedClock& c) {
             ShownPanel<EffectLimiterView, SNDravikLimiter> rig;
             rig.tap(top(rig.panel->gainSlider()));
             // 0.45 s is just under the half second. The calls of both taps are kept here, which
             // does no harm, as the first tap cannot write 0.500.
             c.advanceSeconds(0.45);
             rig.tap(top(rig.panel->gainSlider()));
             return rig.calls();
         }},
        {"gate",
         [&](test::SteppedClock& c) {
             ShownPanel<EffectGateView, SNDravikGate> rig;
             rig.tap(top(rig.panel->gainSlider()));
             c.advanceSeconds(0.45);
             rig.tap(top(rig.panel->gainSlider()));
             return rig.calls();
         }},
    };
    for (const auto& c : cases) {
        const Calls calls = c.twoTaps(clock);
        EXPECT_TRUE(hasCall(calls, "set 201 10 0.500")) << c.panel;
        EXPECT_EQ(calls.back(), "undo 14 2") << c.panel;
    }
}

// Meters

TEST(EffectDynamicsMeters, MoveOnEveryThirdRunningFrameAndRestWithinTheCoolDown) {
    Sonnery engine;
    MeteredPanel<EffectCompressorView, SNDravikCompressor> rig(engine);
    ScriptedMeterClock clock;
    rig.effect->setInLevel(0.25f);
    rig.effect->setReduction(0.5f);
    // Both calls give an empty text, so it makes no difference which of them the compiler
    // evaluates first.
    EXPECT_EQ(clock.frame() + clock.frame(), "");
    EXPECT_EQ(rig.panel->inLevelBar()->size().width, 0);
    EXPECT_EQ(clock.frame(), "M");
    // Smoothing goes a quarter of the way on each update: from 0 towards 0.25 the first step gives
    // 0.0625, whose square root is 0.25 of the bar.
    EXPECT_NEAR(rig.share(*rig.panel->inLevelBar(), 894), 0.25, 1e-6) << "sqrt of the first smoothed step";
    // 180 running frames make 60 updates, enough for the smoothed values to settle within the
    // tolerance.
    clock.frames(3 * 60);
    EXPECT_NEAR(rig.share(*rig.panel->inLevelBar(), 894), 0.5, 1e-3) << "a level of 0.25 fills half";
    // The bar shows one minus the reduction factor, so a factor of 0.5 fills half. As levels, 0.25
    // is -12.04 dB and 0.5 is -6.02 dB, shown as whole numbers.
    EXPECT_NEAR(rig.share(*rig.panel->gainRedBar(), 897), -0.5, 1e-3) << "half of the bar, to the left";
    EXPECT_EQ(rig.panel->inLevelValueLabel()->getText(), "-12 dB");
    EXPECT_EQ(rig.panel->gainRedValueLabel()->getText(), "-6 dB");

    clock.engineRunning = false;
    std::string posted, expected;
    // 31 frames cover the 29 cool-down frames, the end and one more that must stay silent.
    for (int i = 0; i < 31; ++i)
        posted += clock.frame();
    for (int i = 0; i < 29; ++i)
        expected += "MC";
    EXPECT_EQ(posted, expected + "E") << "29 cool-down frames, the end, then nothing";
    // At rest the level is 0 and the reduction is 1, since the reduction is a gain factor and 1
    // leaves the signal alone.
    EXPECT_EQ(rig.effect->inLevel(), 0);
    EXPECT_EQ(rig.effect->reduction(), 1);
    EXPECT_EQ(rig.panel->inLevelBar()->size().width, 0);
    EXPECT_EQ(rig.panel->gainRedBar()->size().width, 0);
    EXPECT_EQ(rig.panel->inLevelValueLabel()->getText(), kMinusInfinity);
    EXPECT_EQ(rig.panel->gainRedValueLabel()->getText(), "0 dB");
    // The compressor switches smoothing off for its cool-down, so the end has to switch it on
    // again for the next run.
    EXPECT_FALSE(rig.panel->coolingDown());
    EXPECT_TRUE(rig.panel->smoothLevelMeters());
}

TEST(EffectDynamicsMeters, TheInputBarFallsByAtMostOneTwentiethPerUpdate) {
    Sonnery engine;
    MeteredPanel<EffectCompressorView, SNDravikCompressor> compressor(engine);
    MeteredPanel<EffectGateView, SNDravikGate> gate(engine);
    // Without smoothing, the limit on the fall is the only thing that slows the bars, and its
    // steps can be checked exactly.
    for (EffectDynamicsView* panel : {(EffectDynamicsView*)compressor.panel.get(), (EffectDynamicsView*)gate.panel.get()})
        panel->setSmoothLevelMeters(false);
    compressor.effect->setInLevel(1);
    compressor.effect->setReduction(0);
    compressor.effect->setReduction(0.2f);
    gate.effect->setInLevel(1);
    gate.effect->setReduction(0.2f);
    compressor.panel->updateLevels();
    gate.panel->updateLevels();
    // Both effects drop to rest at once after the bars were drawn at full input, so what still
    // shows in the loop is the limited fall.
    compressor.effect->setInLevel(0);
    compressor.effect->setReduction(1);
    gate.effect->setInLevel(0);
    gate.effect->setReduction(1);
    for (int update = 1; update <= 3; ++update) {
        compressor.panel->updateLevels();
        gate.panel->updateLevels();
        // The limit applies to the bar's length and not to the level: the shares are 0.95, 0.90
        // and 0.85.
        EXPECT_NEAR(compressor.share(*compressor.panel->inLevelBar(), 894), 1 - 0.05 * update, 1e-9);
        EXPECT_NEAR(gate.share(*gate.panel->inLevelBar(), 894), 1 - 0.05 * update, 1e-9);
        EXPECT_EQ(compressor.panel->gainRedBar()->size().width, 0) << "the compressor's reduction drops at once";
        // A factor of 0.2 gave a share of 0.8, so the gate's bar goes through 0.75, 0.70 and 0.65
        // on the left side.
        EXPECT_NEAR(gate.share(*gate.panel->gainRedBar(), 897), -(0.8 - 0.05 * update), 1e-6)
            << "the gate's reduction falls like its input";
    }
}

TEST(EffectDynamicsMeters, ReadOutsShowARiseAtOnceAndOtherwiseOnEveryThirdUpdate) {
    Sonnery engine;
    MeteredPanel<EffectLimiterView, SNDravikLimiter> rig(engine);
    rig.effect->setInLevel(0.5f);
    // Forty smoothed updates bring the read-out up to the steady level of 0.5, about -6 dB.
    for (int i = 0; i < 40; ++i)
        rig.panel->updateLevels();
    EXPECT_EQ(rig.panel->inLevelValueLabel()->getText(), "-6 dB");
    rig.effect->setInLevel(0.01f);
    std::vector<int> changes;
    std::string text = rig.panel->inLevelValueLabel()->getText();
    // Notes the updates at which the text differs from the one before. The text is renewed on
    // updates 3, 6 and 9, but the first renewal gives the same text and so leaves no entry.
    for (int update = 1; update <= 9; ++update) {
        rig.panel->updateLevels();
        if (rig.panel->inLevelValueLabel()->getText() != text) changes.push_back(update);
        text = rig.panel->inLevelValueLabel()->getText();
    }
    EXPECT_EQ(changes, (std::vector<int>{6, 9})) << "the third update shows the held peak, -6 dB again";
    rig.effect->setInLevel(1);
    rig.panel->updateLevels();
    EXPECT_NE(rig.panel->inLevelValueLabel()->getText(), text) << "a rise waited for its turn";
}

TEST(EffectDynamicsMeters, AHiddenPanelsEffectStillComesToRest) {
    Sonnery engine;
    MeteredPanel<EffectCompressorView, SNDravikCompressor> compressor(engine);
    MeteredPanel<EffectLimiterView, SNDravikLimiter> limiter(engine);
    MeteredPanel<EffectGateView, SNDravikGate> gate(engine);
    // Base class pointers let one loop handle three different panels and effects. The panels and
    // their effects live in the rigs above, so the raw pointers stay valid through the test.
    const std::vector<std::pair<EffectDynamicsView*, SNDravikDynamicsMeters*>> panels{
        {compressor.panel.get(), compressor.effect.get()},
        {limiter.panel.get(), limiter.effect.get()},
        {gate.panel.get(), gate.effect.get()}};
    // Each panel draws its values once before it is hidden, so there is something on the bars that
    // could wrongly change.
    for (auto [panel, meters] : panels) {
        meters->setInLevel(0.6f);
        meters->setReduction(0.4f);
        panel->updateLevels();
        panel->setVisible(false);
    }
    const double before = compressor.panel->inLevelBar()->size().width;
    ScriptedMeterClock clock;
    clock.engineRunning = false;
    // Exactly one cool-down: 29 frames and the end. The effects must come to rest although their
    // panels are hidden, or old levels would show when a panel appears again.
    clock.frames(30);
    for (auto [panel, meters] : panels) {
        EXPECT_EQ(meters->inLevel(), 0);
        EXPECT_EQ(meters->reduction(), 1);
        EXPECT_FALSE(panel->coolingDown());
        EXPECT_TRUE(panel->smoothLevelMeters());
    }
    EXPECT_EQ(compressor.panel->inLevelBar()->size().width, before) << "a hidden meter keeps what it showed";
}

TEST(EffectDynamicsMeters, TheGateCoolsDownSmoothedAndReadsItsOwnTexts) {
    Sonnery engine;
    MeteredPanel<EffectGateView, SNDravikGate> rig(engine);
    MeteredPanel<EffectCompressorView, SNDravikCompressor> compressor(engine);
    rig.effect->setInLevel(0.6f);
    rig.effect->setReduction(0.4f);
    std::vector<float> reductions;
    // Calls the cool-down directly, one step at a time, instead of through the clock. From 0.4 to
    // 1 in 15 steps makes 0.6 / 15 = 0.04 a step, so the first gives 0.44.
    for (int step = 0; step < 15; ++step) {
        rig.panel->levelCooldown();
        reductions.push_back(rig.effect->reduction());
        EXPECT_TRUE(rig.panel->smoothLevelMeters()) << "the gate leaves its smoothing on";
    }
    EXPECT_NEAR(reductions[0], 0.44f, 1e-6);
    EXPECT_NEAR(reductions[7] - reductions[6], 0.04f, 1e-6) << "equal steps";
    EXPECT_NEAR(rig.effect->reduction(), 1, 1e-5);
    EXPECT_EQ(rig.effect->inLevel(), 0);
    // Fifteen float additions reach 1 only within a small error; the end of the cool-down sets it
    // exactly, as the strict comparison after it demands.
    rig.panel->levelCooldownEnds();
    EXPECT_EQ(rig.effect->reduction(), 1);
    EXPECT_TRUE(rig.panel->smoothLevelMeters());
    compressor.panel->levelCooldown();
    EXPECT_FALSE(compressor.panel->smoothLevelMeters()) << "the compressor shows its cool-down unsmoothed";

    rig.panel->setSmoothLevelMeters(false);
    // The rows sit on the edges of the texts. A factor of 0.001 is -60 dB and reads as infinite,
    // 0.005 dB of reduction must read "0 dB" without a minus sign, and a factor of 0 counts as no
    // reduction.
    const struct {
        float level, reduction;
        const char* levelText;
        const char* reductionText;
    } cases[] = {{0.25f, 0.001f, "-12 dB", "\u221E"},
                 {0.0000009f, std::pow(10.0f, -0.005f / 20), kMinusInfinity, "0 dB"},
                 {0.0002f, std::pow(10.0f, -6.4f / 20), kMinusInfinity, "-6 dB"},
                 {0.5f, 0, "-6 dB", "0 dB"}};
    for (const auto& c : cases) {
        // Clears the held peaks of the row before, which would otherwise keep a louder text on
        // show.
        rig.panel->meterState() = {};
        rig.effect->setInLevel(c.level);
        rig.effect->setReduction(c.reduction);
        rig.panel->updateLevels();
        rig.panel->updateLevels();
        EXPECT_EQ(rig.panel->inLevelValueLabel()->getText(), c.levelText) << c.level;
        EXPECT_EQ(rig.panel->gainRedValueLabel()->getText(), c.reductionText) << c.reduction;
    }
    rig.effect->setInLevel(0.0000009f);
    // The bar sinks by at most a twentieth per update, so thirty updates are enough from any
    // length.
    for (int i = 0; i < 30; ++i)
        rig.panel->updateLevels();
    EXPECT_EQ(rig.panel->inLevelBar()->size().width, 0) << "below 1e-6 is silence";
}

TEST(EffectDynamicsMeters, WithoutAMeteredBusTheMetersStayAsTheyAre) {
    Sonnery engine;
    MeteredPanel<EffectCompressorView, SNDravikCompressor> rig(engine);
    // Switched off after the rig had switched it on: the bus is still found, but it is not
    // metered. The label keeps the text it had before, "0 dB", and does not change to silence.
    rig.bus->setLevelMetering(false);
    rig.effect->setInLevel(1);
    rig.panel->updateLevels();
    EXPECT_EQ(rig.panel->inLevelBar()->size().width, 0);
    EXPECT_EQ(rig.panel->inLevelValueLabel()->getText(), "0 dB");
}

TEST(EffectDynamicsMeters, TheBrickwallReadsPeaksOnceAndFallsWhileIdle) {
    ShownPanel<EffectBrickwallView, SNBrimvaleBrickwall> rig;
    // The state belongs to the class and not to one panel, so it is cleared here before anything
    // is read.
    EffectBrickwallView::meterState() = {};
    EXPECT_EQ(rig.panel->inputLevelValueLabel()->getText(), kMinusInfinity);
    EXPECT_EQ(rig.panel->reductionValueLabel()->getText(), "0 dB");
    // Equal peaks with opposite signs: 0.9 is about -0.9 dB, well over the threshold of -12 dB, so
    // the limiter has to reduce.
    std::vector<float> left(512, 0.9f), right(512, -0.9f);
    float* channels[] = {left.data(), right.data()};
    rig.effect->setEnabled(true);
    rig.effect->setThreshold(-12);
    // The effect has to render before the update, because the meters read the peaks it found in
    // this buffer.
    rig.effect->renderBuffer(channels, 512);
    rig.panel->updateLevels();
    const double in = rig.panel->inputLevelBar()->size().width;
    EXPECT_GT(in, 0);
    EXPECT_LT(rig.panel->reductionBar()->size().width, 0) << "limiting shows to the left";
    EXPECT_NE(rig.panel->inputLevelValueLabel()->getText(), kMinusInfinity) << "a rise shows at once";
    ScriptedMeterClock clock;
    clock.engineRunning = false;
    // No further buffer is rendered, so the peaks stay reset and the 29 metering posts let the
    // bars fall all the way.
    clock.frames(30);
    EXPECT_EQ(rig.panel->inputLevelBar()->size().width, 0) << "the reads were reset";
    EXPECT_EQ(rig.panel->outputLevelBar()->size().width, 0);
    EXPECT_EQ(rig.panel->reductionBar()->size().width, 0) << "a factor of 0 is no reduction";
    EXPECT_EQ(rig.panel->inputLevelValueLabel()->getText(), kMinusInfinity);
    EXPECT_EQ(rig.panel->outputLevelValueLabel()->getText(), kMinusInfinity);
    EXPECT_EQ(rig.panel->reductionValueLabel()->getText(), "0 dB");
}

TEST(EffectDynamicsPanels, TheBrickwallTakesHorizontalDragsFromItsSliders) {
    ShownPanel<EffectBrickwallView, SNBrimvaleBrickwall> rig;
    const CGRect f = rig.panel->thresholdSlider()->getFrameIncludingHandle();
    // A drag of one full width from the middle goes past the right end, so the threshold must stop
    // at 0 dB, the top of its range.
    rig.drag({f.origin.x + f.size.width * 0.5, centre(f).y}, {f.size.width, 0});
    EXPECT_FLOAT_EQ(rig.effect->getThreshold(), 0);
    const Calls calls = rig.calls();
    EXPECT_EQ(calls.back(), "undo 14 2");
    rig.panel->update();
    EXPECT_EQ(rig.panel->thresholdValueLabel()->getText(), "0 dB");
}

} // namespace
} // namespace tonaro
