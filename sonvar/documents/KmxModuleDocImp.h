#pragma once
// The module part of MIDI module, effect module and zone documents: the two class ids, the
// controller made from them, the kept stored sets of a module whose class cannot be created, and
// the module's persistence, copy and comparison.
//
// States: empty (no ids), held (ids but no controller: the stored "params" and "unitNames" are
// kept and written back unchanged) and live (a controller owned by the document).

#include <cstdint>
#include <functional>

#include "brimvale/base/FUID.h"
#include "sonvar/documents/MultiProcessorImp.h"

namespace Brimvale {
class FAttributes;
}

namespace Sonvar {

class Engine;

class KmxModuleDocImp : public MultiProcessorImp {
public:
    KmxModuleDocImp() = default;
    ~KmxModuleDocImp();

    /** The document this part belongs to and its shared part (both outlive this part). */
    void bindDocument(IKmxModuleDoc* doc, ObjectDocImp* base) {
        doc_ = doc;
        base_ = base;
    }

    /** Back to empty (processors stay): the controller is terminated and released, the kept sets
        and both ids dropped. */
    void releaseModule();
    /** False, changing nothing but the stored ids, when a controller exists, an id is invalid,
        the class cannot be created or initialised. */
    bool createModule(const Brimvale::FUID& processorClassId,
                      const Brimvale::FUID& controllerClassId);
    /** Both names are needed; false when a given name is not registered. */
    bool createModuleByName(const char* processorName, const char* controllerName);
    /** Re-plugs the document's processors under `controller`, by its parent's kind: MIDI modules
        in their container, effects in their bus, zones in their layer. */
    bool replaceModuleProcessors(Brimvale::Kmx::IEditController* controller);
    /** Name and attributes, then the module: values copied, or kept sets for a target whose class
        cannot be created. */
    void copyModuleTo(KmxModuleDocImp& target);
    bool isEqualModule(KmxModuleDocImp& other);
    bool storeModule(Brimvale::FAttributes& tree);
    /** Never fails for a class that cannot be created: the document stays held. */
    bool restoreModule(Brimvale::FAttributes& tree);
    /** The shared steps, then creates a held module once the document reaches a context. */
    bool contextChangedModule();
    /** The engine of the document's effective object context, or null. */
    Engine* moduleEngine();
    /** Creates a missing controller when the processor class id is valid; false when that fails. */
    bool ensureModule();
    /** A new processor (one reference) of the processor class when there is a controller and a
        valid class id, else `builtIn`'s; `prepare` sees it before it is initialised with the
        engine's context. Null when it cannot be created or initialised, or `requiredIid` is
        not answered. */
    ModuleProcessor* makeModuleProcessor(Engine& engine, const std::function<ModuleProcessor*()>& builtIn,
                                         const Brimvale::FUID& requiredIid,
                                         const std::function<void(ModuleProcessor*)>& prepare = {});
    /** Connects the controller and adds the processor at `index`; a refusal disconnects again. */
    bool plugModuleProcessor(int32_t index, ModuleProcessor* processor, Engine* engine);
    /** Disconnects the controller from the entry and drops it; false outside the list. */
    bool unplugModuleProcessor(int32_t index);
    /** -1 without a controller or without the interface. */
    int32_t getChannelWidthA() { return channelWidth(true); }
    int32_t getChannelWidthB() { return channelWidth(false); }
    const Brimvale::FUID& processorClassId() const { return processorClassId_; }
    const Brimvale::FUID& controllerClassId() const { return controllerClassId_; }
    Brimvale::FAttributes* keptParams() const { return keptParams_; }
    Brimvale::FAttributes* keptUnitNames() const { return keptUnitNames_; }

private:
    int32_t channelWidth(bool first);
    void keepSets(Brimvale::FAttributes* params, Brimvale::FAttributes* unitNames);
    bool replugInContainer(IModuleContainerDoc* container, Brimvale::Kmx::IEditController* controller);
    /** An effect's processors out of the bus's chains and back in at the same position. */
    bool replugInBus(IBusDoc* bus, Brimvale::Kmx::IEditController* controller);
    /** A zone's processors out of the layer processors and back in at the same position. */
    bool replugInLayer(ILayerDoc* layer, Brimvale::Kmx::IEditController* controller);
    bool recreateDetached(Brimvale::Kmx::IEditController* controller);
    void adoptController(Brimvale::Kmx::IEditController* controller);

    IKmxModuleDoc* doc_ = nullptr;
    ObjectDocImp* base_ = nullptr;
    Brimvale::FUID controllerClassId_;
    Brimvale::FUID processorClassId_;
    Brimvale::FAttributes* keptParams_ = nullptr;
    Brimvale::FAttributes* keptUnitNames_ = nullptr;
};

/** The module operations of a kind's interface over the module part. */
template <class Interface> class KmxModuleDocBase : public MultiProcessorDoc<Interface, KmxModuleDocImp> {
public:
    KmxModuleDocBase() { this->bindDocument(this, this); }
    bool createModule(const Brimvale::FUID& processorClassId, const Brimvale::FUID& controllerClassId) override {
        return KmxModuleDocImp::createModule(processorClassId, controllerClassId);
    }
    bool createModuleByName(const char* processorName, const char* controllerName) override {
        return KmxModuleDocImp::createModuleByName(processorName, controllerName);
    }
    Brimvale::FUID getProcessorClassId() override { return this->processorClassId(); }
    Brimvale::FUID getControllerClassId() override { return this->controllerClassId(); }
    int32_t getChannelWidthA() override { return KmxModuleDocImp::getChannelWidthA(); }
    int32_t getChannelWidthB() override { return KmxModuleDocImp::getChannelWidthB(); }
    bool storeAttributes(Brimvale::FAttributes& tree) override { return KmxModuleDocImp::storeModule(tree); }
    bool restoreAttributes(Brimvale::FAttributes& tree) override { return KmxModuleDocImp::restoreModule(tree); }
    bool contextChanged() override { return KmxModuleDocImp::contextChangedModule(); }
    void dispose() override { KmxModuleDocImp::releaseModule(); }
};

} // namespace Sonvar
