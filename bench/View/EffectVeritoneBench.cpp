// The four-band EQ panel: one refresh (curve from the effect, four bands' handles and labels)
// on the graph of screen class 0 (712 pixels wide) and of the retina classes (1,424 pixels),
// goal 1.5 ms at 1,024 pixels; and a fast handle drag of 500 moves, at most one step in
// flight, its final position written within 5 ms of the last move.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Model/Effects/EffectParameters.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Pixwell/Nodes/PWGraph.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectVeritoneView.h"
#include "View/Effects/EffectViewServices.h"

namespace {

constexpr int32_t kVeritoneBenchTarget = 201;

/** The EQ in the first insert slot of track 2; writes applied to it, nothing recorded. */
class VeritoneBenchServices final : public tonaro::EffectViewServices {
public:
    explicit VeritoneBenchServices(std::shared_ptr<tonaro::SNBrimvaleVeritone> eq) : eq_(std::move(eq)) { install(this); }
    ~VeritoneBenchServices() override { install(nullptr); }
    std::shared_ptr<tonaro::SNEffectTemplate> getEffectWithTargetId(int32_t id) override {
        return id == kVeritoneBenchTarget ? eq_ : nullptr;
    }
    int32_t getTargetId(const tonaro::SNEffectTemplate* effect) override {
        return effect == eq_.get() ? kVeritoneBenchTarget : 0;
    }
    void setEffectId(int32_t id, uint32_t param, float value, bool, bool) override {
        if (id == kVeritoneBenchTarget) tonaro::EffectParameters::set(*eq_, param, value);
    }
    void writeCurrentValueOfEffectId(int32_t, uint32_t) override {}
    void touchEndedForEffectId(int32_t, uint32_t) override {}
    bool projectLoading() override { return false; }
    void saveInBackground(int32_t, uint16_t) override {}

private:
    std::shared_ptr<tonaro::SNBrimvaleVeritone> eq_;
};

struct VeritoneBenchRig {
    explicit VeritoneBenchRig(int32_t screenClass) {
        tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(screenClass, &pixwell.textureManager());
        for (int band = 1; band <= 4; ++band) eq->setEqEnabled(band, true);
        eq->setEqGain(2, 9);
        eq->setEqGain(3, -6);
        panel = std::make_unique<tonaro::EffectVeritoneView>(pixwell, nullptr, 2);
        panel->setTargetId(kVeritoneBenchTarget);
        panel->setVisible(true);
    }
    ~VeritoneBenchRig() {
        panel.reset();
        tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0);
    }

    tonaro::PWThread thread;
    tonaro::Pixwell pixwell{thread};
    std::shared_ptr<tonaro::SNBrimvaleVeritone> eq = std::make_shared<tonaro::SNBrimvaleVeritone>();
    VeritoneBenchServices services{eq};
    std::unique_ptr<tonaro::EffectVeritoneView> panel;
};

void BM_VeritoneUpdate(benchmark::State& state) {
    VeritoneBenchRig rig(int32_t(state.range(0)));
    float gain = 0;
    for (auto _ : state) {
        gain = gain >= 12 ? -12 : gain + 0.5f;
        rig.eq->setEqGain(1, gain);
        rig.panel->update();
    }
    state.counters["graph_px"] = rig.panel->graph()->size().width;
}
BENCHMARK(BM_VeritoneUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/** 500 moves as fast as the touch queue hands them on, then the wait for the last one. */
void BM_VeritoneFastDrag(benchmark::State& state) {
    VeritoneBenchRig rig(0);
    const platform::CGRect graph = rig.panel->graph()->frame();
    double settle = 0, worst = 0;
    int drags = 0;
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i)
            rig.panel->handleMovedTo(1, {graph.origin.x + graph.size.width * (i % 100) / 100.0,
                                         graph.origin.y + graph.size.height * (i % 37) / 37.0});
        const auto last = std::chrono::steady_clock::now();
        while (!rig.panel->stepsIdle()) std::this_thread::yield();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - last).count();
        settle += us;
        worst = std::max(worst, us);
        ++drags;
        if (rig.eq->getEqFrequency(2) <= 0) state.SkipWithError("no position written");
    }
    state.counters["settle_us"] = drags ? settle / drags : 0;
    state.counters["worst_settle_us"] = worst;
}
BENCHMARK(BM_VeritoneFastDrag)->Unit(benchmark::kMicrosecond);

} // namespace
