#pragma once
// A program tree for the layer-module tests: program 0 with bus 0 holding the inserts "Mod" and
// "Resonator" (the engine's resonator module) and zone 0 with a matrix row in place 0, and a
// plug controller side that keeps what the layer module hands it.

#include <utility>
#include <vector>

#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/effects/ResonatorModule.h"
#include "sonvar/registry/DocumentClassIds.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "sonvar/registry/IPlugParametersCallbacks.h"
#include "sonvar/voice/ModulationMatrix.h"
#include "tests/sonvar/documents/ModuleDocTesting.h"

namespace SonvarTesting {

/** The plug controller's side: the tree's root, the context, and the calls made. */
class TestPlugCallbacks final : public Sonvar::IPlugParametersCallbacks {
public:
    Brimvale::tresult findInterface(const Brimvale::FUID&, void** obj) override {
        *obj = nullptr;
        return -1;
    }
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    Sonvar::IInstanceDoc* getInstanceDoc() override { return instance; }
    Sonvar::IObjectContext* getObjectContext() override { return context; }
    void sendParameterToProcessor(int32_t id, double value) override { sent.emplace_back(id, value); }
    int32_t setPlugParameter(int32_t id, double value) override {
        plugSet.emplace_back(id, value);
        return 0;
    }
    Brimvale::FUnknown* reservedCallback() override { return nullptr; }

    Sonvar::IInstanceDoc* instance = nullptr;
    Sonvar::IObjectContext* context = nullptr;
    std::vector<std::pair<int32_t, double>> sent;
    std::vector<std::pair<int32_t, double>> plugSet;
};

/** Module classes, the engine and its contexts of ModuleDocFixture, the resonator module, the
    matrix row's table, and the tree. */
struct VintarroTreeFixture : ModuleDocFixture {
    VintarroTreeFixture() {
        Sonvar::registerModuleFactory(Sonvar::createResonatorModuleFactory());
        const Sonvar::ComponentLayout& rowLayout = Sonvar::ModulationMatrixRow::layout();
        Sonvar::registerDocumentControllerTable(Sonvar::kModulationMatrixRowClassId, rowLayout.parameters().data(),
                                                int32_t(rowLayout.parameters().size()));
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
        zone->getModulationMatrix()->growTo(1);
        row = new Sonvar::ModulationMatrixRowDoc;
        zone->getModulationMatrix()->setRow(0, row);
        row->release();
        callbacks.instance = instance;
        callbacks.context = direct.p;
    }
    ~VintarroTreeFixture() override {
        instance->release();
        Sonvar::registerDocumentControllerTable(Sonvar::kModulationMatrixRowClassId, nullptr, 0);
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
