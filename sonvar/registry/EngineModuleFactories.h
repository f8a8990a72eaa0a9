#pragma once
// The engine module factories that the synth's start-up hands to the engine, in one list.

#include <cstdint>

namespace Brimvale::Kmx {
class IPluginFactory;
}

namespace Sonvar {

/** One engine module class factory of the synth; `create` answers it with one reference for
    the caller, null when its module is not in this build yet. */
struct EngineModuleFactoryEntry {
    const char* module;
    Brimvale::Kmx::IPluginFactory* (*create)();
};

inline constexpr int32_t kEngineModuleFactoryCount = 12;

/** The one table of the synth's engine module factories, in the order the engine gets them:
    "Zone", "Mono LFO", "Vintage Ensemble", "Resonator", "None", "Gain", "Arpello", "Phaser",
    "Multi Delay", "Veritone", "ChorusFlanger", "Reverb". A module's issue fills its create
    function here; nothing registers a module factory elsewhere. */
const EngineModuleFactoryEntry* engineModuleFactories();

/** A list consumed once: the first `registerAll` hands every factory made to the engine
    (registerModuleFactory), later ones register nothing. One thread. */
class EngineModuleFactoryList {
public:
    EngineModuleFactoryList(const EngineModuleFactoryEntry* entries, int32_t count)
        : entries_(entries), count_(count) {}
    /** The number of factories registered. */
    int32_t registerAll();

private:
    const EngineModuleFactoryEntry* entries_;
    int32_t count_;
};

} // namespace Sonvar
