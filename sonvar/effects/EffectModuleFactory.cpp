/*
 * Turns a short description of an effect module into its two class records, and those records into
 * a plug-in factory. The records are built once per module; each request then makes a new factory
 * and registers the processor before the controller. The factory is given the records' addresses,
 * so the caller keeps them in storage that outlives it, such as a function's static.
 */
#include "sonvar/effects/EffectModuleFactory.h"

#include <cstring>
#include <string>

namespace Sonvar {

namespace {

constexpr int32_t kUnicodeRecords = 16;
constexpr uint32_t kClassFlags = 1;
constexpr const char* kSdkVersion = "KMX 3.6.10";

// N is deduced from the array, so the limit always matches the field. Longer text is cut: in a
// field of 4, "Gain" becomes "Gai". strncpy adds no terminator when the text fills its limit,
// hence the explicit zero.
template <size_t N> void copyText(char (&field)[N], const char* text) {
    std::strncpy(field, text, N - 1);
    field[N - 1] = 0;
}

Brimvale::Kmx::ClassInfo2 classRecord(const Brimvale::FUID& id, const char* category, const char* name,
                                      const EffectModuleClassSpec& spec) {
    Brimvale::Kmx::ClassInfo2 record{};
    id.copyBytesTo(record.cid);
    record.cardinality = Brimvale::Kmx::ClassInfo::kManyInstances;
    copyText(record.category, category);
    copyText(record.name, name);
    record.classFlags = kClassFlags;
    copyText(record.subCategories, spec.subCategories);
    copyText(record.version, spec.version);
    copyText(record.sdkVersion, kSdkVersion);
    return record;
}

} // namespace

// The joined controller name is a temporary that lasts until classRecord returns, which is enough
// because copyText has copied it by then.
EffectModuleClassRecords::EffectModuleClassRecords(const EffectModuleClassSpec& spec)
    : processor(classRecord(spec.processorClassId, "Audio Module Class", spec.name, spec)),
      controller(classRecord(spec.controllerClassId, "Component Controller Class",
                             (std::string(spec.name) + " Controller").c_str(), spec)),
      createProcessor(spec.createProcessor), createController(spec.createController) {}

const Brimvale::Kmx::FactoryInfo& effectModuleFactoryInfo() {
    static const Brimvale::Kmx::FactoryInfo info = [] {
        Brimvale::Kmx::FactoryInfo made{};
        copyText(made.vendor, "Tonaro");
        copyText(made.url, "https://tonaro.app");
        copyText(made.email, "engine@tonaro.app");
        made.flags = kUnicodeRecords;
        return made;
    }();
    return info;
}

Brimvale::Kmx::IPluginFactory* newEffectModuleFactory(const EffectModuleClassRecords& records) {
    auto* factory = new Brimvale::Kmx::CPluginFactory(effectModuleFactoryInfo());
    factory->registerClass(&records.processor, records.createProcessor);
    factory->registerClass(&records.controller, records.createController);
    return factory;
}

} // namespace Sonvar
