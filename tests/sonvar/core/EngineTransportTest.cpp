#include <gtest/gtest.h>

#include <vector>

#include "sonvar/core/Engine.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Brimvale::Kmx::BusBuffers;
using Brimvale::Kmx::ProcessData;
using Sonvar::BlockContext;
using Sonvar::Engine;
using Sonvar::ModuleProcessor;

struct Change {
    int32_t id;
    double value;
    bool operator==(const Change&) const = default;
};

/** Records the values it is given; the flags choose how it takes changes. */
class ParameterProcessor final : public ModuleProcessor {
public:
    void scheduleParameterChange(Engine& engine, int32_t id, int64_t position, int32_t origin, double value) override {
        scheduled.push_back({id, value});
        origins.push_back(origin);
        ModuleProcessor::scheduleParameterChange(engine, id, position, origin, value);
    }
    bool isDirectParameter(int32_t id) override { return id == directId; }
    bool prepareParameterChange(int32_t id, double) override { return id != refusedId; }
    void setParameterValue(int32_t id, double value) override { applied.push_back({id, value}); }
    int32_t processIfDue(BlockContext& context) override {
        ++dueCalls;
        return ModuleProcessor::processIfDue(context);
    }

    uint32_t references() {
        retain();
        return release();
    }

    std::vector<Change> scheduled;
    std::vector<int32_t> origins;
    std::vector<Change> applied;
    int32_t directId = -1;
    int32_t refusedId = -1;
    int dueCalls = 0;
};

/** An engine processing without a root; `run` makes one host call. */
struct TransportFixture {
    TransportFixture() {
        engine->setupProcessing(Brimvale::Kmx::ProcessSetup{}, false);
        engine->setProcessing(true);
        engine->onIdle(); // fills the change pools, as the controller's first idle call does
    }
    ~TransportFixture() {
        engine->reset();
        engine->release();
    }
    /** At most 1024 samples. */
    void run(int32_t samples) {
        float* channels[2] = {left.data(), right.data()};
        BusBuffers bus;
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        ProcessData data;
        data.numSamples = samples;
        data.numOutputs = 1;
        data.outputs = &bus;
        engine->process(data);
    }
    Engine* engine = new Engine(nullptr);
    std::vector<float> left = std::vector<float>(1024);
    std::vector<float> right = std::vector<float>(1024);
};

struct ProcessorRef {
    ProcessorRef() : p(new ParameterProcessor) {}
    ~ProcessorRef() { p->release(); }
    ParameterProcessor* operator->() const { return p; }
    ParameterProcessor* p;
};

std::vector<Change> counting(int32_t count) {
    std::vector<Change> changes;
    for (int32_t i = 0; i < count; ++i) changes.push_back({i % 7, double(i)});
    return changes;
}

TEST(EngineTransportTest, AFullIncomingQueueIsReplacedByOneTwiceAsLargeKeepingTheOrder) {
    for (bool afterABlock : {false, true}) {
        TransportFixture fixture;
        ProcessorRef processor;
        if (afterABlock) fixture.run(64); // the first ring is the active one
        const std::vector<Change> changes = counting(1025);
        for (size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(fixture.engine->queueParameterChange(processor.p, changes[i].id, changes[i].value), 1);
            const uint32_t expected = i < 1016 ? 1024u : 2048u; // eight slots stay in reserve
            ASSERT_EQ(fixture.engine->incomingQueue().capacity(), expected) << "change " << i + 1;
        }
        EXPECT_EQ(processor->references(), 1u + 1025u); // each record holds the processor
        fixture.run(64);
        EXPECT_EQ(processor->scheduled, changes) << (afterABlock ? "after a block" : "before any block");
        EXPECT_EQ(processor->origins, std::vector<int32_t>(1025, 1));
        fixture.engine->onIdle();
        EXPECT_EQ(processor->references(), 1u);
    }
}

TEST(EngineTransportTest, DirectRefusedAndMissingTargets) {
    TransportFixture fixture;
    ProcessorRef processor;
    processor->directId = 3;
    processor->refusedId = 4;
    EXPECT_EQ(fixture.engine->queueParameterChange(processor.p, 3, 0.25), 1);
    EXPECT_EQ(processor->applied, (std::vector<Change>{{3, 0.25}})); // at once, on this thread
    EXPECT_EQ(fixture.engine->queueParameterChange(processor.p, 4, 0.5), 1);
    EXPECT_EQ(fixture.engine->queueParameterChange(nullptr, 5, 0.5), 0);
    fixture.run(64);
    EXPECT_TRUE(processor->scheduled.empty());
}

TEST(EngineTransportTest, ScheduledChangesAreAppliedAtTheEndOfTheSubBlock) {
    TransportFixture fixture;
    ProcessorRef processor;
    fixture.engine->queueParameterChange(processor.p, 1, 0.1);
    fixture.engine->queueParameterChange(processor.p, 1, 0.2); // same parameter: the last wins
    fixture.engine->queueParameterChange(processor.p, 2, 0.3);
    fixture.run(64);
    EXPECT_EQ(processor->dueCalls, 1);
    EXPECT_EQ(processor->applied, (std::vector<Change>{{1, 0.2}, {2, 0.3}}));
    EXPECT_FALSE(processor->isListed());
    EXPECT_TRUE(fixture.engine->pendingChanges().isEmpty());
    EXPECT_EQ(processor->scheduledChanges().queueCount(), 0);
    EXPECT_EQ(processor->references(), 1u);
}

TEST(EngineTransportTest, AProcessorAheadOfTheBlockKeepsItsChangesForTheNextOne) {
    TransportFixture fixture;
    ProcessorRef processor;
    processor->setProcessedEnd(fixture.engine->position() + 100);
    fixture.engine->queueParameterChange(processor.p, 1, 0.5);
    fixture.run(64); // sub-block 0..63 is behind the processor
    EXPECT_TRUE(processor->applied.empty());
    EXPECT_TRUE(processor->isListed());
    fixture.run(64); // 64..127 starts before 100: still ahead
    EXPECT_TRUE(processor->applied.empty());
    fixture.run(64);
    EXPECT_EQ(processor->applied, (std::vector<Change>{{1, 0.5}}));
    EXPECT_EQ(processor->dueCalls, 3);
    EXPECT_EQ(processor->references(), 1u);
}

TEST(EngineTransportTest, AppliedMutedAndReEnlistedProcessors) {
    TransportFixture fixture;
    ProcessorRef applied;
    ProcessorRef muted;
    ProcessorRef twice;
    muted->setMuted(true);
    fixture.engine->queueParameterChange(applied.p, 1, 0.5);
    fixture.engine->queueParameterChange(muted.p, 1, 0.5);
    fixture.engine->flushQueues(); // the block begin without audio: changes scheduled, not yet applied
    EXPECT_TRUE(applied->isListed());
    EXPECT_FALSE(muted->isListed());
    fixture.engine->markChangesApplied(applied.p);
    fixture.engine->enlistProcessor(twice.p);
    fixture.engine->enlistProcessor(twice.p);
    fixture.run(64);
    EXPECT_EQ(applied->dueCalls, 0); // it applied them itself
    EXPECT_FALSE(applied->isListed());
    EXPECT_EQ(twice->dueCalls, 1);
    for (ParameterProcessor* p : {applied.p, muted.p, twice.p}) EXPECT_EQ(p->references(), 1u);
}

TEST(EngineTransportTest, AWalkMakesAtMost64CallsAndTheRestWait) {
    TransportFixture fixture;
    std::vector<ProcessorRef> processors(70);
    for (ProcessorRef& processor : processors) fixture.engine->queueParameterChange(processor.p, 1, 1.0);
    fixture.run(64);
    int called = 0;
    for (ProcessorRef& processor : processors) called += processor->dueCalls;
    EXPECT_EQ(called, 64);
    fixture.run(64);
    for (ProcessorRef& processor : processors) {
        EXPECT_EQ(processor->dueCalls, 1);
        EXPECT_EQ(processor->applied.size(), 1u);
    }
}

TEST(EngineTransportTest, ResetUnlistsWithoutApplying) {
    TransportFixture fixture;
    ProcessorRef processor;
    fixture.engine->queueParameterChange(processor.p, 1, 0.5);
    fixture.engine->flushQueues();
    fixture.engine->reset();
    EXPECT_FALSE(processor->isListed());
    EXPECT_TRUE(processor->applied.empty());
    EXPECT_EQ(processor->references(), 1u);
}

TEST(EngineTransportTest, DrainingAndApplyingAllocateNothing) {
    TransportFixture fixture;
    std::vector<ProcessorRef> processors(16);
    fixture.run(64);
    for (int round = 0; round < 2; ++round) {
        for (ProcessorRef& processor : processors) {
            processor->scheduled.reserve(64);
            processor->origins.reserve(64);
            processor->applied.reserve(64);
            for (int32_t id = 0; id < 16; ++id) fixture.engine->queueParameterChange(processor.p, id, 0.5);
        }
        fixture.engine->onIdle();
        tonaro::testing::ThreadAllocationCount allocations;
        fixture.run(64);
        if (round == 1) {
            EXPECT_EQ(allocations.total(), 0u);
        }
    }
}

} // namespace
