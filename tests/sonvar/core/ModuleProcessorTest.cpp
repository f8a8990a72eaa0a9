#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/Engine.h"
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
    void setParameterData(int32_t id, Brimvale::IBStream* stream) override {
        data.assign(64, 0);
        int32_t read = 0;
        stream->read(data.data(), 64, &read);
        data.resize(size_t(read));
        dataId = id;
    }
    std::array<double, 16> values{};
    std::vector<uint8_t> data;
    int32_t dataId = -1;
};

/** Groups 2 and 3 at array positions 0 and 1; every parameter defaults to 0.25. */
ComponentLayout& processorTestLayout() {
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

class LayoutProcessor final : public ModuleProcessor {
public:
    LayoutProcessor() {
        Sonvar::ComponentBase* shared[2] = {processorTestLayout().getDefaultComponent(2),
                                    processorTestLayout().getDefaultComponent(3)};
        setComponents(shared, 2);
    }
    const ComponentLayout* getComponentLayout() const override { return &processorTestLayout(); }
    StoreComponent* store(int32_t position) { return static_cast<StoreComponent*>(componentAt(position)); }
    int32_t terminate() override {
        if (log != nullptr) log->push_back("terminate");
        return ModuleProcessor::terminate();
    }
    std::vector<const char*>* log = nullptr;

protected:
    ~LayoutProcessor() override {
        if (log != nullptr) log->push_back("deleted");
    }
};

/** Collects what reaches its solo counters. */
class SoloParent final : public ModuleProcessor {
public:
    void incrementSoloCount(int32_t group) override { ++counts[size_t(group)]; }
    void decrementSoloCount(int32_t group) override { --counts[size_t(group)]; }
    std::array<int32_t, 33> counts{};
};

struct ProcessorRef {
    LayoutProcessor* p = new LayoutProcessor;
    ~ProcessorRef() { p->release(); }
    LayoutProcessor* operator->() const { return p; }
};

TEST(ModuleProcessorTest, IdsAreRoutedByGroupThroughTheLayout) {
    ProcessorRef processor;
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
    EXPECT_FALSE(processor->prepareParameterChange(0x00020003, 0.25));
    EXPECT_FALSE(processor->componentsSharedChanged());
    EXPECT_TRUE(processor->prepareParameterChange(0x00020003, 0.5));
    EXPECT_TRUE(processor->componentsSharedChanged());
}

TEST(ModuleProcessorTest, AUniqueCopyIsMadeOnTheControlSideAndTakenAtCommit) {
    ProcessorRef processor;
    ComponentBase* shared = processor->componentAt(1);
    ComponentBase* copy = processor->makeComponentUnique(3);
    ASSERT_NE(copy, shared);
    EXPECT_EQ(processor->componentAt(1), shared); // the audio side still runs the shared one
    EXPECT_EQ(processor->makeComponentUnique(3), copy);
    EXPECT_DOUBLE_EQ(static_cast<StoreComponent*>(copy)->values[4], 0.25); // initialised from the layout
    processor->commitChanges();
    EXPECT_EQ(processor->componentAt(1), copy);
    EXPECT_EQ(processor->makeComponentUnique(3), copy);
}

/** A state stream in this machine's byte order, or swapped. */
class StateWriter {
public:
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
        uint64_t raw = std::bit_cast<uint64_t>(v);
        if (swapped_) raw = __builtin_bswap64(raw);
        append(&raw, 8);
        return *this;
    }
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
        state.i32(3).i32(0x00030002).f64(0.75).i32(0x00020005).f64(0.5);
        state.i32(-1).i32(0x00030009).i32(3).raw({7, 8, 9});
        EXPECT_EQ(state.readInto(*processor.p), 0) << swapped;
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
    rows.push_back({"format 2", std::move(StateWriter(false, 2).i32(1).i32(0x00030002).f64(0.9)), 2});
    rows.push_back({"20481 entries", std::move(StateWriter(false).i32(20481)), ModuleProcessor::kTooManyEntries});
    rows.push_back({"no entries", std::move(StateWriter(false).i32(0)), 0});
    rows.push_back({"negative count", std::move(StateWriter(false).i32(-5)), 0});
    rows.push_back({"negative data size", std::move(StateWriter(false).i32(1).i32(-1).i32(0x00030009).i32(-4)), -1});
    rows.push_back({"data beyond the stream",
                    std::move(StateWriter(false).i32(1).i32(-1).i32(0x00030009).i32(0x7FFFFFF0).raw({1, 2})), -1});
    rows.push_back({"cut short", std::move(StateWriter(false).i32(2).i32(0x00030002).f64(0.9).i32(0x00030003)), 1}); // the stream's failure
    for (Row& row : rows) {
        ProcessorRef processor;
        EXPECT_EQ(row.state.readInto(*processor.p), row.expected) << row.what;
        processor->commitChanges();
        if (row.expected == 2) {
            EXPECT_DOUBLE_EQ(processor->getParameterValue(0x00030002), 0.25) << row.what; // nothing applied
        }
        if (std::string(row.what) == "cut short") {
            EXPECT_DOUBLE_EQ(processor->getParameterValue(0x00030002), 0.9); // what was read stays applied
        }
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
    processor->setSoloGroup(1, 7); // moves the count
    EXPECT_EQ(parent->counts[5], 0);
    EXPECT_EQ(parent->counts[7], 1);
    processor->setSolo(true); // no change
    processor->setSolo(false);
    EXPECT_EQ(parent->counts[2], 0);
    EXPECT_EQ(parent->counts[7], 0);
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
    processor->retain();
    processor->release();
    EXPECT_TRUE(log.empty());
    processor->release();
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
    processor->markProcessed(context);
    EXPECT_FALSE(processor->needsProcessing(context));
    EXPECT_EQ(processor->processIfDue(context), 1);
    context.nestedOffset = 64;
    EXPECT_TRUE(processor->needsProcessing(context));
}

} // namespace
