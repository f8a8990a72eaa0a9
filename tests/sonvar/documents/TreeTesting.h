#pragma once
// Programs, slots and instances for the document-tree tests, and a view of the processor tree
// they build.

#include <string>

#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/documents/SlotDoc.h"
#include "tests/sonvar/documents/ModuleDocTesting.h"

namespace SonvarTesting {

inline std::string nameOf(Sonvar::IObjectDoc* doc) {
    Brimvale::String copy(doc->getName());
    return copy.text8();
}

/** A layer named `name` with `zones` zones. */
inline Sonvar::LayerDoc* newLayerOf(const char* name, int32_t zones) {
    auto* layer = new Sonvar::LayerDoc;
    layer->setName(Brimvale::String(name));
    for (int32_t z = 0; z < zones; ++z) {
        Sonvar::ZoneDoc* zone = newZone((std::string(name) + "." + std::to_string(z)).c_str());
        layer->_insertZone(layer, z, zone);
        zone->release();
    }
    return layer;
}

/** A program of `layers` sub-layers with `zones` zones each. */
inline Sonvar::ProgramDoc* newProgram(const char* name, int32_t layers = 1, int32_t zones = 1) {
    auto* program = new Sonvar::ProgramDoc;
    program->setName(Brimvale::String(name));
    for (int32_t l = 0; l < layers; ++l) {
        Sonvar::LayerDoc* layer = newLayerOf((std::string(name) + "/L" + std::to_string(l)).c_str(), zones);
        program->_insertSubLayer(program, l, layer);
        layer->release();
    }
    return program;
}

inline Sonvar::SlotDoc* newSlot(const char* name) {
    auto* slot = new Sonvar::SlotDoc;
    slot->setName(Brimvale::String(name));
    return slot;
}

/** An instance without a context whose slot "S0" plays bank program 0. */
inline Sonvar::InstanceDoc* newTree(int32_t layers = 1, int32_t zones = 1) {
    auto* instance = new Sonvar::InstanceDoc;
    instance->setName(Brimvale::String("Instance"));
    Sonvar::ProgramDoc* program = newProgram("P0", layers, zones);
    instance->getBank()->insertProgram(0, program);
    program->release();
    Sonvar::SlotDoc* slot = newSlot("S0");
    instance->insertSlot(0, slot);
    slot->setProgram(instance->getBank()->getProgram(0));
    slot->release();
    return instance;
}

/** The processor tree of a layer processor as text: "L(sub,sub|zones)". */
inline std::string shapeOf(Sonvar::LayerProcessor* layer) {
    if (layer == nullptr) return "-";
    std::string text = "L(";
    for (int32_t k = 0; k < layer->getSubLayerCount(); ++k) text += shapeOf(layer->getPendingSubLayerProcessor(k));
    return text + "|" + std::to_string(layer->getZoneCount()) + ")";
}

/** The whole processor tree of an instance as text; "-" without one. */
inline std::string shapeOf(Sonvar::InstanceDoc& instance) {
    Sonvar::InstanceProcessor* root = instance.instanceProcessor();
    if (root == nullptr) return "-";
    std::string text = "I[" + std::to_string(static_cast<Sonvar::ModuleContainerProcessor*>(root)->getBusCount()) + "]";
    for (int32_t i = 0; i < root->getChildCount(); ++i) {
        Sonvar::SlotProcessor* slot = root->getPendingChildProcessor(i);
        text += " S:" + shapeOf(Sonvar::processorAs<Sonvar::LayerProcessor>(slot->getProgramProcessor()));
    }
    return text;
}

} // namespace SonvarTesting
