// An instance whose slot plays one program of 16 layers with 8 zones each: the whole processor
// tree built and taken down (goal: 20 ms), and the tree stored and restored through a binary
// archive (goal: 50 ms).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/sonvar/ContinuousParameterTable.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FBinArchive.h"
#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/documents/SlotDoc.h"
#include "sonvar/documents/ZoneDoc.h"
#include "sonvar/voice/ZoneProcessor.h"
#include "tests/sonvar/documents/TestModuleFactory.h"

namespace {

constexpr int32_t kLayers = 16;
// Sixteen layers with eight zones each make 128 zones in the tree.
constexpr int32_t kZonesPerLayer = 8;
const Brimvale::FUID kTreeZone{0xBE7D0201, 1, 2, 3};
const Brimvale::FUID kTreeZoneController{0xBE7D0202, 1, 2, 3};

void registerZones() {
    // The initializer of a local static runs once, so the factory is registered a single time
    // although both benchmarks build a BenchInstance and the library may call a benchmark function
    // repeatedly.
    static const bool registered = [] {
        auto* zones = new SonvarTesting::TestModuleFactory(kTreeZone, kTreeZoneController, "TreeZone",
                                                           SonvarBench::continuousParameterTable());
        // The factory makes real ZoneProcessor objects, so the build time includes those of the
        // 128 zones.
        zones->makeProcessor = [] { return new Sonvar::ZoneProcessor; };
        Sonvar::registerModuleFactory(zones);
        return true;
    }();
    (void)registered;
}

/** An engine, its context and the instance (not realised). */
struct BenchInstance {
    // The engine, context and instance are created by their member initializers, so they exist
    // before this body runs. The document tree is then built from the zones up to the slot.
    BenchInstance() {
        registerZones();
        engine->initialize();
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = 48000.0;
        setup.maxSamplesPerBlock = 1024;
        engine->setupProcessing(setup, false);
        auto* program = new Sonvar::ProgramDoc;
        for (int32_t l = 0; l < kLayers; ++l) {
            auto* layer = new Sonvar::LayerDoc;
            for (int32_t z = 0; z < kZonesPerLayer; ++z) {
                auto* zone = new Sonvar::ZoneDoc;
                zone->createModule(kTreeZone, kTreeZoneController);
                // The eight ranges cover the keys without gap or overlap: zone 0 has 0 to 15 and
                // zone 7 has 112 to 127.
                zone->setKeyRange(z * 16, z * 16 + 15);
                layer->_insertZone(layer, z, zone);
                // The creator's reference is dropped right after insertion; from then on the tree
                // keeps the object alive. Layers, slot and program are handled the same way.
                zone->release();
            }
            program->_insertSubLayer(program, l, layer);
            layer->release();
        }
        // The program goes into the bank before the slot refers to it. Its own reference is
        // released last, because it is still needed for setProgram.
        instance->getBank()->insertProgram(0, program);
        auto* slot = new Sonvar::SlotDoc;
        instance->insertSlot(0, slot);
        slot->setProgram(program);
        slot->release();
        program->release();
        // The context has no engine yet, so attaching it does not build processors; the benchmark
        // does that by setting the engine.
        instance->setObjectContext(context);
    }
    // Released from the user to the used: the instance first, then its context, then the engine,
    // which is reset before it goes.
    ~BenchInstance() {
        instance->release();
        context->release();
        engine->reset();
        engine->release();
    }
    BenchInstance(const BenchInstance&) = delete;
    BenchInstance& operator=(const BenchInstance&) = delete;

    Sonvar::Engine* engine = new Sonvar::Engine(nullptr);
    Sonvar::ObjectContext* context = new Sonvar::ObjectContext;
    Sonvar::InstanceDoc* instance = new Sonvar::InstanceDoc;
};

void BM_InstanceTreeBuildAndTeardown(benchmark::State& state) {
    BenchInstance bench;
    for (auto _ : state) {
        // Setting the engine alone is not enough: contextChanged makes the instance act on it. The
        // single slot must lead to a processor count of exactly 1.
        bench.context->setEngine(bench.engine);
        if (!bench.instance->contextChanged() || bench.instance->getProcessorCount() != 1)
            state.SkipWithError("the tree could not be built");
        // The same two steps with a null engine take the tree down, so the next iteration starts
        // without processors.
        bench.context->setEngine(nullptr);
        bench.instance->contextChanged();
        // This comes last so that whatever the engine leaves to its idle call is timed with the
        // tree that caused it and does not build up over the iterations.
        bench.engine->onIdle();
    }
}
BENCHMARK(BM_InstanceTreeBuildAndTeardown)->Unit(benchmark::kMillisecond);

void BM_InstanceTreeBinaryStoreAndRestore(benchmark::State& state) {
    BenchInstance bench;
    for (auto _ : state) {
        // The root is set just around storeAttributes and cleared afterwards, so the load below
        // starts without it.
        bench.context->setCurrentRoot(bench.instance);
        auto* stored = new Brimvale::FAttributes;
        bench.instance->storeAttributes(*stored);
        bench.context->clearCurrentRoot();
        auto* bytes = new Brimvale::FMemoryStream;
        // The second argument selects the direction: true writes and false reads. The temporary
        // archive is gone by the end of the statement, before the stream is rewound.
        Brimvale::FBinArchive(*bytes, true).write(*stored);
        stored->release();
        // Writing leaves the stream at its end, so without the rewind the reading archive would
        // find nothing.
        bytes->rewind();
        auto* read = new Brimvale::FAttributes;
        if (!Brimvale::FBinArchive(*bytes, false).read(*read)) state.SkipWithError("the archive did not read");
        bytes->release();
        // The tree is restored into a new document from attributes read out of the bytes; the
        // stored attributes have been released, so nothing can be taken from them.
        auto* restored = new Sonvar::InstanceDoc;
        bench.context->beginLoad(restored, nullptr);
        // The layer count is looked up only when restoring succeeded, as the second test is
        // skipped otherwise. The first program must have its 16 layers again.
        if (!restored->restoreAttributes(*read) || restored->getBank()->getProgram(0)->getSubLayerCount() != kLayers)
            state.SkipWithError("the tree did not restore");
        // Closes the load begun above; it needs restored, so it runs before that document is
        // released.
        bench.context->endLoad(restored, true);
        read->release();
        restored->release();
    }
}
BENCHMARK(BM_InstanceTreeBinaryStoreAndRestore)->Unit(benchmark::kMillisecond);

} // namespace
