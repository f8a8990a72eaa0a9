// The synth's layer module. Goals: applyVintarroParameter over every converted id with the layer
// processor writing (its audio-thread entry) into a synth program's processors, 1 us per call and no allocation;
// restoring the layer document's stored state in 5 ms.

#include <benchmark/benchmark.h>

#include <vector>

#include "brimvale/base/FAttributes.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineContext.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/ProgramProcessor.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/effects/ChorusFlangerModule.h"
#include "sonvar/effects/EQModule.h"
#include "sonvar/effects/MultiDelayModule.h"
#include "sonvar/effects/PhaserModule.h"
#include "sonvar/effects/ResonatorModule.h"
#include "sonvar/effects/ReverbModule.h"
#include "sonvar/effects/VintageEnsembleModule.h"
#include "sonvar/registry/IPlugParametersCallbacks.h"
#include "sonvar/registry/StartupTables.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "sonvar/registry/VintarroController.h"
#include "sonvar/registry/VintarroDoc.h"
#include "sonvar/registry/VintarroParameterConversion.h"
#include "sonvar/registry/VintarroParamHandler.h"
#include "sonvar/registry/VintarroProcessor.h"
#include "sonvar/voice/MonoLfoAlgo.h"
#include "sonvar/voice/SynthZoneController.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "tests/sonvar/registry/LayerModuleDoubles.h"
#include "tests/support/AllocationCounter.h"

namespace {

using SonvarTesting::createdAs;

/** Engine → instance → slot → program with a synth zone, three mono LFOs and bus 0 with the seven
    inserts, one block run so the audio side sees them. */
struct LayerBenchTree {
    // The parts are set up and hung into each other from the bottom up, and the engine gets the
    // root only once slot, program and bus are in place, so the block run at the end meets the
    // complete tree. Zone, LFOs, inserts and instance share one ProcessSetup.
    LayerBenchTree() {
        Sonvar::buildStartupTables();
        Sonvar::registerSynthZoneVoiceSize();
        engine->initialize();
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = 48000.0;
        // An upper bound that left and right match with 1024 samples each; block() asks for 64 and
        // stays well below it.
        setup.maxSamplesPerBlock = 1024;
        engine->setupProcessing(setup, false);
        zone->setKeyRange(0, 127);
        zone->setupProcessing(setup);
        program->insertZoneProcessor(0, zone);
        for (int32_t i = 0; i < 3; ++i) {
            lfos[i] = createdAs<Sonvar::MonoLfoAlgo>(Sonvar::MonoLfoAlgo::createInstance);
            lfos[i]->setupProcessing(setup);
            program->insertMidiModule(i, lfos[i]);
        }
        program->insertBus(0, bus);
        // The place in this array becomes the insert's index on the bus: the resonator gets 0, the
        // reverb 6.
        Brimvale::FUnknown* (*const creates[])(void*) = {
            Sonvar::ResonatorProcessor::createInstance, Sonvar::HHighEndEQKmx::createInstance,
            Sonvar::HPhaserKmx::createInstance,        Sonvar::ChorusFlangerProcessor::createInstance,
            Sonvar::VintageEnsembleProcessor::createInstance, Sonvar::HMultiDelay::createInstance,
            Sonvar::AlgorithmicReverbProcessor::createInstance};
        for (auto* create : creates) {
            inserts.push_back(createdAs<Sonvar::EffectModuleProcessor>(create));
            inserts.back()->setupProcessing(setup);
            // push_back has already run, so the index is the size minus one: 0 for the first
            // insert, 6 for the seventh.
            bus->insertModuleProcessor(int32_t(inserts.size()) - 1, inserts.back());
        }
        slot->setProgramProcessor(program);
        instance->insertChildProcessor(0, slot);
        instance->setupProcessing(setup);
        engine->setProcessing(true);
        engine->setRootProcessor(instance);
        instance->collectGarbage(0);
        vintarro->initialize(&engine->context());
        block();
    }
    // Takes the tree apart from the top: the engine loses its root before the slot and the program
    // are unhooked, and the references to the tree's parts go after that. The layer processor was
    // initialized with the engine's context, so it is released while the engine still exists; the
    // engine itself goes last.
    ~LayerBenchTree() {
        vintarro->release();
        engine->setProcessing(false);
        engine->setRootProcessor(nullptr);
        engine->onIdle();
        instance->removeChildProcessor(0);
        slot->setProgramProcessor(nullptr);
        slot->collectGarbage(0);
        slot->collectGarbage(0);
        for (auto* insert : inserts) insert->release();
        for (auto* lfo : lfos) lfo->release();
        bus->release();
        zone->release();
        program->release();
        slot->release();
        instance->release();
        events->release();
        engine->reset();
        engine->release();
    }
    // Runs one 64-sample block and then the idle work, both on the calling thread. Nothing in this
    // struct adds to the event list, so the block carries no notes.
    void block() {
        Brimvale::Kmx::ProcessData data;
        data.numSamples = 64;
        data.numOutputs = 1;
        data.outputs = &out;
        data.inputEvents = events;
        engine->process(data);
        engine->onIdle();
    }

    // These initializers run before the constructor's body, in order of declaration, so the body
    // can use each object at once. Only the LFO pointers and the inserts are filled in by the
    // body.
    Sonvar::Engine* engine = new Sonvar::Engine(nullptr);
    Sonvar::InstanceProcessor* instance = new Sonvar::InstanceProcessor;
    Sonvar::SlotProcessor* slot = new Sonvar::SlotProcessor;
    Sonvar::ProgramProcessor* program = new Sonvar::ProgramProcessor;
    Sonvar::OrbinZoneProcessor* zone = new Sonvar::OrbinZoneProcessor;
    Sonvar::MonoLfoAlgo* lfos[3] = {};
    Sonvar::BusProcessor* bus = new Sonvar::BusProcessor;
    std::vector<Sonvar::EffectModuleProcessor*> inserts;
    Sonvar::VintarroProcessor* vintarro = new Sonvar::VintarroProcessor;
    Sonvar::EventList* events = new Sonvar::EventList(LockFree::NodePool::Growth::whenEmpty);
    std::vector<float> left = std::vector<float>(1024);
    std::vector<float> right = std::vector<float>(1024);
    // Must stay declared after left and right, because it takes their data() during
    // initialization. Resizing those vectors or copying the struct would leave the pointers aimed
    // at the wrong buffers.
    float* channels[2] = {left.data(), right.data()};
    Brimvale::Kmx::BusBuffers out{2, 0, channels};
};

/** Writes nothing: lists the converted ids. */
class NullWriter final : public Sonvar::VintarroParamHandler {
public:
    // A conversion that asks for another plug value gets the middle position, whatever the id.
    double getPlugValue(int32_t) override { return 0.5; }
    void setZonePlain(int32_t, int32_t, double) override {}
    void setZoneNormalized(int32_t, int32_t, double) override {}
    void setInstanceNormalized(int32_t, double) override {}
    void setLayerPlain(int32_t, int32_t, double) override {}
    void setResonatorPlain(int32_t, double) override {}
    void setMonoLfoPlain(int32_t, int32_t, double) override {}
    void applyModFxType(int32_t) override {}
};

// Tries each row of the synth parameter table and keeps the ids for which applyVintarroParameter
// returns true. This is done before the timed loop, so the loop spends no time on ids without a
// conversion.
std::vector<int32_t> convertedIds() {
    std::vector<int32_t> ids;
    NullWriter writer;
    const Sonvar::ParameterTable& table = Sonvar::synthParameterTable();
    for (int32_t i = 0; i < table.count; ++i) {
        if (Sonvar::applyVintarroParameter(writer, table.rows[i].id, 0.5)) ids.push_back(table.rows[i].id);
    }
    return ids;
}

// One iteration is a pass over all converted ids, each scheduled with the same value, so the time
// reported per iteration grows with the number of ids.
void BM_ApplyVintarroParameterThroughTheProcessor(benchmark::State& state) {
    LayerBenchTree tree;
    const std::vector<int32_t> ids = convertedIds();
    double value = 0.25;
    size_t allocations = 0;
    int32_t round = 0;
    static constexpr int32_t kRoundsPerBlock = 16; // well inside the engine's report queue
    for (auto _ : state) {
        // Made anew in each iteration and read before tree.block() runs, so that allocations made
        // by the block stay out of the sum.
        const tonaro::testing::ThreadAllocationCount count;
        for (int32_t id : ids) tree.vintarro->scheduleParameterChange(*tree.engine, id, 0, 1, value);
        allocations += count.total();
        // Flips between 0.25 and 0.75, so a pass never repeats the value that the pass before it
        // wrote.
        value = value < 0.5 ? 0.75 : 0.25;
        // The block runs after rounds 16, 32, 48 and so on, with the clock stopped. A larger
        // kRoundsPerBlock lets more reports pile up between two blocks.
        if (++round % kRoundsPerBlock == 0) {
            state.PauseTiming();
            tree.block(); // the targets take the values, the reports go
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ids.size()));
    state.counters["ids"] = double(ids.size());
    state.counters["allocations"] = double(allocations);
    // The rate flag multiplies the id count by the iterations and divides by the time; the invert
    // flag turns that into seconds per call. For example, 200 ids over 1000 iterations in 0.1 s
    // give 0.1 / 200000 = 5e-7 s, which is 500 ns.
    state.counters["ns_per_call"] =
        benchmark::Counter(double(ids.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ApplyVintarroParameterThroughTheProcessor)->Unit(benchmark::kMicrosecond);

/** The stored state of a document whose stored parameters sit at `position` of their types. */
Brimvale::FAttributes* storedState(Sonvar::IPlugParametersCallbacks& callbacks, double position) {
    auto* source = new Sonvar::VintarroDoc(&callbacks, nullptr);
    const Sonvar::ParameterTable& table = Sonvar::synthParameterTable();
    for (int32_t i = 0; i < table.count; ++i) {
        const Sonvar::ParameterDef& def = table.rows[i];
        if ((def.flags & Sonvar::kSynthDataRow) != 0) continue;
        // Going to the plain value and back stores a position the type can really take. With a
        // type that rounds to whole steps from 0 to 4, 0.7 becomes 2.8, then 3, and is stored as
        // 0.75.
        const double value = def.type->toNormalized(def.type->toPlain(position));
        source->controller()->setNormalizedValue(Brimvale::Kmx::ParamId(def.id), value);
    }
    // The caller owns the returned attributes and must release them; the source document is gone
    // by then.
    auto* tree = new Brimvale::FAttributes;
    source->storeAttributes(*tree);
    source->release();
    return tree;
}

// Restores two prepared states in turn into one document. Restoring the same state again and again
// could let the document skip values that are already in place.
void BM_RestoreLayerDocumentState(benchmark::State& state) {
    Sonvar::buildStartupTables();
    SonvarTesting::RecordingPlugCallbacks callbacks;
    Brimvale::FAttributes* states[2] = {storedState(callbacks, 0.7), storedState(callbacks, 0.3)};
    auto* target = new Sonvar::VintarroDoc(&callbacks, nullptr);
    bool restored = true;
    int32_t next = 0;
    for (auto _ : state) {
        // The restore stands left of the && so that it still runs after an earlier failure; one
        // failed restore keeps the flag false to the end.
        restored = target->restoreAttributes(*states[next]) && restored; // every value changes
        next ^= 1;
    }
    state.counters["restored"] = restored ? 1 : 0;
    target->release();
    for (Brimvale::FAttributes* tree : states) tree->release();
}
BENCHMARK(BM_RestoreLayerDocumentState)->Unit(benchmark::kMillisecond);

} // namespace
