/*
 * Drives a live engine through the calls that a host, a controller and a document make, and checks
 * what arrives at recording test doubles. Edits enter through queueParameterChange, are drained
 * and scheduled when the next block begins, and are applied by a walk at the end of the sub-block.
 * Reports travel the other way, through the outgoing queue, and reach controllers in onIdle. Host
 * values at plug level first pass a table of assignments that maps them to processor parameters.
 * Blocks and idle calls run on the test's own thread, so the order of run, flushQueues and onIdle
 * in a test is the order of events under test. Reference counts serve as the measure of cleanup,
 * since queued records and the list of waiting processors hold their processors.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <tuple>
#include <vector>

#include "sonvar/core/AssignmentList.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/documents/DocumentRelay.h"
#include "sonvar/documents/IMultiProcessor.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/ObjectDoc.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Brimvale::Kmx::BusBuffers;
using Brimvale::Kmx::ProcessData;
using Sonvar::BlockContext;
using Sonvar::Engine;
using Sonvar::ModuleProcessor;

// Equality is exact on the double, so comparisons of whole vectors suit values that pass through
// unchanged or through exact arithmetic. Where a mapping may round, the tests compare the value
// with EXPECT_DOUBLE_EQ instead.
struct Change {
    int32_t id;
    double value;
    bool operator==(const Change&) const = default;
};

/** Records the values it is given; the flags choose how it takes changes. */
class ParameterProcessor final : public ModuleProcessor {
public:
    // Records first and then forwards to the base, which does the real scheduling; without that
    // call nothing would reach setParameterValue at the end of the sub-block. scheduleCalls counts
    // batches, while scheduled and origins grow by one entry per change and so stay parallel.
    void scheduleParameterChanges(Engine& engine, std::span<const ScheduledChange> changes, int32_t origin) override {
        ++scheduleCalls;
        for (const ScheduledChange& change : changes) {
            scheduled.push_back({change.parameterId, change.value});
            origins.push_back(origin);
        }
        ModuleProcessor::scheduleParameterChanges(engine, changes, origin);
    }
    // A direct parameter still passes through scheduleParameterChanges;
    // DirectRefusedAndMissingTargets expects it in both the scheduled and the applied list, once
    // each.
    bool isDirectParameter(int32_t id) override { return id == directId; }
    // Returning false keeps the change from being scheduled, although queueParameterChange still
    // answers 1 for it.
    bool prepareParameterChange(int32_t id, double) override { return id != refusedId; }
    void setParameterValue(int32_t id, double value) override { applied.push_back({id, value}); }
    // Counts the walk's calls, not the applications: a processor that is ahead of the block is
    // called and counted, yet applies nothing.
    int32_t processIfDue(BlockContext& context) override {
        ++dueCalls;
        // Marks before the base applies the changes, so the processor leaves the list while the
        // walk is still calling it. The base call below must still apply them.
        if (marksAppliedWhenCalled && context.engine != nullptr) context.engine->markChangesApplied(this);
        return ModuleProcessor::processIfDue(context);
    }

    // Reads the current count by taking a reference and giving it back, as release() returns what
    // remains. The number is only meaningful while no other thread retains or releases the
    // processor.
    uint32_t references() {
        retain();
        return release();
    }

    std::vector<Change> scheduled;
    int scheduleCalls = 0;
    std::vector<int32_t> origins;
    std::vector<Change> applied;
    // The tests use parameter ids from 0 upwards, so -1 here and in refusedId matches nothing and
    // switches the behaviour off.
    int32_t directId = -1;
    int32_t refusedId = -1;
    int dueCalls = 0;
    bool marksAppliedWhenCalled = false;
};

/** An engine processing without a root; `run` makes one host call. */
struct TransportFixture {
    // The engine is set up before processing is switched on, and both come before the first block.
    // With no root processor, what a block does here comes down to the queues, the assignments and
    // the walk.
    TransportFixture() {
        engine->setupProcessing(Brimvale::Kmx::ProcessSetup{}, false);
        engine->setProcessing(true);
        engine->onIdle(); // fills the change pools, as the controller's first idle call does
    }
    // Tests declare the fixture before their processors, so this runs after the ProcessorRefs have
    // let go. The reset drops the references the engine may still hold on waiting processors,
    // before the engine itself is released.
    ~TransportFixture() {
        engine->reset();
        engine->release();
    }
    /** At most 1024 samples. */
    void run(int32_t samples) {
        // The limit of 1024 comes from the size of left and right; a larger count would have the
        // engine write past them. No parameter changes are attached to the block; runWithChanges
        // is the variant that carries them.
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
    // Created by the member initialiser, so it exists before the constructor body sets it up. The
    // fixture holds this one reference until its destructor.
    Engine* engine = new Engine(nullptr);
    std::vector<float> left = std::vector<float>(1024);
    std::vector<float> right = std::vector<float>(1024);
};

// Owns the reference that `new` gives, so a processor nobody else holds reads as references() ==
// 1. That is the baseline the tests return to. Pass `p` to engine calls; they take their own
// references.
struct ProcessorRef {
    ProcessorRef() : p(new ParameterProcessor) {}
    ~ProcessorRef() { p->release(); }
    ParameterProcessor* operator->() const { return p; }
    ParameterProcessor* p;
};

// Ids cycle through 0 to 6 while the value is the running index: entry 8 is {1, 8.0}. Since each
// value is unique, a lost, doubled or swapped change shows up in a plain vector comparison.
std::vector<Change> counting(int32_t count) {
    std::vector<Change> changes;
    for (int32_t i = 0; i < count; ++i) changes.push_back({i % 7, double(i)});
    return changes;
}

// A ring of 1024 keeps eight slots back, so 1016 changes fit and the 1017th (i = 1016) moves to a
// ring of 2048. All 1025 must be accepted and come out in the order given, across the change of
// ring.
TEST(EngineTransportTest, AFullIncomingQueueIsReplacedByOneTwiceAsLargeKeepingTheOrder) {
    // The growth is tried both on an engine that has not processed anything and on one whose first
    // ring is already in use by a block.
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
        // Origin 1 marks changes that came through queueParameterChange; changes driven by a host
        // block carry 0, as the assignment tests show.
        EXPECT_EQ(processor->origins, std::vector<int32_t>(1025, 1));
        // The block has consumed the 1025 records, but the count is only expected to be back at 1
        // after this idle call.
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
    EXPECT_TRUE(processor->applied.empty()); // not on this thread: the audio thread applies it
    // The answer 1 does not mean the change will arrive: parameter 4 is refused, and appears
    // neither in scheduled nor in applied after the block.
    EXPECT_EQ(fixture.engine->queueParameterChange(processor.p, 4, 0.5), 1);
    // A null processor is answered with 0 and leaves nothing behind for the block.
    EXPECT_EQ(fixture.engine->queueParameterChange(nullptr, 5, 0.5), 0);
    fixture.run(64);
    EXPECT_EQ(processor->applied, (std::vector<Change>{{3, 0.25}}));
    // The direct change appears here as well as in applied, and only once there: the walk does not
    // apply it a second time.
    EXPECT_EQ(processor->scheduled, (std::vector<Change>{{3, 0.25}}));
}

TEST(EngineTransportTest, ScheduledChangesAreAppliedAtTheEndOfTheSubBlock) {
    TransportFixture fixture;
    ProcessorRef processor;
    fixture.engine->queueParameterChange(processor.p, 1, 0.1);
    fixture.engine->queueParameterChange(processor.p, 1, 0.2); // same parameter: the last wins
    fixture.engine->queueParameterChange(processor.p, 2, 0.3);
    fixture.run(64);
    // Three changes to one processor list it once, so the walk makes a single call that applies
    // the two remaining values.
    EXPECT_EQ(processor->dueCalls, 1);
    EXPECT_EQ(processor->applied, (std::vector<Change>{{1, 0.2}, {2, 0.3}}));
    EXPECT_FALSE(processor->isListed());
    EXPECT_TRUE(fixture.engine->pendingChanges().isEmpty());
    // Applying must empty the processor's own queues too, or the next block would apply the old
    // values again.
    EXPECT_EQ(processor->scheduledChanges().queueCount(), 0);
    // One reference is the test's; the other is the engine's, which the audio thread hands over
    // rather than releasing itself, so that a last release never destroys a processor during a
    // block.
    EXPECT_EQ(processor->references(), 2u); // given back by the audio thread, dropped by the idle
    fixture.engine->onIdle();
    EXPECT_EQ(processor->references(), 1u);
}

TEST(EngineTransportTest, AProcessorAheadOfTheBlockKeepsItsChangesForTheNextOne) {
    TransportFixture fixture;
    ProcessorRef processor;
    // Puts the processor 100 samples ahead of the engine. Blocks of 64 start at 0, 64 and 128 from
    // here, so the third is the first to start at or after 100 and the first that may apply the
    // change.
    processor->setProcessedEnd(fixture.engine->position() + 100);
    fixture.engine->queueParameterChange(processor.p, 1, 0.5);
    fixture.run(64); // sub-block 0..63 is behind the processor
    EXPECT_TRUE(processor->applied.empty());
    EXPECT_TRUE(processor->isListed());
    fixture.run(64); // 64..127 starts before 100: still ahead
    EXPECT_TRUE(processor->applied.empty());
    fixture.run(64);
    EXPECT_EQ(processor->applied, (std::vector<Change>{{1, 0.5}}));
    // The processor stays listed while it is ahead, so the walk called it in all three blocks
    // although only the last call applied anything.
    EXPECT_EQ(processor->dueCalls, 3);
    fixture.engine->onIdle();
    EXPECT_EQ(processor->references(), 1u);
}

// Three ways in which listing and being called differ: a processor that applied its changes
// itself, a muted one that is not listed, and one enlisted twice without any change.
TEST(EngineTransportTest, AppliedMutedAndReEnlistedProcessors) {
    TransportFixture fixture;
    ProcessorRef applied;
    ProcessorRef muted;
    ProcessorRef twice;
    // Must come before the flush, because whether a processor is listed is decided when its change
    // is scheduled.
    muted->setMuted(true);
    fixture.engine->queueParameterChange(applied.p, 1, 0.5);
    fixture.engine->queueParameterChange(muted.p, 1, 0.5);
    fixture.engine->flushQueues(); // the block begin without audio: changes scheduled, not yet applied
    EXPECT_TRUE(applied->isListed());
    EXPECT_FALSE(muted->isListed());
    // Takes the processor out of the coming walk: its dueCalls stays 0 in the block below.
    fixture.engine->markChangesApplied(applied.p);
    fixture.engine->enlistProcessor(twice.p);
    // Enlisting is idempotent. A second entry would make the walk call the processor twice and
    // hold one reference more.
    fixture.engine->enlistProcessor(twice.p);
    fixture.run(64);
    EXPECT_EQ(applied->dueCalls, 0); // it applied them itself
    EXPECT_FALSE(applied->isListed());
    EXPECT_EQ(twice->dueCalls, 1);
    fixture.engine->onIdle();
    // The muted processor was never listed, but the record that carried its change held it too,
    // and that reference must come back like the others.
    for (ParameterProcessor* p : {applied.p, muted.p, twice.p}) EXPECT_EQ(p->references(), 1u);
}

// Marking inside the walk's own call must leave the processor in a state from which it can be
// listed again. If the listed flag and the list disagreed afterwards, the second change would be
// scheduled but never applied.
TEST(EngineTransportTest, AProcessorMarkingItsChangesAppliedWhenCalledIsListedAgainByItsNextChange) {
    TransportFixture fixture;
    ProcessorRef processor;
    processor->marksAppliedWhenCalled = true; // as an effect that applies them with its block
    fixture.engine->queueParameterChange(processor.p, 1, 0.25);
    fixture.run(64);
    fixture.engine->queueParameterChange(processor.p, 1, 0.75);
    fixture.run(64);
    EXPECT_EQ(processor->dueCalls, 2);
    EXPECT_EQ(processor->applied, (std::vector<Change>{{1, 0.25}, {1, 0.75}}));
    EXPECT_FALSE(processor->isListed());
    fixture.engine->onIdle();
    EXPECT_EQ(processor->references(), 1u);
}

// One walk is capped at 64 calls, which bounds the work at the end of a sub-block. Of 70 listed
// processors, 64 are called in the first block and the other 6 in the second, and none of them
// twice.
TEST(EngineTransportTest, AWalkMakesAtMost64CallsAndTheRestWait) {
    TransportFixture fixture;
    // Sized at construction, so the elements are built in place and each releases its own
    // processor once.
    std::vector<ProcessorRef> processors(70);
    for (ProcessorRef& processor : processors) fixture.engine->queueParameterChange(processor.p, 1, 1.0);
    fixture.run(64);
    int called = 0;
    for (ProcessorRef& processor : processors) called += processor->dueCalls;
    EXPECT_EQ(called, 64);
    fixture.run(64);
    for (ProcessorRef& processor : processors) {
        EXPECT_EQ(processor->dueCalls, 1);
        // One application each proves that the six that waited kept their change, and that the 64
        // already served did not get theirs again.
        EXPECT_EQ(processor->applied.size(), 1u);
    }
}

TEST(EngineTransportTest, ResetUnlistsWithoutApplying) {
    TransportFixture fixture;
    ProcessorRef processor;
    fixture.engine->queueParameterChange(processor.p, 1, 0.5);
    // Moves the change out of the incoming queue and onto the processor, so that the reset meets a
    // listed processor rather than an unread record.
    fixture.engine->flushQueues();
    fixture.engine->reset();
    EXPECT_FALSE(processor->isListed());
    EXPECT_TRUE(processor->applied.empty());
    // The count is back at 1 without an idle call: a reset gives up the engine's references
    // directly.
    EXPECT_EQ(processor->references(), 1u);
}

/** Counts its signals and tells when it is gone; a change it takes signals its parent, as an
    insert's switch signals its bus. */
class TreeMember final : public ModuleProcessor {
public:
    // Both references point at locals of the test, which must outlive the object; `gone` is
    // written from the destructor.
    TreeMember(int& signals, bool& gone) : signals_(signals), gone_(gone) {}
    // Uses the parent during the walk, on the audio side. If listing the child did not keep the
    // parent alive, this call would reach a destroyed object.
    void setParameterValue(int32_t, double) override {
        if (ModuleProcessor* up = parent()) up->signalChange();
    }
    void signalChange() override { ++signals_; }

private:
    // Private, so a test can end one only through release(), and the flag tells exactly when the
    // last reference went.
    ~TreeMember() override { gone_ = true; }
    int& signals_;
    bool& gone_;
};

// The engine's hold on a listed child must extend to its parent, as applying the child's change
// calls into the parent. Destruction is left to onIdle, so a block never runs these destructors.
TEST(EngineTransportTest, AListedProcessorKeepsItsParentsAndOnlyTheIdleFreesThem) {
    TransportFixture fixture;
    int signals = 0;
    bool parentGone = false;
    bool childGone = false;
    auto* parent = new TreeMember(signals, parentGone);
    auto* child = new TreeMember(signals, childGone);
    child->setParent(parent);
    fixture.engine->queueParameterChange(child, 1, 1.0);
    // The child has to be listed, not merely queued, before its owner lets go.
    fixture.engine->flushQueues();
    // The tree's owner lets go while the change waits, as a replaced program does.
    child->release();
    // From here the engine holds the only references that keep the two alive.
    parent->release();
    EXPECT_FALSE(parentGone);
    // Applies the waiting change: the child signals its parent once, and both must survive the
    // block.
    fixture.run(64);
    EXPECT_EQ(signals, 1);
    EXPECT_FALSE(childGone); // not on the audio thread
    EXPECT_FALSE(parentGone);
    fixture.engine->onIdle();
    EXPECT_TRUE(childGone);
    EXPECT_TRUE(parentGone);
}

// Each round queues 16 parameters on 16 processors, 256 changes, and then drains and applies them
// in one block. The first round is a warm-up; the second must get by with the memory already
// there.
TEST(EngineTransportTest, DrainingAndApplyingAllocateNothing) {
    TransportFixture fixture;
    std::vector<ProcessorRef> processors(16);
    fixture.run(64);
    for (int round = 0; round < 2; ++round) {
        for (ProcessorRef& processor : processors) {
            // Two rounds of 16 entries make 32 per vector, so 64 leaves room. Without the reserve,
            // the push_backs of the recording processor itself would be counted as allocations of
            // the engine.
            processor->scheduled.reserve(64);
            processor->origins.reserve(64);
            processor->applied.reserve(64);
            for (int32_t id = 0; id < 16; ++id) fixture.engine->queueParameterChange(processor.p, id, 0.5);
        }
        // Idle work, which may allocate, is done before counting starts so that it does not fall
        // into the measured block.
        fixture.engine->onIdle();
        tonaro::testing::ThreadAllocationCount allocations;
        fixture.run(64);
        if (round == 1) {
            EXPECT_EQ(allocations.total(), 0u);
        }
    }
}

} // namespace

namespace {

using Sonvar::AssignmentList;
using Sonvar::AssignmentRegistry;
using Sonvar::ParameterAssignmentProc;

// Builds one mapping from a plug-level value to parameter `id` of `target`. The assignment holds
// its target for as long as the table lives, which is why tests that check reference counts take
// the table out first.
ParameterAssignmentProc* assignment(ModuleProcessor* target, int32_t id, int32_t mode, double min, double max) {
    auto* made = new ParameterAssignmentProc(target, id, mode);
    made->min = min;
    made->max = max;
    return made;
}

/** A table with one list under `plugId`. */
AssignmentRegistry* tableWith(int32_t plugId, ParameterAssignmentProc* only) {
    // The same id goes to the list and to setList below; it is the id by which host changes and
    // applyPlugParameter find the assignment.
    auto list = std::make_unique<AssignmentList>(plugId);
    list->add(only);
    auto* table = new AssignmentRegistry;
    table->setList(plugId, std::move(list));
    return table;
}

/** The host's changes of one call: (id, offset, value) points. */
struct HostChanges {
    // Points with the same id land in one queue, so {7, 0, 0.2} and {7, 30, 0.8} become two points
    // of a single queue. `index` only receives the positions that the two calls report.
    HostChanges(std::initializer_list<std::tuple<int32_t, int32_t, double>> points) {
        for (const auto& [id, offset, value] : points) {
            int32_t index = 0;
            changes->findOrAddQueue(Brimvale::Kmx::ParamId(id), index)->addPoint(offset, value, index);
        }
    }
    ~HostChanges() { changes->release(); }
    // Initialised before the constructor body runs, which already adds to it. The block borrows
    // the pointer, so the HostChanges object must stay alive until the engine call returns.
    Sonvar::ParameterChanges* changes = new Sonvar::ParameterChanges(LockFree::NodePool::Growth::whenEmpty);
};

/** A root that keeps the controller events of its blocks. */
class ControllerRoot final : public ModuleProcessor {
public:
    // Runs as the engine's root, so it sees the event list of the block as the engine built it,
    // and keeps the controller events out of it.
    int32_t process(BlockContext& context) override {
        for (int32_t i = 0; i < context.processData.inputEvents->eventCount(); ++i) {
            Brimvale::Kmx::Event event;
            context.processData.inputEvents->eventAt(i, event);
            if (event.type != Sonvar::EngineEventType::kController) continue;
            // The controller event stores three 16-bit values at the place where the event's note
            // data begins. Copying the bytes reads them without going through the fields of a
            // note.
            int16_t payload[3];
            std::memcpy(payload, &event.noteOn, sizeof payload);
            controllers.push_back({payload[0], payload[1], payload[2], event.busIndex});
        }
        return 0;
    }
    std::vector<std::array<int32_t, 4>> controllers; // controller, value, channel, bus
};

// Processes 64 samples in one channel with the host's changes attached. The buffers live on this
// stack frame, which suffices because the engine only uses them during the call.
int32_t runWithChanges(Engine* engine, Sonvar::ParameterChanges* changes) {
    std::vector<float> left(64);
    float* channels[1] = {left.data()};
    BusBuffers bus;
    bus.numChannels = 1;
    bus.channelBuffers32 = channels;
    ProcessData data;
    data.numSamples = 64;
    data.numOutputs = 1;
    data.outputs = &bus;
    data.inputParameterChanges = changes;
    return engine->process(data);
}

TEST(EngineAssignmentTest, AssignedValuesAreMappedByMode) {
    struct Case {
        int32_t mode;
        double min, max, value, expected;
    };
    for (const Case& c : {Case{0, 0.2, 0.6, 0.5, 0.4}, Case{0, 0.2, 0.6, 0.0, 0.2}, Case{0, 1.0, 0.0, 0.25, 0.75},
                          Case{2, 0.0, 1.0, 0.49, 0.0}, Case{2, 0.0, 1.0, 0.5, 1.0}, Case{2, 0.3, 0.7, 0.9, 0.7},
                          Case{5, 0.2, 0.6, 0.9, 0.9}}) {
        TransportFixture fixture;
        ProcessorRef target;
        fixture.engine->setPlugParameterTable(tableWith(7, assignment(target.p, 1, c.mode, c.min, c.max)));
        fixture.run(64);
        fixture.engine->applyPlugParameter(7, 0, c.value);
        fixture.run(64);
        ASSERT_EQ(target->scheduled.size(), 1u) << "mode " << c.mode << " value " << c.value;
        // The scaled values come from floating-point arithmetic, so exact equality would be too
        // strict here.
        EXPECT_DOUBLE_EQ(target->scheduled[0].value, c.expected) << "mode " << c.mode << " value " << c.value;
        fixture.engine->setPlugParameterTable(nullptr);
        fixture.run(64);
        fixture.engine->onIdle();
    }
}

TEST(EngineAssignmentTest, AHostChangeDrivesTheExtraTargetsThenTheTarget) {
    TransportFixture fixture;
    ProcessorRef target;
    ProcessorRef extra;
    // The range 0..0.5 halves the host value, and halving a double is exact. The expected 0.4 can
    // therefore be compared through Change.
    ParameterAssignmentProc* made = assignment(target.p, 12, 0, 0.0, 0.5);
    made->addExtraTarget(extra.p);
    fixture.engine->setPlugParameterTable(tableWith(7, made));
    // Plug id 7 yields a single change per block, made from the point at offset 30: 0.8 * 0.5 =
    // 0.4. The point 0.2 never shows up at the targets.
    HostChanges host{{7, 0, 0.2}, {7, 30, 0.8}, {8, 0, 1.0}}; // the last point counts; 8 has no list
    runWithChanges(fixture.engine, host.changes);
    EXPECT_EQ(target->scheduled, (std::vector<Change>{{12, 0.4}}));
    EXPECT_EQ(extra->scheduled, (std::vector<Change>{{12, 0.4}}));
    // Origin 0 tells a host-driven change from an edit made through queueParameterChange, which
    // arrives with 1.
    EXPECT_EQ(target->origins, std::vector<int32_t>{0});
    EXPECT_EQ(target->applied, (std::vector<Change>{{12, 0.4}})); // by the walk
    // The table and its assignment hold both targets. It is taken out, a block lets the audio side
    // move off it, and the idle call frees it; the counts are checked after that.
    fixture.engine->setPlugParameterTable(nullptr);
    fixture.run(64);
    fixture.engine->onIdle();
    EXPECT_EQ(target->references(), 1u);
    EXPECT_EQ(extra->references(), 1u);
}

// Changes are grouped by target, so a processor gets one scheduleParameterChanges call per block
// however many plug ids drive it.
TEST(EngineAssignmentTest, EachTargetTakesItsChangesOfABlockInOneCallInTheOrderGiven) {
    TransportFixture fixture;
    ProcessorRef first;
    ProcessorRef second;
    ProcessorRef extra;
    // Plug ids 1..4 drive parameters of two targets; 4 also drives the extra target.
    auto* table = tableWith(1, assignment(first.p, 10, 0, 0.0, 1.0));
    const std::tuple<int32_t, ParameterProcessor*, int32_t> more[] = {{2, second.p, 20}, {3, first.p, 11}, {4, second.p, 21}};
    for (const auto& [plugId, target, id] : more) {
        auto list = std::make_unique<AssignmentList>(plugId);
        ParameterAssignmentProc* made = assignment(target, id, 0, 0.0, 1.0);
        // Only plug id 4 has an extra target, which gets the same parameter id, 21, as the main
        // one.
        if (plugId == 4) made->addExtraTarget(extra.p);
        list->add(made);
        table->setList(plugId, std::move(list));
    }
    fixture.engine->setPlugParameterTable(table);
    fixture.run(64);
    // Id 3 is given twice. Its 0.3 is replaced by 0.5 and it moves to the end, so `first` sees
    // {10, 0.1} from id 1 before {11, 0.5} from id 3. `second` keeps the plain order, id 4 before
    // id 2.
    for (const auto& [plugId, value] : std::vector<std::pair<int32_t, double>>{{3, 0.3}, {4, 0.4}, {1, 0.1}, {2, 0.2}, {3, 0.5}})
        fixture.engine->applyPlugParameter(plugId, 0, value);
    fixture.run(64);
    EXPECT_EQ(first->scheduleCalls, 1);
    EXPECT_EQ(second->scheduleCalls, 1);
    EXPECT_EQ(extra->scheduleCalls, 1);
    EXPECT_EQ(first->scheduled, (std::vector<Change>{{10, 0.1}, {11, 0.5}}));
    EXPECT_EQ(second->scheduled, (std::vector<Change>{{21, 0.4}, {20, 0.2}}));
    EXPECT_EQ(extra->scheduled, (std::vector<Change>{{21, 0.4}}));
    EXPECT_EQ(first->applied, first->scheduled);
    fixture.engine->setPlugParameterTable(nullptr);
    fixture.run(64);
    fixture.engine->onIdle();
    EXPECT_EQ(first->references(), 1u);
    EXPECT_EQ(extra->references(), 1u);
}

// A value belongs to the table that was current when it was given. Looking it up in the new table
// at the block's begin would send it to parameter 4 of the wrong processor.
TEST(EngineAssignmentTest, ValuesGivenToAReplacedTableStillDriveTheirTargets) {
    TransportFixture fixture;
    ProcessorRef old;
    ProcessorRef replacing;
    fixture.engine->setPlugParameterTable(tableWith(7, assignment(old.p, 3, 0, 0.0, 1.0)));
    fixture.run(64);
    fixture.engine->applyPlugParameter(7, 0, 0.25);
    // Replaces the table while 0.25 still waits for a block, under the same plug id 7, so a mix-up
    // would be visible in `replacing`.
    fixture.engine->setPlugParameterTable(tableWith(7, assignment(replacing.p, 4, 0, 0.0, 1.0)));
    fixture.run(64);
    EXPECT_EQ(old->scheduled, (std::vector<Change>{{3, 0.25}}));
    EXPECT_TRUE(replacing->scheduled.empty());
    fixture.engine->applyPlugParameter(7, 0, 0.5);
    fixture.run(64);
    EXPECT_EQ(replacing->scheduled, (std::vector<Change>{{4, 0.5}}));
    fixture.engine->setPlugParameterTable(nullptr);
    fixture.run(64);
    fixture.engine->onIdle();
    EXPECT_EQ(old->references(), 1u);
    EXPECT_EQ(replacing->references(), 1u);
}

// An edit of an assigned parameter is offered to the callback as a change of its plug id, with the
// mapping inverted: (0.5 - 0.2) / (0.6 - 0.2) = 0.75 for id 3. If the callback returns true, the
// engine does not queue the edit itself; if false, the edit goes to the processor as usual. The
// caller gets 1 either way.
TEST(EngineAssignmentTest, TheCallbackTurnsAnAssignedEditIntoAPlugLevelChange) {
    for (bool taken : {true, false}) {
        TransportFixture fixture;
        ProcessorRef processor;
        fixture.engine->setPlugParameterTable(tableWith(3, assignment(processor.p, 9, 0, 0.2, 0.6)));
        std::vector<std::tuple<int32_t, double, int32_t>> calls;
        fixture.engine->setPlugParameterCallback([&](int32_t index, double value, int32_t flags) {
            calls.emplace_back(index, value, flags);
            return taken;
        });
        EXPECT_EQ(fixture.engine->queueParameterChange(processor.p, 9, 0.5), 1);
        // Parameter 10 has no assignment, so the callback is not asked and the change is queued in
        // both runs.
        EXPECT_EQ(fixture.engine->queueParameterChange(processor.p, 10, 0.5), 1); // not assigned
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(std::get<0>(calls[0]), 3);
        EXPECT_DOUBLE_EQ(std::get<1>(calls[0]), 0.75);
        EXPECT_EQ(std::get<2>(calls[0]), 0);
        fixture.run(64);
        const std::vector<Change> expected =
            taken ? std::vector<Change>{{10, 0.5}} : std::vector<Change>{{9, 0.5}, {10, 0.5}};
        EXPECT_EQ(processor->scheduled, expected) << (taken ? "taken" : "refused");
        // The callback refers to `calls` and `taken`, and `calls` is destroyed before the fixture.
        // It is therefore removed while both still exist.
        EXPECT_EQ(fixture.engine->setPlugParameterCallback({}), 0);
    }
}

// Controllers 121 and 123 are passed on as events, while controller 7 leaves none in the block.
// Values become 7-bit by truncation: 1.0 gives 127, and 0.5 gives 63 from 63.5. The arguments of
// midiControllerId are port, channel and number, and the port comes out as the event's bus.
TEST(EngineAssignmentTest, AllNotesAndResetControllersReachTheBlockAsControllerEvents) {
    TransportFixture fixture;
    auto* root = new ControllerRoot;
    fixture.engine->setRootProcessor(root);
    HostChanges host{{Engine::midiControllerId(0, 0, 121), 0, 1.0},
                     {Engine::midiControllerId(2, 5, 123), 0, 0.5},
                     {Engine::midiControllerId(0, 0, 7), 0, 0.5}};
    runWithChanges(fixture.engine, host.changes);
    EXPECT_EQ(root->controllers, (std::vector<std::array<int32_t, 4>>{{121, 127, 0, 0}, {123, 63, 5, 2}}));
    // Port 255, channel 15 and number 129 together must still count as a controller id.
    EXPECT_TRUE(Engine::isMidiControllerId(Engine::midiControllerId(255, 15, 129)));
    EXPECT_FALSE(Engine::isMidiControllerId(0x00020003));
    // Processing is stopped before the root is taken away, and the test gives up its own reference
    // last.
    fixture.engine->setProcessing(false);
    fixture.engine->setRootProcessor(nullptr);
    root->release();
}

} // namespace

namespace {

/** Records what processors report and may answer with an edit of its own. */
class RecordingController final : public Sonvar::ModuleController {
public:
    // Called from onIdle in these tests. It records before reacting, so `taken` already holds the
    // report when the reaction runs.
    Brimvale::tresult takeProcessorValue(ModuleProcessor* processor, int32_t id, Brimvale::IBStream*,
                                         double value) override {
        taken.push_back({id, value});
        if (reaction) reaction(processor, id);
        return Brimvale::kResultOk;
    }
    std::vector<Change> taken;
    // May be empty, in which case reports are only recorded.
    std::function<void(ModuleProcessor*, int32_t)> reaction;
};

// Reports of one parameter fold together between idle calls: ten values for parameter 4 reach the
// controller as one call with the last, 0.1 * 9. Parameter 5 stays a report of its own and comes
// after it.
TEST(EngineReportTest, RepeatedReportsReachTheControllerOnceWithTheLastValue) {
    TransportFixture fixture;
    ProcessorRef processor;
    ProcessorRef unconnected;
    auto* controller = new RecordingController;
    processor->connect(controller);
    fixture.run(64);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(fixture.engine->postOutputParameterChange(processor.p, 4, 0, 0.1 * i));
    EXPECT_TRUE(fixture.engine->postOutputParameterChange(processor.p, 5, 0, 0.5));
    // A processor without a controller may report as well. The post succeeds, nobody is told, and
    // the record's reference still has to come back, as checked below.
    EXPECT_TRUE(fixture.engine->postOutputParameterChange(unconnected.p, 4, 0, 0.5));
    fixture.engine->onIdle();
    ASSERT_EQ(controller->taken.size(), 2u);
    EXPECT_EQ(controller->taken[0].id, 4);
    EXPECT_DOUBLE_EQ(controller->taken[0].value, 0.9);
    EXPECT_EQ(controller->taken[1], (Change{5, 0.5}));
    EXPECT_EQ(processor->references(), 1u);
    EXPECT_EQ(unconnected->references(), 1u);
    controller->release();
}

// While a report is being delivered, the engine names the processor and parameter in question. An
// edit of just that pair is taken for an echo and answered with 0; without this, each report would
// travel back to the processor as a new change.
TEST(EngineReportTest, TheDeliveringMarkerStopsTheControllersEcho) {
    TransportFixture fixture;
    ProcessorRef processor;
    auto* controller = new RecordingController;
    processor->connect(controller);
    std::vector<int32_t> answers;
    controller->reaction = [&](ModuleProcessor* reported, int32_t id) {
        int32_t markedId = 0;
        EXPECT_EQ(fixture.engine->getDeliveringParameter(&markedId), reported);
        EXPECT_EQ(markedId, id);
        answers.push_back(fixture.engine->queueParameterChange(reported, id, 0.3));     // the echo
        // Only the reported id is blocked. The edit of id + 1, parameter 3, is accepted and is the
        // one change the next block schedules.
        answers.push_back(fixture.engine->queueParameterChange(reported, id + 1, 0.3)); // another id
    };
    fixture.run(64);
    fixture.engine->postOutputParameterChange(processor.p, 2, 0, 0.3);
    fixture.engine->onIdle();
    EXPECT_EQ(answers, (std::vector<int32_t>{0, 1}));
    // The marker must be cleared once delivery ends, or later edits of that parameter by the user
    // would be refused as echoes.
    EXPECT_EQ(fixture.engine->getDeliveringParameter(), nullptr);
    fixture.run(64);
    EXPECT_EQ(processor->scheduled, (std::vector<Change>{{3, 0.3}}));
    controller->release();
}

TEST(EngineReportTest, AFullOutgoingQueueDropsAndIsReplacedAtIdle) {
    TransportFixture fixture;
    ProcessorRef processor;
    fixture.run(64);
    int32_t queued = 0;
    // 5000 has to exceed what the first ring takes and still fit in one of twice the size. Check
    // this number when kOutgoingCapacity changes.
    for (int32_t i = 0; i < 5000; ++i) queued += fixture.engine->postOutputParameterChange(processor.p, i, 0, 0.5) ? 1 : 0;
    // A full outgoing queue refuses further reports instead of growing on the spot, and this push
    // leaves the reserved slots free.
    EXPECT_EQ(queued, int32_t(Engine::kOutgoingCapacity - LockFree::Ring<int>::kReservedSlots));
    fixture.engine->onIdle(); // more than half full: a ring twice as large waits for the audio thread
    EXPECT_EQ(fixture.engine->outgoingQueue()->capacity(), 2 * Engine::kOutgoingCapacity);
    fixture.run(64);
    queued = 0;
    for (int32_t i = 0; i < 5000; ++i) queued += fixture.engine->postOutputParameterChange(processor.p, i, 0, 0.5) ? 1 : 0;
    // The larger ring takes all 5000, which also shows that the records of the first round no
    // longer occupy it.
    EXPECT_EQ(queued, 5000);
    // The old ring goes once drained; each idle pass delivers within its time budget.
    for (int call = 0; call < 200 && processor->references() != 1u; ++call) fixture.engine->onIdle();
    EXPECT_EQ(processor->references(), 1u);
    fixture.engine->reset();
    EXPECT_FALSE(fixture.engine->postOutputParameterChange(processor.p, 1, 0, 0.5)); // gone after reset
}

// What is reported is the mapped value, not the host's: 0.7 in mode 2 over 0..1 switches to 1.0,
// so the controller shows what the processor really got.
TEST(EngineReportTest, AssignedValuesAreReportedToTheTargetsController) {
    TransportFixture fixture;
    ProcessorRef target;
    auto* controller = new RecordingController;
    target->connect(controller);
    fixture.engine->setPlugParameterTable(tableWith(7, assignment(target.p, 12, 2, 0.0, 1.0)));
    HostChanges host{{7, 0, 0.7}};
    runWithChanges(fixture.engine, host.changes);
    fixture.engine->onIdle();
    EXPECT_EQ(controller->taken, (std::vector<Change>{{12, 1.0}}));
    controller->release();
}

// Two assignments compete for one parameter, and the value given last must win, whatever the plug
// id. In the last case id 7 ends with 0.1 and id 8 with 0.3, given in that order, so at most two
// changes are scheduled and 0.3 comes last.
TEST(EngineReportTest, ValuesGivenBeforeABlockDriveEachAssignmentOnceWithTheLatest) {
    // (plug id, value) given in order; two plug ids drive parameter 12 of one target.
    struct Case {
        std::vector<std::pair<int32_t, double>> given;
        double expected;
    };
    for (const Case& c : {Case{{{7, 0.2}, {7, 0.6}, {7, 0.4}}, 0.4}, Case{{{7, 0.2}, {8, 0.6}}, 0.6},
                          Case{{{8, 0.6}, {7, 0.2}}, 0.2}, Case{{{7, 0.2}, {8, 0.6}, {7, 0.8}}, 0.8},
                          Case{{{8, 0.6}, {7, 0.2}, {8, 0.4}, {7, 0.1}, {8, 0.3}}, 0.3}}) {
        TransportFixture fixture;
        ProcessorRef target;
        auto* controller = new RecordingController;
        target->connect(controller);
        auto* table = tableWith(7, assignment(target.p, 12, 0, 0.0, 1.0));
        // The second list targets the same processor and the same parameter 12 as the first; only
        // the plug id differs.
        auto other = std::make_unique<AssignmentList>(8);
        other->add(assignment(target.p, 12, 0, 0.0, 1.0));
        table->setList(8, std::move(other));
        fixture.engine->setPlugParameterTable(table);
        fixture.run(64);
        for (const auto& [plugId, value] : c.given) fixture.engine->applyPlugParameter(plugId, 0, value);
        EXPECT_TRUE(target->scheduled.empty()); // until the block begins
        fixture.run(64);
        ASSERT_FALSE(target->scheduled.empty());
        EXPECT_DOUBLE_EQ(target->scheduled.back().value, c.expected);
        EXPECT_LE(target->scheduled.size(), 2u); // once per assignment
        // However many changes were scheduled, the processor applies one value, and the controller
        // below is told one.
        EXPECT_EQ(target->applied, (std::vector<Change>{{12, c.expected}}));
        fixture.engine->onIdle();
        EXPECT_EQ(controller->taken, (std::vector<Change>{{12, c.expected}}));
        fixture.engine->setPlugParameterTable(nullptr);
        fixture.run(64);
        fixture.engine->onIdle();
        EXPECT_EQ(target->references(), 1u);
        controller->release();
    }
}

// Removal reaches into both directions, waiting changes and waiting reports, and must leave the
// records of other processors untouched.
TEST(EngineReportTest, ARemovedProcessorsQueuedChangesAndReportsAreDropped) {
    TransportFixture fixture;
    ProcessorRef removed;
    ProcessorRef kept;
    auto* controller = new RecordingController;
    removed->connect(controller);
    kept->connect(controller);
    fixture.run(64);
    fixture.engine->queueParameterChange(removed.p, 1, 0.5);
    fixture.engine->queueParameterChange(kept.p, 2, 0.5);
    fixture.engine->postOutputParameterChange(removed.p, 3, 0, 0.5);
    fixture.engine->postOutputParameterChange(kept.p, 4, 0, 0.5);
    // Called with one change and one report waiting for each processor, so both queues hold a
    // record to cancel next to one to keep.
    fixture.engine->removeProcessorFromQueues(removed.p);
    EXPECT_EQ(removed->references(), 1u); // the records let go of it at once
    fixture.run(64);
    fixture.engine->onIdle();
    EXPECT_TRUE(removed->scheduled.empty());
    EXPECT_EQ(kept->scheduled, (std::vector<Change>{{2, 0.5}}));
    EXPECT_EQ(controller->taken, (std::vector<Change>{{4, 0.5}}));
    EXPECT_EQ(kept->references(), 1u);
    controller->release();
}

// Each record holds a reference that either the thread reading it or the thread cancelling it
// gives back, never both. Two releases would destroy the processor early, and none would leave the
// count above 1. The race is repeated 20 times because a single run may not make the two threads
// meet.
TEST(EngineReportTest, ARemoverAndAReaderOfOneRecordNeverBothReleaseItsProcessor) {
    for (int round = 0; round < 20; ++round) {
        ProcessorRef processor;
        Sonvar::ParameterRing ring(4096, Sonvar::ParameterRecord{});
        // All 4000 records go in before the reader starts. An empty ring therefore means the
        // reader is done, and its loop can simply end there.
        for (int32_t i = 0; i < 4000; ++i) ASSERT_TRUE(ring.push(Sonvar::ParameterRecord(processor.p, nullptr, i, 0, 0.5)));
        std::thread reader([&ring] {
            // The reader never releases anything by hand: a popped reference goes when the next
            // pop overwrites this record, and the last one when the thread ends.
            Sonvar::ParameterRecord record;
            while (ring.pop(record)) {
            }
        });
        ring.forEachUnread([&processor](Sonvar::ParameterRecord& record) { record.cancelFor(processor.p); });
        // Must come before the count is read, since the reader still holds and drops references
        // until it ends.
        reader.join();
        ASSERT_EQ(processor->references(), 1u) << "round " << round;
    }
}

// One idle call delivers only until its time budget is spent, and the rest wait for later calls in
// the same order. A value that arrives for a waiting parameter replaces the old one in place.
TEST(EngineReportTest, DeliveryStopsAfterItsBudgetAndResumesWithTheNewestValues) {
    TransportFixture fixture;
    ProcessorRef processor;
    auto* controller = new RecordingController;
    processor->connect(controller);
    // Makes a delivery cost at least 4 ms, so within 10 ms no more than three can start, at about
    // 0, 4 and 8 ms. A slow machine may manage fewer, hence the lower bound of 1.
    controller->reaction = [](ModuleProcessor*, int32_t) { std::this_thread::sleep_for(std::chrono::milliseconds(4)); };
    fixture.run(64);
    for (int32_t id = 0; id < 10; ++id) fixture.engine->postOutputParameterChange(processor.p, id, 0, 0.1);
    fixture.engine->onIdle();
    const size_t first = controller->taken.size();
    EXPECT_GE(first, 1u);
    EXPECT_LE(first, 3u); // 4 ms each within 10 ms
    fixture.engine->postOutputParameterChange(processor.p, 9, 0, 0.9); // 9 still waits: it folds in
    // The limit of 20 calls only keeps a failing run from looping forever.
    for (int call = 0; call < 20 && controller->taken.size() < 10; ++call) fixture.engine->onIdle();
    // Ten and not eleven: the second report of parameter 9 did not become a delivery of its own.
    ASSERT_EQ(controller->taken.size(), 10u);
    for (int32_t id = 0; id < 10; ++id) EXPECT_EQ(controller->taken[size_t(id)].id, id);
    EXPECT_DOUBLE_EQ(controller->taken[9].value, 0.9);
    EXPECT_EQ(processor->references(), 1u);
    controller->release();
}

// Reports the engine makes itself for assigned values may use the slots that
// postOutputParameterChange leaves free, so they get through even when that call already refuses.
TEST(EngineReportTest, AssignedValuesAreReportedIntoTheReserveTheConcurrentPushKeeps) {
    TransportFixture fixture;
    ProcessorRef reporter;
    ProcessorRef target;
    auto* controller = new RecordingController;
    target->connect(controller);
    fixture.engine->setPlugParameterTable(tableWith(7, assignment(target.p, 12, 0, 0.0, 1.0)));
    fixture.run(64);
    // Posts until the queue refuses, which leaves only the reserved slots for the block below. The
    // reporter has no controller, so none of these records show up in `taken`.
    while (fixture.engine->postOutputParameterChange(reporter.p, 1, 0, 0.5)) {
    }
    HostChanges host{{7, 0, 0.25}};
    runWithChanges(fixture.engine, host.changes);
    // The assigned value lies behind a full queue of other records, and an idle pass works within
    // a time budget, so it may take several passes to reach it.
    for (int call = 0; call < 200 && controller->taken.empty(); ++call) fixture.engine->onIdle();
    EXPECT_EQ(controller->taken, (std::vector<Change>{{12, 0.25}}));
    controller->release();
}

// A client sees the blocks between attaching and detaching: 64 + 128 = 192 samples with a largest
// block of 128. The engine's own profile has also counted the block before, 256 in all. Attaching
// twice or detaching twice is answered with false.
TEST(EngineProfileTest, AttachedClientsRecordTheBlocksOfTheirTime) {
    TransportFixture fixture;
    auto* client = new Brimvale::ProfileMinMaxClient;
    fixture.run(64);
    EXPECT_TRUE(fixture.engine->attachProfileClient(client));
    EXPECT_FALSE(fixture.engine->attachProfileClient(client));
    fixture.run(64);
    fixture.run(128);
    EXPECT_EQ(client->samples(), 192);
    EXPECT_EQ(client->largestBlock(), 128);
    EXPECT_EQ(fixture.engine->profileClient().samples(), 256);
    EXPECT_TRUE(fixture.engine->detachProfileClient(client));
    EXPECT_FALSE(fixture.engine->detachProfileClient(client));
    fixture.run(64);
    fixture.engine->onIdle();
    // The block after detaching adds nothing.
    EXPECT_EQ(client->samples(), 192);
    // Reads the count as references() does. It must be 1, the test's own, before the last release
    // below destroys the client.
    client->retain();
    EXPECT_EQ(client->release(), 1u); // the engine let go of it
    client->release();
}

} // namespace

namespace {

TEST(EngineMonitorTest, ControllerIdsReachThePortsMonitorAnd121ResetsTheChannel) {
    TransportFixture fixture;
    fixture.engine->initialize(); // one monitor: the default description's single MIDI port
    ASSERT_NE(fixture.engine->getMidiMonitor(0), nullptr);
    EXPECT_EQ(fixture.engine->getMidiMonitor(1), nullptr);
    // Refers to an object owned by the engine; it must not be used after the port count changes at
    // the end of the test.
    Sonvar::MIDIMonitor& monitor = *fixture.engine->getMidiMonitor(0);
    HostChanges first{{Engine::midiControllerId(0, 3, 1), 0, 1.0},
                      {Engine::midiControllerId(0, 3, 64), 0, 1.0},
                      {Engine::midiControllerId(0, 3, 11), 0, 0.0},
                      {Engine::midiControllerId(1, 3, 1), 0, 0.5}}; // port 1 has no monitor
    runWithChanges(fixture.engine, first.changes);
    EXPECT_FLOAT_EQ(monitor.controllerValue(3, 1), 1.0f);
    EXPECT_FLOAT_EQ(monitor.controllerValue(3, 64), 1.0f);
    EXPECT_FLOAT_EQ(monitor.controllerValue(3, 11), 0.0f);
    EXPECT_FALSE(monitor.hasChanged(3, 1)); // marks cleared at the end of the sub-block

    // The value sent with controller 121 is 0.0 and still resets the channel. Most controllers go
    // to 0 here, while 11 and 100 go to 1.
    HostChanges reset{{Engine::midiControllerId(0, 3, 121), 0, 0.0}};
    runWithChanges(fixture.engine, reset.changes);
    EXPECT_FLOAT_EQ(monitor.controllerValue(3, 1), 0.0f);
    EXPECT_FLOAT_EQ(monitor.controllerValue(3, 64), 0.0f);
    EXPECT_FLOAT_EQ(monitor.controllerValue(3, 11), 1.0f);
    EXPECT_FLOAT_EQ(monitor.controllerValue(3, 129), 0.0f); // pitch bend centred
    EXPECT_FLOAT_EQ(monitor.controllerValue(3, 100), 1.0f);
    // With no ports left, the monitor that existed before is gone, too.
    fixture.engine->setMidiPortCount(0);
    EXPECT_EQ(fixture.engine->getMidiMonitor(0), nullptr);
}

TEST(EngineMonitorTest, StoredControllerValues) {
    struct Case {
        int32_t number;
        bool bipolar;
        double value, expected;
    };
    for (const Case& c : {Case{7, true, 1.0, 1.0}, Case{7, true, 0.0, 0.0}, Case{7, true, 64.0 / 127.0, 63.0 / 126.0},
                          Case{129, true, 0.5, 0.0}, Case{129, false, 0.5, 0.5}, Case{129, true, 1.0, 1.0},
                          Case{100, true, 0.3, 0.3}}) {
        EXPECT_NEAR(Sonvar::MIDIMonitor::controllerToStored(c.number, c.bipolar, c.value), c.expected, 1e-9)
            << c.number << " " << c.value;
    }
}

} // namespace

namespace {

/** Owner of a controller that records what reaches it. */
struct ReportRelayOwner final : Sonvar::IMultiProcessor {
    bool requestControllerUpdate(int32_t, uint32_t) override { return false; }
    // Announcements and relayed values are kept in separate lists, so a test can tell which of the
    // two ways a report took.
    void notifyParameterChanged(int32_t id, uint32_t) override { announced.push_back(id); }
    int32_t relayParameterValue(int32_t id, uint32_t, double value) override {
        relayed.push_back({id, value});
        return 1;
    }
    int32_t relayParameterData(int32_t, Brimvale::IBStream*, uint32_t) override { return 1; }
    std::vector<int32_t> announced;
    std::vector<Change> relayed;
};

TEST(EngineReportTest, AConnectedModuleControllerGetsItsValuesQueuedAndTakesReportsBack) {
    // Static, because the controller is given a bare pointer to the array, along with its length
    // of 2, which must match.
    static const std::vector<Sonvar::ParameterDef> defs = [] {
        std::vector<Sonvar::ParameterDef> made(2);
        made[0].set(4, u"gain", "gain", nullptr, 0, 0, 0.25, 0.0);
        made[1].set(5, u"meter", "meter", nullptr, 0, Sonvar::ModuleController::kReadOnly, 0.0, 0.0);
        return made;
    }();
    TransportFixture fixture;
    ProcessorRef processor;
    ReportRelayOwner owner;
    auto* controller = new Sonvar::ModuleController(Brimvale::FUID(0xE2E70001, 1, 1, 1), 2, defs.data(), &owner);
    controller->initialize(nullptr);
    // Connecting sends the controller's current values through the engine's queue, so they reach
    // the processor only with the next block. Parameter 5 is read-only and is not sent.
    Sonvar::ModuleController::connectProcessor(controller, processor.p, fixture.engine);
    fixture.run(64);
    EXPECT_EQ(processor->applied, (std::vector<Change>{{4, 0.25}})) << "writable values reach the processor queued";

    EXPECT_TRUE(fixture.engine->postOutputParameterChange(processor.p, 4, 0, 0.5));
    EXPECT_TRUE(fixture.engine->postOutputParameterChange(processor.p, 5, 0, 0.75));
    fixture.engine->onIdle();
    // A report updates the controller's own value for both parameters. They differ in what the
    // owner hears: the writable one is relayed with its value, the read-only one announced by id.
    EXPECT_EQ(controller->normalizedValue(4), 0.5);
    EXPECT_EQ(controller->normalizedValue(5), 0.75);
    EXPECT_EQ(owner.relayed, (std::vector<Change>{{4, 0.5}}));
    EXPECT_EQ(owner.announced, std::vector<int32_t>{5}) << "read-only values are only announced";

    // Clears the link on the processor's side as well, before the controller is released and the
    // processor could be left pointing at it.
    controller->disconnectProcessor(processor.p);
    EXPECT_EQ(processor->peerConnection(), nullptr);
    controller->release();
}

} // namespace

namespace {

/** A context that answers an engine and no edit host. */
struct EngineOnlyContext final : Sonvar::ObjectContext {
    Brimvale::tresult findInterface(const Brimvale::FUID&, void**) override { return -1; }
    // The context lives on the stack of the test, so its reference count is a constant and never
    // destroys it.
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    Sonvar::IEditHost* getEditHost() override { return nullptr; }
    Sonvar::Engine* getEngine() override { return engine; }
    // Null stands for a context without an engine, which one of the cases below needs.
    Sonvar::Engine* engine = nullptr;
};

struct RelayTestPart final : Sonvar::IRelayTarget {
    int32_t processorCount() override { return int32_t(processors.size()); }
    // Takes the index as given, so callers must stay below processorCount(). The pointers are
    // borrowed from the test's ProcessorRefs.
    ModuleProcessor* processorAt(int32_t index) override { return processors[size_t(index)]; }
    void notifyParameterChanged(int32_t id, uint32_t) override { announced.push_back(id); }
    std::vector<ModuleProcessor*> processors;
    std::vector<int32_t> announced;
};

// Three conditions decide whether a value is queued: an engine in the document's context, no
// kNoProcessors flag, and a processor that has been initialised. The announcement to the part and
// the result 1 depend on none of them.
TEST(DocumentRelayTest, ValuesAreQueuedForInitialisedProcessorsUnlessRefusedAndAlwaysAnnounced) {
    struct Case {
        const char* name;
        bool withEngine;
        uint32_t flags;
        bool queued;
    };
    const Case cases[] = {
        {"engine", true, 0, true},
        {"no-processor flag", true, Sonvar::ModuleController::kNoProcessors, false},
        {"no engine", false, 0, false},
    };
    for (const Case& c : cases) {
        TransportFixture fixture;
        ProcessorRef initialised;
        ProcessorRef bare;
        EngineOnlyContext context;
        // Only this processor gets a context; `bare` stays without one and must be passed over
        // even in the case where values are queued.
        initialised->initialize(static_cast<Sonvar::IObjectContext*>(&context));
        if (c.withEngine) context.engine = fixture.engine;
        auto* doc = new Sonvar::ObjectDoc;
        doc->setObjectContext(&context);
        RelayTestPart part;
        part.processors = {initialised.p, bare.p};
        EXPECT_EQ(Sonvar::relayParameterValue(part, doc, 4, c.flags, 0.5), 1) << c.name;
        // Run in all cases, including those that expect nothing, so that a change queued by
        // mistake would show up.
        fixture.run(64);
        const std::vector<Change> expected = c.queued ? std::vector<Change>{{4, 0.5}} : std::vector<Change>();
        EXPECT_EQ(initialised->applied, expected) << c.name;
        EXPECT_TRUE(bare->applied.empty()) << c.name;
        EXPECT_EQ(part.announced, std::vector<int32_t>{4}) << c.name;
        // The document and the processor both know the context, which is destroyed before the
        // ProcessorRefs. They are detached from it here while it still exists.
        doc->setObjectContext(nullptr);
        doc->release();
        initialised->terminate();
    }
}

} // namespace
