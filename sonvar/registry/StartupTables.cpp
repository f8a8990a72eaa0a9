#include "sonvar/registry/StartupTables.h"

#include "sonvar/registry/AmpFilterEnvelopeTables.h"
#include "sonvar/registry/EngineModuleTables.h"
#include "sonvar/registry/OscillatorParameterTables.h"
#include "sonvar/registry/SharedParameterTypes.h"
#include "sonvar/registry/VoiceParameterTables.h"

namespace Sonvar {

void buildStartupTables() {
    sharedParameterTypes();
    const ParameterTable& (*const tables[])() = {
        instanceParameterTable, busParameterTable,     oscParameterTable,
        noiseParameterTable,    pitchParameterTable,   filterParameterTable,
        amplifierParameterTable, envelopeParameterTable, voiceManagerParameterTable,
        voiceControlParameterTable,
    };
    for (const auto table : tables)
        table();
}

} // namespace Sonvar
