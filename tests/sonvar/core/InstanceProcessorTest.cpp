/*
 * Checks InstanceProcessor by building small trees of slots, programs and busses and rendering
 * blocks into buffers that stand for the host's outputs. runInstance drives an instance directly
 * through commit, prepare, process and end, while the last test puts a whole Engine on top and
 * measures the resulting level. ToneInstance supplies a ready tree whose ToneProgram makes a known
 * signal and logs the latch reset it receives. Processors are given up with release() rather than
 * delete, and the longer teardowns undo links before the objects go.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EnginePools.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/EngineModuleTables.h"
#include "sonvar/registry/ParameterNodeStores.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Brimvale::Kmx::BusBuffers;
using Sonvar::BlockContext;
using Sonvar::BusProcessor;
using Sonvar::Engine;
using Sonvar::InstanceProcessor;
using Sonvar::ModuleProcessor;
using Sonvar::SlotProcessor;

// With a 441 Hz tone this gives a period of exactly 100 samples. The program uses this constant
// rather than the rate from the process setup, so its waveform is the same whatever rate a test
// configures.
constexpr double kToneRate = 44100.0;

/** A program that adds a 441 Hz sine of amplitude 0.5 into the first output and records what the
    instance handed down. */
class ToneProgram final : public ModuleProcessor {
public:
    int32_t process(BlockContext& context) override {
        // Logged before the output check, so a call without outputs still leaves an entry and the
        // log lines up with the calls.
        latchResets.push_back(context.latchReset);
        Brimvale::Kmx::ProcessData& data = context.processData;
        if (data.numOutputs < 1 || data.outputs == nullptr) return 0;
        BusBuffers& out = data.outputs[0];
        for (int32_t i = 0; i < data.numSamples; ++i) {
            const float sample = 0.5f * float(std::sin(phase_));
            // The phase is kept between blocks, so the sine runs on without a jump. It starts at
            // 0, which puts the first crest of 0.5 at sample 25.
            phase_ += 2.0 * M_PI * 441.0 / kToneRate;
            // Adds to what is already in the buffer, starting at nestedOffset, so a call for part
            // of a block writes to that part only.
            for (int32_t c = 0; c < out.numChannels; ++c) out.channelBuffers32[c][context.nestedOffset + i] += sample;
        }
        // Clears the silence bits, since the channels now carry signal.
        out.silenceFlags = 0;
        return 0;
    }
    std::vector<bool> latchResets;

private:
    double phase_ = 0.0;
};

/** Host output busses of one block. */
struct HostOutputs {
    explicit HostOutputs(int32_t count, int32_t samples) : storage(size_t(count) * 2, std::vector<float>(size_t(samples))) {
        for (int32_t b = 0; b < count; ++b) {
            pointers.push_back({storage[size_t(b) * 2].data(), storage[size_t(b) * 2 + 1].data()});
        }
        for (int32_t b = 0; b < count; ++b) busses.push_back(BusBuffers{2, 0, pointers[size_t(b)].data()});
    }
    float at(int32_t bus, int32_t channel, int32_t i) const { return storage[size_t(bus) * 2 + size_t(channel)][size_t(i)]; }
    // Largest absolute sample of one channel, so a negative crest counts as much as a positive
    // one.
    float peak(int32_t bus, int32_t channel) const {
        float p = 0.0f;
        for (float v : storage[size_t(bus) * 2 + size_t(channel)]) p = std::max(p, std::abs(v));
        return p;
    }
    std::vector<std::vector<float>> storage;
    std::vector<std::vector<float*>> pointers;
    std::vector<BusBuffers> busses;
};

/** Runs the instance's block hooks as the engine does. */
int32_t runInstance(InstanceProcessor& instance, HostOutputs& outputs, int32_t samples, int64_t start = 0) {
    BlockContext context;
    context.blockStart = start;
    context.processData.numSamples = samples;
    context.processData.outputs = outputs.busses.data();
    context.processData.numOutputs = int32_t(outputs.busses.size());
    instance.commitChanges();
    instance.prepareBlock(context);
    const int32_t result = instance.process(context);
    instance.endBlock(context);
    return result;
}

TEST(InstanceProcessorTest, WithoutSlotsTheOutputIsClearedAndTheBlockSucceeds) {
    auto* instance = new InstanceProcessor;
    HostOutputs outputs(2, 64);
    // Filled with ones because fresh buffers are already zero and would not show whether the
    // instance clears them.
    for (auto& channel : outputs.storage) std::fill(channel.begin(), channel.end(), 1.0f);
    EXPECT_EQ(runInstance(*instance, outputs, 64), 0);
    EXPECT_FLOAT_EQ(outputs.peak(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(outputs.peak(1, 1), 0.0f);
    // One bit per channel: 1 for the left plus 2 for the right gives 3, a bus that is silent on
    // both.
    EXPECT_EQ(outputs.busses[1].silenceFlags, 3u);
    EXPECT_FALSE(instance->hasActiveChildren());
    instance->release();
}

/** An instance with one slot playing a tone program. */
struct ToneInstance {
    InstanceProcessor* instance = new InstanceProcessor;
    SlotProcessor* slot = new SlotProcessor;
    ToneProgram* program = new ToneProgram;
    // The slot gets its program before it is inserted, so the instance takes in a slot that
    // already has something to play.
    ToneInstance() {
        slot->setProgramProcessor(program);
        instance->insertChildProcessor(0, slot);
        instance->collectGarbage(0);
    }
    // Takes the tree apart from the top: the slot leaves the instance, the program leaves the
    // slot, and only then are the three objects released. A test that adds busses or hands the
    // instance to an engine must undo that before this runs.
    ~ToneInstance() {
        instance->removeChildProcessor(0);
        slot->setProgramProcessor(nullptr);
        slot->collectGarbage(0);
        program->release();
        slot->release();
        instance->release();
    }
};

// Setting parameter 28 acts as a trigger: 0.0 and 1.0 both give one reset. It shows in the block
// after the change, and the third block is false again without any further call.
TEST(InstanceProcessorTest, LatchResetReachesExactlyOneBlockWhateverItsValue) {
    for (double value : {0.0, 1.0}) {
        ToneInstance t;
        HostOutputs outputs(1, 32);
        runInstance(*t.instance, outputs, 32);
        t.instance->setParameterValue(28, value);
        runInstance(*t.instance, outputs, 32);
        runInstance(*t.instance, outputs, 32);
        EXPECT_EQ(t.program->latchResets, (std::vector<bool>{false, true, false})) << value;
    }
}

TEST(InstanceProcessorTest, SlotZeroAloneCountsAsContent) {
    ToneInstance t;
    EXPECT_TRUE(t.instance->hasActiveChildren());
    // The answer is an index, so 0 means the first slot and must not be read as "no child".
    EXPECT_EQ(t.instance->lastActiveChild(), 0);
    HostOutputs outputs(1, 64);
    runInstance(*t.instance, outputs, 64);
    // The 64 samples include the crest at sample 25, so a tone that gets through is far above this
    // loose limit.
    EXPECT_GT(outputs.peak(0, 0), 0.1f);
}

// Two busses without a destination each hold 0.25 on the left. With single output they add up to
// 0.5 in output 0 and output 1 stays at zero; without it, bus 0 feeds output 0 and bus 1 feeds
// output 1 with 0.25 each.
TEST(InstanceProcessorTest, SingleOutputSendsEveryUnroutedBusToOutputZero) {
    for (bool single : {false, true}) {
        auto* instance = new InstanceProcessor;
        instance->setSingleOutput(single);
        BusProcessor* busses[2] = {new BusProcessor, new BusProcessor};
        for (int32_t i = 0; i < 2; ++i) instance->insertBus(i, busses[i]);
        HostOutputs outputs(2, 64);
        // The block hooks are called one by one here, not through runInstance, because the mix
        // buffers have to be filled between prepareBlock and process.
        instance->commitChanges();
        BlockContext context;
        context.processData.numSamples = 64;
        context.processData.outputs = outputs.busses.data();
        context.processData.numOutputs = 2;
        instance->prepareBlock(context);
        for (BusProcessor* bus : busses) {
            std::fill_n(bus->mixBuffers().channelBuffers32[0], 64, 0.25f);
            // Bit 1 marks the right channel as silent; the left one, just filled, must not be
            // flagged.
            bus->mixBuffers().silenceFlags = 2;
        }
        instance->process(context);
        EXPECT_FLOAT_EQ(outputs.at(0, 0, 5), single ? 0.5f : 0.25f) << single;
        EXPECT_FLOAT_EQ(outputs.at(1, 0, 5), single ? 0.0f : 0.25f) << single;
        instance->endBlock(context);
        for (BusProcessor* bus : busses) bus->release();
        instance->release();
    }
}

TEST(InstanceProcessorTest, ChildMoves) {
    struct Row {
        int32_t from, to;
        bool answer;
        // Expected result by original index: order[i] tells which of the slots as first inserted
        // now stands at position i.
        std::vector<int32_t> order;
    };
    // The target is an insertion point counted before the child is taken out. Moving 1 to 3 puts
    // it in front of the old child 3, giving 0, 2, 1, 3, and it takes target 4, the child count,
    // to reach the end. A target of 5, or a source of 4 or -1, is refused and the order stays as
    // it was.
    const Row rows[] = {
        {1, 3, true, {0, 2, 1, 3}}, {3, 0, true, {3, 0, 1, 2}}, {2, 2, true, {0, 1, 2, 3}},
        {1, 4, true, {0, 2, 3, 1}}, {1, 5, false, {0, 1, 2, 3}}, {4, 1, false, {0, 1, 2, 3}},
        {-1, 0, false, {0, 1, 2, 3}},
    };
    for (const Row& row : rows) {
        auto* instance = new InstanceProcessor;
        std::vector<SlotProcessor*> slots;
        for (int32_t i = 0; i < 4; ++i) {
            slots.push_back(new SlotProcessor);
            instance->insertChildProcessor(i, slots.back());
        }
        EXPECT_EQ(instance->moveChildProcessor(row.from, row.to), row.answer) << row.from << "->" << row.to;
        // No commit has been made, so the order is read from the pending children.
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(instance->getPendingChildProcessor(i), slots[size_t(row.order[size_t(i)])]) << row.from << "->" << row.to;
        EXPECT_EQ(slots[0]->parent(), instance);
        for (SlotProcessor* slot : slots) slot->release();
        instance->release();
    }
}

TEST(InstanceProcessorTest, TheNthFlaggedBusIsCountedInProcessingOrder) {
    auto* instance = new InstanceProcessor;
    std::vector<BusProcessor*> busses;
    for (int32_t i = 0; i < 4; ++i) {
        busses.push_back(new BusProcessor);
        instance->insertBus(i, busses.back());
    }
    // setParameterValue takes normalized values, so the plain value 2.0 goes through the
    // parameter's own type first. Busses 1 and 3 get this setting and are the two that count as
    // flagged.
    const double aux = Sonvar::busParameterTable().find(34)->type->toNormalized(2.0);
    busses[1]->setParameterValue(34, aux);
    busses[3]->setParameterValue(34, aux);
    busses[3]->setAudioDestination(busses[0]); // rendered before bus 0, still after bus 1
    instance->commitChanges();
    EXPECT_EQ(instance->getNthFlaggedBus(0), busses[1]);
    EXPECT_EQ(instance->getNthFlaggedBus(1), busses[3]);
    // Just two busses are flagged, so asking for a third yields null.
    EXPECT_EQ(instance->getNthFlaggedBus(2), nullptr);
    busses[3]->setAudioDestination(nullptr);
    for (BusProcessor* bus : busses) bus->release();
    instance->release();
}

TEST(InstanceProcessorTest, SettingsFromTheTable) {
    auto* instance = new InstanceProcessor;
    const Sonvar::ParameterTable& table = Sonvar::instanceParameterTable();
    EXPECT_EQ(table.count, 17);
    instance->setParameterValue(10, table.find(10)->type->toNormalized(-6.0));
    // -6 dB is 10^(-6/20) = 0.501187 as a linear factor. The tolerance leaves room for the trip
    // through the normalized value.
    EXPECT_NEAR(instance->gain(), 0.501187f, 1e-4);
    instance->setParameterValue(11, table.find(11)->type->toNormalized(100.0));
    // 100 cents are one semitone, a factor of 2^(100/1200), about 1.0595.
    EXPECT_NEAR(instance->pitchFactor(), std::exp2(100.0 / 1200.0), 1e-9);
    // From here the table's own normalized defaults are fed in, which checks that they and the
    // instance's conversion back to plain values agree: 128 voices, a load limit of 0.9 and 5 ms.
    instance->setParameterValue(20, table.find(20)->defaultNormalized);
    EXPECT_EQ(instance->voicePool().getCapacity(), 128);
    instance->setParameterValue(21, table.find(21)->defaultNormalized);
    EXPECT_NEAR(instance->voiceLimiter().maxLoad(), 0.9, 1e-9);
    instance->setParameterValue(26, table.find(26)->defaultNormalized);
    EXPECT_DOUBLE_EQ(instance->voiceLimiter().hardStealMs, 5.0);
    instance->setParameterValue(27, 0.0);
    // At normalized 0 no controller is selected, which is reported as -1 because 0 would be an
    // ordinary index.
    EXPECT_EQ(instance->latchController(), -1);
    instance->setParameterValue(999, 1.0); // ignored
    instance->release();
}

// The tree has a bus on the slot, a bus on the instance and a program inside the slot, so both
// calls must pass down through the slot as well as to the instance's direct members.
TEST(InstanceProcessorTest, SetUpAndProcessingStateReachTheWholeTree) {
    ToneInstance t;
    auto* slotBus = new BusProcessor;
    auto* instanceBus = new BusProcessor;
    t.slot->insertBus(0, slotBus);
    t.instance->insertBus(0, instanceBus);
    Brimvale::Kmx::ProcessSetup setup;
    // The checks below look for this value in the four processors, none of which was given the
    // setup directly.
    setup.sampleRate = 48000.0;
    t.instance->setupProcessing(setup);
    for (ModuleProcessor* processor : {static_cast<ModuleProcessor*>(t.slot), static_cast<ModuleProcessor*>(t.program),
                                       static_cast<ModuleProcessor*>(slotBus), static_cast<ModuleProcessor*>(instanceBus)})
        EXPECT_DOUBLE_EQ(processor->processSetup().sampleRate, 48000.0);
    t.instance->switchProcessing(true);
    EXPECT_TRUE(slotBus->isProcessing() && slotBus->isActive());
    EXPECT_TRUE(t.program->isProcessing() && instanceBus->isProcessing());
    t.instance->switchProcessing(false);
    EXPECT_FALSE(slotBus->isProcessing() || slotBus->isActive() || t.program->isProcessing());
    slotBus->release();
    instanceBus->release();
}

// End to end: engine -> instance -> slot with a tone -> four busses -> host output.

TEST(InstanceProcessorTest, EngineRendersATonedSlotThroughFourBussesWithoutAllocating) {
    Sonvar::createParameterNodeStores(); // as the synth's start-up does
    Sonvar::eventNodePool().refill();
    Engine* engine = new Engine(nullptr);
    engine->initialize();
    engine->setupProcessing(Brimvale::Kmx::ProcessSetup{}, false);
    engine->setProcessing(true);
    ToneInstance t;
    t.instance->setSingleOutput(true);
    BusProcessor* slotBusses[2] = {new BusProcessor, new BusProcessor};
    BusProcessor* instanceBusses[2] = {new BusProcessor, new BusProcessor};
    for (int32_t i = 0; i < 2; ++i) {
        t.slot->insertBus(i, slotBusses[i]);
        t.instance->insertBus(i, instanceBusses[i]);
    }
    // The signal path is slot bus 0, slot bus 1, instance bus 0, instance bus 1, then host output
    // 0. The second link crosses from the slot to the instance, so the slot has to be rendered
    // before the instance's busses.
    slotBusses[0]->setAudioDestination(slotBusses[1]);
    slotBusses[1]->setAudioDestination(instanceBusses[0]);
    instanceBusses[0]->setAudioDestination(instanceBusses[1]);
    const Sonvar::ParameterTable& bus = Sonvar::busParameterTable();
    // The changes are queued before the tree becomes the engine's root. The levels checked at the
    // end come out right only if all three have been applied by then.
    engine->queueParameterChange(slotBusses[1], 10, bus.find(10)->type->toNormalized(-6.0));
    engine->queueParameterChange(instanceBusses[1], 11, bus.find(11)->type->toNormalized(50.0));
    engine->queueParameterChange(t.instance, 10, Sonvar::instanceParameterTable().find(10)->type->toNormalized(-6.0));
    engine->setRootProcessor(t.instance);

    HostOutputs outputs(1, 1024);
    Brimvale::Kmx::ProcessData data;
    data.numSamples = 1024;
    data.numOutputs = 1;
    data.outputs = outputs.busses.data();
    auto block = [&] {
        // The same host buffers serve all blocks and only their flags are reset here. The samples
        // are left alone, so the engine must overwrite them; adding to them would make the final
        // peaks wrong.
        outputs.busses[0].silenceFlags = 0;
        return engine->process(data);
    };
    for (int i = 0; i < 8; ++i) ASSERT_EQ(block(), 0); // the pan glides into place
    engine->onIdle();
    // Counting starts after eight blocks and an idle call, so first-use allocations and idle work
    // stay out of the figure.
    tonaro::testing::ThreadAllocationCount allocations;
    for (int i = 0; i < 4; ++i) block();
    EXPECT_EQ(allocations.total(), 0u);
    // 0.5 × -6 dB (bus) × -6 dB (master, once, where the signal leaves the instance) × law 3 at +50.
    const float expected = 0.5f * 0.501187f * 0.501187f;
    EXPECT_NEAR(outputs.peak(0, 0), expected * 0.5391f, 2e-3);
    EXPECT_NEAR(outputs.peak(0, 1), expected * 1.3069f, 2e-3);

    engine->setProcessing(false);
    // The engine has to let go of the instance before its tree is taken apart, and t, which owns
    // the tree, is destroyed only at the end of the test.
    engine->setRootProcessor(nullptr);
    engine->onIdle();
    // Goes from the highest index down, so that a removal cannot shift the index of a bus still to
    // be removed. Destinations are cleared first, so no bus is taken out while it still routes
    // into another.
    for (int32_t i = 1; i >= 0; --i) {
        slotBusses[i]->setAudioDestination(nullptr);
        instanceBusses[i]->setAudioDestination(nullptr);
        t.slot->removeBus(i);
        t.instance->removeBus(i);
        t.slot->collectGarbage(0);
        t.instance->collectGarbage(0);
    }
    for (int32_t i = 0; i < 2; ++i) {
        slotBusses[i]->collectGarbage(0);
        instanceBusses[i]->collectGarbage(0);
        slotBusses[i]->release();
        instanceBusses[i]->release();
    }
    engine->reset();
    engine->release();
}

} // namespace
