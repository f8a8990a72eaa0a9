// The layer part: child lists, undoable edits, persistence, copy, comparison, identity and solo.

#include "sonvar/documents/LayerDoc.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "brimvale/base/ChildChangedEvent.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FUIDAttribute.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/assignments/ChildListReader.h"
#include "sonvar/assignments/ChildAttachment.h"
#include "sonvar/assignments/ContainerExecutors.h"
#include "sonvar/assignments/QuickControlAssignmentsDoc.h"
#include "sonvar/assignments/QuickControlSync.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/DocumentNaming.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/documents/ModuleParams.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/UndoContext.h"
#include "sonvar/documents/ZoneDoc.h"
#include "sonvar/registry/DocumentClassIds.h"
#include "sonvar/registry/LayerSlotLayouts.h"
#include "sonvar/registry/SlotLayerTables.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

namespace {

constexpr uint64_t kSoloedChildMask = 0x800000000;

// A registered table for the layer class takes precedence, with the built-in rows as the fallback.
// The controller's constructor asks twice, for the count and for the rows, and both must come from
// the same source.
DocumentControllerTable layerTable() {
    DocumentControllerTable table;
    if (!findDocumentControllerTable(kLayerProcessorClassId, table))
        table = {layerParameterTable().rows, layerParameterTable().count};
    return table;
}

bool isSoloedZone(IZoneDoc* zone) { return docParameter(zone, LayerDocImp::kZoneSolo) != 0.0; }

} // namespace

// The controller

LayerController::LayerController(IMultiProcessor* owner)
    : ModuleController(kLayerProcessorClassId, layerTable().count, layerTable().defs, owner) {}

// Asking for the controller's own class id yields the concrete object. The caller receives a
// reference and has to release it.
Brimvale::tresult LayerController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == classId) {
        retain();
        *obj = this;
        return Brimvale::kResultOk;
    }
    return ModuleController::findInterface(asked, obj);
}

const ComponentLayout* LayerController::getComponentLayout() const { return &layerComponentLayout(); }

// The two child kinds

struct LayerDocImp::SubLayerKind {
    using Child = ILayerDoc;
    // Used both to store and to restore the list, so changing it would make existing stored
    // sub-layers go unread: a missing key counts as an empty list.
    static constexpr const char* kKey = "sublayers";
    static constexpr DocListKind kList = DocListKind::kSubLayers;
    static constexpr const char16_t* kInsertTitle = u"Add Layer '%0' to '%1'";
    static constexpr const char16_t* kRemoveTitle = u"Delete Layer '%0' from '%1'";
    static std::vector<Child*>& list(LayerDocImp& imp) { return imp.subLayers_; }
    static uint64_t addedMask(Child*) { return 0x800004000; }
    static uint64_t removedMask(Child*) { return 0x800040000; }
    // A processor of another kind is refused, which lets the insertion be rolled back instead of
    // plugging in a wrong type.
    static bool plug(LayerProcessor& layer, int32_t position, ModuleProcessor* processor) {
        auto* child = processorAs<LayerProcessor>(processor);
        return child != nullptr && layer.insertSubLayerProcessor(position, child);
    }
    static bool unplug(LayerProcessor& layer, int32_t position) { return layer.removeSubLayerProcessor(position); }
    static Child* create() { return new LayerDoc; }
};

struct LayerDocImp::ZoneKind {
    using Child = IZoneDoc;
    static constexpr const char* kKey = "zones";
    static constexpr DocListKind kList = DocListKind::kZones;
    static constexpr const char16_t* kInsertTitle = u"Add Zone '%0' to '%1'";
    static constexpr const char16_t* kRemoveTitle = u"Delete Zone '%0' from '%1'";
    static std::vector<Child*>& list(LayerDocImp& imp) { return imp.zones_; }
    // A soloed zone adds 0x800000000, the bit that notifyLayerParameter sends for mute and solo
    // changes: 0x10000 becomes 0x800010000. Sub-layers carry this bit in every add and remove
    // event.
    static uint64_t addedMask(Child* zone) { return isSoloedZone(zone) ? 0x800010000 : 0x10000; }
    static uint64_t removedMask(Child* zone) { return isSoloedZone(zone) ? 0x800100000 : 0x100000; }
    static bool plug(LayerProcessor& layer, int32_t position, ModuleProcessor* processor) {
        auto* child = processorAs<ZoneProcessor>(processor);
        return child != nullptr && layer.insertZoneProcessor(position, child);
    }
    static bool unplug(LayerProcessor& layer, int32_t position) { return layer.removeZoneProcessor(position); }
    static Child* create() { return new ZoneDoc; }
};

// Construction

LayerDocImp::LayerDocImp(ILayerDoc* layer, ModuleContainerDocImp* container) : layer_(layer), container_(container) {
    // Gives each new layer its own id; restoring and cloning replace it later.
    alternateUID_.generate();
    for (int32_t i = 0; i < ILayerDoc::kQuickControlCount; ++i) {
        quickControls_[size_t(i)] = new QuickControlAssignmentsDoc(i);
        // A plain back pointer, which has to be cleared before the layer goes away.
        quickControls_[size_t(i)]->setParent(layer_);
    }
}

LayerDocImp::~LayerDocImp() {
    for (QuickControlAssignmentsDoc*& assignments : quickControls_) {
        // disposeLayer may already have dropped the sets and left null behind.
        if (assignments == nullptr) continue;
        // Cleared before the release, since another holder could keep the set alive beyond this
        // layer.
        assignments->setParent(nullptr);
        assignments->release();
        assignments = nullptr;
    }
    // The solo target is held by reference, independently of the child lists.
    if (soloTarget_ != nullptr) soloTarget_->release();
}

ILayerDoc* LayerDocImp::subLayerAt(int32_t index) const {
    return index >= 0 && index < subLayerCount() ? subLayers_[size_t(index)] : nullptr;
}

IZoneDoc* LayerDocImp::zoneAt(int32_t index) const {
    return index >= 0 && index < zoneCount() ? zones_[size_t(index)] : nullptr;
}

QuickControlAssignmentsDoc* LayerDocImp::quickControlAt(int32_t index) const {
    return index >= 0 && index < ILayerDoc::kQuickControlCount ? quickControls_[size_t(index)] : nullptr;
}

int32_t LayerDocImp::countLayerChildren() const {
    return container_->countModuleChildren() + subLayerCount() + zoneCount();
}

// Numbers the children as modules, then sub-layers, then zones, matching countLayerChildren. With
// 2 module children and 3 sub-layers, index 4 is sub-layer 2 and index 5 is zone 0. An index past
// the end gives null through zoneAt.
IObjectDoc* LayerDocImp::layerChild(int32_t index) const {
    if (index < 0) return nullptr;
    if (index < container_->countModuleChildren()) return container_->getModuleChild(index);
    index -= container_->countModuleChildren();
    if (index < subLayerCount()) return subLayerAt(index);
    return zoneAt(index - subLayerCount());
}

int32_t relayChildEvent(IObjectDoc* parent, void* subject, const Brimvale::SubjectEvent* event) {
    // Ancestor changes are not handed up to the parent.
    if (event->getType() == AncestorChangedEvent::kKind) return 0;
    // Wrapping lets the parent's listeners see which child the event came from. The wrapper lives
    // on the stack, so it is valid only during the notify call.
    const Brimvale::ChildChangedEvent wrapped(subject, event);
    return parent->notify(&wrapped);
}

// Direct members

template <class Kind> bool LayerDocImp::plugIntoProcessors(typename Kind::Child* child, int32_t position) {
    // Describes this layer to the shared attachment routine: how many entries there are, which are
    // layer processors, and how a child's processor is put in or taken out at `position`. The
    // child must already be in the list at that position.
    ChildAttachment host;
    host.parentCount = container_->processorCount();
    host.parentAt = [this](int32_t n) -> ModuleProcessor* { return layerProcessorAt(n); };
    host.insert = [position](ModuleProcessor* parent, ModuleProcessor* made) {
        return Kind::plug(*processorAs<LayerProcessor>(parent), position, made);
    };
    host.remove = [position](ModuleProcessor* parent) { Kind::unplug(*processorAs<LayerProcessor>(parent), position); };
    host.skipMissingParents = true; // an entry that holds no children
    return attachChildProcessors(child, *child, host);
}

template <class Kind>
int32_t LayerDocImp::insertChild(ILayerDoc* layer, int32_t index, typename Kind::Child* child) {
    if (child == nullptr) return -1;
    std::vector<typename Kind::Child*>& list = Kind::list(*this);
    // Sub-layers of one parent must differ in their alternate id. Cloning copies that id, so a
    // copy inserted next to its original meets its own id here and receives a fresh one. Zones
    // have no such check.
    if constexpr (std::is_same_v<Kind, SubLayerKind>) {
        Brimvale::FUID mine;
        child->getAlternateUID(mine);
        for (ILayerDoc* sibling : list) {
            Brimvale::FUID theirs;
            sibling->getAlternateUID(theirs);
            if (theirs == mine) {
                Brimvale::FUID fresh;
                fresh.generate();
                child->setAlternateUID(fresh);
                break;
            }
        }
    }
    // Out-of-range positions are clamped, not refused: in a list of 3, -1 becomes 0 and 9 becomes
    // 3. The clamped position is what the caller gets back.
    const int32_t position = index < 0 ? 0 : (index > int32_t(list.size()) ? int32_t(list.size()) : index);
    list.insert(list.begin() + position, child);
    child->retain();
    // Must come before plugging in: building a sub-layer's processor walks up the parents to
    // decide its loaded state and would otherwise miss the levels of this layer.
    child->setParent(layer);
    child->setRemoved(false);
    // An unloaded layer takes the child without processors; fillLayerProcessor makes them when the
    // layer is loaded.
    if (loaded_ && !plugIntoProcessors<Kind>(child, position)) {
        // Takes the child out of the list again and drops its reference. No event has been sent
        // yet, so listeners never hear of the attempt.
        list.erase(list.begin() + position);
        child->setParent(nullptr);
        child->release();
        return -1;
    }
    const ChildAddedEvent added(Kind::addedMask(child), child);
    layer->notify(&added);
    return position;
}

template <class Kind> bool LayerDocImp::removeChild(ILayerDoc* layer, int32_t index) {
    std::vector<typename Kind::Child*>& list = Kind::list(*this);
    if (index < 0 || index >= int32_t(list.size())) return false;
    typename Kind::Child* child = list[size_t(index)];
    if (loaded_) {
        // From the last entry down, because the child's processor list closes up behind each
        // released entry.
        for (int32_t n = container_->processorCount() - 1; n >= 0; --n) {
            LayerProcessor* processor = layerProcessorAt(n);
            if (processor == nullptr) {
                // An entry that is not a layer processor has nothing plugged in, and the child may
                // have fewer entries than the layer.
                if (n < child->getProcessorCount()) child->releaseProcessor(n, false);
                continue;
            }
            // Unplugged from the parent first, released second, so the parent never refers to a
            // released child processor. A refusal keeps the child in the list.
            if (!Kind::unplug(*processor, index) || !child->releaseProcessor(n, false)) return false;
        }
    }
    list.erase(list.begin() + index);
    child->setParent(nullptr);
    child->setRemoved(true);
    // The mask is read from the child and the event carries it, so the list's reference may be
    // released only after the notification.
    const ChildRemovedEvent removedEvent(Kind::removedMask(child), child);
    layer->notify(&removedEvent);
    child->release();
    return true;
}

// The underscore forms act directly, without edit filter or undo step. Cloning uses them for
// insertion and disposal for removal.
int32_t LayerDocImp::_insertSubLayer(ILayerDoc* layer, int32_t index, ILayerDoc* child) {
    return insertChild<SubLayerKind>(layer, index, child);
}
bool LayerDocImp::_removeSubLayer(ILayerDoc* layer, int32_t index) { return removeChild<SubLayerKind>(layer, index); }
int32_t LayerDocImp::_insertZone(ILayerDoc* layer, int32_t index, IZoneDoc* zone) {
    return insertChild<ZoneKind>(layer, index, zone);
}
bool LayerDocImp::_removeZone(ILayerDoc* layer, int32_t index) { return removeChild<ZoneKind>(layer, index); }

// Undoable edits

template <class Kind> int32_t LayerDocImp::insertUndoable(int32_t index, typename Kind::Child* child) {
    // The filter is asked before anything else, so a refused edit leaves no undo step.
    if (!editFilterAllowsInsert(layer_, Kind::kList, index, child)) return -1;
    SelectiveExecuterStack* undo = getExecuterGroup(layer_->getObjectContext(true));
    // Without an undo stack the insertion runs directly; a null child takes the same way and comes
    // back as -1.
    if (undo == nullptr || child == nullptr) return insertChild<Kind>(layer_, index, child);
    const Brimvale::String title = Brimvale::formatText(Brimvale::ConstString(Kind::kInsertTitle), child->getName(),
                                                        layer_->getName(), {}, {}, {});
    // The callbacks run again for undo and redo and reach the lists through `this`, so they are
    // usable only while this layer part exists.
    auto* executor = new insertExecuterDg<typename Kind::Child>(
        layer_, index, child, [this](int32_t at, typename Kind::Child* c) { return insertChild<Kind>(layer_, at, c); },
        [this](int32_t at) { return removeChild<Kind>(layer_, at); }, title);
    // An extra reference keeps the executor alive across `execute`, since its result is read
    // afterwards.
    executor->retain();
    const int32_t result = undo->execute(executor) ? executor->result() : -1;
    executor->release();
    return result;
}

template <class Kind> bool LayerDocImp::removeUndoable(int32_t index) {
    if (!editFilterAllowsRemove(layer_, Kind::kList, index)) return false;
    std::vector<typename Kind::Child*>& list = Kind::list(*this);
    SelectiveExecuterStack* undo = getExecuterGroup(layer_->getObjectContext(true));
    if (undo == nullptr) return removeChild<Kind>(layer_, index);
    // Checked before the title is built, because the title reads the child's name at this index.
    if (index < 0 || index >= int32_t(list.size())) return false;
    const Brimvale::String title = Brimvale::formatText(Brimvale::ConstString(Kind::kRemoveTitle),
                                                        list[size_t(index)]->getName(), layer_->getName(), {}, {}, {});
    return undo->execute(new removeExecuterDg<typename Kind::Child>(
        layer_, index,
        [this](int32_t at) {
            // The child is looked up when the step runs, not when it is created, and the range is
            // checked again because the list may differ by then.
            std::vector<typename Kind::Child*>& entries = Kind::list(*this);
            return at >= 0 && at < int32_t(entries.size()) ? entries[size_t(at)] : nullptr;
        },
        [this](int32_t at, typename Kind::Child* c) { return insertChild<Kind>(layer_, at, c); },
        [this](int32_t at) { return removeChild<Kind>(layer_, at); }, title));
}

int32_t LayerDocImp::insertSubLayer(int32_t index, ILayerDoc* child) { return insertUndoable<SubLayerKind>(index, child); }
bool LayerDocImp::removeSubLayer(int32_t index) { return removeUndoable<SubLayerKind>(index); }
int32_t LayerDocImp::insertZone(int32_t index, IZoneDoc* zone) { return insertUndoable<ZoneKind>(index, zone); }
bool LayerDocImp::removeZone(int32_t index) { return removeUndoable<ZoneKind>(index); }

// Persistence

template <class Kind> bool LayerDocImp::storeChildren(Brimvale::FAttributes& tree) {
    // Children are written in list order, which is also their position when they are read back.
    std::vector<typename Kind::Child*>& list = Kind::list(*this);
    return storeChildList(tree, Kind::kKey, int32_t(list.size()),
                          [&list](int32_t i, Brimvale::FAttributes& set) { return list[size_t(i)]->storeAttributes(set); });
}

template <class Kind> bool LayerDocImp::restoreChildren(Brimvale::FAttributes& tree) {
    Brimvale::FAttributes* set = tree.getAttributes(Kind::kKey);
    // A missing key is a success with no children. Restored children go through insertChild, so
    // they are parented, plugged in and announced like others, but without an undo step.
    return set == nullptr || ChildListReader<typename Kind::Child>::read(
                                 *set, [] { return Kind::create(); },
                                 [this](int32_t at, typename Kind::Child* c) { return insertChild<Kind>(layer_, at, c); });
}

bool LayerDocImp::storeLayer(Brimvale::FAttributes& tree) {
    if (!container_->storeModules(tree) || !storeChildren<SubLayerKind>(tree) || !storeChildren<ZoneKind>(tree) ||
        !storeParams(controller(), tree, 0, layer_, nullptr))
        return false;
    auto* controls = new Brimvale::FAttributes;
    for (int32_t i = 0; i < ILayerDoc::kQuickControlCount; ++i) {
        QuickControlAssignmentsDoc* assignments = quickControlAt(i);
        // Only sets with assignments are written, under their decimal index, so control 3 is found
        // under "3" even when 0 to 2 are absent.
        if (assignments == nullptr || assignments->getAssignmentCount() == 0) continue;
        auto* nested = new Brimvale::FAttributes;
        if (!assignments->storeFor(*nested, layer_) || !controls->addAttributes(std::to_string(i).c_str(), nested)) {
            nested->release();
            controls->release();
            return false;
        }
    }
    if (controls->countAttributes() > 0) {
        // With kOwned the tree takes over the set, so it is not released here.
        if (!tree.setObject("quickcontrols", controls, Brimvale::FAttributes::kOwned)) return false;
    } else {
        // An empty set is not written at all; restoring then finds no key and skips the quick
        // controls.
        controls->release();
    }
    return Brimvale::writeFUIDAttribute(tree, "alternateuid", alternateUID_);
}

bool LayerDocImp::restoreLayer(Brimvale::FAttributes& tree) {
    // Modules, sub-layers and zones have to exist first, since the quick-control targets further
    // down are looked up from this layer.
    if (!container_->restoreModules(tree) || !restoreChildren<SubLayerKind>(tree) || !restoreChildren<ZoneKind>(tree))
        return false;
    IObjectContext* context = layer_->getObjectContext(true);
    // The parameters come before the quick controls because the values and bypass switches read
    // below are the restored ones.
    if (!restoreParams(controller(), tree, context)) return false;
    if (Brimvale::FAttributes* controls = tree.getAttributes("quickcontrols"); controls != nullptr) {
        for (int32_t i = 0; i < ILayerDoc::kQuickControlCount; ++i) {
            Brimvale::FAttributes* nested = controls->getAttributes(std::to_string(i).c_str());
            if (nested != nullptr && quickControlAt(i)->restoreAttributes(*nested))
                quickControlAt(i)->resolveTargets(layer_, true, true);
        }
        auto* concrete = dynamic_cast<ObjectContext*>(context);
        // Restored values are pushed to their targets only if the context does not make parameters
        // follow absolute quick controls and the common bypass is off. A control with its own
        // bypass on is skipped in the loop.
        if (concrete != nullptr && !concrete->parametersFollowAbsoluteQC &&
            docParameter(layer_, kQuickControlBypassAll) < 0.5) {
            for (int32_t i = 0; i < ILayerDoc::kQuickControlCount; ++i) {
                if (docParameter(layer_, kQuickControlBypass + i) < 0.5)
                    syncQuickControl(layer_, i, 0, docParameter(layer_, kQuickControlValue + i));
            }
        }
    }
    Brimvale::FUID stored;
    // Without a stored id the layer keeps the one from its construction.
    if (Brimvale::readFUIDAttribute(tree, "alternateuid", stored)) alternateUID_ = stored;
    return true;
}

// Copy and comparison

void LayerDocImp::cloneLayerInto(ILayerDoc* target, LayerDocImp& targetLayer) {
    // The target's children are added to those it already has at the front positions; modules,
    // sub-layers and zones come before the quick controls, whose targets are resolved among them.
    container_->cloneModules(*targetLayer.container_);
    for (int32_t i = 0; i < subLayerCount(); ++i) {
        IObjectDoc* copy = subLayers_[size_t(i)]->clone(nullptr);
        if (auto* layer = docAs<ILayerDoc>(copy); layer != nullptr) targetLayer._insertSubLayer(target, i, layer);
        // The insertion took its own reference, so the one from `clone` is dropped here, also for
        // a copy of an unexpected kind.
        if (copy != nullptr) copy->release();
    }
    for (int32_t i = 0; i < zoneCount(); ++i) {
        IObjectDoc* copy = zones_[size_t(i)]->clone(nullptr);
        if (auto* zone = docAs<IZoneDoc>(copy); zone != nullptr) targetLayer._insertZone(target, i, zone);
        if (copy != nullptr) copy->release();
    }
    copyParamValues(controller(), targetLayer.controller());
    for (int32_t i = 0; i < ILayerDoc::kQuickControlCount; ++i) {
        QuickControlAssignmentsDoc* mine = quickControlAt(i);
        QuickControlAssignmentsDoc* theirs = targetLayer.quickControlAt(i);
        mine->clone(theirs);
        for (int32_t j = 0; j < theirs->getAssignmentCount() && j < mine->getAssignmentCount(); ++j) {
            // The path is printed as seen from the source layer and resolved from the target, so
            // the copied assignment points at the matching child of the copy and not at the
            // original.
            theirs->getAssignment(j)->setPath(mine->getAssignment(j)->printPath(layer_));
            theirs->getAssignment(j)->resolve(target);
        }
    }
    targetLayer.alternateUID_ = alternateUID_;
    // Modules copied along still name the source layer's id in their references; these are moved
    // to the copy's id. It runs last because the modules of all copied sub-layers are included.
    targetLayer.rewriteQuickControlReferences(layer_->getUID(), target->getUID());
}

// Compares position by position, so the same children in another order are not equal. The
// alternate id takes no part in the comparison.
bool LayerDocImp::isEqualLayer(LayerDocImp& other) {
    if (!container_->isEqualModules(*other.container_) || subLayerCount() != other.subLayerCount() ||
        zoneCount() != other.zoneCount())
        return false;
    for (size_t i = 0; i < subLayers_.size(); ++i) {
        if (!other.subLayers_[i]->isEqual(subLayers_[i])) return false;
    }
    for (size_t i = 0; i < zones_.size(); ++i) {
        if (!other.zones_[i]->isEqual(zones_[i])) return false;
    }
    if (!compareParamValues(controller(), other.controller())) return false;
    for (int32_t i = 0; i < ILayerDoc::kQuickControlCount; ++i) {
        QuickControlAssignmentsDoc* mine = quickControlAt(i);
        QuickControlAssignmentsDoc* theirs = other.quickControlAt(i);
        // Two missing sets are equal, one missing set is a difference.
        if ((mine == nullptr) != (theirs == nullptr) || (mine != nullptr && !mine->isEqual(theirs))) return false;
    }
    return true;
}

// Identity and the quick-control references of MIDI modules

bool parseQuickControlReference(const char* text, int32_t& number, Brimvale::FUID& uid) {
    return parseQuickControlRef(text, number, uid);
}

namespace {

void rewriteModuleReferences(IMidiModuleDoc* module, const Brimvale::FUID& oldUID, const Brimvale::FUID& newUID) {
    auto* proxy = dynamic_cast<ParameterProxyImp*>(module);
    if (proxy == nullptr || proxy->getModuleController() == nullptr) return;
    // Each unit has its own id block: for unit 2, the value compared is 0x20001 and the reference
    // text is 0x20010. Units without the first parameter, or with another value in it, are passed
    // over.
    for (int32_t unit = 1; unit <= 8; ++unit) {
        if (proxy->findParameterDef((unit << 16) | 1) == nullptr || proxy->getParamPlain((unit << 16) | 1) != 18.0)
            continue;
        Brimvale::String text;
        if (proxy->getParamString((unit << 16) | 16, text) != 0) continue;
        int32_t number = 0;
        Brimvale::FUID uid;
        // Text that is no reference, or one that names another layer, stays as it is.
        if (!parseQuickControlReference(text.text8(), number, uid) || uid != oldUID) continue;
        DocumentEditOwner owner(module);
        // Only the id is exchanged; the control number is carried over.
        proxy->setParamString(&owner, (unit << 16) | 16, Brimvale::String(formatQuickControlRef(number, newUID).c_str()), 0);
    }
}

// Visits the MIDI modules of the document itself, then those of its sub-layers at every depth.
// Zones are not entered.
void walkModules(IObjectDoc* doc, const std::function<void(IMidiModuleDoc*)>& visit) {
    auto* container = docAs<IModuleContainerDoc>(doc);
    if (container != nullptr) {
        for (int32_t m = 0; m < container->getMidiModuleCount(); ++m) visit(container->getMidiModule(m));
    }
    if (auto* layer = docAs<ILayerDoc>(doc); layer != nullptr) {
        for (int32_t k = 0; k < layer->getSubLayerCount(); ++k) walkModules(layer->getSubLayer(k), visit);
    }
}

} // namespace

void LayerDocImp::rewriteQuickControlReferences(const Brimvale::FUID& oldUID, const Brimvale::FUID& newUID) {
    // The whole subtree is searched because a module deep in a sub-layer may refer to a quick
    // control of this layer. Other module classes are skipped by their processor class id.
    walkModules(layer_, [&](IMidiModuleDoc* module) {
        if (module->getProcessorClassId() == kQuickControlReferenceModuleClassId)
            rewriteModuleReferences(module, oldUID, newUID);
    });
}

void LayerDocImp::setLayerUID(const Brimvale::FUID& uid) {
    auto* base = dynamic_cast<ObjectDocImp*>(layer_);
    // The old id has to be saved before it is overwritten, as the references are found by it.
    const Brimvale::FUID old = base->uid;
    base->uid = uid;
    rewriteQuickControlReferences(old, uid);
}

// Solo

void LayerDocImp::resetSolo() {
    // Clears this layer and its direct zones only; sub-layers are reached through the recursion in
    // setSoloMode.
    setDocParameter(layer_, kLayerSolo, 0.0);
    for (IZoneDoc* zone : zones_) setDocParameter(zone, kZoneSolo, 0.0);
}

void LayerDocImp::setSoloMode(int32_t mode) {
    for (ILayerDoc* sub : subLayers_) sub->setSoloMode(mode);
    // The reset happens just on the first switch to mode 1, while the state is still -1. Going
    // from 0 to 1 later keeps the solo parameters as they are.
    if (mode == 1 && soloState_ == -1) resetSolo();
    soloState_ = mode;
}

void LayerDocImp::setSoloTarget(Brimvale::FUnknown* target) {
    // Sub-layers are put into mode 1 but do not learn the target, which only this layer holds.
    for (ILayerDoc* sub : subLayers_) sub->setSoloMode(1);
    if (soloState_ == -1) resetSolo();
    soloState_ = 1;
    if (soloTarget_ != nullptr) {
        void* found = nullptr;
        // The previous target loses its solo parameter, as a zone or else as a layer. A successful
        // findInterface hands over a reference, which is released after use.
        if (soloTarget_->findInterface(IZoneDoc::iid, &found) == Brimvale::kResultOk && found != nullptr) {
            auto* zone = static_cast<IZoneDoc*>(found);
            setDocParameter(zone, kZoneSolo, 0.0);
            zone->release();
        } else if (soloTarget_->findInterface(ILayerDoc::iid, &found) == Brimvale::kResultOk && found != nullptr) {
            auto* layer = static_cast<ILayerDoc*>(found);
            setDocParameter(layer, kLayerSolo, 0.0);
            layer->release();
        }
    }
    // The new target is retained before the old one is released, so passing the same object again
    // cannot destroy it in between. Null just clears the target.
    if (target != nullptr) target->retain();
    Brimvale::FUnknown* previous = soloTarget_;
    soloTarget_ = target;
    if (previous != nullptr) previous->release();
}

// Removal and disposal

void LayerDocImp::setLayerRemoved(bool removed) {
    // Passes the mark down through the whole subtree, as each sub-layer does the same with its own
    // children.
    container_->setModulesRemoved(removed);
    for (IZoneDoc* zone : zones_) zone->setRemoved(removed);
    for (ILayerDoc* sub : subLayers_) sub->setRemoved(removed);
}

void LayerDocImp::disposeLayer() {
    // A layer that goes while realised leaves no processor connected to its controller.
    for (int32_t n = container_->processorCount() - 1; n >= 0; --n) releaseLayerProcessor(n, true);
    container_->removeAllModules();
    // A child whose processors are refused leaves the document all the same.
    const auto removeAll = [this](int32_t count, bool (LayerDocImp::*remove)(ILayerDoc*, int32_t)) {
        // Backwards, so that the remaining indexes stay valid after each removal.
        for (int32_t k = count - 1; k >= 0; --k) {
            if ((this->*remove)(layer_, k)) continue;
            const bool wasLoaded = loaded_;
            // An unloaded layer skips the processor part of removeChild, so the second attempt
            // only takes the child out of the list. The real state is put back for the next child.
            loaded_ = false;
            (this->*remove)(layer_, k);
            loaded_ = wasLoaded;
        }
    };
    removeAll(subLayerCount(), &LayerDocImp::_removeSubLayer);
    removeAll(zoneCount(), &LayerDocImp::_removeZone);
    // Leaves null in each slot, which the destructor and quickControlAt's callers then meet.
    for (QuickControlAssignmentsDoc*& assignments : quickControls_) {
        if (assignments == nullptr) continue;
        assignments->setParent(nullptr);
        assignments->release();
        assignments = nullptr;
    }
}

// The plain layer

LayerDoc::LayerDoc() {
    auto* made = new LayerController(this);
    made->initialize(HostContext::instance()->unknown());
    setModuleController(made);
    // The document keeps the controller through setModuleController, so the constructor's own
    // reference is given up.
    made->release();
}

IObjectDoc* LayerDoc::clone(IObjectDoc* target) {
    // Without a target a new layer is made, and the caller owns its reference. A target of another
    // class gives null, and nothing is copied.
    LayerDoc* copy = target == nullptr ? new LayerDoc : docOfClass<LayerDoc, ILayerDoc>(target);
    if (copy != nullptr) cloneLayerInto(copy, *copy);
    return copy;
}

bool LayerDoc::isEqual(IObjectDoc* other) {
    LayerDoc* same = docOfClass<LayerDoc, ILayerDoc>(other);
    return same != nullptr && isEqualLayer(*same);
}

bool LayerDoc::createProcessor(int32_t index) {
    // The factory runs only if the index has no processor yet and the layer has an engine.
    return createLayerProcessor(index, [] { return new LayerProcessor; });
}

int32_t findSubLayerIndex(ILayerDoc* layer, IObjectDoc* doc) {
    for (int32_t i = 0; layer != nullptr && i < layer->getSubLayerCount(); ++i) {
        // Both sides are compared as IObjectDoc pointers, because the address of another interface
        // of the same object may differ. Only direct sub-layers are searched; a null layer gives
        // -1.
        if (static_cast<IObjectDoc*>(layer->getSubLayer(i)) == doc) return i;
    }
    return -1;
}

// Adds up zones at every depth: 2 here and 3 in a sub-layer give 5. Null counts as 0.
int32_t countZonesInSubtree(ILayerDoc* layer) {
    if (layer == nullptr) return 0;
    int32_t count = layer->getZoneCount();
    for (int32_t i = 0; i < layer->getSubLayerCount(); ++i) count += countZonesInSubtree(layer->getSubLayer(i));
    return count;
}

} // namespace Sonvar
