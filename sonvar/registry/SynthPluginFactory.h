#pragma once
// The synth module's class factory: the synth's processor and controller, the effect set's
// plug-ins and the loop-mashing effect.

#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
#define BRIMVALE_SIDE_SYNTH 1
#endif

#include <cstdint>

#include "brimvale/base/FUID.h"
#include "brimvale/sdk/kmx/CPluginFactory.h"

namespace Sonvar {

/** One class the factory lists. */
struct SynthClassRecord {
    const char* name;
    const char* category;
    Brimvale::FUID classId;
    Brimvale::Kmx::CPluginFactory::CreateFunction create;
};

inline constexpr int32_t kSynthClassCount = 21;
inline constexpr int32_t kAnyNumberOfInstances = 2147483647;
inline constexpr const char* kSynthFactoryVendor = "Brimvale Technologies";

/** The records in the factory's order. */
const SynthClassRecord* synthClassRecords();

/** The module's factory with one reference for the caller: built (with its 21 classes) when
    none exists, else the existing one with a reference added. The last release destroys it.
    One calling thread at a time (debug-checked). */
Brimvale::Kmx::CPluginFactory* synthPluginFactory();
/** The factory while one exists (no reference added), or null. */
Brimvale::Kmx::CPluginFactory* existingSynthPluginFactory();
/** Releases the process's reference kept by nobody else: the "PluginFactory" exit step. */
bool releaseSynthPluginFactory();

} // namespace Sonvar
