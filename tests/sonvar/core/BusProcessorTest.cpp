/*
 * Runs a bus block by block on constant input and checks level, pan, bypass, meters, inserts and
 * solo by what reaches the host's output buffers. BusFixture drives a lone bus, while SoloFixture
 * puts several under one instance, because solo depends on how busses feed each other. In both,
 * changes are committed first, then the block is processed, then ended, and the position moves on
 * by one block. Gains glide, so tests of pan and solo run several blocks before they read the
 * output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/EngineModuleTables.h"

namespace {

using Sonvar::BlockContext;
using Sonvar::BusProcessor;
using Sonvar::InstanceProcessor;

// Expected numbers depend on this length: the bypass ramp covers exactly one block, and the
// five-second peak hold is counted in blocks.
constexpr int32_t kBusTestBlock = 1024;

double busNormalized(int32_t id, double plain) {
    // Parameters are set by normalized value, so plain units such as dB go through the parameter's
    // own type. The id must be in the bus table, as the row found is used unchecked.
    return Sonvar::busParameterTable().find(id)->type->toNormalized(plain);
}

/** A stereo host output of one block. */
struct BusTestOutput {
    std::vector<float> left = std::vector<float>(kBusTestBlock);
    std::vector<float> right = std::vector<float>(kBusTestBlock);
    // These point into the vectors of this same object. A copied BusTestOutput would still write
    // to the source's samples, so SoloFixture creates its five in place.
    float* channels[2] = {left.data(), right.data()};
    Brimvale::Kmx::BusBuffers bus{2, 3, channels};
    void clear() {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        // One bit per channel: 3 marks both as silent, and a bus that writes sound has to clear
        // them.
        bus.silenceFlags = 3;
    }
};

/** A bus under no parent, fed with a constant each block. */
struct BusFixture {
    BusProcessor* bus = new BusProcessor;
    BusTestOutput out;
    // Kept as a member so that a test can look at what the bus left in it after the block.
    BlockContext context;
    int64_t position = 0;
    ~BusFixture() { bus->release(); }

    void set(int32_t id, double normalized) { bus->setParameterValue(id, normalized); }
    /** One block of `value` on both channels; answers the bus's result. */
    int32_t block(float value, int32_t flags = 0) {
        out.clear();
        // For 0 nothing is written, and the silence flags stay as the bus left them.
        if (value != 0.0f) {
            for (int32_t c = 0; c < 2; ++c)
                std::fill_n(bus->mixBuffers().channelBuffers32[c], kBusTestBlock, value);
            // Without this the samples just written would still be marked as silence.
            bus->mixBuffers().silenceFlags = 0;
        }
        context = BlockContext{};
        context.blockStart = position;
        context.bypassFlags = flags;
        context.processData.numSamples = kBusTestBlock;
        context.processData.outputs = &out.bus;
        context.processData.numOutputs = 1;
        // Has to come before process, so that the block runs with what the test has just set or
        // inserted.
        bus->commitChanges();
        const int32_t result = bus->process(context);
        bus->endBlock(context);
        position += kBusTestBlock;
        return result;
    }
};

TEST(BusProcessorTest, LevelGainsWithSilenceAtTheBottom) {
    // The gain is 10^(dB / 20): -6 dB gives 10^-0.3 = 0.5012 and 12 dB gives 10^0.6 = 3.981.
    const std::pair<double, float> rows[] = {{-96.0, 0.0f}, {-120.0, 0.0f}, {0.0, 1.0f}, {-6.0, 0.50118723f}, {12.0, 3.9810717f}};
    for (auto [dB, gain] : rows) {
        BusFixture f;
        f.set(10, busNormalized(10, dB));
        EXPECT_NEAR(f.bus->level(), gain, 1e-4) << dB;
    }
}

TEST(BusProcessorTest, PanOnlyForStereoByLawThree) {
    for (bool stereo : {true, false}) {
        BusFixture f;
        if (!stereo) f.bus->setBusArrangements(1, 1);
        f.set(11, busNormalized(11, 50.0));
        EXPECT_FLOAT_EQ(f.bus->pan(), 0.5f);
        for (int i = 0; i < 8; ++i) f.block(0.5f); // the pan glides at the default smoothing step
        // The squares of the two gains add up to about 2 (0.291 + 1.708), the same as two channels
        // at 1, so panning keeps the power. A bus that is not stereo passes 0.5 through untouched,
        // although its pan value is still stored.
        const float left = stereo ? 0.5f * 0.5391f : 0.5f;
        const float right = stereo ? 0.5f * 1.3069f : 0.5f;
        EXPECT_NEAR(f.out.left[100], left, 1e-3) << stereo;
        EXPECT_NEAR(f.out.right[100], right, 1e-3) << stereo;
    }
}

TEST(BusProcessorTest, BypassRampsToSilenceOverOneBlockWhileMetersDecay) {
    BusFixture f;
    f.set(24, busNormalized(24, 2.0)); // bypassed by mask bit 2
    f.bus->getParameterValue(16);      // arms the meters
    f.block(1.0f);
    EXPECT_FLOAT_EQ(f.out.left[kBusTestBlock - 1], 1.0f);
    const float level = f.bus->meterLevel(0);
    EXPECT_FLOAT_EQ(level, 1.0f);
    // Flag 2 meets the bus's mask of 2, so the gain falls from 1 to 0 within this block and stands
    // near 0.5 at sample 512.
    f.block(1.0f, 2);
    EXPECT_NEAR(f.out.left[0], 1.0f, 2e-3);
    EXPECT_NEAR(f.out.left[kBusTestBlock / 2], 0.5f, 2e-3);
    EXPECT_FLOAT_EQ(f.out.left[kBusTestBlock - 1], 0.0f);
    // The ramp block still starts at full level and keeps the meter near 1, so only the block
    // after it lowers the reading, by 0.01^(1024 / 44100), about 0.899.
    const float decay = float(std::pow(0.01, double(kBusTestBlock) / 44100.0));
    f.block(1.0f, 2);
    EXPECT_FLOAT_EQ(f.out.left[10], 0.0f);
    EXPECT_EQ(f.out.bus.silenceFlags, 3u);
    EXPECT_NEAR(f.bus->meterLevel(0), level * decay, 0.01f); // 40 dB a second
    f.block(1.0f, 0); // back: ramps up again over one block
    EXPECT_NEAR(f.out.left[kBusTestBlock - 1], 1.0f, 2e-3);
    EXPECT_LT(f.out.left[0], 0.01f);
}

TEST(BusProcessorTest, MetersArmHoldPeaksDecayAndReset) {
    BusFixture f;
    EXPECT_FLOAT_EQ(float(f.bus->getParameterValue(18)), 0.0f); // "VU Level 2": no channel
    f.bus->getParameterValue(25);
    // Reading a meter parameter arms the meters for 44100 samples, so they need to be read again
    // to stay in use.
    EXPECT_EQ(f.bus->meterArmed(), 44100);
    f.block(0.8f);
    EXPECT_FLOAT_EQ(f.bus->meterPeak(1), 0.8f);
    // 220500 / 1024 gives 215 whole blocks. The 214 silent ones run below are 219136 samples,
    // still inside the hold; four more make 223232 and pass it.
    const int32_t holdBlocks = 5 * 44100 / kBusTestBlock;
    for (int32_t i = 0; i < holdBlocks - 1; ++i) f.block(0.0f);
    EXPECT_FLOAT_EQ(f.bus->meterPeak(1), 0.8f); // held for five seconds
    EXPECT_LT(f.bus->meterLevel(1), 0.8f);
    for (int32_t i = 0; i < 4; ++i) f.block(0.0f);
    EXPECT_LT(f.bus->meterPeak(1), 0.8f);
    // Armed again before the next loud block, since 219 blocks, or 224256 samples, have gone by
    // since the first arming.
    f.bus->getParameterValue(25);
    f.block(0.6f);
    f.set(33, 1.0);
    EXPECT_FLOAT_EQ(f.bus->meterPeak(0), 0.0f);
    EXPECT_FLOAT_EQ(f.bus->meterPeak(1), 0.0f);
    EXPECT_GT(f.bus->meterLevel(0), 0.0f); // the levels stay
}

class FailingInsert final : public Sonvar::EffectModuleProcessor {
public:
    // A number that is easy to recognise when the bus hands the insert's result on to its caller.
    int32_t processBlock(BlockContext&) override { return 5; }
};

TEST(BusProcessorTest, AFailingInsertStopsTheBusForThatBlock) {
    BusFixture f;
    auto* insert = new FailingInsert;
    EXPECT_FALSE(f.bus->removeModuleProcessor(0));
    ASSERT_TRUE(f.bus->insertModuleProcessor(0, insert));
    // With a single insert in place, index 5 lies past the end and is refused.
    EXPECT_FALSE(f.bus->insertModuleProcessor(5, insert));
    EXPECT_EQ(insert->parent(), f.bus);
    EXPECT_EQ(f.block(1.0f), 5);
    EXPECT_FLOAT_EQ(f.out.left[0], 0.0f);
    EXPECT_EQ(f.out.bus.silenceFlags, 3u);
    // The bus must undo its changes to the context on the failing path too, or whatever runs next
    // with this context would see the wrong bus and outputs.
    EXPECT_EQ(f.context.currentBus, nullptr);
    EXPECT_EQ(f.context.processData.outputs, &f.out.bus);
    insert->release();
}

TEST(BusProcessorTest, BusFlagsAddTheAuxBit) {
    BusFixture f;
    f.set(24, busNormalized(24, 6.0));
    EXPECT_EQ(f.bus->getBusFlags(), 6);
    f.set(34, busNormalized(34, 1.0));
    EXPECT_EQ(f.bus->busType(), 1);
    // The aux type contributes bit 4: 6 | 4 stays 6 where a sum would give 10, and further down 1
    // | 4 gives 5.
    EXPECT_EQ(f.bus->getBusFlags(), 6); // OR, not a sum
    f.set(24, busNormalized(24, 1.0));
    EXPECT_EQ(f.bus->getBusFlags(), 5);
}

/** Remembers what the bus asked its controller for. */
class RecordingController final : public Sonvar::ModuleController {
public:
    // Reports "Bypass Implicit Solo" as switched on, so that there is a setting for the bus to
    // switch off.
    double normalizedValue(Brimvale::Kmx::ParamId id) override { return id == 37 ? bypassImplicitSolo : 0.0; }
    Brimvale::tresult setNormalizedValue(Brimvale::Kmx::ParamId id, double value) override {
        sets.emplace_back(int32_t(id), value);
        return Brimvale::kResultOk;
    }
    double bypassImplicitSolo = 1.0;
    std::vector<std::pair<int32_t, double>> sets;
};

/** Busses of an instance, each into its own output bus. */
struct SoloFixture {
    InstanceProcessor* instance = new InstanceProcessor;
    std::vector<BusProcessor*> busses;
    std::vector<BusTestOutput> outs = std::vector<BusTestOutput>(5);
    std::vector<Brimvale::Kmx::BusBuffers> hostBusses;
    int64_t position = 0;

    explicit SoloFixture(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            busses.push_back(new BusProcessor);
            instance->insertBus(i, busses.back());
        }
    }
    ~SoloFixture() {
        for (BusProcessor* bus : busses) {
            // Links between busses are cut before the bus is released, so that none is left
            // leading to a bus already freed. The instance goes last.
            bus->setAudioDestination(nullptr);
            bus->release();
        }
        instance->release();
    }
    /** One block, each bus fed with 1.0; answers the peak of each host output. */
    std::vector<float> block() {
        // Rebuilt for each block from freshly cleared outputs. The entries are copies, but their
        // channel pointers lead to the samples in `outs`.
        hostBusses.clear();
        for (BusTestOutput& out : outs) {
            out.clear();
            hostBusses.push_back(out.bus);
        }
        instance->commitChanges();
        BlockContext context;
        context.blockStart = position;
        context.processData.numSamples = kBusTestBlock;
        context.processData.outputs = hostBusses.data();
        context.processData.numOutputs = int32_t(hostBusses.size());
        instance->prepareBlock(context);
        for (BusProcessor* bus : busses) { // after the instance cleared the outputs
            for (int32_t c = 0; c < 2; ++c) std::fill_n(bus->mixBuffers().channelBuffers32[c], kBusTestBlock, 1.0f);
            bus->mixBuffers().silenceFlags = 0;
        }
        instance->process(context);
        instance->endBlock(context);
        position += kBusTestBlock;
        std::vector<float> peaks;
        // The input is constant, so the last sample shows each gain as far along its glide as the
        // block takes it.
        for (Brimvale::Kmx::BusBuffers& host : hostBusses) peaks.push_back(host.channelBuffers32[0][kBusTestBlock - 1]);
        return peaks;
    }
    /** Blocks until solo gains have glided into place (the default smoothing step). */
    std::vector<float> settle() {
        for (int i = 0; i < 5; ++i) block();
        return block();
    }
};

TEST(BusProcessorTest, SoloMutesOthersOfItsGroupButNotImplicitlySoloedBusses) {
    // Bus 0 is soloed; bus 1 is unrelated; bus 2 feeds bus 0; bus 0 feeds bus 3.
    SoloFixture f(4);
    BusProcessor* soloed = f.busses[0];
    // Solo has to spread both ways along the chain 2 to 0 to 3: bus 2 must sound to feed the
    // soloed bus, and bus 3 must sound to carry it out.
    f.busses[2]->setAudioDestination(soloed);
    soloed->setAudioDestination(f.busses[3]);
    soloed->setParameterValue(13, 1.0);
    EXPECT_EQ(f.instance->soloCount(1), 2); // both solo groups are 1
    std::vector<float> peaks = f.settle();
    EXPECT_FLOAT_EQ(peaks[1], 0.0f);      // solo-muted
    EXPECT_FLOAT_EQ(peaks[3], 3.0f);      // bus 3 carries itself, bus 0 and bus 2
    EXPECT_TRUE(f.busses[2]->feedsSoloed());
    EXPECT_TRUE(f.busses[3]->fedBySoloed());

    // "Bypass Implicit Solo" on the bus fed by the soloed one mutes it, and since it feeds no
    // soloed bus the next garbage collection switches the setting off through its controller.
    auto* controller = new RecordingController;
    f.busses[3]->connect(controller);
    // Set on both neighbours of the soloed bus to show the difference: bus 3 is to ask for the
    // reset, while bus 2 keeps the setting.
    f.busses[3]->setParameterValue(37, 1.0);
    f.busses[2]->setParameterValue(37, 1.0);
    f.busses[3]->signalChange();
    peaks = f.settle();
    EXPECT_FLOAT_EQ(peaks[3], 0.0f);
    EXPECT_TRUE(f.busses[3]->resetImplicitSoloBypassRequested());
    EXPECT_FALSE(f.busses[2]->resetImplicitSoloBypassRequested()); // it feeds the soloed bus
    // The bus only notes its request while processing; the controller is called from here, which
    // also clears the request.
    f.instance->collectGarbage(0);
    EXPECT_EQ(controller->sets, (std::vector<std::pair<int32_t, double>>{{37, 0.0}}));
    EXPECT_FALSE(f.busses[3]->resetImplicitSoloBypassRequested());

    soloed->setParameterValue(13, 0.0);
    EXPECT_EQ(f.instance->soloCount(1), 0);
    peaks = f.settle();
    EXPECT_FLOAT_EQ(peaks[1], 1.0f);
    controller->release();
}

} // namespace
