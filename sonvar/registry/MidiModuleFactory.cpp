/*
 * Makes the class factories of the two built-in MIDI modules. Each create function describes a
 * processor and a controller as MidiModuleClass records, and makeMidiModuleFactory turns these
 * into full class entries on a new factory. The factory later makes instances through the create
 * function stored with each entry.
 */
#include "sonvar/registry/MidiModuleFactory.h"

#include <cstring>

#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/registry/SynthPluginFactory.h"
#include "sonvar/voice/MonoLfoAlgo.h"
#include "sonvar/voice/MonoLfoController.h"
#include "sonvar/voice/PhrasorAlgo.h"
#include "sonvar/voice/PhrasorController.h"

namespace Sonvar {

namespace {

namespace Kmx = Brimvale::Kmx;

constexpr uint32_t kModuleClassFlags = 1;
constexpr int32_t kUtf16ClassInfo = 16;

// Cuts text longer than N - 1 characters and always ends it with a zero, which strncpy alone would
// not do for a source that fills the array. Shorter text is padded with zeros.
template <size_t N> void copyText(char (&to)[N], const char* from) {
    std::strncpy(to, from, N - 1);
    to[N - 1] = 0;
}

Kmx::ClassInfo2 classInfo(const MidiModuleClass& record) {
    Kmx::ClassInfo2 info{};
    record.classId.copyBytesTo(info.cid);
    info.cardinality = kAnyNumberOfInstances;
    copyText(info.category, record.category);
    copyText(info.name, record.name);
    info.classFlags = kModuleClassFlags;
    copyText(info.subCategories, kMidiModuleSubCategories);
    copyText(info.vendor, kSynthFactoryVendor);
    copyText(info.version, kMidiModuleVersion);
    copyText(info.sdkVersion, kMidiModuleSdkVersion);
    return info;
}

// Fills the built-in pattern before the module exists, so a new instance can rely on it. The cast
// chooses the IAudioProcessor base as the path to the returned FUnknown.
Brimvale::FUnknown* createPhrasorProcessor(void* /*context*/) {
    PhrasorAlgo::fillBuiltInPattern();
    return static_cast<Kmx::IAudioProcessor*>(new PhrasorAlgo);
}

} // namespace

Kmx::IPluginFactory* makeMidiModuleFactory(const MidiModuleClass& processor, const MidiModuleClass& controller) {
    Kmx::FactoryInfo info;
    copyText(info.vendor, kSynthFactoryVendor);
    copyText(info.url, "https://www.brimvale.example");
    copyText(info.email, "mailto:info@brimvale.example");
    info.flags = kUtf16ClassInfo;
    auto* factory = new Kmx::CPluginFactory(info);
    // The processor is registered before the controller, which fixes their order in the factory.
    for (const MidiModuleClass* record : {&processor, &controller}) {
        const Kmx::ClassInfo2 classRecord = classInfo(*record);
        factory->registerClass(&classRecord, record->create);
    }
    return factory;
}

Kmx::IPluginFactory* createPhrasorFactory() {
    return makeMidiModuleFactory(
        {"Arpello", "Audio Module Class", kPhrasorProcessorClassId, createPhrasorProcessor},
        {"Arpello Controller", "Component Controller Class", kPhrasorControllerClassId, PhrasorController::createInstance});
}

Kmx::IPluginFactory* createMonoLfoFactory() {
    return makeMidiModuleFactory(
        {"Mono LFO", "Audio Module Class", kMonoLfoProcessorClassId, MonoLfoAlgo::createInstance},
        {"Mono LFO Controller", "Component Controller Class", kMonoLfoControllerClassId, MonoLfoController::createInstance});
}

} // namespace Sonvar
