#pragma once
// The synth's 393 parameters (the layer module's table) and the plug-level rows beside them.

#include <cstdint>

#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

class ParameterType;
class ParameterTypeEnvTime;

/** Rows of the synth table. */
inline constexpr int32_t kSynthParameterCount = 393;
/** Rows the host sees: every row before "Mod1Source". */
inline constexpr int32_t kSynthHostParameterCount = 290;
/** Row flags of the table. */
inline constexpr int32_t kSynthAutomatable = 0x1;
inline constexpr int32_t kSynthReportedList = 0x2000001;
inline constexpr int32_t kSynthDataRow = 0x100000;
inline constexpr int32_t kSynthLegacyRow = 0x800000;

/** The types built for the synth table; they live for the process. */
struct SynthParameterTypes {
    ParameterTypeEnvTime* envTime;
    ParameterType* usrArpData; // ParameterTypeUsrArpDataVintarro
    ParameterType* masterTune;
    ParameterType* modRate;
    ParameterType* phase180;
    ParameterType* sourceNumber;
    ParameterType* delayTime;
    ParameterType* delayDamp;
    ParameterType* delayBalance;
    ParameterType* eqGain;
    ParameterType* eqFreq;
    ParameterType* eqQ;
    ParameterType* octave;
    ParameterType* oscType;
    ParameterType* oscWave;
    ParameterType* subOscShape;
    ParameterType* noiseType;
    ParameterType* distortionType;
    ParameterType* filterShape;
    ParameterType* lfoWave;
    ParameterType* lfoSyncMode;
    ParameterType* lfoRetrigger;
    ParameterType* legacySyncEnable;
    ParameterType* legacySyncMode;
    ParameterType* voiceMode;
    ParameterType* triggerMode;
    ParameterType* modFxType;
    ParameterType* delayType;
    ParameterType* delaySyncTime;
    ParameterType* arpCtrlSource;
};

/** The plug-level types: voice counter and the user-arpeggio step fields. */
struct SynthPlugParameterTypes {
    ParameterType* numVoices;     // integer 0..1024
    ParameterType* stepLength;    // float 0.01..32
    ParameterType* stepTranspose; // integer -36..36
    ParameterType* stepSelKey;    // "P", "1".."8", "L", "A"
};

/** Built once (buildStartupTables builds them at start-up); any thread afterwards. */
const SynthParameterTypes& synthParameterTypes();
const SynthPlugParameterTypes& synthPlugParameterTypes();

/** The 393 rows in table order. */
const ParameterTable& synthParameterTable();
/** The position of `id` in the synth table, -1 for an id not in it. Any thread, constant time. */
int32_t synthParameterIndex(int32_t id);
/** The row of `id`, or null. Any thread, constant time. */
const ParameterDef* findSynthParameter(int32_t id);

/** "NumVoices" (id 2000): read-only voice counter; its title and key are the other way round
    from every other row ("NumVoices" the title, "Num Voices" the key). */
const ParameterDef& synthNumVoicesParameter();
/** The nine fields of one user-arpeggio step, ids 1..9 ("Active" .. "Legato"). */
const ParameterTable& synthStepParameterTable();

} // namespace Sonvar
