/*
 * Holds a fixed list that pairs module names with create functions, and hands the factories they
 * make to the engine. An EngineModuleFactoryList built over such entries walks them front to back
 * in registerAll, calls each create function present and passes its result to
 * registerModuleFactory. No factory is made before that call.
 */
#include "sonvar/registry/EngineModuleFactories.h"

#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/effects/ChorusFlangerModule.h"
#include "sonvar/effects/GainModule.h"
#include "sonvar/effects/NopModule.h"
#include "sonvar/effects/ResonatorModule.h"
#include "sonvar/effects/ReverbModule.h"
#include "sonvar/effects/VintageEnsembleModule.h"
#include "sonvar/effects/WrappedEffectModules.h"
#include "sonvar/registry/MidiModuleFactory.h"
#include "sonvar/voice/SynthZoneController.h"

namespace Sonvar {

namespace {

// The size comes from kEngineModuleFactoryCount: a row too many fails to compile, while a row too
// few leaves a zeroed last entry, which registerAll skips.
const EngineModuleFactoryEntry kEngineModuleFactories[kEngineModuleFactoryCount] = {
    {"Zone", createZoneFactory},
    {"Mono LFO", createMonoLfoFactory},
    {"Vintage Ensemble", createVintageEnsembleModuleFactory},
    {"Resonator", createResonatorModuleFactory},
    {"None", createNoneModuleFactory},
    {"Gain", createGainModuleFactory},
    {"Arpello", createPhrasorFactory},
    {"Phaser", createPhaserModuleFactory},
    {"Multi Delay", createMultiDelayModuleFactory},
    {"Veritone", createEQModuleFactory},
    {"ChorusFlanger", createChorusFlangerModuleFactory},
    {"Reverb", createReverbModuleFactory},
};

} // namespace

const EngineModuleFactoryEntry* engineModuleFactories() {
    return kEngineModuleFactories;
}

int32_t EngineModuleFactoryList::registerAll() {
    const EngineModuleFactoryEntry* entries = entries_;
    const int32_t count = count_;
    // Both members are cleared before the first create call, so a repeated or nested registerAll
    // sees a count of 0 and returns 0.
    entries_ = nullptr;
    count_ = 0;
    int32_t registered = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (entries[i].create == nullptr) continue;
        if (Brimvale::Kmx::IPluginFactory* factory = entries[i].create()) {
            registerModuleFactory(factory);
            ++registered;
        }
    }
    return registered;
}

} // namespace Sonvar
