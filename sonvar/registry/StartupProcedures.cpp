#include "sonvar/registry/StartupProcedures.h"

#include <array>

#include "brimvale/base/OneTimeProcedure.h"
#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/registry/EngineModuleFactories.h"
#include "sonvar/registry/OscillatorParameterTables.h"
#include "sonvar/registry/ParameterNodeStores.h"
#include "sonvar/registry/SynthPluginFactory.h"
#include "sonvar/voice/EnvelopeVoice.h"
#include "sonvar/voice/Resamplers.h"
#include "sonvar/voice/SynthZoneProcessor.h"

namespace Sonvar {

namespace {

constexpr int32_t kWaveformRowId = 3;
constexpr int32_t kRunLogSize = 16;

struct RunLog {
    std::array<const char*, kRunLogSize> names{};
    int32_t count = 0;
};

RunLog& runLog() {
    static RunLog log;
    return log;
}

/** Records the run of the procedure named by `Index` and answers `Body`'s result. */
template <bool Init, int Index, bool (*Body)()> bool logged() {
    RunLog& log = runLog();
    if (log.count < kRunLogSize)
        log.names[size_t(log.count++)] = Init ? kInitProcedureNames[Index] : kExitProcedureNames[Index];
    return Body();
}

bool nothingToDo() {
    return true;
}

/** The envelope's curve tables (also built at load). */
bool buildEnvelopeCurves() {
    EnvelopeVoice::buildCurveTables();
    return true;
}

bool releaseDefaultRow() {
    return true; // the modulation matrix's default row document comes with the matrix
}

bool releasePluginFactory() {
    return releaseSynthPluginFactory();
}

using Brimvale::OneTimeProcedure;
constexpr bool kInit = true;
constexpr bool kExit = false;

// One file, so the registration order is this order whatever order the files start in.
// Bodies that fill tables of voice components not built yet do nothing so far.
OneTimeProcedure gKmxHostContext(true, logged<kInit, 0, nothingToDo>, kInitProcedureNames[0], 0);
OneTimeProcedure gInitSynthelle(true, logged<kInit, 1, initSynthelle>, kInitProcedureNames[1],
                                kInitSynthellePriority);
OneTimeProcedure gFilterBase(true, logged<kInit, 2, nothingToDo>, kInitProcedureNames[2], kVoiceTablesPriority);
OneTimeProcedure gEnvelope(true, logged<kInit, 3, buildEnvelopeCurves>, kInitProcedureNames[3],
                           kVoiceTablesPriority);
OneTimeProcedure gTransferFunctions(true, logged<kInit, 4, nothingToDo>, kInitProcedureNames[4],
                                    kVoiceTablesPriority);
OneTimeProcedure gDefaultRow(false, logged<kExit, 0, releaseDefaultRow>, kExitProcedureNames[0], kExitPriority);
OneTimeProcedure gPluginFactory(false, logged<kExit, 1, releasePluginFactory>, kExitProcedureNames[1],
                                kExitPriority);

/** The parameter-change node stores exist from load on, value-queue store first. */
const bool gNodeStoresFilled = (createParameterNodeStores(), true);

/** The engine's switches for this product: layers are printed by index in object paths. */
void setProductSwitches() {
    setPrintLayersByIndex(true);
}

void setOscillatorWaveformDisplay() {
    const ParameterDef* row = oscParameterTable().find(kWaveformRowId);
    if (auto* type = row != nullptr ? dynamic_cast<ParameterTypeFloat*>(row->type) : nullptr)
        type->setDisplay(u"%.1f", 1, 0.5f);
}

} // namespace

void registerStartupProcedures() {
    (void)gNodeStoresFilled; // referencing this file keeps its records in the program
}

int32_t startupProceduresRun() {
    return runLog().count;
}

const char* startupProcedureRunAt(int32_t index) {
    return index >= 0 && index < runLog().count ? runLog().names[size_t(index)] : nullptr;
}

bool initSynthelle() {
    setProductSwitches();
    setOscillatorWaveformDisplay();
    OrbinZoneProcessor::setDefaultLevels();
    Brimvale::buildSharedResamplers();
    static EngineModuleFactoryList factories(engineModuleFactories(), kEngineModuleFactoryCount);
    factories.registerAll();
    return true;
}

} // namespace Sonvar
