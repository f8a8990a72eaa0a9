// The sampler keyboard at class 0, 1024 pixels wide: rebuilding the key-range row for an
// instrument of 85 samples while rendering is paused, and one hit test with its velocity.

#include <benchmark/benchmark.h>

#include <memory>

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Sampler/SamplerKeyboardView.h"

namespace tonaro {
namespace {

// Sets up a shown sampler keyboard over an instrument with one sample on each key from 24 to 108,
// which makes 85, and times two of its operations. The constructor shows the keyboard first, then
// gives the sampler its instrument and scrolls to key 30, so both benchmarks start from the same
// position. Velocity is switched on in the shared Keyboard, not in the rig, so that setting
// outlasts the rig.
struct SamplerKeyboardRig {
    SamplerKeyboardRig() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        Project::sharedInstance().song().clear();
        Keyboard::sharedInstance().setVelocityEnabled(true);
        auto instr = std::make_shared<Instrument>(Instrument::kSampler);
        instr->setIsSamplerInstr(true);
        for (uint8_t key = 24; key <= 108; ++key) {
            std::shared_ptr<Sample> s = instr->addSample();
            s->setName("Sample " + std::to_string(key));
            s->setBaseKey(key);
            s->setKeyRange({key, 1});
        }
        keyboard = std::make_unique<SamplerKeyboardView>(pixwell, nullptr, 1, sampler);
        keyboard->setFrame({{0, 0}, {1024, 332}});
        keyboard->setVisible(true);
        sampler.setInstrument(instr);
        keyboard->scrollToKey(30, false);
    }

    PWThread thread;
    Pixwell pixwell{thread};
    Sampler sampler;
    std::unique_ptr<SamplerKeyboardView> keyboard;
};

void BM_SamplerUpdateRanges85Samples(benchmark::State& state) {
    SamplerKeyboardRig rig;
    rig.thread.setAllowRendering(false);
    for (auto _ : state) rig.keyboard->updateRanges();
    // Rendering is allowed again before the rig is destroyed, so the thread is not taken down
    // while paused.
    rig.thread.setAllowRendering(true);
}
BENCHMARK(BM_SamplerUpdateRanges85Samples)->Unit(benchmark::kMillisecond);

void BM_SamplerHitTestWithVelocity(benchmark::State& state) {
    SamplerKeyboardRig rig;
    // The points all lie inside the 1024 x 332 frame and are used in turn, so the result is a mean
    // over five places rather than the cost of one key.
    const platform::CGPoint points[] = {{100, 40}, {133, 200}, {410, 150}, {700, 20}, {1000, 240}};
    size_t i = 0;
    for (auto _ : state) {
        const platform::CGPoint p = points[i++ % 5];
        const int16_t key = rig.keyboard->getKeyIndexFromPoint(p);
        float velocity = 0;
        // A negative index means that no key was hit. The test must come before the cast, which
        // would turn -1 into key 255; velocity then stays 0.
        if (key >= 0) velocity = rig.keyboard->getVelocityFromPoint(p, Keyboard::sharedInstance().isKeyWhite(uint8_t(key)));
        // Keeps the compiler from dropping calls whose results are not used otherwise.
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(velocity);
    }
}
BENCHMARK(BM_SamplerHitTestWithVelocity)->Unit(benchmark::kNanosecond);

} // namespace
} // namespace tonaro
