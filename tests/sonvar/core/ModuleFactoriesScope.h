#pragma once
// An empty module factory list for the length of a test, the synth's own factories back after it.

#include <cstring>

#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/registry/EngineModuleFactories.h"
#include "sonvar/registry/StartupProcedures.h"

namespace SonvarTesting {

/** Clears the process's module factory list at the start and at the end. The synth's start-up
    lists its engine module factories once a process, so when it has run they are listed again at
    the end: a synth made later still finds its modules. */
class ModuleFactoriesScope {
public:
    ModuleFactoriesScope() { Sonvar::clearModuleFactories(); }
    ~ModuleFactoriesScope() {
        Sonvar::clearModuleFactories();
        if (synthStartUpRan()) {
            Sonvar::EngineModuleFactoryList list(Sonvar::engineModuleFactories(), Sonvar::kEngineModuleFactoryCount);
            list.registerAll();
        }
    }
    ModuleFactoriesScope(const ModuleFactoriesScope&) = delete;
    ModuleFactoriesScope& operator=(const ModuleFactoriesScope&) = delete;

private:
    static bool synthStartUpRan() {
        for (int32_t i = 0; i < Sonvar::startupProceduresRun(); ++i) {
            if (std::strcmp(Sonvar::startupProcedureRunAt(i), "InitSynthelle") == 0) return true;
        }
        return false;
    }
};

} // namespace SonvarTesting
