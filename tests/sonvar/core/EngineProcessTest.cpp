/*
 * Sends whole host calls through an engine and checks what reaches its root processor and what
 * returns to the host. The engine cuts a call into sub-blocks of at most 1024 samples; for each
 * one RecordingRoot stores a SubBlock with the events, input and transport it was shown, and may
 * write audio or queue events in return. EngineFixture ties an engine, a root and the host's event
 * lists together, and run() makes one call. The later tests cover the root's life: a new root
 * takes over at the next block, and the one it replaces is released at idle.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/EngineOutputEvents.h"
#include "sonvar/core/EnginePools.h"
#include "sonvar/core/EventList.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Brimvale::Kmx::BusBuffers;
using Brimvale::Kmx::Event;
using Brimvale::Kmx::ProcessData;
using Sonvar::BlockContext;
using Sonvar::Engine;
using Sonvar::EventList;
using Sonvar::ModuleProcessor;
namespace Type = Sonvar::EngineEventType;

/** What a root saw of one sub-block. */
struct SubBlock {
    int32_t samples = 0;
    int64_t blockStart = 0;
    int32_t outputBusses = 0;
    // Only compared with addresses in the host's buffer, to see where the sub-block writes.
    float* firstOutput = nullptr;
    std::vector<Event> events;
    bool hadInput = false;
    float firstInputSample = 0.0f;
    bool hadTransport = false;
    // Holds a value only when hadTransport is set.
    int64_t projectTimeSamples = 0;
};

/** A root that records its calls; `onProcess` may write output and choose the result. */
class RecordingRoot final : public ModuleProcessor {
public:
    // The counter outlives the root, so a test can see the root's destruction after giving up its
    // own reference.
    explicit RecordingRoot(int* destroyed = nullptr) : destroyed_(destroyed) {}
    ~RecordingRoot() override {
        if (destroyed_ != nullptr) ++*destroyed_;
    }

    int32_t setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override {
        calls.push_back("setup");
        // The base class still does its part in these three overrides; processSetup() is later
        // read back from it.
        return ModuleProcessor::setupProcessing(setup);
    }
    int32_t setActive(bool state) override {
        calls.push_back(state ? "active on" : "active off");
        return ModuleProcessor::setActive(state);
    }
    int32_t setProcessing(bool state) override {
        calls.push_back(state ? "processing on" : "processing off");
        return ModuleProcessor::setProcessing(state);
    }
    void commitChanges() override { ++commits; }
    void prepareBlock(BlockContext&) override { ++prepared; }
    void endBlock(BlockContext&) override { ++ended; }
    void collectGarbage(int32_t) override { ++collected; }

    int32_t process(BlockContext& context) override {
        // Recording allocates, so the allocation test switches it off and gets a root that does
        // nothing.
        if (!recording) return 0;
        SubBlock seen;
        seen.samples = context.processData.numSamples;
        seen.blockStart = context.blockStart;
        seen.outputBusses = context.processData.numOutputs;
        // A call may come without outputs or channels; the pointer then stays null.
        if (seen.outputBusses > 0 && context.processData.outputs[0].numChannels > 0)
            seen.firstOutput = context.processData.outputs[0].channelBuffers32[0];
        for (int32_t i = 0; i < context.processData.inputEvents->eventCount(); ++i) {
            Event event;
            // Events are copied out because the engine empties its input list once the sub-block
            // is done.
            context.processData.inputEvents->eventAt(i, event);
            seen.events.push_back(event);
        }
        // Asked for here because the engine offers the bus only while a block runs; after the call
        // it is null again.
        const BusBuffers* input = context.engine->blockInputBus();
        seen.hadInput = input != nullptr;
        if (input != nullptr) seen.firstInputSample = input->channelBuffers32[0][0];
        seen.hadTransport = context.processData.processContext != nullptr;
        if (seen.hadTransport) seen.projectTimeSamples = context.processData.processContext->projectTimeSamples;
        blocks.push_back(seen);
        // The record is stored first, so onProcess finds the current sub-block in blocks.back().
        // The index counts stored records from 0 and starts over when a test clears `blocks`. A
        // result other than 0 ends the host call.
        return onProcess ? onProcess(context, int32_t(blocks.size()) - 1) : 0;
    }

    std::vector<SubBlock> blocks;
    std::vector<const char*> calls;
    std::function<int32_t(BlockContext&, int32_t)> onProcess;
    bool recording = true;
    int commits = 0;
    int prepared = 0;
    int ended = 0;
    int collected = 0;

private:
    int* destroyed_;
};

// Reads the count without changing it: release() answers the count after the extra reference is
// gone. The caller must hold a reference, or the object could already be destroyed.
uint32_t referencesOf(Brimvale::FObject* object) {
    object->retain();
    return object->release();
}

/** Stereo buffers of one host bus. */
struct HostBus {
    explicit HostBus(int32_t samples, float fill = 0.0f)
        : left(size_t(samples), fill), right(size_t(samples), fill) {
        // A fill other than 0 stands for audio the host left in the buffer, so that clearing can
        // be seen.
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
    }
    std::vector<float> left;
    std::vector<float> right;
    // Relies on `left` and `right` being declared, and therefore built, before it. The pointers
    // lead into this object's own vectors, so a HostBus must not be copied: the copy would still
    // write to the first one's samples.
    float* channels[2] = {left.data(), right.data()};
    BusBuffers bus;
};

/** An engine with a root (held by the test as well) and the records of one host call. */
struct EngineFixture {
    EngineFixture() : engine(new Engine(nullptr)), root(new RecordingRoot) {
        engine->initialize();
        // Set-up and processing come before the root, so the root is brought to the engine's state
        // as it is handed in.
        engine->setupProcessing(Brimvale::Kmx::ProcessSetup{}, false);
        engine->setProcessing(true);
        engine->setRootProcessor(root);
    }
    ~EngineFixture() {
        // With processing off, the null root below takes effect at once instead of waiting for a
        // block that will not come.
        engine->setProcessing(false);
        engine->setRootProcessor(nullptr);
        // Releases a root that an earlier block replaced and that still waits for an idle call.
        engine->onIdle();
        hostInput->release();
        hostOutput->release();
        // The test's own reference, kept until now so that records could be read after the engine
        // let go of the root.
        root->release();
        engine->reset();
        engine->release();
    }

    /** One call of `samples` into `output` (and `input`, when given). */
    int32_t run(int32_t samples, HostBus& output, HostBus* input = nullptr) {
        ProcessData data;
        data.numSamples = samples;
        data.numOutputs = 1;
        data.outputs = &output.bus;
        // Without an input bus the input fields keep their defaults.
        if (input != nullptr) {
            data.numInputs = 1;
            data.inputs = &input->bus;
        }
        data.inputEvents = hostInput;
        data.outputEvents = hostOutput;
        // Null unless a test sets it; the engine then supplies a transport of its own.
        data.processContext = transport;
        return engine->process(data);
    }

    Engine* engine;
    RecordingRoot* root;
    EventList* hostInput = new EventList(LockFree::NodePool::Growth::whenEmpty);
    EventList* hostOutput = new EventList(LockFree::NodePool::Growth::whenEmpty);
    Brimvale::Kmx::ProcessContext* transport = nullptr;
};

Event noteOn(int32_t offset, int16_t pitch, float velocity) {
    Event event;
    event.type = Type::kNoteOn;
    event.sampleOffset = offset;
    event.noteOn = {0, pitch, 0.0f, velocity, 0, -1};
    return event;
}

// Gives the offsets in list order, so comparisons check the order of the events too.
std::vector<int32_t> offsetsOf(const SubBlock& block, uint16_t type) {
    std::vector<int32_t> offsets;
    for (const Event& event : block.events)
        if (event.type == type) offsets.push_back(event.sampleOffset);
    return offsets;
}

TEST(EngineProcessTest, HostBlocksRunInSubBlocksOfAtMost1024Samples) {
    struct Case {
        int32_t samples;
        std::vector<int32_t> subBlocks;
    };
    // The cases lie around the limit: 1024 still runs whole, 1025 leaves a sub-block of one
    // sample, and 3000 gives 1024 + 1024 + 952.
    for (const Case& c : {Case{512, {512}}, Case{1024, {1024}}, Case{1025, {1024, 1}},
                          Case{3000, {1024, 1024, 952}}}) {
        EngineFixture fixture;
        HostBus output(c.samples);
        const int64_t start = fixture.engine->position();
        EXPECT_EQ(fixture.run(c.samples, output), 0);
        ASSERT_EQ(fixture.root->blocks.size(), c.subBlocks.size()) << c.samples;
        int64_t blockStart = start;
        for (size_t i = 0; i < c.subBlocks.size(); ++i) {
            const SubBlock& block = fixture.root->blocks[i];
            EXPECT_EQ(block.samples, c.subBlocks[i]) << c.samples << " sub-block " << i;
            EXPECT_EQ(block.blockStart, blockStart);
            // The root writes straight into the host's buffer. Each sub-block before the last is
            // full, so number i starts 1024 * i samples in.
            EXPECT_EQ(block.firstOutput, output.left.data() + 1024 * i);
            blockStart += block.samples;
        }
        EXPECT_EQ(fixture.engine->position(), start + c.samples);
        // Preparing and ending happen once per sub-block, but changes are committed once per host
        // call: a 3000-sample call gives 3, 3 and 1.
        EXPECT_EQ(fixture.root->prepared, int(c.subBlocks.size()));
        EXPECT_EQ(fixture.root->ended, int(c.subBlocks.size()));
        EXPECT_EQ(fixture.root->commits, 1);
    }
}

TEST(EngineProcessTest, EventsReachTheirSubBlockWithOffsetsFromItsStart) {
    EngineFixture fixture;
    for (int32_t offset : {0, 1023, 1024, 2047, 2999}) {
        Event event = noteOn(offset, 60, 0.5f);
        fixture.hostInput->addEvent(event);
    }
    HostBus output(3000);
    fixture.run(3000, output);
    ASSERT_EQ(fixture.root->blocks.size(), 3u);
    // The sub-blocks start at 0, 1024 and 2048. Offset 1023 is the last of the first, 1024 becomes
    // 0 and 2047 becomes 1023 in the second, and 2999 becomes 951 in the third.
    EXPECT_EQ(offsetsOf(fixture.root->blocks[0], Type::kNoteOn), (std::vector<int32_t>{0, 1023}));
    EXPECT_EQ(offsetsOf(fixture.root->blocks[1], Type::kNoteOn), (std::vector<int32_t>{0, 1023}));
    EXPECT_EQ(offsetsOf(fixture.root->blocks[2], Type::kNoteOn), (std::vector<int32_t>{951}));
    // Each note-on brings its key-down companion into the same sub-block.
    EXPECT_EQ(offsetsOf(fixture.root->blocks[1], Type::kKeyDown), (std::vector<int32_t>{0, 1023}));
    // The list is emptied after the last sub-block, so no event is played again in the next call.
    EXPECT_EQ(fixture.engine->blockInputEvents().eventCount(), 0);
}

TEST(EngineProcessTest, VelocityZeroNoteOnsReachTheRootAsNoteOffs) {
    EngineFixture fixture;
    Event silent = noteOn(10, 64, 0.0f);
    fixture.hostInput->addEvent(silent);
    HostBus output(256);
    fixture.run(256, output);
    ASSERT_EQ(fixture.root->blocks.size(), 1u);
    EXPECT_EQ(offsetsOf(fixture.root->blocks[0], Type::kNoteOn), std::vector<int32_t>{});
    // The event changes its kind but keeps its place in the block.
    EXPECT_EQ(offsetsOf(fixture.root->blocks[0], Type::kNoteOff), std::vector<int32_t>{10});
}

TEST(EngineProcessTest, OutputsAreClearedAndMarkedSilentBeforeTheRootRuns) {
    EngineFixture fixture;
    // The root writes nothing here, so zeros and silence flags after the call can only come from
    // the engine.
    HostBus output(256, 0.75f);
    output.bus.silenceFlags = 0;
    fixture.run(256, output);
    EXPECT_EQ(output.left[0], 0.0f);
    EXPECT_EQ(output.right[255], 0.0f);
    // All 64 bits are set, not just those of the bus's two channels.
    EXPECT_EQ(output.bus.silenceFlags, ~uint64_t(0));
}

TEST(EngineProcessTest, AudioInputIsTheHostBusACopyOrNothing) {
    struct Case {
        const char* name;
        bool inPlace;
        uint64_t inputSilence;
        bool expectInput;
    };
    // The silence flags hold one bit per channel: 2 marks the right one, 3 both. In place, one
    // silent channel is enough for the root to get no input at all.
    for (const Case& c : {Case{"separate buffers", false, 0, true}, Case{"in place", true, 0, true},
                          Case{"in place, one channel silent", true, 2, false},
                          Case{"separate, silent", false, 3, false}}) {
        EngineFixture fixture;
        HostBus input(256, 0.5f);
        input.bus.silenceFlags = c.inputSilence;
        HostBus separateOutput(256);
        // In place means that input and output are the same bus, as with a host that processes
        // within one buffer.
        HostBus& output = c.inPlace ? input : separateOutput;
        fixture.run(256, output, &input);
        ASSERT_EQ(fixture.root->blocks.size(), 1u);
        EXPECT_EQ(fixture.root->blocks[0].hadInput, c.expectInput) << c.name;
        // In place, the root reads the copy made before the output was cleared.
        if (c.expectInput) {
            EXPECT_EQ(fixture.root->blocks[0].firstInputSample, 0.5f) << c.name;
        }
        // The input bus is taken back after the call, as its buffers belong to the host.
        EXPECT_EQ(fixture.engine->blockInputBus(), nullptr) << c.name;
    }
}

TEST(EngineProcessTest, SplitPathKeepsTheSilenceOfTheSubBlocksRun) {
    struct Case {
        const char* name;
        int32_t failingSubBlock; // -1: none
        int32_t expectedResult;
        size_t expectedRuns;
    };
    // When the second sub-block answers 7, the third is not run and the host gets 7, so two runs
    // are recorded instead of three.
    for (const Case& c : {Case{"all succeed", -1, 0, 3}, Case{"second fails", 1, 7, 2}}) {
        EngineFixture fixture;
        // Only the first sub-block sounds, on the left channel.
        fixture.root->onProcess = [&c](BlockContext& context, int32_t index) {
            if (index == 0) {
                context.processData.outputs[0].channelBuffers32[0][0] = 1.0f;
                // Clears bit 0, which marks the left channel as sounding; the right one stays
                // silent.
                context.processData.outputs[0].silenceFlags &= ~uint64_t(1);
            }
            return index == c.failingSubBlock ? 7 : 0;
        };
        HostBus output(3000);
        EXPECT_EQ(fixture.run(3000, output), c.expectedResult) << c.name;
        EXPECT_EQ(fixture.root->blocks.size(), c.expectedRuns) << c.name;
        EXPECT_EQ(output.left[0], 1.0f) << c.name;
        // The later sub-blocks leave both channels silent, yet the left one must not be reported
        // so: a channel counts as silent only if it was silent in each sub-block that ran. A
        // failure does not change this.
        EXPECT_EQ(output.bus.silenceFlags, ~uint64_t(1)) << c.name;
        // Input events are dropped after a failed call too, or the next call would play them.
        EXPECT_EQ(fixture.engine->blockInputEvents().eventCount(), 0) << c.name;
    }
}

TEST(EngineProcessTest, SplitPathAdvancesItsOwnCopyOfTheTransport) {
    EngineFixture fixture;
    Brimvale::Kmx::ProcessContext transport;
    transport.sampleRate = 48000.0;
    transport.tempo = 120.0;
    // The second sub-block starts 1024 samples later, so it must be shown 1124.
    transport.projectTimeSamples = 100;
    fixture.transport = &transport;
    // Exactly two full sub-blocks, the shortest way to see the transport move on a full step.
    HostBus output(2048);
    fixture.run(2048, output);
    ASSERT_EQ(fixture.root->blocks.size(), 2u);
    EXPECT_EQ(fixture.root->blocks[0].projectTimeSamples, 100);
    EXPECT_EQ(fixture.root->blocks[1].projectTimeSamples, 1124);
    EXPECT_EQ(transport.projectTimeSamples, 100); // the host's record is left alone
}

TEST(EngineProcessTest, BlocksWithoutATransportGetTheSimulatedOne) {
    EngineFixture fixture;
    HostBus output(128);
    fixture.run(128, output);
    ASSERT_EQ(fixture.root->blocks.size(), 1u);
    // The host passed null, but the root may count on a transport record being there.
    EXPECT_TRUE(fixture.root->blocks[0].hadTransport);
}

TEST(EngineProcessTest, EchoesAreFilteredBothWays) {
    EngineFixture fixture;
    // The root repeats every incoming note-on and plays key 72 itself.
    fixture.root->onProcess = [&fixture](BlockContext& context, int32_t) {
        // This sub-block's record is already stored when onProcess runs, so back() is the current
        // one.
        for (const Event& event : fixture.root->blocks.back().events) {
            // Skips the key-down companions that came with the notes; they are not repeated.
            if (event.type != Type::kNoteOn) continue;
            Event copy = event;
            context.outputEventQueue->push(copy);
        }
        Event own = noteOn(5, 72, 0.25f);
        context.outputEventQueue->push(own);
        return 0;
    };
    Event fromHost = noteOn(3, 60, 0.5f);
    fixture.hostInput->addEvent(fromHost);
    HostBus output(256);
    fixture.run(256, output);
    // The repeat of the host's note is not sent back; the root's own note is, marked live.
    ASSERT_EQ(fixture.hostOutput->eventCount(), 1);
    Event sent;
    fixture.hostOutput->eventAt(0, sent);
    EXPECT_EQ(sent.noteOn.pitch, 72);
    // 1000 plus the pitch 72, in place of the -1 the root queued.
    EXPECT_EQ(sent.noteOn.noteId, 1072);
    EXPECT_EQ(sent.flags, Sonvar::kEventFlagLive);
    // Only what was really sent is kept, so the suppressed repeat of key 60 is not in the list.
    EXPECT_EQ(fixture.engine->keptEvents().eventCount(), 1);

    // The host echoes the sent note in the next call: it is still processed, but left out of the
    // merged input, so the root's repeat of it goes out again.
    fixture.hostInput->clear();
    // Cleared so that the count at the end covers the second call alone.
    fixture.hostOutput->clear();
    fixture.hostInput->addEvent(sent);
    // Makes blocks[0] the record of the second call.
    fixture.root->blocks.clear();
    fixture.run(256, output);
    EXPECT_EQ(offsetsOf(fixture.root->blocks[0], Type::kNoteOn), std::vector<int32_t>{5});
    EXPECT_EQ(fixture.engine->mergedHostInput().eventCount(), 0);
    // The repeat of the echoed note and the root's own note, both of key 72.
    EXPECT_EQ(fixture.hostOutput->eventCount(), 2);
}

TEST(EngineProcessTest, WithoutARootTheBlockStillRunsAndAnswersZero) {
    Engine* engine = new Engine(nullptr);
    engine->setupProcessing(Brimvale::Kmx::ProcessSetup{}, false);
    EventList* input = new EventList(LockFree::NodePool::Growth::whenEmpty);
    Event event = noteOn(0, 60, 0.5f);
    input->addEvent(event);
    // 2000 samples also take the split path, here as 1024 + 976, without a root to call.
    HostBus output(2000, 0.5f);
    ProcessData data;
    data.numSamples = 2000;
    data.numOutputs = 1;
    data.outputs = &output.bus;
    data.inputEvents = input;
    EXPECT_EQ(engine->process(data), 0);
    // The last sample was 0.5 before, so the second sub-block's output is cleared too.
    EXPECT_EQ(output.left[1999], 0.0f);
    EXPECT_EQ(engine->position(), 2000);
    // The merged list can still be read after the call, unlike the block's input events, which are
    // emptied.
    EXPECT_EQ(engine->mergedHostInput().eventCount(), 1);
    EXPECT_EQ(engine->timing().samples(0), 2000);
    input->release();
    engine->release();
}

TEST(EngineProcessTest, ProcessAllocatesNothingAfterWarmUp) {
    EngineFixture fixture;
    // The last note lies at 63 * 40 = 2520, so all three sub-blocks of the call have notes to
    // handle.
    for (int32_t i = 0; i < 64; ++i) {
        Event event = noteOn(i * 40, int16_t(30 + i), 0.5f);
        fixture.hostInput->addEvent(event);
    }
    HostBus input(3000, 0.25f);
    HostBus output(3000);
    // The warm-up call, in which buffers and lists may still grow to the size they need.
    fixture.run(3000, output, &input);
    fixture.hostOutput->clear();
    // Idle work may allocate, so it is done before counting starts.
    fixture.engine->onIdle();
    fixture.root->recording = false;
    // Counts from its construction on, so it must come after the warm-up. The host's input list is
    // still filled, and each of the four calls processes the 64 notes again.
    tonaro::testing::ThreadAllocationCount allocations;
    for (int i = 0; i < 4; ++i) fixture.run(3000, output, &input);
    EXPECT_EQ(allocations.total(), 0u);
}

// Root handling

TEST(EngineRootTest, TheSameRootTwiceChangesNothing) {
    EngineFixture fixture;
    const uint32_t references = referencesOf(fixture.root);
    fixture.root->calls.clear();
    // Answers 1 for a root that is already set. Its reference count stays as it was and it is not
    // set up a second time.
    EXPECT_EQ(fixture.engine->setRootProcessor(fixture.root), 1);
    EXPECT_EQ(referencesOf(fixture.root), references);
    EXPECT_TRUE(fixture.root->calls.empty());
}

TEST(EngineRootTest, NullWhileNotProcessingClearsAtOnce) {
    int destroyed = 0;
    Engine* engine = new Engine(nullptr);
    auto* root = new RecordingRoot(&destroyed);
    engine->setRootProcessor(root);
    // The engine now holds the last reference, so the counter shows the moment it lets go.
    root->release();
    HostBus output(64);
    ProcessData data;
    data.numSamples = 64;
    data.numOutputs = 1;
    data.outputs = &output.bus;
    engine->process(data); // the root becomes active
    EXPECT_EQ(engine->activeRootProcessor(), root);
    engine->setRootProcessor(nullptr);
    // No block and no idle call is needed: while the engine is not processing, the root is dropped
    // within setRootProcessor, as the requested root and as the active one.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(engine->getRootProcessor(), nullptr);
    EXPECT_EQ(engine->activeRootProcessor(), nullptr);
    engine->release();
}

TEST(EngineRootTest, RetiredRootsAreReleasedOnlyAtIdle) {
    int destroyed = 0;
    EngineFixture fixture;
    auto* second = new RecordingRoot(&destroyed);
    auto* third = new RecordingRoot(&destroyed);
    HostBus output(64);
    // Makes the fixture's root active. Only an active root has to be retired; one that never ran
    // would be released right away.
    fixture.run(64, output);
    fixture.engine->setRootProcessor(second);
    // From here on only the engine keeps `second` alive.
    second->release();
    EXPECT_EQ(fixture.engine->activeRootProcessor(), fixture.root); // until the next block
    fixture.run(64, output);
    EXPECT_EQ(fixture.engine->activeRootProcessor(), second);
    // The replaced root is now set aside, because a block that runs on the audio thread must not
    // destroy it.
    EXPECT_TRUE(fixture.engine->hasRetiredRoot());
    // The block that takes a root over also commits its changes.
    EXPECT_EQ(second->commits, 1);

    // A root handed in and replaced before any block never runs and goes at once.
    fixture.engine->onIdle();
    EXPECT_FALSE(fixture.engine->hasRetiredRoot());
    fixture.engine->setRootProcessor(third);
    third->release();
    auto* fourth = new RecordingRoot(&destroyed);
    fixture.engine->setRootProcessor(fourth);
    fourth->release();
    // This is `third`, released when `fourth` took its place before a block could run.
    EXPECT_EQ(destroyed, 1);
    fixture.run(64, output);
    EXPECT_EQ(fixture.engine->activeRootProcessor(), fourth);
    EXPECT_EQ(destroyed, 1); // `second` waits for the idle call
    fixture.engine->onIdle();
    EXPECT_EQ(destroyed, 2);
    // Only the idle call just made reaches `fourth`; at the one before it had not been created.
    EXPECT_EQ(fourth->collected, 1);
}

// Set-up and processing state

TEST(EngineSetupTest, ANewRootIsBroughtToTheEnginesSetupAndState) {
    Engine* engine = new Engine(nullptr);
    Brimvale::Kmx::ProcessSetup setup;
    setup.sampleRate = 48000.0;
    setup.maxSamplesPerBlock = 512;
    // Given before there is a root, so the engine has to remember it for the root that comes
    // later.
    engine->setupProcessing(setup, false);
    engine->setProcessing(true);
    auto* root = new RecordingRoot;
    engine->setRootProcessor(root);
    // The order matters: a processor is set up before it is activated, and active before it
    // processes.
    EXPECT_EQ(root->calls, (std::vector<const char*>{"setup", "active on", "processing on"}));
    EXPECT_EQ(root->processSetup().sampleRate, 48000.0);

    root->calls.clear();
    engine->setupProcessing(setup, false); // unchanged: not passed on
    engine->setProcessing(true);
    EXPECT_TRUE(root->calls.empty());
    engine->setupProcessing(setup, true); // forced
    setup.sampleRate = 96000.0;
    engine->setupProcessing(setup, false); // changed
    engine->setProcessing(false);
    // The unchanged set-up was passed on only when forced, the new sample rate without force.
    // Switching off runs in reverse order, processing first and then the active state.
    EXPECT_EQ(root->calls, (std::vector<const char*>{"setup", "setup", "processing off", "active off"}));
    EXPECT_TRUE(engine->isSetUp());
    engine->setRootProcessor(nullptr);
    root->release();
    engine->release();
}

TEST(EngineSetupTest, PreparingAProcessorFollowsTheEngine) {
    Engine* engine = new Engine(nullptr);
    auto* processor = new RecordingRoot;
    engine->prepareProcessor(processor);
    // The engine is not processing yet, so the processor gets the set-up and no change of state.
    EXPECT_EQ(processor->calls, (std::vector<const char*>{"setup"}));
    engine->setProcessing(true);
    processor->calls.clear();
    engine->prepareProcessorTree(processor); // same set-up: only the state
    EXPECT_EQ(processor->calls, (std::vector<const char*>{"active on", "processing on"}));
    processor->calls.clear();
    engine->prepareProcessorTree(processor);
    // Preparing twice is harmless: a processor that already has the engine's set-up and state gets
    // no call.
    EXPECT_TRUE(processor->calls.empty());
    processor->release();
    engine->release();
}

TEST(EngineSetupTest, LifecycleFlagsAndBusActivation) {
    Engine* engine = new Engine(nullptr);
    EXPECT_FALSE(engine->isStarted());
    EXPECT_EQ(engine->initialize(), 0);
    EXPECT_TRUE(engine->isStarted());
    engine->setBusActive(0, true);
    // 63 is the last valid bus index. The calls with 64 and -1 must be ignored and leave the valid
    // busses as they are.
    engine->setBusActive(63, true);
    engine->setBusActive(64, true);
    engine->setBusActive(-1, true);
    // Switched off last, to show that one bus can be cleared while bus 63 stays active.
    engine->setBusActive(0, false);
    EXPECT_FALSE(engine->isBusActive(0));
    EXPECT_TRUE(engine->isBusActive(63));
    EXPECT_FALSE(engine->isBusActive(64));
    // Undoes initialize(): the engine counts as not started again, but stays alive until its
    // release.
    EXPECT_EQ(engine->reset(), 0);
    EXPECT_FALSE(engine->isStarted());
    engine->release();
}

} // namespace
