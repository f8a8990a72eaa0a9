/*
 * Follows the delay effect from its user-level parameters down to the settings of its two lines,
 * then through processing, saved state and the controller's text. Most cases set parameters on the
 * implementation object and read the outcome back through delays(), so they test the conversion
 * and not the sound. Two cases do run audio, to check the input gate and the moment the effect
 * reports silence. The last two go through the reference-counted component and controller, which
 * are terminated and released before their host.
 */
#include <gtest/gtest.h>

#include <string>

#include "brimvale/effects/pluginset/delays/MultiDelayController.h"
#include "brimvale/effects/pluginset/delays/MultiDelayImp.h"
#include "brimvale/effects/pluginset/delays/MultiDelayKmx.h"
#include "brimvale/effects/pluginset/delays/MultiDelayTable.h"
#include "brimvale/effects/pluginset/delays/MultiDelaysAlgo.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "tests/brimvale/effects/pluginset/EffectPluginHarness.h"

namespace {

using namespace Brimvale::PluginSet::DelaysPlugin;
using namespace Brimvale::Kmx;

// The channel counts are set before the parameters because the lines, which take the settings,
// come into being when an arrangement is accepted.
std::unique_ptr<Algo32::MultiDelayImp> stereoImp(bool tempoSync = false) {
    auto imp = std::make_unique<Algo32::MultiDelayImp>(512, 48000.0);
    EXPECT_EQ(imp->setChannelCounts(2, 2, 1), 0);
    imp->setParameter(kTempoSyncId, tempoSync ? 1.0 : 0.0);
    return imp;
}

// The state flag is set along with the number, marking the tempo as valid.
ProcessContext atTempo(double bpm) {
    ProcessContext context;
    context.state = ProcessContext::kTempoValid;
    context.tempo = bpm;
    return context;
}

TEST(MultiDelayImp, DelayTimeIsSplitByItsBalance) {
    struct Case {
        double balance;
        float left, right;
    } cases[] = {{0.5, 400, 200}, {-0.5, 200, 400}, {0, 400, 400}, {1, 400, 0}};
    for (const Case& c : cases) {
        auto imp = stereoImp();
        imp->setParameter(kDelayTimeId, 400);
        imp->setParameter(kDelayBalanceId, c.balance);
        EXPECT_NEAR(imp->delays().delayMs(0), c.left, 0.05f) << c.balance;
        EXPECT_NEAR(imp->delays().delayMs(1), c.right, 0.05f) << c.balance;
    }
}

TEST(MultiDelayImp, FeedbackIsSplitInStereoOnly) {
    auto imp = stereoImp();
    imp->setParameter(kFeedbackId, 80);
    imp->setParameter(kFeedbackBalanceId, -0.25);
    // A balance of -0.25 lowers the left side to 0.8 * (1 - 0.25) = 0.6. The balance stays set
    // when the mode changes below, yet cross mode gives both lines the full 0.8.
    EXPECT_FLOAT_EQ(imp->delays().feedbackTarget(0), 0.6f);
    EXPECT_FLOAT_EQ(imp->delays().feedbackTarget(1), 0.8f);
    imp->setParameter(kDelayModeId, 1);
    EXPECT_EQ(imp->delays().routingCode(), Algo32::MultiDelaysAlgo::kCross);
    EXPECT_FLOAT_EQ(imp->delays().feedbackTarget(0), 0.8f);
    EXPECT_FLOAT_EQ(imp->delays().feedbackTarget(1), 0.8f);
    imp->setParameter(kDelayModeId, 2);
    EXPECT_EQ(imp->delays().routingCode(), Algo32::MultiDelaysAlgo::kPingPong);
    EXPECT_FLOAT_EQ(imp->delays().panTarget(0), 1.0f);
    EXPECT_FLOAT_EQ(imp->delays().panTarget(1), 1.0f);
}

// The time is one beat, 60000 / bpm, divided by the divisor of the chosen row. At 120 bpm a beat
// is 500 ms: row 9 divides by 1, row 6 by 2, row 7 by 1.5, and row 19 by 1/8 for eight beats.
// Until a tempo arrives the time is 0.
TEST(MultiDelayImp, TempoSyncDividesTheBeatByTheNoteDivisor) {
    auto waiting = stereoImp(true);
    EXPECT_EQ(waiting->delays().delayMs(0), 0.0f) << "no tempo seen yet";
    struct Case {
        double note;
        float ms;
    } cases[] = {{9, 500.0f}, {6, 250.0f}, {7, 333.33f}, {8, 375.0f}, {19, 4000.0f}};
    for (const Case& c : cases) {
        auto imp = stereoImp(true);
        imp->setParameter(kSyncNoteId, c.note);
        ProcessContext context = atTempo(120.0);
        imp->setProcessContext(&context);
        EXPECT_NEAR(imp->delays().delayMs(0), c.ms, 0.05f) << c.note;
        EXPECT_NEAR(imp->delays().delayMs(1), c.ms, 0.05f) << c.note;
    }
    auto imp = stereoImp(true);
    imp->setParameter(kDelayTimeId, 250);
    imp->setParameter(kSyncNoteId, 9);
    ProcessContext context = atTempo(100.0);
    imp->setProcessContext(&context);
    EXPECT_NEAR(imp->delays().delayMs(0), 600.0f, 0.05f);
    // Switching sync off brings back the 250 ms set earlier, so the synced 600 ms must not
    // overwrite the stored delay time.
    imp->setParameter(kTempoSyncId, 0.0);
    EXPECT_NEAR(imp->delays().delayMs(0), 250.0f, 0.05f);
}

// The gate writes zeros into the caller's own input buffers, which is why the inputs are examined
// and not the outputs. Its threshold lies between 5e-9 and 2e-8, and samples above it pass
// unchanged.
TEST(MultiDelayImp, QuietInputIsGatedToExactSilence) {
    auto imp = stereoImp();
    std::vector<float> left(256, 5e-9f), right(256, -4e-9f), outL(256), outR(256);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outL.data(), outR.data()};
    imp->process(in, out, 256);
    for (size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(left[i], 0.0f);
        ASSERT_EQ(right[i], 0.0f);
    }
    std::fill(left.begin(), left.end(), 2e-8f);
    imp->process(in, out, 256);
    EXPECT_EQ(left[0], 2e-8f);
}

TEST(MultiDelayImp, TailIsHeldUntilTheOutputStaysQuietForBothDelays) {
    auto imp = stereoImp();
    imp->setParameter(kDelayTimeId, 100);
    // No feedback and a fully wet mix leave a single echo and no dry sound, so the end of the
    // output can be worked out.
    imp->setParameter(kFeedbackId, 0);
    imp->setParameter(kMixId, 100);
    std::vector<std::vector<float>> in(2, std::vector<float>(512, 0.5f)), out(2, std::vector<float>(512));
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    imp->process(inputs, outputs, 512);
    EXPECT_FALSE(imp->isSilent());
    EXPECT_TRUE(imp->isTailHoldArmed());
    int32_t frames = 0;
    bool echoHeard = false;
    for (auto& channel : in)
        std::fill(channel.begin(), channel.end(), 0.0f);
    // The output is also quiet while the echo is still on its way, so a hold shorter than one
    // delay would report silence too early; echoHeard catches that. The limit of 96000 frames, two
    // seconds, ends the loop if silence is never reported.
    while (!imp->isSilent() && frames < 96000) {
        imp->process(inputs, outputs, 512);
        frames += 512;
        for (float v : out[0])
            echoHeard = echoHeard || std::fabs(v) > 0.1f;
    }
    EXPECT_TRUE(echoHeard);
    // The echo ends about 100 ms after the input; then 200 ms (both delays) of quiet.
    EXPECT_GE(frames, 4800 + 9600);
    EXPECT_LT(frames, 4800 + 9600 + 9600);
    EXPECT_FALSE(imp->isTailHoldArmed());
}

TEST(MultiDelayKmx, AlwaysStereoWithAMonoSideChainAndOnly32BitSamples) {
    auto* host = new AudioHost();
    auto* delay = new MultiDelayKmx();
    effecttest::prepare(*delay, host, nullptr, 48000.0, 512, false);
    SpeakerArrangement side = 0, main = 0;
    delay->getBusArrangement(kInput, 1, side);
    delay->getBusArrangement(kInput, 0, main);
    EXPECT_EQ(side, SpeakerArrangement(1));
    EXPECT_EQ(main, kStereo);
    EXPECT_EQ(delay->canProcessSampleSize(kSample64), Brimvale::kResultFalse);
    Brimvale::FDynamicMemoryStream stream;
    ASSERT_EQ(delay->getState(&stream), Brimvale::kResultOk);
    int32_t count = 0;
    // The saved state begins with a 32-bit integer, copied out with memcpy so that no alignment of
    // the stream's memory is assumed.
    std::memcpy(&count, stream.getData(), 4);
    EXPECT_EQ(count, 1584);

    // A loaded state rebuilds the split and the routing.
    Brimvale::FDynamicMemoryStream state;
    effecttest::writeState(state, 4 * 144, {{kTempoSyncId, 0}, {kDelayModeId, 2}, {kDelayTimeId, 300}, {kDelayBalanceId, 0.5}});
    ASSERT_EQ(delay->setState(&state), Brimvale::kResultOk);
    auto& imp = *dynamic_cast<Algo32::MultiDelayImp*>(delay->algorithmAccessor()->algo32Accessor());
    EXPECT_EQ(imp.delays().routingCode(), Algo32::MultiDelaysAlgo::kPingPong);
    // The right line gets 300 * (1 - 0.5) = 150 ms, which shows that loading recomputes the split
    // from time and balance together.
    EXPECT_NEAR(imp.delays().delayMs(1), 150.0f, 0.05f);
    delay->terminate();
    delay->release();
    host->release();
}

TEST(MultiDelayController, ListRowsShowTheirIndexAndThereIsNoView) {
    auto* host = new AudioHost();
    // The module context has to exist before the controller is initialized and is closed after its
    // release, under the same condition both times.
    if constexpr (!kAppSide) initModuleContext(static_cast<IHostApplication*>(host));
    auto* controller = new MultiDelayController();
    controller->initialize(static_cast<IHostApplication*>(host));
    char16_t text[128] = {};
    // Values arrive normalized to 0..1. With rows 0 to 19, row 9 is 9 / 19.
    controller->valueToText(kSyncNoteId, 9.0 / 19, text);
    EXPECT_EQ(std::u16string(text), u"9");
    controller->valueToText(kTempoSyncId, 1.0, text);
    EXPECT_EQ(std::u16string(text), u"On");
    EXPECT_NE(controller->valueList()->find(kDelayModeId), nullptr);
    EXPECT_EQ(controller->createView("editor"), nullptr);
    controller->terminate();
    controller->release();
    if constexpr (!kAppSide) exitModuleContext();
    host->release();
}

} // namespace
