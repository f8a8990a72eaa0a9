// A module document with 300 parameters: stored into a binary archive and restored into a new
// document (goal: 2 ms), and its "params" set written at its defaults (goal: 100 us).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FBinArchive.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/FObject.h"
#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeOffOn.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ModuleParams.h"

namespace {

constexpr int32_t kBenchParameters = 300;
const Brimvale::FUID kBenchModule{0xBE7D0001, 1, 2, 3};
const Brimvale::FUID kBenchModuleController{0xBE7D0002, 1, 2, 3};

/** Every fourth parameter a switch, the others continuous. */
const std::vector<Sonvar::ParameterDef>& benchTable() {
    static Sonvar::ParameterTypeFloat continuous(u"", u"", 2, 0.0, 100.0, 0.0f);
    static Sonvar::ParameterTypeOffOn stepped;
    static const std::vector<Sonvar::ParameterDef> defs = [] {
        std::vector<Sonvar::ParameterDef> made;
        for (int32_t i = 0; i < kBenchParameters; ++i) {
            Sonvar::ParameterDef def;
            Sonvar::ParameterType* type = i % 4 == 3 ? static_cast<Sonvar::ParameterType*>(&stepped) : &continuous;
            def.set(i, u"p", "p", type, 0, 0, i % 4 == 3 ? 0.0 : 0.5, 0.0);
            made.push_back(def);
        }
        return made;
    }();
    return defs;
}

class BenchModuleFactory final : public Brimvale::FObject, public Brimvale::Kmx::IPluginFactory {
public:
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        if (iid == Brimvale::Kmx::IPluginFactory::iid)
            return answerInterface(static_cast<Brimvale::Kmx::IPluginFactory*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    Brimvale::tresult describeFactory(Brimvale::Kmx::FactoryInfo*) override { return 0; }
    int32_t classCount() override { return 2; }
    Brimvale::tresult describeClass(int32_t index, Brimvale::Kmx::ClassInfo* info) override {
        (index == 0 ? kBenchModule : kBenchModuleController).copyBytesTo(info->cid);
        std::strncpy(info->name, index == 0 ? "Bench" : "Bench Controller", sizeof info->name - 1);
        return 0;
    }
    Brimvale::tresult createInstance(const Brimvale::FUID& classId, const Brimvale::FUID& iid, void** obj) override {
        *obj = nullptr;
        if (classId != kBenchModuleController) return -1;
        auto* controller = new Sonvar::ModuleController(kBenchModule, int32_t(benchTable().size()), benchTable().data(), nullptr);
        const Brimvale::tresult result = controller->findInterface(iid, obj);
        controller->release();
        return result;
    }
};

void registerBenchModule() {
    static const bool registered = Sonvar::registerModuleFactory(new BenchModuleFactory) == 1;
    (void)registered;
}

Sonvar::MidiModuleDoc* newBenchModule() {
    registerBenchModule();
    auto* doc = new Sonvar::MidiModuleDoc;
    doc->createModule(kBenchModule, kBenchModuleController);
    return doc;
}

void BM_ModuleStoreAndRestoreThroughBinaryArchive(benchmark::State& state) {
    Sonvar::MidiModuleDoc* doc = newBenchModule();
    Sonvar::ModuleController* controller = doc->getModuleController();
    for (int32_t i = 0; i < kBenchParameters; ++i) controller->setNormalizedValue(Brimvale::Kmx::ParamId(i), (i % 7) / 7.0);
    for (auto _ : state) {
        auto* tree = new Brimvale::FAttributes;
        doc->storeAttributes(*tree);
        auto* stream = new Brimvale::FMemoryStream;
        Brimvale::FBinArchive(*stream, true).write(*tree);
        tree->release();
        stream->rewind();
        auto* read = new Brimvale::FAttributes;
        Brimvale::FBinArchive(*stream, false).read(*read);
        stream->release();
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
