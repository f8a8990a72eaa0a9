/*
 * Tests a module processor from its parameter routing up to the interfaces a host calls. Most
 * tests build a processor on one static layout whose two groups start on shared default
 * components. A change first prepares a unique copy, commitChanges puts that copy in place, and
 * only then do the tests read the component's values. State streams are assembled byte by byte to
 * cover both byte orders and malformed input. The later tests follow reference counts and call
 * logs through initialize, terminate and a host's process call, where the order of the steps is
 * what is being checked.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineContext.h"
#include "sonvar/core/EnginePools.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ModuleProcessor.h"

namespace {

using Sonvar::BlockContext;
using Sonvar::ComponentBase;
using Sonvar::ComponentLayout;
using Sonvar::ModuleProcessor;
using Sonvar::ParameterDef;

/** Sixteen plain values and the last data it was given. */
class StoreComponent : public Sonvar::Component<StoreComponent> {
public:
    void setParameter(int32_t id, double value) override {
        if (id >= 0 && id < 16) values[size_t(id)] = value;
    }
    double getParameter(int32_t id) override { return id >= 0 && id < 16 ? values[size_t(id)] : 0.0; }
    // Keeps at most 64 bytes and shrinks to what was really read: a stream of 7, 8, 9 leaves three
    // bytes. The count starts at 0, so a read that delivers nothing leaves the data empty.
    void setParameterData(int32_t id, Brimvale::IBStream* stream) override {
        data.assign(64, 0);
        int32_t read = 0;
        stream->read(data.data(), 64, &read);
        data.resize(size_t(read));
        dataId = id;
    }
    int32_t editParameterData(int32_t id, int32_t offset, const uint8_t* bytes, int32_t count) override {
        // Negative values are refused before the casts, which would turn them into huge sizes.
        // With four bytes held, offset 1 and count 2 end at 3 and fit, while offset 3 and count 2
        // end at 5 and are refused before a byte is written.
        if (id != dataId || offset < 0 || count < 0 || size_t(offset) + size_t(count) > data.size()) return -1;
        std::memcpy(data.data() + offset, bytes, size_t(count));
        return 0;
    }
    void setSampleRate(double rate) override { sampleRate = rate; }
    std::array<double, 16> values{};
    std::vector<uint8_t> data;
    int32_t dataId = -1;
    double sampleRate = 0.0;
};

/** Groups 2 and 3 at array positions 0 and 1; every parameter defaults to 0.25. */
ComponentLayout& processorTestLayout() {
    // Built on first use and kept for the rest of the run, so processors in different tests share
    // the same default components. A test that wrote into a default would change what later tests
    // see.
    static ComponentLayout* layout = [] {
        auto* made = new ComponentLayout(Brimvale::FUID{9, 8, 7, 6});
        std::vector<ParameterDef> defs(16);
        for (int32_t i = 0; i < 16; ++i) {
            defs[size_t(i)].id = i;
            defs[size_t(i)].key = "P";
            defs[size_t(i)].defaultNormalized = 0.25;
        }
        made->addComponentGroup("Two", 2, defs.data(), 16, nullptr);
        made->addComponentGroup("Three", 3, defs.data(), 16, nullptr);
        made->buildGroupIndex();
        made->buildIdHash();
        made->setDefaultComponent(2, new Sonvar::DefaultComponent<StoreComponent>);
        made->setDefaultComponent(3, new Sonvar::DefaultComponent<StoreComponent>);
        return made;
    }();
    return *layout;
}

class LayoutProcessor : public ModuleProcessor {
public:
    // The array follows the order in which the groups were added: group 2 goes to position 0 and
    // group 3 to position 1.
    LayoutProcessor() {
        Sonvar::ComponentBase* shared[2] = {processorTestLayout().getDefaultComponent(2),
                                    processorTestLayout().getDefaultComponent(3)};
        setComponents(shared, 2);
    }
    const ComponentLayout* getComponentLayout() const override { return &processorTestLayout(); }
    // Takes an array position, not a group number, so group 3 is store(1). The cast is unchecked
    // and relies on the layout using StoreComponent for both groups.
    StoreComponent* store(int32_t position) { return static_cast<StoreComponent*>(componentAt(position)); }
    // Logged before the base class does its work, so the entry marks the start of the termination.
    int32_t terminate() override {
        if (log != nullptr) log->push_back("terminate");
        return ModuleProcessor::terminate();
    }
    std::vector<const char*>* log = nullptr;

protected:
    // Being protected, it keeps instances off the stack and away from a plain delete; they end
    // through their last release.
    ~LayoutProcessor() override {
        if (log != nullptr) log->push_back("deleted");
    }
};

/** Collects what reaches its solo counters. */
class SoloParent final : public ModuleProcessor {
public:
    // Neither override calls the base class, so the counts show just what the child sent. Valid
    // groups are 0 to 32.
    void incrementSoloCount(int32_t group) override { ++counts[size_t(group)]; }
    void decrementSoloCount(int32_t group) override { --counts[size_t(group)]; }
    std::array<int32_t, 33> counts{};
};

// Owns the reference that comes with creation, so an assertion that leaves a test early still
// releases the processor.
struct ProcessorRef {
    LayoutProcessor* p = new LayoutProcessor;
    ~ProcessorRef() { p->release(); }
    LayoutProcessor* operator->() const { return p; }
};

TEST(ModuleProcessorTest, IdsAreRoutedByGroupThroughTheLayout) {
    ProcessorRef processor;
    // The upper 16 bits name the group and the lower 16 the parameter: 0x00030007 is parameter 7
    // of group 3, which lives at position 1. Preparing and committing come first so that the value
    // is written to the processor's own copy and not to the shared default.
    ASSERT_TRUE(processor->prepareParameterChange(0x00030007, 0.9));
    processor->commitChanges();
    processor->setParameterValue(0x00030007, 0.9);
    EXPECT_DOUBLE_EQ(processor->store(1)->values[7], 0.9);
    EXPECT_DOUBLE_EQ(processor->getParameterValue(0x00030007), 0.9);
    EXPECT_TRUE(processor->componentAt(0)->isDefault()); // group 2 stays shared
    EXPECT_DOUBLE_EQ(processor->getParameterValue(0x00090001), 0.0); // unknown group reads 0
    processor->setParameterValue(0x00090001, 0.5);                  // and is ignored
}

TEST(ModuleProcessorTest, AValueEqualToTheDefaultLeavesTheComponentShared) {
    ProcessorRef processor;
    // 0.25 is what the shared component already holds, so no copy is needed; 0.5 differs and
    // forces one.
    EXPECT_FALSE(processor->prepareParameterChange(0x00020003, 0.25));
    EXPECT_FALSE(processor->componentsSharedChanged());
    EXPECT_TRUE(processor->prepareParameterChange(0x00020003, 0.5));
    EXPECT_TRUE(processor->componentsSharedChanged());
}

TEST(ModuleProcessorTest, AUniqueCopyIsMadeOnTheControlSideAndTakenAtCommit) {
    ProcessorRef processor;
    ComponentBase* shared = processor->componentAt(1);
    // makeComponentUnique takes the group number 3, whereas componentAt takes the position 1; both
    // mean the same component.
    ComponentBase* copy = processor->makeComponentUnique(3);
    ASSERT_NE(copy, shared);
    EXPECT_EQ(processor->componentAt(1), shared); // the audio side still runs the shared one
    // Asking again before the commit returns the pending copy. A second copy would lose whatever
    // had been written to the first.
    EXPECT_EQ(processor->makeComponentUnique(3), copy);
    EXPECT_DOUBLE_EQ(static_cast<StoreComponent*>(copy)->values[4], 0.25); // initialised from the layout
    processor->commitChanges();
    EXPECT_EQ(processor->componentAt(1), copy);
    EXPECT_EQ(processor->makeComponentUnique(3), copy);
}

/** A state stream in this machine's byte order, or swapped. */
class StateWriter {
public:
    // The header is four single bytes, format first and then the byte order flag, so swapping does
    // not affect it. The flag is relative to this machine: 1 means the numbers that follow are
    // reversed.
    explicit StateWriter(bool swapped, uint8_t format = 1) : swapped_(swapped) {
        bytes_ = {format, uint8_t(swapped ? 1 : 0), 0, 0};
    }
    StateWriter& i32(int32_t v) {
        uint32_t raw = std::bit_cast<uint32_t>(v);
        if (swapped_) raw = __builtin_bswap32(raw);
        append(&raw, 4);
        return *this;
    }
    StateWriter& f64(double v) {
        // The swap is done on the integer bits, because a reversed pattern held as a double could
        // be a signalling NaN and change on the way.
        uint64_t raw = std::bit_cast<uint64_t>(v);
        if (swapped_) raw = __builtin_bswap64(raw);
        append(&raw, 8);
        return *this;
    }
    // Data blocks are plain bytes, so they are appended unchanged in a swapped stream too.
    StateWriter& raw(const std::vector<uint8_t>& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    int32_t readInto(ModuleProcessor& processor) {
        Brimvale::FMemoryStream stream(bytes_.data(), int32_t(bytes_.size()));
        return processor.setState(&stream);
    }

private:
    void append(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    bool swapped_;
    std::vector<uint8_t> bytes_;
};

TEST(ModuleProcessorTest, StateStreamsOfBothByteOrdersSetValuesAndData) {
    for (bool swapped : {false, true}) {
        ProcessorRef processor;
        StateWriter state(swapped);
        // After the entry count, a plain entry is an id and a double. An entry that begins with -1
        // carries data instead: id, size, then the bytes. With the header this stream has 4 + 4 +
        // 2 * 12 + 15 = 47 bytes.
        state.i32(3).i32(0x00030002).f64(0.75).i32(0x00020005).f64(0.5);
        state.i32(-1).i32(0x00030009).i32(3).raw({7, 8, 9});
        EXPECT_EQ(state.readInto(*processor.p), 0) << swapped;
        // store() reads through componentAt, which shows a unique copy only from the commit on.
        processor->commitChanges();
        EXPECT_DOUBLE_EQ(processor->getParameterValue(0x00030002), 0.75);
        EXPECT_DOUBLE_EQ(processor->getParameterValue(0x00020005), 0.5);
        EXPECT_EQ(processor->store(1)->data, (std::vector<uint8_t>{7, 8, 9}));
        EXPECT_EQ(processor->store(1)->dataId, 9);
    }
}

TEST(ModuleProcessorTest, MalformedStateStreams) {
    struct Row {
        const char* what;
        StateWriter state;
        int32_t expected;
    };
    std::vector<Row> rows;
    // The chained calls return an lvalue reference, so without std::move the writer would be
    // copied into the row.
    rows.push_back({"format 2", std::move(StateWriter(false, 2).i32(1).i32(0x00030002).f64(0.9)), 2});
    // No entry follows, so the refusal has to come from the count alone.
    rows.push_back({"20481 entries", std::move(StateWriter(false).i32(20481)), ModuleProcessor::kTooManyEntries});
    rows.push_back({"no entries", std::move(StateWriter(false).i32(0)), 0});
    rows.push_back({"negative count", std::move(StateWriter(false).i32(-5)), 0});
    rows.push_back({"negative data size", std::move(StateWriter(false).i32(1).i32(-1).i32(0x00030009).i32(-4)), -1});
    // The size promises nearly 2 GiB while two bytes follow, so it has to be refused and not
    // filled as far as the stream goes.
    rows.push_back({"data beyond the stream",
                    std::move(StateWriter(false).i32(1).i32(-1).i32(0x00030009).i32(0x7FFFFFF0).raw({1, 2})), -1});
    // The second entry ends after its id, so reading its value fails when the first entry has
    // already been applied.
    rows.push_back({"cut short", std::move(StateWriter(false).i32(2).i32(0x00030002).f64(0.9).i32(0x00030003)), 1}); // the stream's failure
    for (Row& row : rows) {
        ProcessorRef processor;
        EXPECT_EQ(row.state.readInto(*processor.p), row.expected) << row.what;
        processor->commitChanges();
        // Of the expected results only the unknown format gives 2, so this picks out that row. Its
        // 0.9 must not arrive, which leaves the default 0.25.
        if (row.expected == 2) {
            EXPECT_DOUBLE_EQ(processor->getParameterValue(0x00030002), 0.25) << row.what; // nothing applied
        }
        if (std::string(row.what) == "cut short") {
            EXPECT_DOUBLE_EQ(processor->getParameterValue(0x00030002), 0.9); // what was read stays applied
        }
        // Where a stream caused no copy, this looks at the shared default, so it also shows that
        // no data slipped into the component other processors use.
        EXPECT_TRUE(processor->store(1)->data.empty()) << row.what;
    }
}

TEST(ModuleProcessorTest, SoloCountsGoToTheParentInBothGroups) {
    SoloParent* parent = new SoloParent;
    ProcessorRef processor;
    processor->setParent(parent);
    processor->setSoloGroup(0, 2);
    processor->setSoloGroup(1, 5);
    processor->setSolo(true);
    EXPECT_EQ(parent->counts[2], 1);
    EXPECT_EQ(parent->counts[5], 1);
    // Done while solo is on: slot 1 gives its count back to group 5 before counting in group 7, or
    // group 5 would stay soloed for good.
    processor->setSoloGroup(1, 7); // moves the count
    EXPECT_EQ(parent->counts[5], 0);
    EXPECT_EQ(parent->counts[7], 1);
    // A repeated switch must not count again, as the single switch off below could then not bring
    // the groups back to 0.
    processor->setSolo(true); // no change
    processor->setSolo(false);
    EXPECT_EQ(parent->counts[2], 0);
    EXPECT_EQ(parent->counts[7], 0);
    // The processor lives until the end of the scope, so it is detached before the test lets the
    // parent go.
    processor->setParent(nullptr);
    parent->release();
}

TEST(ModuleProcessorTest, TheLastReleaseOfAnInitialisedProcessorTerminatesFirst) {
    std::vector<const char*> log;
    auto* processor = new LayoutProcessor;
    processor->log = &log;
    auto* context = new Brimvale::FObject; // any counted object serves as host context
    EXPECT_EQ(processor->initialize(context), 0);
    EXPECT_EQ(processor->initialize(context), 1); // the first context stays
    EXPECT_EQ(processor->hostContext(), context);
    // A release that is not the last one must not terminate, which the empty log confirms.
    processor->retain();
    processor->release();
    EXPECT_TRUE(log.empty());
    processor->release();
    // "terminate" can only appear if the call is made while the object is still whole: from a base
    // class destructor the virtual call would no longer reach LayoutProcessor's override.
    EXPECT_EQ(log, (std::vector<const char*>{"terminate", "deleted"}));
    context->release();
}

TEST(ModuleProcessorTest, AProcessorReachedTwiceInOneRangeAppliesItsChangesOnce) {
    ProcessorRef processor;
    BlockContext context;
    context.blockStart = 1000;
    context.processData.numSamples = 64;
    EXPECT_TRUE(processor->needsProcessing(context));
    EXPECT_EQ(processor->processIfDue(context), 0);
    // The mark belongs to this block range. While it matches, processIfDue answers 1 and leaves
    // the block alone; the due range above gave 0.
    processor->markProcessed(context);
    EXPECT_FALSE(processor->needsProcessing(context));
    EXPECT_EQ(processor->processIfDue(context), 1);
    // The nested offset is part of the range: the block start is still 1000, yet moving on by 64
    // samples makes the processor due again.
    context.nestedOffset = 64;
    EXPECT_TRUE(processor->needsProcessing(context));
}

} // namespace

namespace {

using Brimvale::FUID;
using Brimvale::Kmx::IAudioProcessor;

// Reads the count through the value release returns. The object must already hold a reference: a
// count of 1 goes to 2 and back to 1, so the probe never frees it.
uint32_t referencesOf(Brimvale::FObject* object) {
    object->retain();
    return object->release();
}

// Each expected address is that of one particular base part, since a caller will use the void
// pointer as that interface without further adjustment. The double casts name which of several
// possible base parts is meant.
TEST(ModuleProcessorSdkTest, TheSdkInterfacesAreAnsweredAtTheirOwnPartsAndOthersRefused) {
    ProcessorRef processor;
    LayoutProcessor* p = processor.p;
    Brimvale::Kmx::ComponentBase* base = p;
    struct Row {
        const char* what;
        FUID id;
        void* expected; // null: refused
    };
    const Row rows[] = {
        {"own class", ModuleProcessor::iid, static_cast<ModuleProcessor*>(p)},
        {"audio processor", IAudioProcessor::iid, static_cast<IAudioProcessor*>(p)},
        {"component", Brimvale::Kmx::IComponent::iid, static_cast<Brimvale::Kmx::IComponent*>(p)},
        {"plug-in base", Brimvale::Kmx::IPluginBase::iid, static_cast<Brimvale::Kmx::IPluginBase*>(base)},
        {"connection point", Brimvale::Kmx::IConnectionPoint::iid, static_cast<Brimvale::Kmx::IConnectionPoint*>(p)},
        {"FUnknown", Brimvale::FUnknown::iid, static_cast<Brimvale::FUnknown*>(static_cast<Brimvale::FObject*>(p))},
        {"dependent", Brimvale::IDependent::iid, static_cast<Brimvale::IDependent*>(p)},
        {"FObject", Brimvale::FObject::interfaceId(), static_cast<Brimvale::FObject*>(p)},
        {"edit controller", Brimvale::Kmx::IEditController::iid, nullptr},
        {"module controller", Sonvar::ModuleController::iid, nullptr},
    };
    for (const Row& row : rows) {
        // Starting from a non-null value shows that a refusal clears the answer and does not
        // merely leave it alone.
        void* answer = &processor; // anything but null
        const Brimvale::tresult result = p->findInterface(row.id, &answer);
        EXPECT_EQ(answer, row.expected) << row.what;
        EXPECT_EQ(result, row.expected != nullptr ? Brimvale::kResultOk : Brimvale::kNoInterface) << row.what;
        // An answered query adds its own reference to the one ProcessorRef holds; a refused query
        // must add none.
        EXPECT_EQ(referencesOf(p), row.expected != nullptr ? 2u : 1u) << row.what;
        if (row.expected != nullptr) p->release();
    }
}

TEST(ModuleProcessorSdkTest, ASecondInitializeKeepsTheFirstContextAndATerminatedProcessorStartsAgain) {
    ProcessorRef processor;
    auto* first = new Brimvale::FObject;
    auto* second = new Brimvale::FObject;
    EXPECT_EQ(processor->initialize(first), Brimvale::kResultOk);
    EXPECT_EQ(processor->initialize(second), Brimvale::kResultFalse);
    EXPECT_EQ(processor->hostContext(), first);
    // One reference is the test's and one the processor's. The refused second context stays at 1,
    // so it was not kept.
    EXPECT_EQ(referencesOf(first), 2u);
    EXPECT_EQ(referencesOf(second), 1u);
    EXPECT_EQ(processor->terminate(), Brimvale::kResultOk);
    EXPECT_EQ(referencesOf(first), 1u);
    EXPECT_EQ(processor->hostContext(), nullptr);
    EXPECT_EQ(processor->initialize(second), Brimvale::kResultOk);
    EXPECT_FALSE(processor->isTerminated());
    EXPECT_EQ(processor->terminate(), Brimvale::kResultOk);
    first->release();
    second->release();
}

/** Logs its processing switches, with the references it holds at the time. */
class SwitchLoggingProcessor final : public ModuleProcessor {
public:
    // The reference count in the entry reveals whether a queued change still holds the processor
    // when processing is switched.
    Brimvale::tresult setProcessing(bool state) override {
        log.push_back(std::string(state ? "processing on" : "processing off") + ", held " +
                      std::to_string(referencesOf(this)));
        return ModuleProcessor::setProcessing(state);
    }
    Brimvale::tresult setActive(bool state) override {
        log.push_back(state ? "active on" : "active off");
        return ModuleProcessor::setActive(state);
    }
    std::vector<std::string> log;
};

// Writes into the processor's log, so that steps of both objects line up in one sequence. It must
// therefore not be disconnected once the processor is gone.
class DisconnectLoggingPeer final : public Sonvar::ModuleController {
public:
    explicit DisconnectLoggingPeer(std::vector<std::string>& log) : log_(log) {}
    Brimvale::tresult disconnect(Brimvale::Kmx::IConnectionPoint* other) override {
        log_.push_back("peer disconnected");
        return ModuleController::disconnect(other);
    }

private:
    std::vector<std::string>& log_;
};

TEST(ModuleProcessorSdkTest, TerminateLeavesTheEngineQueuesThenStopsThenLetsTheSdkPartsGo) {
    auto* engine = new Sonvar::Engine(nullptr);
    engine->setupProcessing(Brimvale::Kmx::ProcessSetup{}, false);
    engine->setProcessing(true);
    engine->onIdle();
    Sonvar::EngineContext& context = engine->context();
    // Taken once the engine is running, so that the one extra reference found later can be put
    // down to the processor's initialize.
    const uint32_t contextReferences = context.referenceCount();
    auto* processor = new SwitchLoggingProcessor;
    auto* peer = new DisconnectLoggingPeer(processor->log);
    ASSERT_EQ(processor->initialize(&context), Brimvale::kResultOk);
    ASSERT_EQ(processor->connect(peer), Brimvale::kResultOk);
    processor->addAudioOutput(u"Out", 3);
    processor->switchProcessing(true);
    EXPECT_EQ(context.referenceCount(), contextReferences + 1);
    EXPECT_EQ(processor->getBusCount(Brimvale::Kmx::kAudio, Brimvale::Kmx::kOutput), 1);
    EXPECT_EQ(engine->queueParameterChange(processor, 5, 0.5), 1);
    EXPECT_EQ(referencesOf(processor), 2u); // the queued record holds it
    // Drops the entries from switching on, so that only the steps of terminate are compared.
    processor->log.clear();

    EXPECT_EQ(processor->terminate(), Brimvale::kResultOk);
    // "held 1" is the proof of order: the queued record made it 2, so the record was gone before
    // processing went off. The peer is let go only after both switches.
    EXPECT_EQ(processor->log, (std::vector<std::string>{"processing off, held 1", "active off", "peer disconnected"}));
    EXPECT_TRUE(processor->isTerminated());
    EXPECT_EQ(processor->hostContext(), nullptr);
    EXPECT_EQ(processor->peerConnection(), nullptr);
    EXPECT_EQ(context.referenceCount(), contextReferences);
    EXPECT_EQ(processor->getBusCount(Brimvale::Kmx::kAudio, Brimvale::Kmx::kOutput), 0);
    EXPECT_EQ(referencesOf(peer), 1u);
    processor->release();
    peer->release();
    engine->reset();
    engine->release();
}

TEST(ModuleProcessorSdkTest, OnlyAnAcceptedSetUpReachesTheComponents) {
    ProcessorRef processor;
    ASSERT_NE(processor->makeComponentUnique(3), nullptr);
    processor->commitChanges();
    Brimvale::Kmx::ProcessSetup setup;
    setup.sampleRate = 48000.0;
    setup.symbolicSampleSize = Brimvale::Kmx::kSample64;
    // A refused set-up must have no partial effect: neither the component nor the processor's own
    // rate may take the 48000 it carried.
    EXPECT_EQ(processor->setupProcessing(setup), Brimvale::kResultFalse);
    EXPECT_DOUBLE_EQ(processor->store(1)->sampleRate, 44100.0); // the rate the copy was made with
    EXPECT_DOUBLE_EQ(processor->inverseSampleRate(), 1.0 / 44100.0);
    // Only the sample size changes, so the 48000 that now arrives is the same value that was
    // refused above.
    setup.symbolicSampleSize = Brimvale::Kmx::kSample32;
    EXPECT_EQ(processor->setupProcessing(setup), Brimvale::kResultOk);
    EXPECT_DOUBLE_EQ(processor->store(1)->sampleRate, 48000.0);
    EXPECT_DOUBLE_EQ(processor->inverseSampleRate(), 1.0 / 48000.0);
    EXPECT_DOUBLE_EQ(processor->processSetup().sampleRate, 48000.0);
}

/** Applies its input changes, reports the sample count as parameter 0x00020001 and keeps what
    its block context held. */
class BlockRecordingProcessor final : public LayoutProcessor {
public:
    int32_t process(BlockContext& context) override {
        // Copied before the changes are applied, so the test sees the context as it was handed in.
        seen = context;
        applyInputParameterChanges(context);
        int32_t index = 0;
        // The queue may be null, in which case nothing is reported. For a block of 256 samples the
        // point's value is 256 / 1024 = 0.25.
        if (auto* queue = context.processData.outputParameterChanges->findOrAddQueue(0x00020001, index))
            queue->addPoint(0, context.processData.numSamples / 1024.0, index);
        return 7;
    }
    BlockContext seen;
};

TEST(ModuleProcessorSdkTest, TheHostsProcessRecordRunsABlockOnTheProcessorsOwnChangeLists) {
    Sonvar::pointPool().refill();
    Sonvar::queuePool().refill();
    auto* processor = new BlockRecordingProcessor;
    // Gives group 3 its own component before the block runs, so the scheduled 0.8 does not land in
    // the shared default.
    ASSERT_TRUE(processor->prepareParameterChange(0x00030004, 0.8));
    processor->commitChanges();
    int32_t index = 0;
    processor->scheduledChanges().findOrAddQueue(0x00030004, index)->addPoint(10, 0.8, index);

    auto* hostChanges = new Sonvar::ParameterChanges;
    float left[256] = {};
    float* channels[1] = {left};
    Brimvale::Kmx::BusBuffers output;
    output.numChannels = 1;
    output.channelBuffers32 = channels;
    Brimvale::Kmx::ProcessData data;
    data.numSamples = 256;
    data.numOutputs = 1;
    data.outputs = &output;
    // One list serves as both input and output, so a single count at the end shows whether the
    // processor touched the host's lists.
    data.inputParameterChanges = hostChanges;
    data.outputParameterChanges = hostChanges;
    // Called through the interface because the process override taking a BlockContext hides the
    // host's version by name. The 7 that comes back shows that the block's result is handed on to
    // the host.
    IAudioProcessor* host = processor;
    EXPECT_EQ(host->process(data), 7);

    const BlockContext& seen = processor->seen;
    EXPECT_EQ(seen.processData.numSamples, 256);
    EXPECT_EQ(seen.processData.outputs, &output);
    EXPECT_EQ(seen.processData.inputParameterChanges, &processor->scheduledChanges());
    EXPECT_EQ(seen.processData.outputParameterChanges, &processor->outputChanges());
    EXPECT_EQ(seen.engine, nullptr); // a fresh extension
    EXPECT_EQ(seen.blockStart, 0);
    EXPECT_EQ(data.inputParameterChanges, hostChanges); // the host's record is left as it was
    EXPECT_DOUBLE_EQ(processor->getParameterValue(0x00030004), 0.8);
    // The changes are used up by the block; left in the list they would be applied again in the
    // next one.
    EXPECT_EQ(processor->scheduledChanges().queueCount(), 0);
    ASSERT_EQ(processor->outputChanges().queueCount(), 1);
    EXPECT_EQ(processor->outputChanges().queueAt(0)->parameterId(), 0x00020001u);
    EXPECT_EQ(hostChanges->queueCount(), 0);
    processor->outputChanges().clear();
    hostChanges->release();
    processor->release();
}

TEST(ModuleProcessorSdkTest, DataIsEditedInPlaceOnlyInAUniqueComponent) {
    ProcessorRef processor;
    const uint8_t patch[2] = {0xAA, 0xBB};
    struct Refusal {
        const char* what;
        int32_t id;
    };
    // An edit in a shared component would alter the default for every processor on the layout, so
    // it is refused just like an unknown group.
    for (const Refusal& row : {Refusal{"no component", 0x00090009}, Refusal{"shared component", 0x00030009}})
        EXPECT_EQ(processor->editParameterData(row.id, 0, patch, 2), -1) << row.what;

    std::vector<uint8_t> bytes = {1, 2, 3, 4};
    Brimvale::FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    // Setting data is what gives group 3 its own copy here; no separate makeComponentUnique is
    // needed before the edit.
    processor->setParameterData(0x00030009, &stream);
    processor->commitChanges();
    ASSERT_FALSE(processor->componentAt(1)->isDefault());
    EXPECT_EQ(processor->editParameterData(0x00030009, 1, patch, 2), 0);
    EXPECT_EQ(processor->store(1)->data, (std::vector<uint8_t>{1, 0xAA, 0xBB, 4}));
    // Offset 3 plus 2 bytes would end at 5 in a block of 4. The refusal covers the whole patch, so
    // the byte that would have fitted is not written either.
    EXPECT_EQ(processor->editParameterData(0x00030009, 3, patch, 2), -1); // the component's refusal
    EXPECT_EQ(processor->store(1)->data, (std::vector<uint8_t>{1, 0xAA, 0xBB, 4}));
}

} // namespace
