// Showing a hosted unit's view: the hosted effect panel's request to the node, the answer and
// the view's attachment to a recording overlay host, then its removal; per show. Goal 5 ms,
// with no wait for a frame: the render thread does not run here, so one would stall.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectAUView.h"
#include "View/Effects/EffectViewServices.h"
#include "platform/AudioUnit.h"
#include "platform/OverlayHost.h"

namespace {

// Times one show and hide of a hosted effect's panel against a stub unit that hands over its view
// controller inside the request itself. The benchmark registers the stub, lets a node create it
// asynchronously, wraps the node in an effect and publishes that effect through the services
// object under a fixed target id. Each iteration shows the panel, checks that a controller
// arrived, hides the panel and resets the overlay host. An inner scope ends the panel's life
// before the services, the effect and the renderer go.
constexpr int32_t kUnitBenchTarget = 301;
constexpr platform::AudioComponentDescription kBenchUnit{
    platform::kAudioUnitType_Effect, platform::fourCharCode("bnvw"), platform::fourCharCode("Bnch"), 0, 0};

/** A silent effect that answers at once with its one view controller. */
class ViewedBenchUnit final : public platform::AUAudioUnit {
public:
    explicit ViewedBenchUnit(const platform::AudioComponentDescription& d) : AUAudioUnit(d, 1, 1) {}
    void
    requestViewController(std::function<void(std::shared_ptr<platform::AUViewController>)> done) override {
        // Calls back before returning, on the caller's own thread, so the answer involves no queue
        // and no wait. Each request gets the same controller, which keeps the cost of making one
        // out of the loop.
        if (done) done(controller_);
    }

protected:
    platform::OSStatus internalRender(uint32_t&, const platform::AudioTimeStamp&, uint32_t, int64_t,
                                      platform::AudioBufferList&, std::span<const platform::AURenderEvent>,
                                      const platform::AURenderPullInputBlock*) override {
        return platform::kNoErr;
    }

private:
    std::shared_ptr<platform::AUViewController> controller_ = std::make_shared<platform::AUViewController>();
};

class UnitBenchServices final : public tonaro::EffectViewServices {
public:
    explicit UnitBenchServices(std::shared_ptr<tonaro::SNEffectAU> effect) : effect_(std::move(effect)) {
        // The destructor installs null again, so no pointer to this object outlives it.
        install(this);
    }
    ~UnitBenchServices() override { install(nullptr); }
    std::shared_ptr<tonaro::SNEffectTemplate> getEffectWithTargetId(int32_t id) override {
        return id == kUnitBenchTarget ? effect_ : nullptr;
    }
    bool projectLoading() override { return false; }
    bool undoRedoActive() override { return false; }
    void saveInBackground(int32_t, uint16_t) override {}

private:
    std::shared_ptr<tonaro::SNEffectAU> effect_;
};

void BM_HostedViewShow(benchmark::State& state) {
    tonaro::PWThread thread;
    tonaro::Pixwell pixwell{thread};
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0, &pixwell.textureManager());
    platform::AudioComponentRegistry::shared().registerSubclass(
        kBenchUnit, "Bench: Viewed", 1,
        [](const platform::AudioComponentDescription& d) { return std::make_shared<ViewedBenchUnit>(d); });
    auto node = std::make_shared<tonaro::SNAudioUnitExtNode>();
    node->setCompDesc(kBenchUnit);
    node->createAudioUnitAsync();
    // Creation finishes at some later time, so this polls: 500 tries of at least 10 ms each allow
    // about 5 seconds before the check below gives up.
    for (int k = 0; k < 500 && !node->auAudioUnit(); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!node->auAudioUnit()) {
        state.SkipWithError("the unit was not made");
        return;
    }
    auto effect = std::make_shared<tonaro::SNEffectAU>();
    effect->setNode(node);
    UnitBenchServices services{effect};
    platform::OverlayHost overlays;
    {
        tonaro::EffectAUView panel(pixwell, nullptr, 2, &overlays);
        panel.setTargetId(kUnitBenchTarget);
        panel.setFrame({{0, 0}, {1024, panel.getHeight()}});
        for (auto _ : state) {
            panel.showView();
            if (!panel.auViewController()) state.SkipWithError("no view attached");
            panel.hideView();
            overlays.resetForTesting();
        }
    }
    // The constants are shared by the whole process, but the texture manager given to them above
    // belongs to the local pixwell. Loading again without that manager, while pixwell still
    // exists, leaves the next benchmark a plain class 0 table.
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0);
}
BENCHMARK(BM_HostedViewShow)->Unit(benchmark::kMicrosecond);

} // namespace
