// An insert that outlives its bus, held by a queued change or a document as a replaced program
// goes: the bus it sat on is no parent of it any more, and a change the insert takes later is
// applied without reaching the freed bus or its zone manager.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/Engine.h"
#include "sonvar/voice/ZoneManager.h"
#include "tests/sonvar/core/EngineHostCall.h"

namespace {

using Sonvar::BusProcessor;
using Sonvar::Engine;
using Sonvar::ModuleProcessor;

/** Records the values it takes; a value it takes signals its bus, as an insert's switch does. */
class SignallingInsert final : public Sonvar::EffectModuleProcessor {
public:
    bool prepareParameterChange(int32_t, double) override { return true; }
    void setParameterValue(int32_t id, double value) override {
        applied.emplace_back(id, value);
        if (ModuleProcessor* bus = parent()) bus->signalChange();
    }

    std::vector<std::pair<int32_t, double>> applied;
};

/** An engine processing without a root; `run` makes one host call of a block. */
struct EngineRun {
    EngineRun() {
        engine->setupProcessing(Brimvale::Kmx::ProcessSetup{}, false);
        engine->setProcessing(true);
        engine->onIdle(); // fills the change pools
    }
    ~EngineRun() {
        engine->reset();
        engine->release();
    }
    void run() {
        sonvartest::processHostCall(*engine, left, right);
        engine->onIdle();
    }
    Engine* engine = new Engine(nullptr);
    std::vector<float> left = std::vector<float>(64);
    std::vector<float> right = std::vector<float>(64);
};

TEST(BusInsertOutliving, AnInsertLeftByItsFreedBusTakesItsNextChangeWithoutReachingTheBus) {
    EngineRun run;
    auto* insert = new SignallingInsert;
    {
        Sonvar::ZoneManager zones;
        auto* bus = new BusProcessor;
        ASSERT_TRUE(bus->insertModuleProcessor(0, insert));
        bus->setZoneManager(&zones);
        ASSERT_EQ(insert->parent(), bus);
        ASSERT_EQ(insert->zoneManager(), &zones);
        bus->release(); // the program goes; the insert lives on in its queued change's hold
    }
    EXPECT_EQ(insert->parent(), nullptr);
    EXPECT_EQ(insert->zoneManager(), nullptr);

    run.engine->queueParameterChange(insert, 1, 0.5);
    run.run();
    EXPECT_EQ(insert->applied, (std::vector<std::pair<int32_t, double>>{{1, 0.5}}));
    insert->release();
}

} // namespace
