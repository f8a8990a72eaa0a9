// Plug-level parameters driving engine parameters through 290 assignments, over a program of 8
// zones and a bus of 4 inserts: 1,000 changes applied per 512-sample block (goal: 50 us, no
// allocation), the table built from the paths and installed (goal: 5 ms), and a zone
// parameter's path printed and read back (goal: 5 us).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/sonvar/ContinuousParameterTable.h"
#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/assignments/ParameterAssignmentsSetDoc.h"
#include "sonvar/core/AssignmentRegistry.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/EffectModuleDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/documents/ZoneDoc.h"
#include "sonvar/voice/ZoneProcessor.h"
#include "tests/sonvar/documents/TestModuleFactory.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Sets up an instance with one program, gives its zones and inserts processors at engine index 0,
// and points numbered assignments at their parameters by path. install resolves the paths and
// hands the engine a table made from them; runBlock then lets the engine take up the table and the
// pending changes, and onIdle lets go of what was replaced. The benchmarks time the applying of
// changes, the building of the table, and the path functions on their own.
constexpr int32_t kAssignments = 290;
constexpr int32_t kChangesPerBlock = 1000;
constexpr int32_t kBlockSamples = 512;
constexpr int32_t kZones = 8;
constexpr int32_t kInserts = 4;
constexpr int32_t kParameters = 32;
const Brimvale::FUID kBenchEffect{0xBE7D0211, 1, 2, 3};
const Brimvale::FUID kBenchEffectController{0xBE7D0212, 1, 2, 3};
const Brimvale::FUID kBenchZone{0xBE7D0221, 1, 2, 3};
const Brimvale::FUID kBenchZoneController{0xBE7D0222, 1, 2, 3};

void registerBenchModules() {
    // A function static, so the two factories are registered once although each benchmark builds
    // its own tree.
    static const bool registered = [] {
        auto* effects = new SonvarTesting::TestModuleFactory(kBenchEffect, kBenchEffectController, "AssignFx",
                                                             SonvarBench::continuousParameterTable());
        effects->makeProcessor = [] { return new Sonvar::EffectModuleProcessor; };
        Sonvar::registerModuleFactory(effects);
        auto* zones = new SonvarTesting::TestModuleFactory(kBenchZone, kBenchZoneController, "AssignZone",
                                                           SonvarBench::continuousParameterTable());
        zones->makeProcessor = [] { return new Sonvar::ZoneProcessor; };
        Sonvar::registerModuleFactory(zones);
        return true;
    }();
    (void)registered;
}

/** An instance whose bank program holds the zones and the insert bus, each with its processor of
    engine index 0, and the set of assignments over them. */
struct AssignmentBenchTree {
    // The engine is already processing and the context knows it before any document creates a
    // processor. The assignments come last, when every object that their paths name is in place.
    AssignmentBenchTree() {
        registerBenchModules();
        engine->initialize();
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = 48000.0;
        setup.maxSamplesPerBlock = 1024;
        engine->setupProcessing(setup, false);
        engine->setProcessing(true);
        engine->onIdle();
        context->setEngine(engine);
        instance->setObjectContext(context);
        auto* program = new Sonvar::ProgramDoc;
        instance->getBank()->insertProgram(0, program);
        auto* bus = new Sonvar::BusDoc;
        program->_insertBus(0, bus);
        for (int32_t k = 0; k < kInserts; ++k) {
            auto* effect = new Sonvar::EffectModuleDoc;
            // pathOf writes this name after the insert's index, as in @2:Fx, so the two have to
            // change together. The same goes for the zones' name below.
            effect->setName(Brimvale::String("Fx"));
            effect->createModule(kBenchEffect, kBenchEffectController);
            bus->_insertInsert(k, effect);
            effect->createProcessor(0);
            effect->release();
        }
        for (int32_t z = 0; z < kZones; ++z) {
            auto* zone = new Sonvar::ZoneDoc;
            zone->setName(Brimvale::String("Zone"));
            zone->createModule(kBenchZone, kBenchZoneController);
            program->_insertZone(program, z, zone);
            zone->createProcessor(0);
            zone->release();
        }
        bus->release();
        program->release();
        // Assignments are numbered 0 to 289, the same range from which the first argument of
        // applyPlugParameter is taken.
        for (int32_t i = 0; i < kAssignments; ++i) set->addAssignment(i, Brimvale::String(pathOf(i).c_str()));
    }
    ~AssignmentBenchTree() {
        // The table is removed first, and a block and an idle call follow so that the engine has
        // let go of it before the set and the documents are released.
        engine->setPlugParameterTable(nullptr);
        runBlock();
        engine->onIdle();
        set->release();
        instance->release();
        context->release();
        engine->reset();
        engine->release();
    }
    AssignmentBenchTree(const AssignmentBenchTree&) = delete;
    AssignmentBenchTree& operator=(const AssignmentBenchTree&) = delete;

    /** Zones and inserts in turn, each parameter id in turn. */
    static std::string pathOf(int32_t i) {
        char path[96];
        // The id moves on once per round of 12 places, so no two assignments share a path. i = 20
        // gives place 8 and id 1, which is insert 0 on the bus. i = 289 gives place 1 and id 24,
        // printed in hex as @1:Zone/@id:18. With 290 assignments the ids stop at 24, so %
        // kParameters never wraps.
        const int32_t id = (i / (kZones + kInserts)) % kParameters;
        const int32_t place = i % (kZones + kInserts);
        if (place < kZones)
            std::snprintf(path, sizeof path, "@inst/@bank/@prg:0/@%d:Zone/@id:%x", place, id);
        else
            std::snprintf(path, sizeof path, "@inst/@bank/@prg:0/@bus:0/@%d:Fx/@id:%x", place - kZones, id);
        return path;
    }
    // If a path doesn't resolve, this returns false before the engine is touched, and the table
    // installed earlier stays in use. Each successful call makes a new table and passes it to the
    // engine without keeping a pointer to it.
    bool install() {
        if (!set->resolveAll(instance, nullptr, false)) return false;
        engine->setPlugParameterTable(set->createPlugParameterTable());
        return true;
    }
    // Runs one block with no events and two output channels. The buffers hold 1024 samples, so
    // kBlockSamples must not go above that.
    void runBlock() {
        float* channels[2] = {left.data(), right.data()};
        Brimvale::Kmx::BusBuffers bus;
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        Brimvale::Kmx::ProcessData data;
        data.numSamples = kBlockSamples;
        data.numOutputs = 1;
        data.outputs = &bus;
        engine->process(data);
    }

    // Created before the constructor body runs and released one by one in the destructor, which is
    // why copying is disabled.
    Sonvar::Engine* engine = new Sonvar::Engine(nullptr);
    Sonvar::ObjectContext* context = new Sonvar::ObjectContext;
    Sonvar::InstanceDoc* instance = new Sonvar::InstanceDoc;
    Sonvar::ParameterAssignmentsSetDoc* set = new Sonvar::ParameterAssignmentsSetDoc;
    std::vector<float> left = std::vector<float>(1024);
    std::vector<float> right = std::vector<float>(1024);
};

void BM_ApplyPlugParameterBlock(benchmark::State& state) {
    AssignmentBenchTree tree;
    if (!tree.install()) state.SkipWithError("an assignment did not resolve");
    // These rounds let the engine take up the new table and drop what it replaced before anything
    // is timed.
    for (int warm = 0; warm < 3; ++warm) {
        tree.runBlock();
        tree.engine->onIdle();
    }
    size_t allocations = 0;
    int64_t position = 0;
    for (auto _ : state) {
        // A new counter for each pass covers only the applying and the commit. Its total is added
        // before the block below runs, so allocations made by process or onIdle don't count.
        tonaro::testing::ThreadAllocationCount counted;
        // 1000 = 3 * 290 + 130, so parameters 0 to 129 change four times and the others three
        // times. Offsets wrap at 512, so one parameter's changes don't arrive in time order:
        // parameter 0 gets offsets 0, 290, 68 and 358.
        for (int32_t i = 0; i < kChangesPerBlock; ++i)
            tree.engine->applyPlugParameter(i % kAssignments, position + i % kBlockSamples, double(i % 100) / 100.0);
        tree.engine->commitPlugParameters(); // what the next block begin does
        allocations += counted.total();
        // The block has to run in every pass or changes would pile up from one pass to the next,
        // but its cost isn't part of the measurement.
        state.PauseTiming();
        tree.runBlock(); // the processors take the changes
        tree.engine->onIdle();
        position += kBlockSamples;
        state.ResumeTiming();
    }
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_ApplyPlugParameterBlock)->Unit(benchmark::kMicrosecond);

void BM_BuildAndInstallTable(benchmark::State& state) {
    AssignmentBenchTree tree;
    for (auto _ : state) {
        // Resolving the paths is repeated in each pass, so the time covers it along with making
        // the table and handing it over.
        if (!tree.install()) state.SkipWithError("an assignment did not resolve");
        state.PauseTiming();
        tree.runBlock(); // takes the new table; the replaced one goes at idle
        tree.engine->onIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildAndInstallTable)->Unit(benchmark::kMillisecond);

void BM_PrintAndParseZoneParameterPath(benchmark::State& state) {
    AssignmentBenchTree tree;
    // Zone 5 is looked up once, outside the loop. 0x1F is 31, the last id below kParameters.
    Sonvar::IObjectDoc* zone = tree.instance->getBank()->getProgram(0)->getZone(5);
    for (auto _ : state) {
        const Brimvale::String path = Sonvar::printObjectPath(zone, 0x1F);
        uint32_t id = 0;
        Sonvar::IObjectDoc* found = Sonvar::parseObjectPath(path, tree.instance, &id, true);
        // Comparing pointers checks that the printed path leads back to the very same document,
        // not just to one like it.
        if (found != zone) state.SkipWithError("the path did not lead back");
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_PrintAndParseZoneParameterPath)->Unit(benchmark::kMicrosecond);

} // namespace
