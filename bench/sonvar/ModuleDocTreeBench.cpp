// A layer with 8 zones, 2 busses of 2 inserts each and a MIDI module: realised and released for
// one engine index (goal: 2 ms), and stored and restored (goal: 5 ms).

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/sonvar/ContinuousParameterTable.h"
#include "brimvale/base/FAttributes.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/ModuleContainerProcessor.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/EffectModuleDoc.h"
#include "sonvar/documents/LayerDoc.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/ZoneDoc.h"
#include "sonvar/voice/ZoneProcessor.h"
#include "tests/sonvar/documents/TestModuleFactory.h"

namespace {

// Builds a layer document with its zones, busses, inserts and MIDI module, and an engine and
// object context for it to work with. One benchmark creates the processors for engine index 0 and
// releases them again; the other writes the layer to attributes and restores a second layer from
// them. BenchTree owns the engine, the context and the layer, and both benchmarks set it up before
// their timed loops. Factories must be registered before the documents create their modules, which
// the BenchTree constructor sees to by registering first.
constexpr int32_t kZones = 8;
constexpr int32_t kBusses = 2;
constexpr int32_t kInsertsPerBus = 2;
const Brimvale::FUID kBenchMidi{0xBE7D0101, 1, 2, 3};
const Brimvale::FUID kBenchMidiController{0xBE7D0102, 1, 2, 3};
const Brimvale::FUID kBenchEffect{0xBE7D0111, 1, 2, 3};
const Brimvale::FUID kBenchEffectController{0xBE7D0112, 1, 2, 3};
const Brimvale::FUID kBenchZone{0xBE7D0121, 1, 2, 3};
const Brimvale::FUID kBenchZoneController{0xBE7D0122, 1, 2, 3};

void registerBenchModules() {
    // The lambda runs only on the first call, so building another tree doesn't register the
    // factories again.
    static const bool registered = [] {
        Sonvar::registerModuleFactory(new SonvarTesting::TestModuleFactory(
            kBenchMidi, kBenchMidiController, "BenchMidi", SonvarBench::continuousParameterTable()));
        auto* effects = new SonvarTesting::TestModuleFactory(
            kBenchEffect, kBenchEffectController, "BenchEffect", SonvarBench::continuousParameterTable());
        // makeProcessor is replaced before the factory is registered, so no module can be created
        // from it with another processor. The zone factory is treated the same way.
        effects->makeProcessor = [] { return new Sonvar::EffectModuleProcessor; };
        Sonvar::registerModuleFactory(effects);
        auto* zones = new SonvarTesting::TestModuleFactory(kBenchZone, kBenchZoneController, "BenchZone",
                                                           SonvarBench::continuousParameterTable());
        zones->makeProcessor = [] { return new Sonvar::ZoneProcessor; };
        Sonvar::registerModuleFactory(zones);
        return true;
    }();
    (void)registered;
}

/** The layer processor's container part, without content of its own. */
class BenchContainer final : public Sonvar::ModuleProcessor, public Sonvar::ModuleContainerProcessor {
public:
    // ModuleProcessor is the first base and so is already constructed when *this is handed to the
    // container base.
    BenchContainer() : ModuleContainerProcessor(*this, false) {}
    // A query for the container id is answered with the second base, whose address differs from
    // that of the object's first base; the static_cast makes that adjustment. Other ids go to
    // ModuleProcessor.
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override {
        if (asked == ModuleContainerProcessor::iid)
            return answerInterface(static_cast<ModuleContainerProcessor*>(this), obj);
        return ModuleProcessor::findInterface(asked, obj);
    }

protected:
    int32_t processChildren(Sonvar::BlockContext&) override { return 0; }
};

/** An engine, its context and the layer in it. */
struct BenchTree {
    // The engine is initialised and set up, then given to the context, and only then is the layer
    // built, because build hands that context to the layer before it inserts anything.
    BenchTree() {
        registerBenchModules();
        engine->initialize();
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = 48000.0;
        setup.maxSamplesPerBlock = 1024;
        engine->setupProcessing(setup, false);
        context->setEngine(engine);
        layer = build();
    }
    // Teardown runs the other way: the layer goes first, then the context that was given the
    // engine, and the engine last.
    ~BenchTree() {
        layer->dispose();
        layer->release();
        context->release();
        engine->reset();
        engine->release();
    }
    // The tree holds plain pointers that its destructor releases, so a copy would release the same
    // objects twice.
    BenchTree(const BenchTree&) = delete;
    BenchTree& operator=(const BenchTree&) = delete;

    // Returns a layer whose one local reference passes to the caller. Each part made here is
    // released after it has been inserted and wired, which leaves the layer and its busses to keep
    // it alive.
    Sonvar::LayerDoc* build() {
        auto* made = new Sonvar::LayerDoc;
        made->setObjectContext(context);
        auto* midi = new Sonvar::MidiModuleDoc;
        midi->createModule(kBenchMidi, kBenchMidiController);
        made->insertMidiModule(0, midi);
        std::vector<Sonvar::BusDoc*> busses;
        for (int32_t b = 0; b < kBusses; ++b) {
            auto* bus = new Sonvar::BusDoc;
            made->insertBus(b, bus);
            for (int32_t k = 0; k < kInsertsPerBus; ++k) {
                auto* effect = new Sonvar::EffectModuleDoc;
                effect->createModule(kBenchEffect, kBenchEffectController);
                bus->insertInsert(k, effect);
                effect->release();
            }
            // The local bus references are kept until the zones have been routed, then dropped
            // together below.
            busses.push_back(bus);
        }
        // Bus 0 feeds bus 1. The zones play into bus 0 and also send to bus 1, so the layer holds
        // references between siblings that a restore has to connect again.
        busses[0]->setAudioDest(busses[1]);
        for (int32_t z = 0; z < kZones; ++z) {
            auto* zone = new Sonvar::ZoneDoc;
            zone->createModule(kBenchZone, kBenchZoneController);
            // The current zone count as the index appends, which keeps the zones in creation
            // order.
            made->_insertZone(made, made->getZoneCount(), zone);
            zone->setMidiSource(midi);
            zone->setAudioDest(busses[0]);
            zone->setSendDest(0, busses[1]);
            // Each zone takes 16 keys: zone 0 has 0 to 15, zone 7 has 112 to 127. Together they
            // cover 0 to 127 without overlap.
            zone->setKeyRange(z * 16, z * 16 + 15);
            zone->release();
        }
        for (Sonvar::BusDoc* bus : busses) bus->release();
        midi->release();
        return made;
    }

    /** What the layer binding does for engine index 0. */
    bool realise(Sonvar::LayerDoc& doc) {
        auto* container = new BenchContainer;
        doc.addProcessor(0, static_cast<Brimvale::FObject*>(container));
        // From here the container lives by the layer's reference, and the next line still uses the
        // pointer on that basis.
        container->release();
        bool built = doc.createChildProcessors(0, container);
        // The call stands left of && so that every zone is tried even after an earlier failure;
        // the other way round, the first failure would skip the rest.
        for (int32_t z = 0; z < doc.getZoneCount(); ++z) built = doc.getZone(z)->createProcessor(0) && built;
        return built;
    }
    // Undoes realise in reverse: zones from last to first, then the layer's own processor.
    void release(Sonvar::LayerDoc& doc) {
        for (int32_t z = doc.getZoneCount() - 1; z >= 0; --z) doc.getZone(z)->releaseProcessor(0, true);
        doc.releaseProcessor(0, true);
    }

    // These initialisers run before the constructor body, which relies on the engine and the
    // context being there.
    Sonvar::Engine* engine = new Sonvar::Engine(nullptr);
    Sonvar::ObjectContext* context = new Sonvar::ObjectContext;
    Sonvar::LayerDoc* layer = nullptr;
};

void BM_LayerRealiseAndReleaseOneEngineIndex(benchmark::State& state) {
    BenchTree tree;
    for (auto _ : state) {
        if (!tree.realise(*tree.layer)) state.SkipWithError("a processor could not be built");
        tree.release(*tree.layer);
        // Idle runs inside the timed loop, so work that the release leaves for it is counted and
        // can't pile up over the iterations.
        tree.engine->onIdle();
    }
}
BENCHMARK(BM_LayerRealiseAndReleaseOneEngineIndex)->Unit(benchmark::kMicrosecond);

void BM_LayerStoreAndRestore(benchmark::State& state) {
    BenchTree tree;
    for (auto _ : state) {
        // The layer is the context's current root only while it is being stored, and the root is
        // cleared before the load begins.
        tree.context->setCurrentRoot(tree.layer);
        auto* stored = new Brimvale::FAttributes;
        tree.layer->storeAttributes(*stored);
        tree.context->clearCurrentRoot();
        auto* restored = new Sonvar::LayerDoc;
        restored->setObjectContext(tree.context);
        // The load is bracketed by beginLoad and endLoad. endLoad comes after the whole layer has
        // been restored, and its result tells whether all references found their targets.
        tree.context->beginLoad(restored, nullptr);
        restored->restoreAttributes(*stored);
        if (!tree.context->endLoad(restored, true)) state.SkipWithError("a reference stayed unresolved");
        stored->release();
        restored->dispose();
        restored->release();
    }
}
BENCHMARK(BM_LayerStoreAndRestore)->Unit(benchmark::kMicrosecond);

} // namespace
