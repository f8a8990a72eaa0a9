/*
 * Maps effect names to their class creators, keeps the module's bookkeeping and creates the
 * in-process effects. The functions that need module data share one ModuleState, reached through
 * module(). Entries made with a bundle are counted and balanced by pluginSetModuleExit, whereas
 * the first createPluginSetAudioEffect call starts the module with a null bundle, which adds no
 * entry.
 */
#include "brimvale/sdk/pluginset/PluginSetEntry.h"

#include <cstring>
#include <vector>

#include "brimvale/effects/pluginset/ChCompressorController.h"
#include "brimvale/effects/pluginset/ChCompressorKmx.h"
#include "brimvale/effects/pluginset/ChSaturatorTubeCtrl.h"
#include "brimvale/effects/pluginset/ChSaturatorTubeKmx.h"
#include "brimvale/effects/pluginset/ChambraSEController.h"
#include "brimvale/effects/pluginset/ChambraSEKmx.h"
#include "brimvale/effects/pluginset/ChannelGateController.h"
#include "brimvale/effects/pluginset/ChannelGateKmx.h"
#include "brimvale/effects/pluginset/ChannelInputController.h"
#include "brimvale/effects/pluginset/ChannelInputKmx.h"
#include "brimvale/effects/pluginset/ChannelSaturatorCtrl.h"
#include "brimvale/effects/pluginset/ChannelSaturatorKmx.h"
#include "brimvale/effects/pluginset/CompressorController.h"
#include "brimvale/effects/pluginset/CompressorKmx.h"
#include "brimvale/sdk/pluginset/InputFilterPluginFx.h"
#include "brimvale/sdk/pluginset/PluginFx.h"
#include "platform/Bundle.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr const char* kInputFilter = "Input Filter";
// Limit on the native length of the resolved path; a longer one is left unrecorded.
constexpr size_t kMaxPathBytes = 2048;

// Holds bundle pointers without owning them. firstBundle and path survive the last exit, so a new
// entry with another bundle does not change the module path.
struct ModuleState {
    uint32_t creations = 0;
    std::vector<const platform::Bundle*> bundles;
    int32_t entries = 0;
    const platform::Bundle* firstBundle = nullptr;
    std::filesystem::path path;
};

namespace ChannelInput = Brimvale::PluginSet::ChannelInputPlugin;
namespace Dynamics = Brimvale::PluginSet::DynamicsPlugin;
namespace Effects = Brimvale::PluginSet;

/** One line per effect whose classes are built. */
const EffectClassCreators kEffectClasses[] = {
    {"Input Filter", &ChannelInput::ChannelInputKmx::create, &ChannelInput::ChannelInputController::create},
    {"Noise Gate", &Dynamics::ChannelGateKmx::create, &Dynamics::ChannelGateController::create},
    {"Compressor", &Dynamics::CompressorKmx::create, &Dynamics::CompressorController::create},
    {"Standard Compressor", &Dynamics::ChCompressorKmx::create, &Dynamics::ChCompressorController::create},
    {"Chambra SE", Effects::ChambraPlugin::ChambraSEKmx::createInstance,
     Effects::ChambraPlugin::ChambraSEController::createInstance},
    {"Tape Saturation", Effects::SaturatorPlugin::ChannelSaturatorKmx::createInstance,
     Effects::SaturatorPlugin::ChannelSaturatorCtrl::createInstance},
    {"Tube Saturation", Effects::SaturatorPlugin::ChSaturatorTubeKmx::createInstance,
     Effects::SaturatorPlugin::ChSaturatorTubeCtrl::createInstance},
};

ModuleState& module() {
    static ModuleState state;
    return state;
}

bool initModule() {
    return true;
}

bool deinitModule() {
    return true;
}

} // namespace

// Answers a pointer into the constant table, which the caller must not free. A null name matches
// nothing.
const EffectClassCreators* findEffectClassCreators(const char* name) {
    for (const EffectClassCreators& effect : kEffectClasses)
        if (name != nullptr && std::strcmp(effect.name, name) == 0) return &effect;
    return nullptr;
}

bool pluginSetModuleEntry(const platform::Bundle* bundle) {
    ModuleState& state = module();
    if (bundle != nullptr) {
        ++state.entries;
        state.bundles.push_back(bundle);
        if (state.firstBundle == nullptr) {
            // Set before the path is resolved, so when that fails or the path is too long, the
            // path stays empty and later bundles do not fill it.
            state.firstBundle = bundle;
            std::error_code error;
            // The error_code overload reports file system errors without throwing, and it accepts
            // a path whose last parts do not exist.
            std::filesystem::path resolved = std::filesystem::weakly_canonical(bundle->path(), error);
            if (!error && resolved.native().size() <= kMaxPathBytes) state.path = resolved;
        }
    }
    return initModule();
}

bool pluginSetModuleExit() {
    if (!deinitModule()) return false;
    ModuleState& state = module();
    // An exit without an entry does not take the count below zero. After two entries the first
    // exit leaves 1 and keeps the bundles; the second clears them.
    if (state.entries > 0 && --state.entries == 0) state.bundles.clear();
    return true;
}

const std::filesystem::path& pluginSetModulePath() {
    return module().path;
}

uint32_t pluginSetCreationCount() {
    return module().creations;
}

IPluginFx* createPluginSetAudioEffect(const char* className) {
    // Only the call that finds 0 starts the module. The count rises even when the answer is null.
    if (module().creations++ == 0 && !pluginSetModuleEntry(nullptr)) return nullptr;
    if (className != nullptr && std::strcmp(className, kInputFilter) == 0)
        return new InputFilterPluginFx(className);
    return new PluginFx(className);
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE

#if defined(BRIMVALE_SIDE_APP)
// The call inside needs its Kmx:: qualifier: without it, lookup would find this function itself
// and recurse.
Brimvale::Kmx::IPluginFx* Brimvale::createPluginSetAudioEffect(const char* className) {
    return Kmx::createPluginSetAudioEffect(className);
}
#endif
