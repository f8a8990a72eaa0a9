/*
 * Runs a container of busses and MIDI modules block by block and checks in what order and over
 * which sample ranges its parts are run. RecordingContainer stands in for the container's content
 * and notes what reaches it after the module chain, while SplittingModule sits in the chain and
 * can shorten a block. Changes to modules, busses and routes take effect at
 * commitContainerChanges, so a test commits before it processes or reads the order. Objects are
 * reference counted: a test keeps the reference it got from new and releases it itself, apart from
 * what the container holds. The last tests cover held keys, use counts and the queue of switch
 * keys without running a container.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EnginePools.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/core/ModuleContainerProcessor.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/voice/ZoneManager.h"

namespace {

using Brimvale::Kmx::Event;
using Sonvar::BlockContext;
using Sonvar::BusProcessor;
using Sonvar::EventList;
using Sonvar::LinkContext;
using Sonvar::MidiModuleProcessor;
using Sonvar::ModuleContainerProcessor;
using Sonvar::ModuleProcessor;

/** A container whose own content records the ranges it was run for. */
class RecordingContainer final : public ModuleProcessor, public ModuleContainerProcessor {
public:
    // The object is its own module and container part, so it hands itself to the second base.
    // ModuleProcessor is listed first and is therefore already constructed at that point.
    explicit RecordingContainer(bool chainUnrouted) : ModuleContainerProcessor(*this, chainUnrouted) {}
    std::vector<std::pair<int32_t, int32_t>> contentRuns; // (nested offset, samples)
    Brimvale::Kmx::IEventList* contentInput = nullptr;
    int32_t signals = 0;
    void signalChange() override { ++signals; }

protected:
    // Called for each part of a block. The offset and length are logged as a pair, so a block of
    // 64 split at 16 shows up as (0, 16) and (16, 48).
    int32_t processChildren(BlockContext& context) override {
        contentRuns.emplace_back(context.nestedOffset, context.processData.numSamples);
        contentInput = context.processData.inputEvents;
        return 0;
    }
};

/** A module that splits the block at `split` samples the first time it sees a longer range, and
    records the input list it read. */
class SplittingModule final : public MidiModuleProcessor {
public:
    // A negative value turns splitting off altogether, and 0 shortens the block to nothing.
    int32_t split = 0;
    std::vector<EventList*> inputs;
    int32_t processEvents(BlockContext& context) override {
        inputs.push_back(currentInput());
        passEvents(context);
        // split_ allows one split per module. Without it the rest of the block would be cut again:
        // with split 16, the remaining 48 samples are also longer than 16.
        if (split_ == 0 && context.processData.numSamples > split && split >= 0) {
            split_ = 1;
            // Writing a smaller length into the context is how a module tells the container that
            // it stopped early.
            context.processData.numSamples = split;
        }
        return 0;
    }

private:
    int32_t split_ = 0;
};

// Owns the reference that comes with new and gives it back with release instead of delete, because
// containers and routes may still hold the object when the handle goes.
template <class T> struct Held {
    T* p;
    template <class... A> explicit Held(A&&... args) : p(new T(std::forward<A>(args)...)) {}
    ~Held() { p->release(); }
    T* operator->() const { return p; }
};

class ModuleContainerTest : public ::testing::Test {
protected:
    // The event node pool is shared by the whole process, so it is topped up before every test.
    void SetUp() override { Sonvar::eventNodePool().refill(); }

    /** Busses named by letters, inserted in `entryOrder`; routes "AB" send A into B. */
    std::string renderOrder(bool chainUnrouted, const std::string& entryOrder, const std::vector<std::string>& routes) {
        Held<RecordingContainer> container(chainUnrouted);
        std::map<char, BusProcessor*> busses;
        for (char name : entryOrder) {
            busses[name] = new BusProcessor;
            // The position is the current bus count, so each bus is appended and entryOrder
            // becomes the entry order of the container.
            container->insertBus(container->ModuleContainerProcessor::getBusCount(), busses[name]);
        }
        // Every letter in a route must also occur in entryOrder. The map would otherwise create an
        // entry with a null bus for it.
        for (const std::string& route : routes) busses[route[0]]->setAudioDestination(busses[route[1]]);
        container->commitContainerChanges();
        std::string order;
        for (int32_t k = 0; k < container->getActiveBusCount(); ++k) {
            // Translates the bus pointer back to its letter. A pointer matches one entry at most,
            // so the alphabetical order of the map does not leak into the result.
            for (auto& [name, bus] : busses)
                if (bus == container->getOrderedBus(k)) order += name;
        }
        // Routes hold their destinations: drop them (a cycle would keep its busses alive).
        for (auto& [name, bus] : busses) bus->setAudioDestination(nullptr);
        // Commits once more without routes and collects what the container has retired before the
        // test gives up its own references.
        container->commitContainerChanges();
        container->collectContainerGarbage(0);
        for (auto& [name, bus] : busses) bus->release();
        return order;
    }
};

TEST_F(ModuleContainerTest, BusOrderFollowsTheFeeds) {
    struct Row {
        bool chain;
        const char* entries;
        std::vector<std::string> routes;
        const char* expected;
    };
    // Expected orders put a bus after everything that feeds it. For entries CBA with A into B and
    // B into C, C waits for B and B waits for A, which gives ABC. Where the routes leave a choice,
    // or form a cycle, the entry order decides.
    const Row rows[] = {
        {false, "ABC", {"AB", "BC"}, "ABC"},
        {false, "CBA", {"AB", "BC"}, "ABC"},
        {false, "BCA", {"AB", "BC"}, "ABC"},
        {false, "CAB", {"AC", "BC"}, "ABC"}, // two feeds of C keep their entry order
        {false, "AB", {"AB", "BA"}, "AB"},   // a cycle keeps the entry order
        {false, "BAC", {"AB", "BC", "CA"}, "BAC"},
        {true, "ABC", {}, "ABC"},            // unrouted busses chain in entry order
        {true, "BA", {"BA"}, "BA"},
        {false, "D", {}, "D"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(renderOrder(row.chain, row.entries, row.routes), row.expected) << row.entries;
}

TEST_F(ModuleContainerTest, ADestinationChangeRebuildsTheOrderAtTheNextCommit) {
    Held<RecordingContainer> container(false);
    Held<BusProcessor> a, b;
    container->insertBus(0, a.p);
    container->insertBus(1, b.p);
    container->commitContainerChanges();
    EXPECT_EQ(container->getOrderedBus(0), a.p);
    // The feed runs against the entry order: b now sends into a, so b has to be rendered first,
    // but only once the change is committed.
    b->setAudioDestination(a.p);
    container->commitContainerChanges();
    EXPECT_EQ(container->getOrderedBus(0), b.p);
    EXPECT_EQ(container->getOrderedBus(1), a.p);
    b->setAudioDestination(nullptr);
}

/** Fills a bus's own buffer with `value` on both channels. */
void fillBus(BusProcessor& bus, float value, int32_t samples) {
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < samples; ++i) bus.mixBuffers().channelBuffers32[c][i] = value;
    // The flags mark channels as silent, so they are cleared now that the buffers hold signal.
    bus.mixBuffers().silenceFlags = 0;
}

struct ContainerOutput {
    float left[64] = {};
    float right[64] = {};
    // The pointers lead into this very object, so a copy of it would still write to the arrays of
    // the original.
    float* channels[2] = {left, right};
    // Starts with two channels and both silence bits set. The test can thus see that processing
    // clears them when sound arrives.
    Brimvale::Kmx::BusBuffers bus{2, 3, channels};
};

TEST_F(ModuleContainerTest, UnroutedBussesChainIntoTheNextAndTheLastIntoTheOutput) {
    Held<RecordingContainer> container(true);
    Held<BusProcessor> first, second;
    container->insertBus(0, first.p);
    container->insertBus(1, second.p);
    container->commitContainerChanges();
    // Only the first bus gets signal. It can reach the output only by being mixed into the second,
    // since neither bus has a destination of its own.
    fillBus(*first.p, 0.5f, 64);
    ContainerOutput out;
    BlockContext context;
    context.processData.numSamples = 64;
    context.processData.outputs = &out.bus;
    context.processData.numOutputs = 1;
    ASSERT_EQ(container->processContainer(context, 0, true), 0);
    EXPECT_FLOAT_EQ(out.left[10], 0.5f); // through the second bus
    EXPECT_EQ(out.bus.silenceFlags, 0u);
    EXPECT_EQ(context.processData.outputs, &out.bus); // restored
}

TEST_F(ModuleContainerTest, AShortenedBlockRunsTheRestOfTheChainTwice) {
    struct Row {
        int32_t split;
        std::vector<std::pair<int32_t, int32_t>> runs;
    };
    // A split at 16 makes the content run for 16 samples at offset 0 and for the other 48 at
    // offset 16. A split at 64 leaves the length as it is, so it counts as none.
    const Row rows[] = {
        {16, {{0, 16}, {16, 48}}},
        {0, {{0, 64}}},  // a length of 0 is no split: the block is done
        {-3, {{0, 64}}},
        {64, {{0, 64}}},
    };
    for (const Row& row : rows) {
        Held<RecordingContainer> container(false);
        auto* module = new SplittingModule;
        module->split = row.split;
        container->insertMidiModule(0, module);
        container->commitContainerChanges();
        EventList input;
        BlockContext context;
        context.processData.numSamples = 64;
        context.processData.inputEvents = &input;
        EXPECT_EQ(container->processContainer(context, 0, true), 0);
        EXPECT_EQ(container->contentRuns, row.runs) << row.split;
        // While the parts run, the container changes offset, length and input list in the caller's
        // context, and all three must be back in place afterwards.
        EXPECT_EQ(context.nestedOffset, 0);
        EXPECT_EQ(context.processData.numSamples, 64);
        EXPECT_EQ(context.processData.inputEvents, &input);
        container->endContainerBlock(context);
        container->removeMidiModule(0);
        module->release();
    }
}

TEST_F(ModuleContainerTest, ADisabledModulePassesItsInputOnInProcessingAndLinking) {
    Held<RecordingContainer> container(false);
    SplittingModule* modules[3] = {new SplittingModule, new SplittingModule, new SplittingModule};
    for (int32_t i = 0; i < 3; ++i) {
        modules[i]->split = -1;
        container->insertMidiModule(i, modules[i]);
    }
    modules[1]->setEnabled(false);
    // Inserting three modules has not signalled anything; only switching one off has.
    EXPECT_EQ(container->signals, 1);
    container->commitContainerChanges();
    EventList input;
    Event note;
    note.noteOn = {0, 60, 0.0f, 0.5f, 0, -1};
    input.addEvent(note);
    BlockContext context;
    context.processData.numSamples = 32;
    context.processData.inputEvents = &input;
    container->processContainer(context, 0, true);
    ASSERT_EQ(modules[2]->inputs.size(), 1u);
    // Lists are handed on from module to module. With the middle one off, the third reads the
    // output of the first and the content reads the output of the third.
    EXPECT_EQ(modules[2]->inputs[0], &modules[0]->getOutputEventList());
    EXPECT_TRUE(modules[1]->inputs.empty());
    EXPECT_EQ(container->contentInput, &modules[2]->getOutputEventList());
    EXPECT_EQ(modules[2]->getOutputEventList().eventCount(), 1);
    container->endContainerBlock(context);

    // Linking wires up the same chain without processing a block: it starts from the list in the
    // link context and leaves the list of the last active module there.
    LinkContext link;
    link.inputEvents = &input;
    container->setupContainerLinks(link);
    EXPECT_EQ(modules[2]->currentInput(), &modules[0]->getOutputEventList());
    EXPECT_EQ(link.inputEvents, &modules[2]->getOutputEventList());
    // Goes from the back, so the positions of the modules still to be removed do not shift.
    for (int32_t i = 2; i >= 0; --i) {
        container->removeMidiModule(i);
        modules[i]->release();
    }
}

TEST_F(ModuleContainerTest, RemovingAModuleUnregistersItFirst) {
    // Declared before the container so that it outlives it; the container keeps a pointer to it.
    Sonvar::ZoneManager manager;
    Held<RecordingContainer> container(false);
    container->setContainerZoneManager(&manager);
    auto* module = new SplittingModule;
    container->insertMidiModule(0, module);
    EXPECT_NE(module->getKeyTable(), nullptr); // the first module of the manager owns the table
    EXPECT_EQ(module->parent(), container.p);
    // The test still holds its own reference, so the module can be examined after it has left the
    // container.
    EXPECT_TRUE(container->removeMidiModule(0));
    EXPECT_EQ(module->getKeyTable(), nullptr);
    EXPECT_TRUE(module->isRemoved());
    EXPECT_FALSE(container->removeMidiModule(0));
    EXPECT_FALSE(container->insertMidiModule(0, nullptr));
    module->release();
}

// MIDI module

TEST_F(ModuleContainerTest, PassEventsReleasesHeldKeysInKeyOrderBeforeTheInput) {
    // The slot index supplies the channel of the note-offs the module makes, which is why they are
    // expected on channel 3 while the input note has channel 0.
    Held<Sonvar::SlotProcessor> slot;
    slot->setSlotIndex(3);
    Held<MidiModuleProcessor> module;
    // The keys are held in falling order on purpose: the releases must come out as 60, then 64,
    // and both before the input note 70.
    module->holdKey(64);
    module->holdKey(60);
    EventList input;
    Event note;
    note.noteOn = {0, 70, 0.0f, 0.5f, 0, -1};
    input.addEvent(note);
    BlockContext context;
    context.slotProcessor = slot.p;
    context.processData.numSamples = 32;
    context.processData.inputEvents = &input;
    context.processData.outputEvents = &module->getOutputEventList();
    ASSERT_EQ(module->process(context), 0);
    EventList& out = module->getOutputEventList();
    ASSERT_EQ(out.eventCount(), 3);
    for (int32_t i = 0; i < 2; ++i) {
        const Event* off = out.eventAt(i);
        EXPECT_EQ(off->type, Event::kNoteOff);
        EXPECT_EQ(off->noteOff.pitch, i == 0 ? 60 : 64);
        EXPECT_EQ(off->noteOff.channel, 3);
        EXPECT_EQ(off->flags, 1);
        EXPECT_NE(off->noteOff.noteId, -1);
    }
    EXPECT_EQ(out.eventAt(2)->noteOn.pitch, 70);
    EXPECT_TRUE(module->heldKeys().none());
    // Each key is released once. A held key left set would be released again in the next block.
    module->endBlock(context);
    // endBlock empties the output list, so its events have to be read before this call.
    EXPECT_EQ(out.eventCount(), 0);
}

TEST_F(ModuleContainerTest, AddUseSignalsOnlyWhenLeavingOrReachingZero) {
    Held<RecordingContainer> parent(false);
    Held<MidiModuleProcessor> module;
    module->setParent(parent.p);
    // Each pair is a change and the total number of signals after it. The count goes 1, 2, 1, 0,
    // 2, 0, and only the steps from or to zero add a signal.
    const std::pair<int32_t, int32_t> steps[] = {{1, 1}, {1, 1}, {-1, 1}, {-1, 2}, {2, 3}, {-2, 4}};
    for (auto [delta, signals] : steps) {
        module->addUse(delta);
        EXPECT_EQ(parent->signals, signals) << delta << " to " << module->useCount();
    }
    module->setParent(nullptr);
}

TEST(MIDILayerCommunicationDataTest, SwitchQueues) {
    using Data = Sonvar::MIDILayerCommunicationData;
    Data* data = new Data;
    // Entries are a key and its position in the block, kept in order of position, so key 41 at 10
    // moves ahead of the entry at 30.
    data->insertSorted({40, 30});
    data->insertSorted({41, 10});
    data->insertSorted({42, 30}); // same position: replaces
    ASSERT_EQ(data->switchQueue.size(), 2u);
    EXPECT_EQ(data->switchQueue[0].key, 41);
    EXPECT_EQ(data->switchQueue[1].key, 42);
    data->insertSorted({43, 50});
    // Carries the latest switch over to the next block. Position -1 sorts it before whatever that
    // block brings, as its positions start at 0.
    data->keepLastSwitch();
    ASSERT_EQ(data->switchQueue.size(), 1u);
    EXPECT_EQ(data->switchQueue[0].key, 43);
    EXPECT_EQ(data->switchQueue[0].position, -1);
    for (int32_t i = 0; i < 20; ++i) data->insertSorted({i, i}); // full: the oldest go
    EXPECT_EQ(data->switchQueue.size(), Data::kQueueCapacity);
    EXPECT_EQ(data->switchQueue.back().position, 19);

    data->fallbackSwitch = 24;
    // The fallback becomes the active switch but is not reported as found, hence the -1.
    EXPECT_EQ(data->findActiveSwitch(false), -1);
    EXPECT_EQ(data->activeSwitch, 24);
    data->heldKeys.set(30);
    data->switchKeys.set(30);
    EXPECT_EQ(data->findActiveSwitch(false), 30);
    EXPECT_TRUE(data->switchFound);
    data->endSwitchBlock();
    // Once the block has ended, a key that is merely still held no longer counts as a find;
    // passing true reports it again.
    EXPECT_EQ(data->findActiveSwitch(false), -1);
    EXPECT_EQ(data->findActiveSwitch(true), 30);
    data->release();
}

} // namespace
