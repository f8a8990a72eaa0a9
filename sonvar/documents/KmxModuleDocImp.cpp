/*
 * Gives a document its module: a controller created from a pair of class ids, and the processors
 * that belong to it. While the controller cannot be created, the ids and the stored parameter and
 * unit name sets are kept, so that they can be stored again or applied when a later context change
 * retries. If processors already exist when the controller arrives, they are taken out of the
 * parent's processors, rebuilt and put back at the same position. Creation and processor changes
 * go through doc_, so the document's own versions of those methods run.
 */
#include "sonvar/documents/KmxModuleDocImp.h"

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FUIDAttribute.h"
#include "brimvale/sdk/kmx/IAudioProcessor.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineContext.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/core/ModuleContainerProcessor.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/documents/ModuleParams.h"
#include "sonvar/voice/IChannelWidthModifier.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

namespace {

// Takes the pointer by reference and clears it, so releasing twice does no harm.
void releaseSet(Brimvale::FAttributes*& set) {
    if (set != nullptr) set->release();
    set = nullptr;
}

// -1 when the container does not list the document.
int32_t indexOfMidiModule(IModuleContainerDoc* container, IObjectDoc* doc) {
    for (int32_t i = 0; i < container->getMidiModuleCount(); ++i) {
        if (container->getMidiModule(i) == doc) return i;
    }
    return -1;
}

} // namespace

KmxModuleDocImp::~KmxModuleDocImp() {
    releaseSet(keptParams_);
    releaseSet(keptUnitNames_);
}

// The new sets are retained before the old ones go, so passing the sets already held is fine. Null
// clears a set.
void KmxModuleDocImp::keepSets(Brimvale::FAttributes* params, Brimvale::FAttributes* unitNames) {
    if (params != nullptr) params->retain();
    if (unitNames != nullptr) unitNames->retain();
    releaseSet(keptParams_);
    releaseSet(keptUnitNames_);
    keptParams_ = params;
    keptUnitNames_ = unitNames;
}

// Null, or a controller without the ModuleController interface, leaves the document with no
// controller. The reference from findInterface is given back once the base holds the controller.
void KmxModuleDocImp::adoptController(Brimvale::Kmx::IEditController* controller) {
    void* found = nullptr;
    ModuleController* module = nullptr;
    if (controller != nullptr && controller->findInterface(ModuleController::iid, &found) == Brimvale::kResultOk)
        module = static_cast<ModuleController*>(found);
    setModuleController(module);
    if (module != nullptr) module->release();
}

// Leaves the document as if it never had a module: no controller, no kept sets, no class ids. With
// the ids gone, ensureModule and contextChangedModule have nothing to retry.
void KmxModuleDocImp::releaseModule() {
    if (ModuleController* controller = getModuleController(); controller != nullptr) {
        // Processors that stay must not keep the controller (nor it them) alive.
        for (int32_t i = 0; i < processorCount(); ++i) controller->disconnectProcessor(processorAt(i));
        // Terminating comes before the controller is let go, since the document's reference may be
        // the last one.
        controller->terminate();
        setModuleController(nullptr);
    }
    releaseSet(keptParams_);
    releaseSet(keptUnitNames_);
    processorClassId_ = Brimvale::FUID();
    controllerClassId_ = Brimvale::FUID();
}

// Refuses when a controller exists, so a module has to be released before another can take its
// place.
bool KmxModuleDocImp::createModule(const Brimvale::FUID& processorClassId, const Brimvale::FUID& controllerClassId) {
    if (getModuleController() != nullptr || !processorClassId.isValid() || !controllerClassId.isValid()) return false;
    // The ids are stored before anything can fail. If creation fails below, contextChangedModule
    // finds them and tries again.
    processorClassId_ = processorClassId;
    controllerClassId_ = controllerClassId;
    void* created = nullptr;
    if (!createModuleInstance(controllerClassId, Brimvale::Kmx::IEditController::iid, &created) || created == nullptr)
        return false;
    auto* controller = static_cast<Brimvale::Kmx::IEditController*>(created);
    if (controller->initialize(HostContext::instance()->unknown()) != Brimvale::kResultOk) {
        controller->release();
        return false;
    }
    void* found = nullptr;
    // A controller that offers the ModuleController interface learns which document owns it,
    // before any kept values are read into it.
    if (controller->findInterface(ModuleController::iid, &found) == Brimvale::kResultOk && found != nullptr) {
        auto* module = static_cast<ModuleController*>(found);
        module->setOwner(static_cast<IMultiProcessor*>(doc_));
        module->release();
    }
    if (keptParams_ != nullptr) readParamAttributes(controller, *keptParams_, nullptr);
    if (keptUnitNames_ != nullptr) readUnitNames(controller, *keptUnitNames_);
    // The values now live in the controller, so the sets are no longer needed.
    releaseSet(keptParams_);
    releaseSet(keptUnitNames_);
    bool result = true;
    // Processors can already exist at this point, made while there was no controller. They have to
    // be replaced, because makeModuleProcessor builds another kind of processor once a controller
    // is set.
    if (processorCount() == 0)
        adoptController(controller);
    else
        result = replaceModuleProcessors(controller);
    // Gives up the reference from creation; adoptController has taken the document's own.
    controller->release();
    return result;
}

// A name that is given but unknown ends with false. A null name skips its lookup and passes a
// default id on, leaving the decision to createModule.
bool KmxModuleDocImp::createModuleByName(const char* processorName, const char* controllerName) {
    Brimvale::FUID processorId;
    Brimvale::FUID controllerId;
    if (processorName != nullptr && !findModuleClassInfo(processorName, processorId)) return false;
    if (controllerName != nullptr && !findModuleClassInfo(controllerName, controllerId)) return false;
    return doc_->createModule(processorId, controllerId);
}

// The parent decides how processors are swapped: none, a container listing this MIDI module, a bus
// for an effect, or a layer for a zone. Any other pairing gives false, and the controller is not
// adopted.
bool KmxModuleDocImp::replaceModuleProcessors(Brimvale::Kmx::IEditController* controller) {
    IObjectDoc* parent = doc_->getParent();
    if (parent == nullptr) return recreateDetached(controller);
    auto* container = docAs<IModuleContainerDoc>(parent);
    if (container != nullptr && docAs<IMidiModuleDoc>(doc_) != nullptr) {
        if (indexOfMidiModule(container, doc_) >= 0) return replugInContainer(container, controller);
    }
    if (auto* bus = docAs<IBusDoc>(parent); bus != nullptr && docAs<IEffectModuleDoc>(doc_) != nullptr)
        return replugInBus(bus, controller);
    if (auto* layer = docAs<ILayerDoc>(parent); layer != nullptr && docAs<IZoneDoc>(doc_) != nullptr)
        return replugInLayer(layer, controller);
    return false;
}

// Takes the zone's processors out of the layer's processors, switches to the new controller, then
// builds and inserts new ones at the same position. False stops the work where it stands.
bool KmxModuleDocImp::replugInLayer(ILayerDoc* layer, Brimvale::Kmx::IEditController* controller) {
    int32_t position = -1;
    for (int32_t i = 0; i < layer->getZoneCount() && position < 0; ++i) {
        if (static_cast<IObjectDoc*>(layer->getZone(i)) == static_cast<IObjectDoc*>(doc_)) position = i;
    }
    // Without layer processors the zone's own processors are left as they are.
    if (position < 0 || processorAs<LayerProcessor>(layer->getProcessor(0)) == nullptr) return false;
    // Runs from the last processor down, so that releasing one does not shift those still to come.
    for (int32_t k = processorCount() - 1; k >= 0; --k) {
        auto* target = processorAs<LayerProcessor>(layer->getProcessor(k));
        if ((target != nullptr && !target->removeZoneProcessor(position)) || !doc_->releaseProcessor(k, false))
            return false;
    }
    // The controller has to change between release and creation: makeModuleProcessor looks at the
    // current controller to choose between the module class and the built-in processor.
    adoptController(controller);
    for (int32_t i = 0; i < layer->getProcessorCount(); ++i) {
        auto* target = processorAs<LayerProcessor>(layer->getProcessor(i));
        // An empty entry in the layer's list gets no zone processor.
        if (target == nullptr) continue;
        if (!doc_->createProcessor(i)) return false;
        auto* zone = processorAs<ZoneProcessor>(processorAt(i));
        if (zone == nullptr || !target->insertZoneProcessor(position, zone)) return false;
    }
    return true;
}

// Works as for a layer, except that a missing bus processor counts as a failure instead of being
// skipped.
bool KmxModuleDocImp::replugInBus(IBusDoc* bus, Brimvale::Kmx::IEditController* controller) {
    int32_t position = -1;
    for (int32_t i = 0; i < bus->getInsertCount() && position < 0; ++i) {
        if (static_cast<IObjectDoc*>(bus->getInsert(i)) == static_cast<IObjectDoc*>(doc_)) position = i;
    }
    if (position < 0) return false;
    for (int32_t k = processorCount() - 1; k >= 0; --k) {
        auto* chain = processorAs<BusProcessor>(bus->getProcessor(k));
        if (chain == nullptr || !chain->removeModuleProcessor(position) || !doc_->releaseProcessor(k, false)) return false;
    }
    adoptController(controller);
    for (int32_t i = 0; i < bus->getProcessorCount(); ++i) {
        auto* chain = processorAs<BusProcessor>(bus->getProcessor(i));
        if (!doc_->createProcessor(i)) return false;
        auto* effect = processorAs<EffectModuleProcessor>(processorAt(i));
        if (chain == nullptr || effect == nullptr || !chain->insertModuleProcessor(position, effect)) return false;
    }
    return true;
}

bool KmxModuleDocImp::replugInContainer(IModuleContainerDoc* container, Brimvale::Kmx::IEditController* controller) {
    // The index stays valid throughout, because the document remains in the container's list while
    // its processors are swapped.
    const int32_t index = indexOfMidiModule(container, doc_);
    for (int32_t k = processorCount() - 1; k >= 0; --k) {
        auto* target = processorAs<ModuleContainerProcessor>(container->getProcessor(k));
        if (processorAs<MidiModuleProcessor>(processorAt(k)) == nullptr || target == nullptr ||
            !target->removeMidiModule(index))
            return false;
        // The entry is dropped directly; createModule arrives here while the document has no
        // controller, so there is no connection to undo.
        removeProcessorAt(k);
    }
    adoptController(controller);
    for (int32_t i = 0; i < container->getProcessorCount(); ++i) {
        if (!doc_->createProcessor(i)) return false;
        auto* target = processorAs<ModuleContainerProcessor>(container->getProcessor(i));
        auto* module = processorAs<MidiModuleProcessor>(processorAt(i));
        if (target == nullptr || module == nullptr || !target->insertMidiModule(index, module)) return false;
    }
    return true;
}

bool KmxModuleDocImp::recreateDetached(Brimvale::Kmx::IEditController* controller) {
    // The count is taken first, because releasing shortens the list. With two processors, 1 and 0
    // are released, the controller is adopted, and 0 and 1 are built again.
    const int32_t count = processorCount();
    for (int32_t k = count - 1; k >= 0; --k) {
        if (!doc_->releaseProcessor(k, false)) return false;
    }
    adoptController(controller);
    for (int32_t i = 0; i < count; ++i) {
        if (!doc_->createProcessor(i)) return false;
    }
    return true;
}

// Null without a context or when the context has no engine.
Engine* KmxModuleDocImp::moduleEngine() {
    IObjectContext* context = doc_->getObjectContext(true);
    return context != nullptr ? context->getEngine() : nullptr;
}

// True also when there is nothing to create, either because the controller exists or because no
// processor class is known. Otherwise this makes the same attempt as a context change.
bool KmxModuleDocImp::ensureModule() {
    if (getModuleController() != nullptr || !processorClassId_.isValid()) return true;
    return contextChangedModule();
}

// Returns an initialized processor whose reference belongs to the caller, or null. With a
// controller and a valid class id it comes from the module class, otherwise from `builtIn`, which
// must return an object because it is used straight away.
ModuleProcessor* KmxModuleDocImp::makeModuleProcessor(Engine& engine, const std::function<ModuleProcessor*()>& builtIn,
                                                      const Brimvale::FUID& requiredIid,
                                                      const std::function<void(ModuleProcessor*)>& prepare) {
    ModuleProcessor* processor = nullptr;
    if (getModuleController() != nullptr && processorClassId_.isValid()) {
        void* made = nullptr;
        if (!createModuleInstance(processorClassId_, Brimvale::Kmx::IAudioProcessor::iid, &made) || made == nullptr)
            return nullptr;
        auto* created = static_cast<Brimvale::Kmx::IAudioProcessor*>(made);
        void* found = nullptr;
        if (created->findInterface(ModuleProcessor::iid, &found) == Brimvale::kResultOk)
            processor = static_cast<ModuleProcessor*>(found);
        // The reference from findInterface keeps the processor alive once the creation reference
        // is gone. If the interface was not found, this release lets go of the object.
        created->release();
        if (processor == nullptr) return nullptr;
    } else {
        processor = builtIn();
    }
    void* face = nullptr;
    // Checks that the processor fits the place it is meant for before any setup is done. The
    // interface is just probed, so its reference is given back at once.
    if (processor->findInterface(requiredIid, &face) != Brimvale::kResultOk || face == nullptr) {
        processor->release();
        return nullptr;
    }
    static_cast<Brimvale::FUnknown*>(face)->release();
    // `prepare` runs before initialize, so whatever it sets is in place when the processor starts
    // up.
    if (prepare) prepare(processor);
    if (processor->initialize(&engine.context()) != Brimvale::kResultOk) {
        processor->release();
        return nullptr;
    }
    return processor;
}

// Connects the processor to the controller before listing it, and undoes the connection when
// listing fails. The extra reference keeps the controller alive until that is settled.
bool KmxModuleDocImp::plugModuleProcessor(int32_t index, ModuleProcessor* processor, Engine* engine) {
    ModuleController* controller = getModuleController();
    if (controller != nullptr) {
        controller->retain();
        ModuleController::connectProcessor(controller, processor, engine);
    }
    const bool added = addModuleProcessorAt(index, processor);
    if (!added && controller != nullptr) controller->disconnectProcessor(processor);
    if (controller != nullptr) controller->release();
    return added;
}

bool KmxModuleDocImp::unplugModuleProcessor(int32_t index) {
    ModuleProcessor* processor = processorAt(index);
    if (index < 0 || index >= processorCount()) return false;
    // An empty entry has nothing to disconnect but is still removed from the list.
    if (ModuleController* controller = getModuleController(); controller != nullptr && processor != nullptr) {
        controller->retain();
        controller->disconnectProcessor(processor);
        controller->release();
    }
    return removeProcessorAt(index);
}

// Persistence

bool KmxModuleDocImp::storeModule(Brimvale::FAttributes& tree) {
    // The class ids are written even without a controller, so a module that could not be created
    // here keeps its identity and its kept values when stored again.
    if (!base_->storeAttributes(tree)) return false;
    if (processorClassId_.isValid()) Brimvale::writeFUIDAttribute(tree, "processor", processorClassId_);
    if (controllerClassId_.isValid()) Brimvale::writeFUIDAttribute(tree, "controller", controllerClassId_);
    ModuleController* controller = getModuleController();
    if (controller == nullptr) {
        // Kept sets are shared with the tree, which holds a reference of its own.
        if (keptParams_ != nullptr) tree.setObject("params", keptParams_, Brimvale::FAttributes::kShared);
        if (keptUnitNames_ != nullptr) tree.setObject("unitNames", keptUnitNames_, Brimvale::FAttributes::kShared);
        return true;
    }
    IObjectContext* context = doc_->getObjectContext(true);
    ModuleController* reference = context != nullptr ? context->getDefaultController(doc_, false) : nullptr;
    Brimvale::FAttributes* params = writeParamAttributes(controller, -1, -1, nullptr, 0, reference, nullptr);
    if (params == nullptr) return false;
    // The tree takes over the new set, unlike the shared kept sets above, so there is nothing to
    // release here.
    tree.setObject("params", params, Brimvale::FAttributes::kOwned);
    if (Brimvale::FAttributes* names = writeUnitNames(controller); names != nullptr)
        tree.setObject("unitNames", names, Brimvale::FAttributes::kOwned);
    return true;
}

// The old module is released first, because createModule refuses while a controller exists. A tree
// without both class ids describes a document without a module and counts as restored.
bool KmxModuleDocImp::restoreModule(Brimvale::FAttributes& tree) {
    base_->restoreAttributes(tree);
    releaseModule();
    Brimvale::FUID processorId;
    Brimvale::FUID controllerId;
    if (!Brimvale::readFUIDAttribute(tree, "processor", processorId) ||
        !Brimvale::readFUIDAttribute(tree, "controller", controllerId))
        return true;
    Brimvale::FAttributes* params = tree.getAttributes("params");
    Brimvale::FAttributes* names = tree.getAttributes("unitNames");
    if (!doc_->createModule(processorId, controllerId)) {
        // A module that cannot be created does not fail the restore. The sets are retained beyond
        // the tree's life, for storeModule to write again or for a later createModule to apply.
        keepSets(params, names);
        return true;
    }
    ModuleController* controller = getModuleController();
    // Creation can succeed without leaving a controller here, as adoptController shows; then there
    // is nothing to fill.
    if (controller == nullptr) return true;
    if (controller->parameterCount() > 0 && params != nullptr &&
        !readParamAttributes(controller, *params, doc_->getObjectContext(true)))
        return false;
    if (names != nullptr) readUnitNames(controller, *names);
    return true;
}

// Retries a module whose ids are known but whose controller is missing, and returns the result of
// that attempt. With a controller, or without both ids, there is nothing to do and the answer is
// true.
bool KmxModuleDocImp::contextChangedModule() {
    if (!base_->sharedContextChanged(doc_)) return false;
    if (getModuleController() != nullptr || !processorClassId_.isValid() || !controllerClassId_.isValid()) return true;
    return doc_->createModule(processorClassId_, controllerClassId_);
}

// Copies and comparison

void KmxModuleDocImp::copyModuleTo(KmxModuleDocImp& target) {
    // The result of createModule is not used; what counts is whether the target has a controller
    // afterwards. Depending on which side has one, values go from controller to controller, from
    // kept sets into the copy, from kept set to kept set, or from the source's controller into new
    // sets.
    base_->copyTo(*target.base_);
    target.doc_->createModule(processorClassId_, controllerClassId_);
    ModuleController* source = getModuleController();
    if (ModuleController* copy = target.getModuleController(); copy != nullptr) {
        if (source != nullptr) {
            // Brings the controller's values up to date before they are read.
            source->refreshLiveValues();
            copyParamValues(source, copy);
            copyUnitNames(source, copy);
        } else {
            if (keptParams_ != nullptr) readParamAttributes(copy, *keptParams_, nullptr);
            if (keptUnitNames_ != nullptr) readUnitNames(copy, *keptUnitNames_);
        }
        return;
    }
    if (source == nullptr) {
        // Both documents then share the same sets, and each holds its own reference.
        target.keepSets(keptParams_, keptUnitNames_);
        return;
    }
    source->refreshLiveValues();
    target.keepSets(nullptr, nullptr);
    // The written sets arrive with a reference that the target takes over. Going through keepSets
    // would add a second one.
    target.keptParams_ = writeParamAttributes(source, -1, -1, nullptr, 0, nullptr, nullptr);
    target.keptUnitNames_ = writeUnitNames(source);
}

// Two documents can be equal although just one of them has its controller: that controller is then
// compared with the kept sets of the other.
bool KmxModuleDocImp::isEqualModule(KmxModuleDocImp& other) {
    if (!base_->isEqual(*other.base_) || processorClassId_ != other.processorClassId_ ||
        controllerClassId_ != other.controllerClassId_)
        return false;
    ModuleController* mine = getModuleController();
    ModuleController* theirs = other.getModuleController();
    if (mine != nullptr && theirs != nullptr) return compareParamValues(mine, theirs) && compareUnitNames(mine, theirs);
    if (mine != nullptr)
        return compareParamsWithAttributes(mine, other.keptParams_) &&
               compareUnitNamesWithAttributes(mine, other.keptUnitNames_);
    if (theirs != nullptr)
        return compareParamsWithAttributes(theirs, keptParams_) &&
               compareUnitNamesWithAttributes(theirs, keptUnitNames_);
    // Two missing sets are equal; any other pair goes to equalAttributes.
    const auto sameSet = [](Brimvale::FAttributes* a, Brimvale::FAttributes* b) {
        return (a == nullptr && b == nullptr) || Brimvale::FAttributes::equalAttributes(a, b);
    };
    return sameSet(keptParams_, other.keptParams_) && sameSet(keptUnitNames_, other.keptUnitNames_);
}

// Channel widths

int32_t KmxModuleDocImp::channelWidth(bool first) {
    // -1 without a controller or when the controller does not offer the width interface. `first`
    // picks width A, otherwise B is read.
    ModuleController* controller = getModuleController();
    void* found = nullptr;
    if (controller == nullptr || controller->findInterface(IChannelWidthModifier::iid, &found) != Brimvale::kResultOk ||
        found == nullptr)
        return -1;
    auto* modifier = static_cast<IChannelWidthModifier*>(found);
    const int32_t width = first ? modifier->channelWidthA() : modifier->channelWidthB();
    modifier->release();
    return width;
}

} // namespace Sonvar
