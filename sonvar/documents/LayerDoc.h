#pragma once
// A layer: a module container with sub-layers, zones, eleven quick controls and an alternate
// UID, and the layer processors that realise it, one per engine index.
//
// LayerDocImp holds the layer part and its processor binding; LayerDocBase puts it behind a
// kind's interface (layers and programs). The children's processors exist while the layer is
// loaded: its effective preload level is at most its effective desired level.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "brimvale/base/Observer.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/documents/ModuleContainerDocImp.h"

namespace Sonvar {

class LayerProcessor;
class QuickControlAssignmentsDoc;

/** The MIDI module kind whose units may name a quick control of a layer ("QC#nn <uid>"). */
inline constexpr Brimvale::FUID kQuickControlReferenceModuleClassId{0x7C3E21A4, 0x5D0B4F88, 0x9A61C2E3, 0x14B7F05D};

/** The layer's module controller over the layer table (the registered one, else the layer's own
    parameters). */
class LayerController : public ModuleController {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A31, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    explicit LayerController(IMultiProcessor* owner);
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** The layer processors' layout. */
    const ComponentLayout* getComponentLayout() const override;
};

class LayerDocImp {
public:
    // Layer parameters.
    static constexpr int32_t kLayerMute = 24;
    static constexpr int32_t kLayerSolo = 25;
    static constexpr int32_t kPropagateQuickControls = 50;
    static constexpr int32_t kPreloadLevel = 71;
    static constexpr int32_t kDesiredPreloadLevel = 72;
    static constexpr int32_t kQuickControlValue = 0x20001;
    static constexpr int32_t kQuickControlBypassAll = 0x200C8;
    static constexpr int32_t kQuickControlBypass = 0x2012C;
    static constexpr int32_t kZoneSolo = 103;
    /** The no-processor bit of a relayed value. */
    static constexpr uint32_t kNoProcessorFlag = 0x20000000;

    LayerDocImp(ILayerDoc* layer, ModuleContainerDocImp* container);
    ~LayerDocImp();
    LayerDocImp(const LayerDocImp&) = delete;
    LayerDocImp& operator=(const LayerDocImp&) = delete;

    // Child lists.
    int32_t subLayerCount() const { return int32_t(subLayers_.size()); }
    ILayerDoc* subLayerAt(int32_t index) const;
    int32_t zoneCount() const { return int32_t(zones_.size()); }
    IZoneDoc* zoneAt(int32_t index) const;
    int32_t insertSubLayer(int32_t index, ILayerDoc* child);
    bool removeSubLayer(int32_t index);
    int32_t insertZone(int32_t index, IZoneDoc* zone);
    bool removeZone(int32_t index);
    /** The direct members: clamped positions, the children's processors made or released for
        every layer processor while loaded; -1 / false and nothing changed on failure. */
    int32_t _insertSubLayer(ILayerDoc* layer, int32_t index, ILayerDoc* child);
    bool _removeSubLayer(ILayerDoc* layer, int32_t index);
    int32_t _insertZone(ILayerDoc* layer, int32_t index, IZoneDoc* zone);
    bool _removeZone(ILayerDoc* layer, int32_t index);
    /** Modules and busses, then sub-layers, then zones. */
    int32_t countLayerChildren() const;
    IObjectDoc* layerChild(int32_t index) const;

    // Quick controls, identity, solo.
    QuickControlAssignmentsDoc* quickControlAt(int32_t index) const;
    const Brimvale::FUID& alternateUID() const { return alternateUID_; }
    void setAlternateUID(const Brimvale::FUID& uid) { alternateUID_ = uid; }
    /** Sets the UID and moves the "QC#" references of the subtree's MIDI modules to it. */
    void setLayerUID(const Brimvale::FUID& uid);
    void setSoloMode(int32_t mode);
    void setSoloTarget(Brimvale::FUnknown* target);
    Brimvale::FUnknown* soloTarget() const { return soloTarget_; }
    int32_t soloState() const { return soloState_; }

    // Processors.
    /** Builds the layer processor `make` answers for engine index `index`; true at once when it
        exists. Nothing stays behind on failure. */
    bool createLayerProcessor(int32_t index, const std::function<LayerProcessor*()>& make);
    bool releaseLayerProcessor(int32_t index, bool wholeTree);
    bool fillLayerProcessor(LayerProcessor* processor, int32_t index);
    bool emptyLayerProcessor(LayerProcessor* processor, int32_t index, bool wholeTree, bool withContainer,
                             int32_t subCount, int32_t subLimit, int32_t zoneCount, int32_t zoneLimit);
    void updateLoadedState();
    int32_t getEffectivePreloadLevel();
    int32_t getEffectiveDesiredPreloadLevel();
    bool childProcessorsLoaded() const { return loaded_; }
    LayerProcessor* layerProcessorAt(int32_t index) const;
    int32_t relayLayerValue(int32_t id, uint32_t flags, double value);
    void notifyLayerParameter(int32_t id, uint32_t flags);
    void updateQuickControl(int32_t index, int32_t assignment, int32_t field);
    /** Resolves the quick-control targets not resolved yet once the layer has a context. */
    bool contextChangedLayer();

    // Persistence, copy, comparison, disposal.
    bool storeLayer(Brimvale::FAttributes& tree);
    bool restoreLayer(Brimvale::FAttributes& tree);
    /** Into `target`, whose container and layer parts are given. */
    void cloneLayerInto(ILayerDoc* target, LayerDocImp& targetLayer);
    bool isEqualLayer(LayerDocImp& other);
    void setLayerRemoved(bool removed);
    void disposeLayer();

private:
    struct SubLayerKind;
    struct ZoneKind;
    template <class Kind> int32_t insertChild(ILayerDoc* layer, int32_t index, typename Kind::Child* child);
    template <class Kind> bool removeChild(ILayerDoc* layer, int32_t index);
    template <class Kind> int32_t insertUndoable(int32_t index, typename Kind::Child* child);
    template <class Kind> bool removeUndoable(int32_t index);
    template <class Kind> bool plugIntoProcessors(typename Kind::Child* child, int32_t position);
    template <class Kind> bool storeChildren(Brimvale::FAttributes& tree);
    template <class Kind> bool restoreChildren(Brimvale::FAttributes& tree);
    bool buildLayerProcessor(LayerProcessor* processor, int32_t index);
    bool loadedByLevels();
    void rewriteQuickControlReferences(const Brimvale::FUID& oldUID, const Brimvale::FUID& newUID);
    void resetSolo();
    ModuleController* controller() const { return container_->getModuleController(); }

    ILayerDoc* layer_;
    ModuleContainerDocImp* container_;
    Brimvale::FUID alternateUID_;
    int32_t soloState_ = -1;
    std::vector<ILayerDoc*> subLayers_;
    std::vector<IZoneDoc*> zones_;
    std::array<QuickControlAssignmentsDoc*, ILayerDoc::kQuickControlCount> quickControls_{};
    Brimvale::FUnknown* soloTarget_ = nullptr;
    bool loaded_ = true;
};

/** Walks the tree below `layer` for "QC#nn <uid>" references and points those of `oldUID` at
    `newUID`; the text must be "QC#", one or two digits, one blank and 32 hex digits. */
bool parseQuickControlReference(const char* text, int32_t& number, Brimvale::FUID& uid);

/** First index of `doc` among the layer's sub-layers, or -1. */
int32_t findSubLayerIndex(ILayerDoc* layer, IObjectDoc* doc);
/** The zones of the layer and of all its sub-layers. */
int32_t countZonesInSubtree(ILayerDoc* layer);

/** The layer operations of a kind's interface over the layer part. */
template <class Interface> class LayerDocBase : public ModuleContainerDocBase<Interface>, public LayerDocImp {
public:
    LayerDocBase() : LayerDocImp(this, this) {}
    int32_t getSubLayerCount() override { return subLayerCount(); }
    ILayerDoc* getSubLayer(int32_t index) override { return subLayerAt(index); }
    int32_t insertSubLayer(int32_t index, ILayerDoc* child) override { return LayerDocImp::insertSubLayer(index, child); }
    bool removeSubLayer(int32_t index) override { return LayerDocImp::removeSubLayer(index); }
    int32_t getZoneCount() override { return zoneCount(); }
    IZoneDoc* getZone(int32_t index) override { return zoneAt(index); }
    int32_t insertZone(int32_t index, IZoneDoc* zone) override { return LayerDocImp::insertZone(index, zone); }
    bool removeZone(int32_t index) override { return LayerDocImp::removeZone(index); }
    int32_t getQuickControlCount() override { return ILayerDoc::kQuickControlCount; }
    QuickControlAssignmentsDoc* getQuickControlAssignments(int32_t index) override { return quickControlAt(index); }
    void updateQuickControl(int32_t index, int32_t assignment, int32_t field) override {
        LayerDocImp::updateQuickControl(index, assignment, field);
    }
    void getAlternateUID(Brimvale::FUID& out) override { out = alternateUID(); }
    void setAlternateUID(const Brimvale::FUID& uid) override { LayerDocImp::setAlternateUID(uid); }
    void setSoloTarget(Brimvale::FUnknown* target) override { LayerDocImp::setSoloTarget(target); }
    void setSoloMode(int32_t mode) override { LayerDocImp::setSoloMode(mode); }
    Brimvale::FUnknown* getSoloTarget() override { return soloTarget(); }

    void setUID(const Brimvale::FUID& uid) override { setLayerUID(uid); }
    int32_t countChildren() override { return countLayerChildren(); }
    IObjectDoc* getChild(int32_t index) override { return layerChild(index); }
    void setRemoved(bool removed) override { setLayerRemoved(removed); }
    void dispose() override { disposeLayer(); }
    bool storeAttributes(Brimvale::FAttributes& tree) override { return storeLayer(tree); }
    bool restoreAttributes(Brimvale::FAttributes& tree) override { return restoreLayer(tree); }
    /** The shared steps (their answer is the layer's), then the quick controls resolve. */
    bool contextChanged() override {
        const bool shared = ObjectDocImp::sharedContextChanged(this->self());
        contextChangedLayer();
        return shared;
    }
    int32_t relayParameterValue(int32_t id, uint32_t flags, double value) override {
        return relayLayerValue(id, flags, value);
    }
    void notifyParameterChanged(int32_t id, uint32_t flags) override { notifyLayerParameter(id, flags); }
    bool releaseProcessor(int32_t index, bool wholeTree) override { return releaseLayerProcessor(index, wholeTree); }
    Brimvale::Observer* getObserver() override { return &relay_; }

private:
    /** Passes every child event on, wrapped, except ancestor changes. */
    struct Relay final : Brimvale::Observer {
        explicit Relay(LayerDocBase& owner) : owner(owner) {}
        int32_t notify(void* subject, const Brimvale::SubjectEvent* event) override;
        LayerDocBase& owner;
    };
    Relay relay_{*this};
};

class LayerDoc final : public LayerDocBase<ILayerDoc> {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A23, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

    LayerDoc();
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        return answerDocInterface(this, static_cast<ILayerDoc*>(this), iid,
                                  {classId, ILayerDoc::iid, IModuleContainerDoc::iid, IParameterProxy::iid}, obj);
    }
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
    bool createProcessor(int32_t index) override;
};

/** Wraps a child's event for the parent's observers; ancestor changes are not passed on. */
int32_t relayChildEvent(IObjectDoc* parent, void* subject, const Brimvale::SubjectEvent* event);

template <class Interface>
int32_t LayerDocBase<Interface>::Relay::notify(void* subject, const Brimvale::SubjectEvent* event) {
    return relayChildEvent(owner.self(), subject, event);
}

} // namespace Sonvar
