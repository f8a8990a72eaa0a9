// A module document with 300 parameters: stored into a binary archive and restored into a new
// document (goal: 2 ms), and its "params" set written at its defaults (goal: 100 us).

#include <benchmark/benchmark.h>

#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FBinArchive.h"
#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeOffOn.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ModuleParams.h"
#include "tests/sonvar/documents/TestModuleFactory.h"

namespace {

// Builds a module document on a test factory whose table holds the 300 parameters, then times two
// ways of writing its state. The round trip goes from document to attributes to bytes and back
// through a second attribute tree into a fresh document. The other benchmark calls
// writeParamAttributes directly, with the controller's reference controller passed along. Both get
// their document from newBenchModule, which registers the factory before it creates the module.
constexpr int32_t kBenchParameters = 300;
const Brimvale::FUID kBenchModule{0xBE7D0001, 1, 2, 3};
const Brimvale::FUID kBenchModuleController{0xBE7D0002, 1, 2, 3};

/** Every fourth parameter a switch, the others continuous. */
const std::vector<Sonvar::ParameterDef>& benchTable() {
    // The types are static because the table keeps getting used after this call, and its entries
    // were set up with their addresses.
    static Sonvar::ParameterTypeFloat continuous(u"", u"", 2, 0.0, 100.0, 0.0f);
    static Sonvar::ParameterTypeOffOn stepped;
    static const std::vector<Sonvar::ParameterDef> defs = [] {
        std::vector<Sonvar::ParameterDef> made;
        for (int32_t i = 0; i < kBenchParameters; ++i) {
            Sonvar::ParameterDef def;
            // Indices 3, 7 and so on up to 299 are switches, 75 of the 300. The cast is needed
            // because the two arms point to different classes, and the conditional operator must
            // have one type for both.
            Sonvar::ParameterType* type = i % 4 == 3 ? static_cast<Sonvar::ParameterType*>(&stepped) : &continuous;
            def.set(i, u"p", "p", type, 0, 0, i % 4 == 3 ? 0.0 : 0.5, 0.0);
            made.push_back(def);
        }
        return made;
    }();
    return defs;
}

void registerBenchModule() {
    // The static's initialiser runs once, so the factory is registered a single time however many
    // documents are made.
    static const bool registered = Sonvar::registerModuleFactory(
        new SonvarTesting::TestModuleFactory(kBenchModule, kBenchModuleController, "Bench", benchTable())) == 1;
    (void)registered;
}

// The caller owns the returned document and must release it; the controller taken from it is used
// without a release of its own.
Sonvar::MidiModuleDoc* newBenchModule() {
    registerBenchModule();
    auto* doc = new Sonvar::MidiModuleDoc;
    doc->createModule(kBenchModule, kBenchModuleController);
    return doc;
}

void BM_ModuleStoreAndRestoreThroughBinaryArchive(benchmark::State& state) {
    Sonvar::MidiModuleDoc* doc = newBenchModule();
    Sonvar::ModuleController* controller = doc->getModuleController();
    // Values run through 0, 1/7 up to 6/7. None of them is 0.5, the value given in the table for
    // the continuous parameters, so the round trip doesn't run on table values alone.
    for (int32_t i = 0; i < kBenchParameters; ++i) controller->setNormalizedValue(Brimvale::Kmx::ParamId(i), (i % 7) / 7.0);
    for (auto _ : state) {
        auto* tree = new Brimvale::FAttributes;
        doc->storeAttributes(*tree);
        auto* stream = new Brimvale::FMemoryStream;
        // The archive is a temporary that is destroyed at the end of this statement, so writing is
        // finished before the stream is rewound and read.
        Brimvale::FBinArchive(*stream, true).write(*tree);
        tree->release();
        stream->rewind();
        auto* read = new Brimvale::FAttributes;
        Brimvale::FBinArchive(*stream, false).read(*read);
        stream->release();
        // The new document is given nothing but the attributes read back: no createModule call
        // comes before the restore.
        auto* restored = new Sonvar::MidiModuleDoc;
        benchmark::DoNotOptimize(restored->restoreAttributes(*read));
        read->release();
        restored->release();
    }
    doc->release();
}
BENCHMARK(BM_ModuleStoreAndRestoreThroughBinaryArchive)->Unit(benchmark::kMicrosecond);

void BM_WriteParamAttributesAtDefaults(benchmark::State& state) {
    Sonvar::MidiModuleDoc* doc = newBenchModule();
    Sonvar::ModuleController* controller = doc->getModuleController();
    const int32_t options = int32_t(state.range(0));
    for (auto _ : state) {
        // Each call returns a new set that the caller releases, so its creation and destruction
        // are both part of the time.
        Brimvale::FAttributes* params = Sonvar::writeParamAttributes(controller, -1, -1, nullptr, options,
                                                                     controller->referenceController(), nullptr);
        benchmark::DoNotOptimize(params);
        params->release();
    }
    state.SetLabel(options == 0 ? "text state" : "per parameter");
    doc->release();
}
BENCHMARK(BM_WriteParamAttributesAtDefaults)->Arg(0)->Arg(Sonvar::kParamsPerParameter)->Unit(benchmark::kMicrosecond);

} // namespace
