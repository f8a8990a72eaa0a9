#pragma once
// A small instance tree for the path and assignment tests: two programs with zones of the test
// zone class, a sub-layer, a bus with an insert, a MIDI module and a matrix row, a slot playing
// program 0, and a plug-parameter document beside it.

#include <string>

#include "sonvar/assignments/IPlugParametersDoc.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/documents/SlotDoc.h"
#include "tests/sonvar/documents/ModuleDocTesting.h"

namespace SonvarTesting {

/** The layer-module document's part that paths see: no parent, parameters of its own. */
class TestPlugDoc final : public Sonvar::ObjectDocBase<Sonvar::IPlugParametersDoc> {
public:
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override {
        return Sonvar::answerDocInterface(this, static_cast<Sonvar::IPlugParametersDoc*>(this), asked,
                                          {Sonvar::IPlugParametersDoc::iid, Sonvar::IParameterProxy::iid}, obj);
    }
    Sonvar::IObjectDoc* clone(Sonvar::IObjectDoc*) override { return nullptr; }
    bool isEqual(Sonvar::IObjectDoc* other) override { return other == this; }
    Sonvar::ModuleController* getModuleController() override { return nullptr; }
};

inline std::string text8(const Brimvale::String& text) {
    Brimvale::String copy(text);
    return copy.text8() != nullptr ? copy.text8() : "";
}

/** Program "P0": MIDI module "MonoLFO 1", bus "Bus" with insert "Chorus", sub-layer "L$1/x" with
    zone "Inner", zones "Zone" and "Zone" (the first with a matrix row in place 3); program "P1":
    zone "Other". Slot "S0" plays P0. Documents are owned by the tree. */
struct AssignmentTree {
    explicit AssignmentTree(Sonvar::ObjectContext* context = nullptr) {
        instance = new Sonvar::InstanceDoc;
        instance->setName(Brimvale::String("Inst"));
        if (context != nullptr) instance->setObjectContext(context);
        instance->getBank()->setName(Brimvale::String("Bank"));
        p0 = addProgram("P0");
        p1 = addProgram("P1");

        midi = new Sonvar::MidiModuleDoc;
        midi->setName(Brimvale::String("MonoLFO 1"));
        p0->_insertMidiModule(0, midi);
        midi->release();
        bus = newBus("Bus");
        p0->_insertBus(0, bus);
        bus->release();
        insert = newEffect("Chorus");
        bus->_insertInsert(0, insert);
        insert->release();

        sub = new Sonvar::LayerDoc;
        sub->setName(Brimvale::String("L$1/x"));
        p0->_insertSubLayer(p0, 0, sub);
        sub->release();
        inner = addZone(sub, "Inner");
        zone0 = addZone(p0, "Zone");
        zone1 = addZone(p0, "Zone");
        other = addZone(p1, "Other");

        Sonvar::ModulationMatrixDoc* matrix = zone0->getModulationMatrix();
        matrix->ensureRowCount(4);
        row = new Sonvar::ModulationMatrixRowDoc;
        matrix->_replaceRow(3, row);
        row->release();

        slot = new Sonvar::SlotDoc;
        slot->setName(Brimvale::String("S0"));
        instance->insertSlot(0, slot);
        slot->setProgram(p0);
        slot->release();
    }
    ~AssignmentTree() {
        instance->release();
        plug->release();
    }
    AssignmentTree(const AssignmentTree&) = delete;
    AssignmentTree& operator=(const AssignmentTree&) = delete;

    Sonvar::ProgramDoc* addProgram(const char* name) {
        auto* program = new Sonvar::ProgramDoc;
        program->setName(Brimvale::String(name));
        auto* bank = instance->getBank();
        bank->insertProgram(bank->getProgramCount(), program);
        program->release();
        return program;
    }
    template <class Layer> static Sonvar::ZoneDoc* addZone(Layer* layer, const char* name) {
        Sonvar::ZoneDoc* zone = newZone(name);
        layer->_insertZone(layer, layer->getZoneCount(), zone);
        zone->release();
        return zone;
    }

    Sonvar::InstanceDoc* instance;
    Sonvar::ProgramDoc* p0;
    Sonvar::ProgramDoc* p1;
    Sonvar::MidiModuleDoc* midi;
    Sonvar::BusDoc* bus;
    Sonvar::EffectModuleDoc* insert;
    Sonvar::LayerDoc* sub;
    Sonvar::ZoneDoc* inner;
    Sonvar::ZoneDoc* zone0;
    Sonvar::ZoneDoc* zone1;
    Sonvar::ZoneDoc* other;
    Sonvar::ModulationMatrixRowDoc* row;
    Sonvar::SlotDoc* slot;
    TestPlugDoc* plug = new TestPlugDoc;
};

} // namespace SonvarTesting
