/*
 * Starts, stops and drives the synth module for the app. Start-up fills the tables and singletons
 * before the one-time procedures run, and shutdown runs the exit procedures while those singletons
 * still exist. The five entries that must not overlap share one caller check; restarting the
 * random sources and reading the retired count stay outside it, since other threads may call them.
 */
#include "sonvar/registry/SynthelleEntry.h"

#include "brimvale/base/OneTimeProcedure.h"
#include "brimvale/sdk/host/AudioFx.h"
#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/AudioPlatform.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/PlugProcessor.h"
#include "sonvar/core/ParameterSet.h"
#include "sonvar/core/RetiredVersions.h"
#include "sonvar/registry/SingleCallerCheck.h"
#include "sonvar/registry/StartupProcedures.h"
#include "sonvar/registry/StartupTables.h"
#include "sonvar/registry/SynthPluginFactory.h"

namespace Brimvale::Synthelle {

namespace {

// Made at the first entry call. One object serves all five entries, so an overlap between two
// different entries is noticed too.
Sonvar::SingleCallerCheck& entryCallerCheck() {
    static Sonvar::SingleCallerCheck check;
    return check;
}

} // namespace

bool audioFxInit() {
    Sonvar::SingleCallerCheck::Scope alone(entryCallerCheck());
    Sonvar::registerStartupProcedures();
    Sonvar::buildStartupTables();
    // Both singletons are made only if absent, so a repeated start keeps the existing ones.
    if (Kmx::AudioPlatform::instance() == nullptr) Kmx::AudioPlatform::setInstance(new Kmx::AudioPlatform());
    if (Kmx::AudioHost::instance() == nullptr) Kmx::AudioHost::setInstance(new Kmx::AudioHost());
    Kmx::initModuleContext(static_cast<Kmx::IHostApplication*>(Kmx::AudioHost::instance()));
    return OneTimeProcedure::runInit(Sonvar::kModuleInitPriority);
}

bool audioFxExit() {
    Sonvar::SingleCallerCheck::Scope alone(entryCallerCheck());
    // Comes first, so that the exit procedures still find the module context and the singletons.
    OneTimeProcedure::runTerminate();
    Kmx::exitModuleContext();
    if (Kmx::AudioPlatform* platform = Kmx::AudioPlatform::instance()) {
        // Unset before the release, so that code run by the destructor doesn't find the dying
        // object; the host below goes the same way.
        Kmx::AudioPlatform::setInstance(nullptr);
        platform->release();
    }
    if (Kmx::AudioHost* host = Kmx::AudioHost::instance()) {
        Kmx::AudioHost::setInstance(nullptr);
        host->release();
    }
    // The exit procedures run at the first exit only: the default matrix row a later start made
    // goes here, before the parameter sets its controller uses.
    Sonvar::ModulationMatrixDoc::releaseDefaultRow();
    Sonvar::ParameterSet::clearParameterSets();
    return true;
}

IAudioFx* audioFxCreateEffect(const char* className) {
    Sonvar::SingleCallerCheck::Scope alone(entryCallerCheck());
    Kmx::CPluginFactory* factory = Sonvar::synthPluginFactory();
    auto* fx = new Kmx::AudioFx(className, factory);
    // The effect has been built from the factory by now, so the reference obtained here is given
    // back.
    factory->release();
    return fx;
}

void audioFxDeleteEffect(IAudioFx* fx) {
    Sonvar::SingleCallerCheck::Scope alone(entryCallerCheck());
    delete fx;
}

void audioFxIdle() {
    Sonvar::SingleCallerCheck::Scope alone(entryCallerCheck());
    if (Kmx::AudioPlatform* platform = Kmx::AudioPlatform::instance()) platform->idle();
}

void audioFxRestartRandom(IAudioFx* fx, uint32_t seed) {
    // A null effect, one of another kind, one without a synth processor and one without an engine
    // each end the chain in null, and the call does nothing.
    auto* host = dynamic_cast<Kmx::AudioFx*>(fx);
    auto* plug = host != nullptr ? dynamic_cast<Sonvar::PlugProcessor*>(host->processor()) : nullptr;
    if (Sonvar::Engine* engine = plug != nullptr ? plug->getEngine() : nullptr) engine->restartRandom(seed);
}

uint64_t audioFxRetiredVersions() {
    return LockFree::RetiredVersions::total();
}

} // namespace Brimvale::Synthelle
