// The Chambra SE panel: one refresh (six knobs with the reverb's own texts, the two areas and
// the 20 diffusion lines) on screen class 0; goal 50 µs.

#include <benchmark/benchmark.h>

#include <memory>

#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectChambraSEView.h"
#include "View/Effects/EffectViewServices.h"

namespace {

// Times a refresh of the reverb panel after a change to one parameter of the model. The services
// object publishes the reverb under a fixed target id, and the panel is given the same id, so a
// write to the reverb is what the next update() shows. The panel sits in an inner scope and is
// destroyed before the services and the reverb.
constexpr int32_t kChambraBenchTarget = 201;

/** The reverb in the first insert slot of track 2. */
class ChambraBenchServices final : public tonaro::EffectViewServices {
public:
    explicit ChambraBenchServices(std::shared_ptr<tonaro::SNBrimvaleChambraSE> reverb) : reverb_(std::move(reverb)) {
        install(this);
    }
    ~ChambraBenchServices() override { install(nullptr); }
    std::shared_ptr<tonaro::SNEffectTemplate> getEffectWithTargetId(int32_t id) override {
        return id == kChambraBenchTarget ? reverb_ : nullptr;
    }
    bool projectLoading() override { return false; }

private:
    std::shared_ptr<tonaro::SNBrimvaleChambraSE> reverb_;
};

void BM_ChambraUpdate(benchmark::State& state) {
    tonaro::PWThread thread;
    tonaro::Pixwell pixwell{thread};
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0, &pixwell.textureManager());
    auto reverb = std::make_shared<tonaro::SNBrimvaleChambraSE>();
    ChambraBenchServices services{reverb};
    {
        tonaro::EffectChambraSEView panel(pixwell, nullptr, 2);
        panel.setTargetId(kChambraBenchTarget);
        panel.setVisible(true);
        float diffusion = 0;
        for (auto _ : state) {
            // Moves on by 0.01 a pass and returns to 0 once it has reached 1, so two refreshes in
            // a row never get the same value.
            diffusion = diffusion >= 1 ? 0 : diffusion + 0.01f;
            reverb->setParam(2, diffusion);
            panel.update();
        }
        // Read inside the scope, while the panel still owns its nodes; the height shows what the
        // last refresh gave this line.
        state.counters["line19_px"] = panel.diffusionLine(19)->size().height;
    }
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0);
}
BENCHMARK(BM_ChambraUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
