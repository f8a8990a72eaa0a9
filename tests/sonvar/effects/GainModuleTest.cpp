// The gain module: level ramps, silence, bypass, enable, the aux send and its two sample widths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/documents/IMultiProcessor.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/effects/GainModule.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "sonvar/voice/VoiceSampleRate.h"
#include "tests/sonvar/effects/EffectModuleTesting.h"

namespace {

using effecttest::Block;
using Sonvar::GainProcessor;

constexpr double kRate = 48000.0;

// The result of find is dereferenced unchecked, so the id must have a row in the gain table.
double normalized(int32_t id, double plain) {
    return Sonvar::gainParameterTable().find(id)->type->toNormalized(plain);
}

/** A parent that counts the changes its children signal. */
class CountingParent final : public Sonvar::ModuleProcessor {
public:
    void signalChange() override { ++signals; }
    int32_t signals = 0;
};

/** A gain processor set up at 48 kHz, with a bus as send destination. */
struct GainRig {
    // Both processors already exist here, created by the member initializers. The rate goes to the
    // global voice setting and into the setup, so that both match kRate, from which the tests
    // derive their ramp step.
    GainRig() {
        Sonvar::setVoiceSampleRate(kRate);
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = kRate;
        gain->setupProcessing(setup);
        gain->setAudioSendDestination(destination);
        gain->commitChanges();
    }
    // The gain lets go of the destination first: the null pointer is set and committed while both
    // objects exist, then the gain is released, and the destination last. Releasing the
    // destination earlier could leave the gain pointing to a dead bus.
    ~GainRig() {
        gain->setAudioSendDestination(nullptr);
        gain->commitChanges();
        gain->collectGarbage(0);
        gain->release();
        destination->release();
    }
    // Successive calls form one continuous stream, since position moves on by the samples just
    // run: two calls of 256 start at 0 and 256.
    int32_t run(Block& block, int32_t samples) {
        const int32_t result = effecttest::runBlock(*gain, context, block, samples, position);
        position += samples;
        return result;
    }
    // Largest absolute sample in the first two channels of the destination's mix buffers, which
    // this neither fills nor clears. The count must stay within what the buffers hold; zero
    // samples give 0.
    float sentPeak(int32_t samples) const {
        float peak = 0.0f;
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < samples; ++i)
                peak = std::max(peak, std::abs(destination->mixBuffers().channelBuffers32[c][i]));
        return peak;
    }
    GainProcessor* gain = new GainProcessor;
    Sonvar::BusProcessor* destination = new Sonvar::BusProcessor;
    Sonvar::BlockContext context;
    int64_t position = 0;
};

TEST(GainModuleTest, UnityPassesTheBlockUntouchedAndSendsNothing) {
    GainRig rig;
    rig.gain->setParameterValue(GainProcessor::kInputId, 0.5);
    rig.gain->setParameterValue(GainProcessor::kSendLevelId, 0.0);
    Block block(256);
    block.sine(0.7f, 440.0, kRate, 0);
    const std::vector<float> before = block.left;
    EXPECT_EQ(rig.run(block, 256), 0);
    EXPECT_EQ(std::memcmp(block.left.data(), before.data(), before.size() * sizeof(float)), 0);
    EXPECT_EQ(rig.sentPeak(256), 0.0f);
    EXPECT_FLOAT_EQ(rig.gain->sendLevel(), 0.0f);
}

TEST(GainModuleTest, TheRampToSilenceTakesOneNinthOfASecondWhateverTheBlocks) {
    // A full-scale change takes a ninth of a second, so one sample moves the gain by 9 / 48000 =
    // 0.0001875.
    const float step = float(9.0 / kRate);
    // The lengths put the ramp's end at different places. Its 5334 samples are exactly 762 blocks
    // of 7, but end inside a block of 64, 512 or 1000, so the gain has to carry over between calls
    // and also stop mid-block.
    for (int32_t blockLength : {7, 64, 512, 1000}) {
        GainRig rig;
        Block block(blockLength);
        block.fill(1.0f);
        rig.run(block, blockLength); // at unity
        rig.gain->setParameterValue(GainProcessor::kInputId, 0.0);
        float expected = 1.0f;
        int32_t total = 0;
        while (total < 6000) {
            block.fill(1.0f);
            rig.run(block, blockLength);
            for (int32_t i = 0; i < blockLength; ++i, ++total) {
                // The step is taken before the comparison, so the first sample after the change is
                // already 1 - step. After 5333 steps about 0.0000625 is left, less than one step,
                // and the model lands on exactly 0 at sample 5334 instead of going below it.
                expected = expected > step ? expected - step : 0.0f;
                ASSERT_NEAR(block.left[size_t(i)], expected, 2e-4f) << blockLength << " at " << total;
                ASSERT_EQ(block.right[size_t(i)], block.left[size_t(i)]);
            }
        }
        EXPECT_EQ(rig.gain->currentGain(), 0.0f);
        // With a length of 1000 the loop's last block still contains the end of the ramp. This
        // further block starts at zero gain, so both channels can be flagged: bits 0 and 1 make 3.
        block.fill(1.0f);
        rig.run(block, blockLength);
        EXPECT_EQ(block.bus.silenceFlags, 3u) << blockLength; // all the way down: zeros flagged silent
        EXPECT_EQ(block.left[0], 0.0f);
    }
    EXPECT_EQ(int32_t(std::ceil(1.0 / (9.0 / kRate))), 5334); // one ninth of a second
}

TEST(GainModuleTest, ASilentBlockMakesTheGainJumpToItsTarget) {
    GainRig rig;
    // As a factor, -6 dB is 10^(-6/20) = 0.501187. A ramp from unity would need about 2661 samples
    // to get there, so reaching it after a block of 128 means that the gain jumped.
    rig.gain->setParameterValue(GainProcessor::kInputId, normalized(GainProcessor::kInputId, -6.0));
    Block block(128);
    block.fill(0.0f);
    rig.run(block, 128);
    EXPECT_NEAR(rig.gain->currentGain(), 0.501187f, 1e-5f);
    block.fill(1.0f);
    rig.run(block, 128);
    EXPECT_NEAR(block.left[0], 0.501187f, 1e-5f);
    EXPECT_NEAR(block.left[127], 0.501187f, 1e-5f);
}

TEST(GainModuleTest, BypassIsUnityAndMuteWhileEnableOffLeavesAllAlone) {
    struct Case {
        const char* what;
        int32_t id;
        double value;
    } cases[] = {{"bypass on", GainProcessor::kBypassId, 1.0}, {"enable off", GainProcessor::kEnableId, 0.0}};
    // Were the level applied as a ramp, the last of the 256 samples would be 0.5 * (1 - 256 *
    // 0.0001875) = 0.476, hence the exact check at index 255 as well as at 0.
    for (const Case& c : cases) {
        GainRig rig;
        rig.gain->setParameterValue(GainProcessor::kSendLevelId, 1.0); // 0 dB send
        rig.gain->setParameterValue(GainProcessor::kInputId, 0.0);     // silence, were it applied
        rig.gain->setParameterValue(c.id, c.value);
        Block block(256);
        block.fill(0.5f);
        rig.run(block, 256);
        EXPECT_EQ(block.left[0], 0.5f) << c.what;
        EXPECT_EQ(block.left[255], 0.5f) << c.what;
        EXPECT_EQ(rig.sentPeak(256), 0.0f) << c.what;
    }
    GainRig sending; // and the send itself, for contrast
    sending.gain->setParameterValue(GainProcessor::kSendLevelId, 1.0);
    Block block(256);
    block.fill(0.5f);
    sending.run(block, 256);
    EXPECT_NEAR(sending.sentPeak(256), 0.5f, 1e-6f);
}

TEST(GainModuleTest, TheTopologyIsRequestedOnlyBetweenOffAndOn) {
    auto* gain = new GainProcessor;
    CountingParent parent;
    gain->setParent(&parent);
    // The rows run in order on one processor, so each depends on the one before. Off to 2 signals,
    // 2 to 3 stays on and does not, 3 to 0 signals, 0 to 0 does not, and 0 to 4 signals again.
    const struct {
        int32_t aux;
        int32_t requests;
    } steps[] = {{2, 1}, {3, 0}, {0, 1}, {0, 0}, {4, 1}};
    for (const auto& s : steps) {
        parent.signals = 0;
        gain->setParameterValue(GainProcessor::kAutoAuxId, normalized(GainProcessor::kAutoAuxId, s.aux));
        EXPECT_EQ(parent.signals, s.requests) << s.aux;
        EXPECT_EQ(gain->autoAux(), s.aux);
    }
    // The parent is a local of this test, so the gain is detached from it while it still exists.
    gain->setParent(nullptr);
    gain->release();
}

TEST(GainModuleTest, SendLevelTextsAtTheBottomSilenceTheSend) {
    const Sonvar::ParameterType* type = Sonvar::gainParameterTable().find(GainProcessor::kSendLevelId)->type;
    for (const char16_t* text : {u"-oo", u"∞"}) {
        double value = 0.7;
        ASSERT_TRUE(type->fromString(text, value));
        EXPECT_EQ(value, 0.0);
        EXPECT_DOUBLE_EQ(type->toPlain(value), -96.0);
        GainProcessor* gain = new GainProcessor;
        // Raised first so that the zero below is a real change. The bottom of the range must give
        // exactly 0, where -96 dB taken literally would be a factor of about 0.0000158.
        gain->setParameterValue(GainProcessor::kSendLevelId, 0.8);
        gain->setParameterValue(GainProcessor::kSendLevelId, value);
        EXPECT_EQ(gain->sendLevel(), 0.0f);
        gain->release();
    }
    char16_t text[32] = {};
    Sonvar::gainParameterTable().find(GainProcessor::kInputId)->type->toString(0.0, text, 32);
    EXPECT_EQ(std::u16string(text), u"-∞");
}

TEST(GainModuleTest, AutoAuxSendsToTheBlocksOrTheInstancesNthAuxBus) {
    auto* instance = new Sonvar::InstanceProcessor;
    std::vector<Sonvar::BusProcessor*> busses;
    const double aux = Sonvar::busParameterTable().find(34)->type->toNormalized(2.0);
    for (int32_t i = 0; i < 3; ++i) {
        busses.push_back(new Sonvar::BusProcessor);
        instance->insertBus(i, busses.back());
    }
    // Buses 0 and 2 are flagged and bus 1 is not, so counting flagged buses differs from indexing
    // the list: the second aux bus is busses[2], not busses[1].
    busses[0]->setParameterValue(34, aux);
    busses[2]->setParameterValue(34, aux);
    instance->commitChanges();
    GainRig rig;
    rig.context.rootProcessor = instance;
    rig.gain->setParameterValue(GainProcessor::kSendLevelId, 1.0);
    EXPECT_EQ(rig.gain->getSendDestination(rig.context), rig.destination); // "Off": its own
    rig.gain->setParameterValue(GainProcessor::kAutoAuxId, normalized(GainProcessor::kAutoAuxId, 2));
    EXPECT_EQ(rig.gain->getSendDestination(rig.context), busses[2]); // the second flagged bus
    Block block(64);
    block.fill(0.25f);
    rig.run(block, 64);
    EXPECT_NEAR(busses[2]->mixBuffers().channelBuffers32[0][10], 0.25f, 1e-6f);
    // Entry 2 belongs to aux number 2. It gets the unflagged bus 1, which counting flagged buses
    // would not yield, so the result tells the cached entry from the search.
    rig.context.auxBusses[2] = busses[1];
    EXPECT_EQ(rig.gain->getSendDestination(rig.context), busses[1]); // the block's cached one first
    rig.context.auxBusses[2] = nullptr;
    rig.gain->setParameterValue(GainProcessor::kAutoAuxId, normalized(GainProcessor::kAutoAuxId, 3));
    EXPECT_EQ(rig.gain->getSendDestination(rig.context), nullptr); // no third aux bus
    // The rig outlives the releases below, so its context drops the instance first.
    rig.context.rootProcessor = nullptr;
    for (Sonvar::BusProcessor* bus : busses) bus->release();
    instance->release();
}

TEST(GainModuleTest, BothSampleWidthsRampAlikeAndAnUnknownWidthIsRefused) {
    const float step = float(9.0 / kRate);
    std::vector<float> in32(100, 1.0f), out32(100);
    std::vector<double> in64(100, 1.0), out64(100);
    float* in32p[2] = {in32.data(), in32.data()};
    float* out32p[2] = {out32.data(), out32.data()};
    // The bus takes float pointers, so the double arrays are passed under that type and the
    // template argument decides how they are read.
    float* in64p[2] = {reinterpret_cast<float*>(in64.data()), reinterpret_cast<float*>(in64.data())};
    float* out64p[2] = {reinterpret_cast<float*>(out64.data()), reinterpret_cast<float*>(out64.data())};
    Brimvale::Kmx::BusBuffers i32{1, 0, in32p}, o32{1, 0, out32p}, i64{1, 0, in64p}, o64{1, 0, out64p};
    float g32 = 1.0f;
    float g64 = 1.0f;
    // Offset 10 and count 80 cover samples 10 to 89. The gain is passed by reference and comes
    // back as 1 - 80 * 0.0001875 = 0.985, well short of the target 0.5. The result 2 is bit 1, the
    // channel these one-channel buses do not have.
    EXPECT_EQ(Sonvar::applyGainRamp<float>(i32, o32, 10, 80, g32, 0.5f, step), 2u); // channel 2 stays silent
    EXPECT_EQ(Sonvar::applyGainRamp<double>(i64, o64, 10, 80, g64, 0.5f, step), 2u);
    EXPECT_EQ(g32, g64);
    EXPECT_NEAR(g32, 1.0f - 80 * step, 1e-5f);
    EXPECT_EQ(out64[0], 0.0);
    for (int32_t i = 10; i < 90; ++i) EXPECT_NEAR(out64[size_t(i)], double(out32[size_t(i)]), 1e-6) << i;

    GainRig rig;
    rig.gain->setParameterValue(GainProcessor::kInputId, 0.0);
    Block block(64);
    block.fill(0.5f);
    // A size of 0 means 32-bit and 1 means 64-bit samples, so 2 is neither. With the level at 0 a
    // processed block would have lost level, so an unchanged last sample shows that nothing was
    // applied.
    rig.context.processData.symbolicSampleSize = 2;
    rig.run(block, 64);
    EXPECT_EQ(block.left[63], 0.5f);
    rig.context.blockStart = 64;
    EXPECT_EQ(rig.gain->process(rig.context), 1);
}

/** A document that records the flags of the values its controller relays. */
class RelayRecorder final : public Sonvar::IMultiProcessor {
public:
    bool requestControllerUpdate(int32_t, uint32_t) override { return false; }
    void notifyParameterChanged(int32_t, uint32_t) override {}
    int32_t relayParameterValue(int32_t id, uint32_t flags, double) override {
        relayed.push_back({id, flags});
        return 0;
    }
    int32_t relayParameterData(int32_t, Brimvale::IBStream*, uint32_t) override { return 0; }
    std::vector<std::pair<int32_t, uint32_t>> relayed;
};

TEST(GainModuleTest, AutoAuxChangesCarryBit28ToTheDocument) {
    auto* controller = static_cast<Sonvar::GainController*>(
        static_cast<Brimvale::Kmx::IEditController*>(Sonvar::GainController::createInstance(nullptr)));
    RelayRecorder document;
    controller->initialize(nullptr);
    // Set after initialize, so nothing before this point is recorded, and cleared again before
    // terminate because the document is a local of this test.
    controller->setOwner(&document);
    EXPECT_EQ(controller->parameterCount(), 7);
    controller->setNormalizedValue(GainProcessor::kAutoAuxId, 0.5);
    controller->setNormalizedValue(GainProcessor::kInputId, 0.25);
    ASSERT_EQ(document.relayed.size(), 2u);
    EXPECT_EQ(document.relayed[0].first, GainProcessor::kAutoAuxId);
    EXPECT_EQ(document.relayed[0].second & Sonvar::GainController::kAutoAuxChangeFlag, Sonvar::GainController::kAutoAuxChangeFlag);
    EXPECT_EQ(document.relayed[1].second & Sonvar::GainController::kAutoAuxChangeFlag, 0u);
    controller->setOwner(nullptr);
    controller->terminate();
    controller->release();
}

} // namespace
