#pragma once
// A program tree for the layer-module tests: program 0 with bus 0 holding the inserts "Mod" and
// "Resonator" (the engine's resonator module) and zone 0 with a matrix row in place 0, and a
// plug controller side that keeps what the layer module hands it.

#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/effects/ResonatorModule.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "tests/sonvar/documents/ModuleDocTesting.h"
#include "tests/sonvar/registry/LayerModuleDoubles.h"

namespace SonvarTesting {

using TestPlugCallbacks = RecordingPlugCallbacks;

/** Module classes, the engine and its contexts of ModuleDocFixture, the resonator module and the
    tree. */
struct VintarroTreeFixture : ModuleDocFixture {
    VintarroTreeFixture() {
        Sonvar::registerModuleFactory(Sonvar::createResonatorModuleFactory());
        instance = new Sonvar::InstanceDoc;
        program = new Sonvar::ProgramDoc;
        instance->getBank()->insertProgram(0, program);
        program->release();
        bus = newBus("Bus");
        program->_insertBus(0, bus);
        bus->release();
        Sonvar::EffectModuleDoc* mod = newEffect("Mod");
        bus->_insertInsert(0, mod);
        mod->release();
        resonator = newEffect("Resonator", false);
        resonator->createModule(Sonvar::kResonatorProcessorClassId, Sonvar::kResonatorControllerClassId);
        bus->_insertInsert(1, resonator);
        resonator->release();
        zone = newZone("Zone");
        program->_insertZone(program, 0, zone);
        zone->release();
        zone->getModulationMatrix()->ensureRowCount(1);
        row = zone->getModulationMatrix()->getOrCreateRow(0);
        callbacks.instance = instance;
        callbacks.context = direct.p;
    }
    ~VintarroTreeFixture() override {
        instance->release();
    }

    Sonvar::InstanceDoc* instance;
    Sonvar::ProgramDoc* program;
    Sonvar::BusDoc* bus;
    Sonvar::EffectModuleDoc* resonator;
    Sonvar::ZoneDoc* zone;
    Sonvar::ModulationMatrixRowDoc* row;
    TestPlugCallbacks callbacks;
};

} // namespace SonvarTesting
