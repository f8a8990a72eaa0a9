// The effect rack's preset list rebuilt over 500 user presets, and the chorus panel's
// refresh with its wave picture's clipping.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNDravikChorus.h"
#include "Model/File/FileManager.h"
#include "Model/File/PresetFileIO.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/ViewTemplate.h"
#include "View/Effects/EffectChorusView.h"
#include "View/Effects/EffectRackView.h"
#include "View/Effects/EffectViewServices.h"

namespace {

namespace fs = std::filesystem;

// Measures two views of one chorus effect: the rack's preset list and the effect's own panel. The
// list benchmark first writes its presets to disk through a local file manager set as the shared
// one, then times only the rebuilding. The panel benchmark changes the chorus rate and refreshes
// in the same timed pass. Both publish the chorus through the services object and close the view's
// scope before taking down the shared state they set up.
constexpr int32_t kBenchTarget = 201;
constexpr int kUserPresets = 500;

/** One chorus in the first insert slot of track 2, no project around it. */
class BenchEffectServices final : public tonaro::EffectViewServices {
public:
    explicit BenchEffectServices(std::shared_ptr<tonaro::SNDravikChorus> chorus)
        : chorus_(std::move(chorus)) {
        install(this);
    }
    ~BenchEffectServices() override { install(nullptr); }
    std::shared_ptr<tonaro::SNEffectTemplate> getEffectWithTargetId(int32_t id) override {
        return id == kBenchTarget ? chorus_ : nullptr;
    }
    int32_t getTargetId(const tonaro::SNEffectTemplate* effect) override {
        return effect == chorus_.get() ? kBenchTarget : 0;
    }
    bool projectLoading() override { return false; }
    void saveInBackground(int32_t, uint16_t) override {}

private:
    std::shared_ptr<tonaro::SNDravikChorus> chorus_;
};

void BM_RebuildPresetList500UserPresets(benchmark::State& state) {
    tonaro::FileManager files;
    // Must come before anything that asks for the shared file manager. The object is local, so the
    // pointer is taken back at the end of the function.
    tonaro::FileManager::setSharedInstanceForTesting(&files);
    tonaro::PWThread thread;
    tonaro::Pixwell pixwell(thread);
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0, &pixwell.textureManager());
    auto chorus = std::make_shared<tonaro::SNDravikChorus>();
    BenchEffectServices services(chorus);
    // The folder is derived from the effect's own name, so the presets belong to the effect that
    // the rack is given below.
    const fs::path user = files.getEffectPath(tonaro::EffectMediator::getNameOfEffect(*chorus)) / "User";
    fs::create_directories(user);
    for (int i = 0; i < kUserPresets; ++i)
        tonaro::PresetFileIO::savePlugin(chorus.get(), 0,
                                         user / ("Preset " + std::to_string(i) + ".tqpreset"));
    // Names one of the files just written, which run from "Preset 0" to "Preset 499", so the
    // current preset lies in the middle of the numbering.
    chorus->setPresetName("Preset 250");
    {
        tonaro::EffectRackView rack(pixwell);
        rack.setEffect(chorus);
        for (auto _ : state)
            rack.rebuildPresetList();
        // Lets a reader of the results see that the list was really filled; it has to be read
        // before the rack goes out of scope.
        state.counters["rows"] = rack.presetList()->getRowCount();
    }
    // The rack is gone by now, but views put off part of their removal. Waiting 0.1 s beyond that
    // delay lets it fall due while pixwell and the thread still exist.
    std::this_thread::sleep_for(
        std::chrono::duration<double>(tonaro::ViewTemplate::kDeferredRemovalSeconds + 0.1));
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0);
    tonaro::FileManager::setSharedInstanceForTesting(nullptr);
}
BENCHMARK(BM_RebuildPresetList500UserPresets)->Unit(benchmark::kMillisecond);

void BM_ChorusPanelUpdate(benchmark::State& state) {
    tonaro::PWThread thread;
    tonaro::Pixwell pixwell(thread);
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0, &pixwell.textureManager());
    auto chorus = std::make_shared<tonaro::SNDravikChorus>();
    BenchEffectServices services(chorus);
    {
        // Declared after the services and in a scope of its own, so that the panel is destroyed
        // while they are still installed.
        tonaro::EffectChorusView panel(pixwell, nullptr, 2);
        panel.setTargetId(kBenchTarget);
        panel.setVisible(true);
        float rate = 0;
        for (auto _ : state) {
            // A new rate each time, so that texts and the clipping change as in a drag.
            rate = rate >= 1 ? 0 : rate + 0.001f;
            chorus->setRate(rate);
            panel.update();
        }
    }
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0);
}
BENCHMARK(BM_ChorusPanelUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
