#pragma once
// The synth module's named start-up and exit procedures, all in one list.

#include <cstdint>

namespace Sonvar {

/** Names in the order each list runs them (ascending priority, equal priorities as listed). */
inline constexpr const char* kInitProcedureNames[] = {"KmxHostContext", "InitSynthelle", "Sonvar3FilterBase",
                                                      "MultiPointEnvelope", "TransferFunctions"};
inline constexpr const char* kExitProcedureNames[] = {"s_DefaultRow", "PluginFactory"};
inline constexpr uint32_t kInitSynthellePriority = 0;
inline constexpr uint32_t kVoiceTablesPriority = 50;
inline constexpr uint32_t kExitPriority = 50;
/** audioFxInit runs the init procedures up to this priority. */
inline constexpr uint32_t kModuleInitPriority = 100;

/** Makes sure the procedure records of this module are registered (they are static records of
    one file, so their order is the order written there). */
void registerStartupProcedures();

/** Procedures of this module that have run, in order (at most 16 kept). */
int32_t startupProceduresRun();
const char* startupProcedureRunAt(int32_t index);

/** "InitSynthelle": the oscillators' "Waveform" shows "%.1f" in steps of 0.5; the synth zone's
    level defaults and the shared resamplers; the engine module factories go to the engine (the
    first run only). True. */
bool initSynthelle();

} // namespace Sonvar
