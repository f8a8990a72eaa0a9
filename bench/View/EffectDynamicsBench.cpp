// One meter update of the compressor, limiter, brick-wall and gate panels on a metered bus
// (goal 20 µs each), and a refresh of the channel strip panel with all 26 parameters changed
// (goal 300 µs).

#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "Model/Effects/EffectParameters.h"
#include "Model/Effects/SNBrimvaleBrickwall.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikDynamicsMeters.h"
#include "Model/Effects/SNDravikGate.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectBrickwallView.h"
#include "View/Effects/EffectChannelStripView.h"
#include "View/Effects/EffectCompressorView.h"
#include "View/Effects/EffectGateView.h"
#include "View/Effects/EffectLimiterView.h"
#include "View/Effects/EffectViewServices.h"

namespace {

// Times the panels of dynamics effects on a rig that holds an engine, one metered bus, one effect
// and the panel showing it. The rig publishes the effect under a fixed target id and hands that id
// to the panel, which is how the two meet. The meter benchmarks share one template that feeds a
// new level to the effect and then calls updateLevels(); the channel strip benchmark writes
// parameters and calls update() instead. In both, preparation that would distort the result runs
// with the timer paused.
constexpr int32_t kDynamicsBenchTarget = 201;

/** One effect in the first insert slot of track 2, no project around it. */
class DynamicsBenchServices final : public tonaro::EffectViewServices {
public:
    explicit DynamicsBenchServices(std::shared_ptr<tonaro::SNEffectTemplate> effect) : effect_(std::move(effect)) {
        install(this);
    }
    ~DynamicsBenchServices() override { install(nullptr); }
    std::shared_ptr<tonaro::SNEffectTemplate> getEffectWithTargetId(int32_t id) override {
        return id == kDynamicsBenchTarget ? effect_ : nullptr;
    }
    int32_t getTargetId(const tonaro::SNEffectTemplate* effect) override {
        // Matches by identity, not by kind of effect: a second effect of the same class would get
        // 0.
        return effect == effect_.get() ? kDynamicsBenchTarget : 0;
    }
    bool projectLoading() override { return false; }
    void saveInBackground(int32_t, uint16_t) override {}

private:
    std::shared_ptr<tonaro::SNEffectTemplate> effect_;
};

/** A shown panel on an effect in a metered bus of an engine of its own. */
template <typename Panel, typename Effect> struct DynamicsBenchRig {
    // The order of the members matters: pixwell is built on thread, and services takes a copy of
    // the pointer in effect, so each must come after what it uses.
    tonaro::PWThread thread;
    tonaro::Pixwell pixwell{thread};
    tonaro::Sonnery engine;
    std::shared_ptr<Effect> effect = std::make_shared<Effect>();
    std::shared_ptr<tonaro::SNBus> bus = std::make_shared<tonaro::SNBus>();
    DynamicsBenchServices services{effect};
    // Left empty until the constructor body, because the panel is built after the constants for
    // the screen are loaded and the effect is on its bus.
    std::unique_ptr<Panel> panel;

    DynamicsBenchRig() {
        tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0, &pixwell.textureManager());
        bus->addEffect(effect);
        bus->setLevelMetering(true);
        engine.router().addBus(bus);
        panel = std::make_unique<Panel>(pixwell, nullptr, 2);
        panel->setTargetId(kDynamicsBenchTarget);
        panel->setVisible(true);
    }
    ~DynamicsBenchRig() {
        // The panel goes first, while the services, the effect and pixwell still exist. The
        // members themselves are destroyed only after this body, so the bus is still valid when
        // the router is asked to drop it, and the constants are reloaded before the texture
        // manager goes.
        panel.reset();
        engine.router().removeBus(bus.get());
        tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0);
    }
};

/** Levels that rise and fall as from a signal, so that bars and read-outs change. */
template <typename Panel, typename Effect> void meterUpdates(benchmark::State& state) {
    DynamicsBenchRig<Panel, Effect> rig;
    std::vector<float> block(64);
    float level = 0;
    for (auto _ : state) {
        // Climbs from 0.01 in steps of 0.01 and falls back to 0.01 after reaching 1, so silence is
        // never fed in and each pass differs from the one before.
        level = level >= 1 ? 0.01f : level + 0.01f;
        // Decided at compile time for each effect class; the branch not taken is not instantiated,
        // so an effect without these setters still compiles.
        if constexpr (std::is_base_of_v<tonaro::SNDravikDynamicsMeters, Effect>) {
            rig.effect->setInLevel(level);
            // Falls as the level rises: level 0.5 gives 0.75, and level 1 gives 0.5.
            rig.effect->setReduction(1 - level / 2);
        } else {
            // Its meters collect what it rendered since they were read.
            state.PauseTiming();
            // Refilled on each pass because the effect gets writable pointers and may have changed
            // the samples. Both channels point at the same 64 samples.
            block.assign(block.size(), level);
            float* channels[] = {block.data(), block.data()};
            rig.effect->renderBuffer(channels, uint32_t(block.size()));
            state.ResumeTiming();
        }
        rig.panel->updateLevels();
    }
    // The bar's width shows that the updates reached the nodes.
    if constexpr (std::is_base_of_v<tonaro::EffectDynamicsView, Panel>)
        state.counters["inBar"] = rig.panel->inLevelBar()->size().width;
    else
        state.counters["inBar"] = rig.panel->inputLevelBar()->size().width;
}

void BM_CompressorMeterUpdate(benchmark::State& state) {
    meterUpdates<tonaro::EffectCompressorView, tonaro::SNDravikCompressor>(state);
}
BENCHMARK(BM_CompressorMeterUpdate)->Unit(benchmark::kMicrosecond);

void BM_LimiterMeterUpdate(benchmark::State& state) {
    meterUpdates<tonaro::EffectLimiterView, tonaro::SNDravikLimiter>(state);
}
BENCHMARK(BM_LimiterMeterUpdate)->Unit(benchmark::kMicrosecond);

void BM_BrickwallMeterUpdate(benchmark::State& state) {
    meterUpdates<tonaro::EffectBrickwallView, tonaro::SNBrimvaleBrickwall>(state);
}
BENCHMARK(BM_BrickwallMeterUpdate)->Unit(benchmark::kMicrosecond);

void BM_GateMeterUpdate(benchmark::State& state) {
    meterUpdates<tonaro::EffectGateView, tonaro::SNDravikGate>(state);
}
BENCHMARK(BM_GateMeterUpdate)->Unit(benchmark::kMicrosecond);

void BM_ChannelStripUpdate26Parameters(benchmark::State& state) {
    DynamicsBenchRig<tonaro::EffectChannelStripView, tonaro::SNBrimvaleChannelStrip> rig;
    float value = 0;
    for (auto _ : state) {
        value = value >= 1 ? 0 : value + 0.01f;
        state.PauseTiming();
        // Writes the same value to a run of consecutive parameter numbers starting at kFirstParam.
        // This happens while the timer is paused, so only the panel's refresh is measured.
        for (uint32_t i = 0; i < tonaro::EffectChannelStripView::kParamCount; ++i)
            tonaro::EffectParameters::set(*rig.effect, tonaro::EffectChannelStripView::kFirstParam + i, value);
        state.ResumeTiming();
        rig.panel->update();
    }
}
BENCHMARK(BM_ChannelStripUpdate26Parameters)->Unit(benchmark::kMicrosecond);

} // namespace
