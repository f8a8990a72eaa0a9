#pragma once
// The app's way to its in-process effects, and the effect set's module entry and exit.

#include <cstdint>
#include <filesystem>

#include "brimvale/base/FUnknown.h"
#include "brimvale/sdk/Kmx.h"

namespace platform {
class Bundle;
}

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class IPluginFx;

/** The create functions of an effect's two classes, by its factory name. */
struct EffectClassCreators {
    using CreateFunction = FUnknown* (*)(void* context);
    const char* name;
    CreateFunction processor;
    CreateFunction controller;
};
/** The effect classes built into the set; null for a name whose classes are not there. */
const EffectClassCreators* findEffectClassCreators(const char* name);

/** Records the bundle (may be null; the first one's path is kept) and starts the module;
    answers whether it started. */
bool pluginSetModuleEntry(const platform::Bundle* bundle);
/** Ends one entry; the last releases the recorded bundles. */
bool pluginSetModuleExit();
/** The path of the first bundle given to the entry; empty when none was. */
const std::filesystem::path& pluginSetModulePath();

/** Main thread. A new effect of the set for the class name (byte-exact; "Input Filter" gives the
    input filter); an unknown name gives an empty effect. The first call starts the module and
    answers null when that fails. The caller shuts the effect down and deletes it. */
IPluginFx* createPluginSetAudioEffect(const char* className);
/** Calls of createPluginSetAudioEffect so far. */
uint32_t pluginSetCreationCount();

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE

#if defined(BRIMVALE_SIDE_APP)
namespace Brimvale {
/** The app's entry: Kmx::createPluginSetAudioEffect of the app-side build. */
Kmx::IPluginFx* createPluginSetAudioEffect(const char* className);
} // namespace Brimvale
#endif
