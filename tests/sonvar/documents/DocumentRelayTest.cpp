/*
 * Checks how controller updates are gathered in a batch and how a parameter value travels to
 * processors and listeners. The batch tests queue on a real controller, which holds the merged
 * indices and flags itself while the batch lists the controllers. The value test uses a counting
 * target in place of a module and varies the engine and the flags.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sonvar/core/Engine.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/documents/DocumentRelay.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/ObjectDoc.h"
#include "sonvar/documents/PendingControllerUpdate.h"

namespace {

using Sonvar::ModuleController;

// A controller receives the address of these rows, so they stay in a static that outlives each
// fixture. The ids 0 to 2 equal the row positions, and the fixture passes the matching count of 3.
const std::vector<Sonvar::ParameterDef>& relayTestTable() {
    static const std::vector<Sonvar::ParameterDef> defs = [] {
        std::vector<Sonvar::ParameterDef> made(3);
        for (int32_t i = 0; i < 3; ++i) made[size_t(i)].set(i, u"r", "r", nullptr, 0, 0, 0.0, 0.0);
        return made;
    }();
    return defs;
}

struct RelayFixture : ::testing::Test {
    ~RelayFixture() override { controller->release(); }
    ModuleController* controller = new ModuleController(Brimvale::FUID(0x4E1A7000, 1, 1, 1), 3, relayTestTable().data(), nullptr);
};

TEST_F(RelayFixture, BatchRefusesUnlessOpen) {
    Sonvar::ControllerUpdateBatch batch;
    EXPECT_FALSE(Sonvar::queueControllerUpdate(batch, controller, 0, 0));
    // The depth is now positive, so the second refusal comes from the closed flag. Neither refusal
    // may mark the controller as queued.
    batch.openDepth = 1;
    batch.closed = true;
    EXPECT_FALSE(Sonvar::queueControllerUpdate(batch, controller, 0, 0));
    EXPECT_FALSE(controller->pendingUpdate().queued);
}

TEST_F(RelayFixture, UpdatesMergePerIndex) {
    constexpr uint32_t kNoProcessors = ModuleController::kNoProcessors;
    struct Case {
        const char* name;
        std::vector<uint32_t> flags;
        uint32_t merged;
    };
    // Ordinary bits are combined with or, while kNoProcessors survives just when each call carries
    // it. In the second case kNoProcessors | 1 followed by 2 gives 3.
    const Case cases[] = {
        {"every call without processors", {kNoProcessors | 1, kNoProcessors | 2}, kNoProcessors | 3},
        {"one call with processors", {kNoProcessors | 1, 2}, 3},
        {"the first call with processors", {1, kNoProcessors}, 1},
    };
    for (const Case& c : cases) {
        Sonvar::ControllerUpdateBatch batch;
        batch.openDepth = 1;
        // The controller is shared by the cases, so indices and flags left from the case before
        // would mix with the new ones.
        controller->pendingUpdate() = Sonvar::PendingControllerUpdate{};
        for (uint32_t flags : c.flags) {
            EXPECT_TRUE(Sonvar::queueControllerUpdate(batch, controller, 0, flags)) << c.name;
            EXPECT_TRUE(Sonvar::queueControllerUpdate(batch, controller, 2, flags)) << c.name;
        }
        ASSERT_EQ(batch.controllers->size(), 1u) << c.name;
        const Sonvar::PendingControllerUpdate& pending = controller->pendingUpdate();
        EXPECT_EQ(pending.firstIndex, 0) << c.name;
        ASSERT_EQ(pending.further.size(), 1u) << c.name;
        EXPECT_EQ(pending.further[0].first, 2) << c.name;
        EXPECT_EQ(pending.firstFlags, c.merged) << c.name;
        EXPECT_EQ(pending.further[0].second, c.merged) << c.name;
    }
}

TEST(RelayIdentityTest, SameObjectAcrossInterfaces) {
    auto* controller = new ModuleController;
    auto* other = new ModuleController;
    // One object can have a different address for each interface, so comparing these two pointers
    // directly would not settle identity.
    Brimvale::FUnknown* asEditor = static_cast<Brimvale::Kmx::IEditController*>(controller);
    Brimvale::FUnknown* asPeer = static_cast<Brimvale::Kmx::IConnectionPoint*>(controller);
    EXPECT_TRUE(Sonvar::isSameObject(asEditor, asPeer));
    EXPECT_FALSE(Sonvar::isSameObject(asEditor, static_cast<Brimvale::Kmx::IEditController*>(other)));
    EXPECT_FALSE(Sonvar::isSameObject(asEditor, nullptr));
    EXPECT_TRUE(Sonvar::isSameObject(nullptr, nullptr));
    controller->release();
    other->release();
}

/** Counts how often the relay looks at the processors, and what it announces. */
struct CountingRelayTarget final : Sonvar::IRelayTarget {
    // Answering zero is enough, because the test needs to know whether the relay asked, not what
    // it would do with a processor.
    int32_t processorCount() override {
        ++looked;
        return 0;
    }
    Sonvar::ModuleProcessor* processorAt(int32_t) override { return nullptr; }
    void notifyParameterChanged(int32_t id, uint32_t flags) override { announced.emplace_back(id, flags); }
    int32_t looked = 0;
    std::vector<std::pair<int32_t, uint32_t>> announced;
};

TEST(RelayValueTest, ValuesReachProcessorsOnlyWithAnEngineAndWithoutTheNoProcessorFlag) {
    auto* engine = new Sonvar::Engine(nullptr);
    struct Case {
        const char* name;
        bool withEngine;
        uint32_t flags;
        bool processorsAsked;
    };
    const Case cases[] = {
        {"engine", true, 0, true},
        {"engine, no-processor flag", true, ModuleController::kNoProcessors, false},
        {"no engine", false, 0, false},
    };
    for (const Case& c : cases) {
        auto* context = new Sonvar::ObjectContext;
        if (c.withEngine) context->setEngine(engine);
        auto* doc = new Sonvar::ObjectDoc;
        doc->setObjectContext(context);
        CountingRelayTarget target;
        // The announcement and the result 1 are the same in each case; engine and flag decide just
        // whether processors are asked.
        EXPECT_EQ(Sonvar::relayParameterValue(target, doc, 7, c.flags, 0.5), 1) << c.name;
        EXPECT_EQ(target.looked > 0, c.processorsAsked) << c.name;
        EXPECT_EQ(target.announced, (std::vector<std::pair<int32_t, uint32_t>>{{7, c.flags}})) << c.name;
        doc->setObjectContext(nullptr);
        doc->release();
        // The engine serves the following cases too, so the context lets go of it before its own
        // release.
        context->setEngine(nullptr);
        context->release();
    }
    engine->release();
}

} // namespace
