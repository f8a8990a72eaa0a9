#pragma once
// The class factory of one built-in MIDI module: its processor and its controller.

#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
#define BRIMVALE_SIDE_SYNTH 1
#endif

#include "brimvale/base/FUID.h"
#include "brimvale/sdk/kmx/CPluginFactory.h"

namespace Sonvar {

/** One class of a module factory. */
struct MidiModuleClass {
    const char* name;
    const char* category;
    Brimvale::FUID classId;
    Brimvale::Kmx::CPluginFactory::CreateFunction create;
};

inline constexpr const char* kMidiModuleSubCategories = "MIDI|Effect";
inline constexpr const char* kMidiModuleVersion = "1.0.0";
inline constexpr const char* kMidiModuleSdkVersion = "KMX 3.6.10";

/** A new factory (one reference for the caller) of the processor and controller classes, with
    the engine's vendor entries, subcategories "MIDI|Effect", version "1.0.0", any number of
    instances. */
Brimvale::Kmx::IPluginFactory* makeMidiModuleFactory(const MidiModuleClass& processor, const MidiModuleClass& controller);

/** The "Arpello" factory: the phrase player and its controller. */
Brimvale::Kmx::IPluginFactory* createPhrasorFactory();
/** The "Mono LFO" factory: the module and its controller. */
Brimvale::Kmx::IPluginFactory* createMonoLfoFactory();

} // namespace Sonvar
