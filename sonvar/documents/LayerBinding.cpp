// The layer's processor binding: building, filling, emptying and releasing its layer processors,
// the loaded state that follows the preload levels, parameter relay and quick-control pushes.

#include <algorithm>

#include "sonvar/assignments/QuickControlAssignmentsDoc.h"
#include "sonvar/assignments/QuickControlSync.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineContext.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/LayerDoc.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/voice/QuickControl.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

namespace {

// Both the starting value and the fallback of the desired-level minimum, so a chain of layers
// without that parameter ends at 32.
constexpr int32_t kMaxPreloadLevel = 32;

// Null when the document has no effective context or that context has no engine. Callers take null
// to mean that no processors can be built or reached.
Engine* engineOf(IObjectDoc* doc) {
    IObjectContext* context = doc->getObjectContext(true);
    return context != nullptr ? context->getEngine() : nullptr;
}

LoadProgressInfo* progressOf(IObjectDoc* doc) {
    IObjectContext* context = doc->getObjectContext(true);
    return context != nullptr ? context->getLoadProgressInfo() : nullptr;
}

/** The plain integer level of `id`, or `fallback` when the layer has no such parameter. */
int32_t levelOf(ILayerDoc* layer, int32_t id, int32_t fallback) {
    ModuleController* controller = layer->getModuleController();
    // A negative index means the parameter is not in this layer's table. The fallback is the
    // neutral value of the caller's max or min, so such a layer has no influence on the result.
    if (controller == nullptr || controller->getParameterIndex(id) < 0) return fallback;
    // The cast drops the fraction, so a plain value of 2.9 counts as level 2.
    return int32_t(controller->normalizedToPlain(Brimvale::Kmx::ParamId(id), controller->normalizedValue(id)));
}

} // namespace

LayerProcessor* LayerDocImp::layerProcessorAt(int32_t index) const {
    return processorAs<LayerProcessor>(container_->processorAt(index));
}

// Loaded state

int32_t LayerDocImp::getEffectivePreloadLevel() {
    // The highest level on the way up wins: a layer at 1 inside a layer at 3 has the effective
    // level 3. The walk ends at the first parent that is not a layer.
    int32_t level = 0;
    for (ILayerDoc* walk = layer_; walk != nullptr; walk = docAs<ILayerDoc>(walk->getParent()))
        level = std::max(level, levelOf(walk, kPreloadLevel, 0));
    return level;
}

// The counterpart takes the lowest level on the way up: 5 inside a layer at 2 gives 2, so a parent
// can restrict its sub-layers but never widen them.
int32_t LayerDocImp::getEffectiveDesiredPreloadLevel() {
    int32_t level = kMaxPreloadLevel;
    for (ILayerDoc* walk = layer_; walk != nullptr; walk = docAs<ILayerDoc>(walk->getParent()))
        level = std::min(level, levelOf(walk, kDesiredPreloadLevel, kMaxPreloadLevel));
    return level;
}

// Equal levels count as loaded. With preload 3 and an ancestor's desired level 2, 3 <= 2 fails and
// the layer is unloaded; without either parameter 0 <= 32 holds and it is loaded.
bool LayerDocImp::loadedByLevels() { return getEffectivePreloadLevel() <= getEffectiveDesiredPreloadLevel(); }

void LayerDocImp::updateLoadedState() {
    const bool loaded = loadedByLevels();
    // With its own state unchanged the layer only passes the question down, as a sub-layer's
    // levels may still give another answer. On a change no such walk is needed: filling builds the
    // sub-layer processors, and each build works out its own state.
    if (loaded == loaded_) {
        for (ILayerDoc* sub : subLayers_) {
            if (auto* layer = docOfClass<LayerDoc, ILayerDoc>(sub); layer != nullptr) layer->updateLoadedState();
        }
    } else {
        const bool previous = loaded_;
        loaded_ = loaded;
        const int32_t count = container_->processorCount();
        const auto apply = [this](bool fill, int32_t n) {
            LayerProcessor* processor = layerProcessorAt(n);
            // An entry that is no layer processor has no sub-layers or zones to move, so it counts
            // as done and the walk goes on.
            if (processor == nullptr) return true;
            return fill ? fillLayerProcessor(processor, n)
                        : emptyLayerProcessor(processor, n, false, true, subLayerCount(), subLayerCount(), zoneCount(),
                                              zoneCount());
        };
        // The children's processor lists close up behind a released entry, so emptying runs from
        // the last engine index down and filling from the first up.
        const int32_t step = loaded ? 1 : -1;
        // With no processors, filling starts at 0 and emptying at -1, and the loop condition
        // rejects both at once.
        const int32_t first = loaded ? 0 : count - 1;
        for (int32_t n = first; n >= 0 && n < count; n += step) {
            if (apply(loaded, n)) continue;
            loaded_ = previous;
            // Undoes the finished entries in reverse order. If filling three entries fails at n =
            // 2, entries 1 and 0 are emptied again; if emptying fails at n = 0, entries 1 and 2
            // are refilled. Entry n itself is left out.
            for (int32_t m = n - step; m >= 0 && m < count; m -= step) apply(previous, m);
            break;
        }
    }
    syncQuickControlsInTree(layer_, -1, -1);
}

// Building and releasing

bool LayerDocImp::createLayerProcessor(int32_t index, const std::function<LayerProcessor*()>& make) {
    // An existing entry is a success, so a parent may ask for the same index again without getting
    // a second processor.
    if (index >= 0 && index < container_->processorCount() && container_->processorAt(index) != nullptr) return true;
    Engine* engine = engineOf(layer_);
    // An index equal to the count is allowed and appends; anything beyond would leave a gap and is
    // refused.
    if (engine == nullptr || index < 0 || index > container_->processorCount()) return false;
    LayerProcessor* processor = make();
    const bool built = buildLayerProcessor(processor, index);
    // The reference from `make` is dropped whether or not the build worked; a built processor
    // lives on through the container's list.
    processor->release();
    return built;
}

// The caller must have checked that the layer has an engine, since it is used here without a test.
// The processor enters the container's list only as the last step, after it has been filled and
// connected.
bool LayerDocImp::buildLayerProcessor(LayerProcessor* processor, int32_t index) {
    Engine* engine = engineOf(layer_);
    if (processor->initialize(&engine->context()) != Brimvale::kResultOk) return false;
    processor->setAlternateUID(alternateUID_);
    processor->setUID(layer_->getUID());
    // Worked out afresh for each build, because the levels or the parents may have changed while
    // the layer had no processors.
    loaded_ = loadedByLevels();
    if (loaded_) {
        if (!fillLayerProcessor(processor, index)) return false;
    } else if (LoadProgressInfo* progress = progressOf(layer_); progress != nullptr) {
        // An unloaded layer builds no zones, so the whole subtree is counted in one go: 3 zones
        // here and 5 in a sub-layer add 8.
        progress->setCounter3(progress->getCounter3() + countZonesInSubtree(layer_));
        if (progress->takeStop(true)) return false;
    }
    ModuleController::connectProcessor(controller(), processor, engine);
    if (container_->addModuleProcessorAt(index, processor)) return true;
    // The list refused the processor. A loaded layer first takes its children out again; an
    // unloaded one has none and goes straight to disconnecting.
    if (!loaded_ || emptyLayerProcessor(processor, index, false, true, subLayerCount(), subLayerCount(), zoneCount(),
                                        zoneCount()))
        controller()->disconnectProcessor(processor);
    return false;
}

// Fills in the order modules and busses, quick controls, sub-layers, zones. The same `index` is
// used for the children, so entry n of a child belongs to entry n of this layer. A failure among
// sub-layers or zones empties what was filled before returning false.
bool LayerDocImp::fillLayerProcessor(LayerProcessor* processor, int32_t index) {
    if (!container_->createChildProcessors(index, processor)) return false;
    LoadProgressInfo* progress = progressOf(layer_);
    for (int32_t i = 0; i < ILayerDoc::kQuickControlCount; ++i)
        setLayerQuickControl(processor, i, quickControls_[size_t(i)]->buildProcessorEntry());
    const int32_t subs = subLayerCount();
    for (int32_t k = 0; k < subs; ++k) {
        ILayerDoc* sub = subLayers_[size_t(k)];
        if ((progress != nullptr && progress->takeStop(true)) || !sub->createProcessor(index)) {
            // Nothing was made for sub-layer k, so only those below k are unplugged and released.
            emptyLayerProcessor(processor, index, false, true, k, k, 0, 0);
            return false;
        }
        auto* child = processorAs<LayerProcessor>(sub->getProcessor(index));
        if (child == nullptr || !processor->insertSubLayerProcessor(k, child)) {
            // Sub-layer k already has a processor but was not plugged in, hence two different
            // numbers. With k = 2, sub-layers 2, 1 and 0 are released but only 1 and 0 are removed
            // from the parent.
            emptyLayerProcessor(processor, index, false, true, k + 1, k, 0, 0);
            return false;
        }
    }
    for (int32_t k = 0; k < zoneCount(); ++k) {
        IZoneDoc* zone = zones_[size_t(k)];
        if ((progress != nullptr && progress->takeStop(true)) || !zone->createProcessor(index)) {
            emptyLayerProcessor(processor, index, false, true, subs, subs, k, k);
            return false;
        }
        auto* child = processorAs<ZoneProcessor>(zone->getProcessor(index));
        if (child == nullptr || !processor->insertZoneProcessor(k, child)) {
            // The same distinction for zones, with all sub-layers complete by now: zone k is
            // released without being unplugged.
            emptyLayerProcessor(processor, index, false, true, subs, subs, k + 1, k);
            return false;
        }
    }
    return true;
}

// The counts say how many children have a processor to release, the limits how many of those are
// plugged into `processor`. A limit below its count describes a fill that stopped halfway.
bool LayerDocImp::emptyLayerProcessor(LayerProcessor* processor, int32_t index, bool wholeTree, bool withContainer,
                                      int32_t subCount, int32_t subLimit, int32_t zoneCount, int32_t zoneLimit) {
    if (withContainer && !container_->releaseChildProcessors(index, processor, wholeTree)) return false;
    // Runs from the last child down, so that removing position k leaves the positions still to
    // come unchanged.
    for (int32_t k = subCount - 1; k >= 0; --k) {
        ILayerDoc* sub = subLayers_[size_t(k)];
        // With `wholeTree` the child is not unplugged one by one, only released. Otherwise a
        // missing parent processor is a failure.
        if (!wholeTree && k < subLimit && (processor == nullptr || !processor->removeSubLayerProcessor(k))) return false;
        if (!sub->releaseProcessor(index, wholeTree)) return false;
    }
    for (int32_t k = zoneCount - 1; k >= 0; --k) {
        IZoneDoc* zone = zones_[size_t(k)];
        if (!wholeTree && k < zoneLimit && (processor == nullptr || !processor->removeZoneProcessor(k))) return false;
        if (!zone->releaseProcessor(index, wholeTree)) return false;
    }
    return true;
}

bool LayerDocImp::releaseLayerProcessor(int32_t index, bool wholeTree) {
    if (index < 0 || index >= container_->processorCount()) return false;
    ModuleProcessor* entry = container_->processorAt(index);
    LayerProcessor* processor = layerProcessorAt(index);
    // An unloaded layer was never filled, so there is nothing to take out of its processor.
    if (loaded_ && processor != nullptr &&
        !emptyLayerProcessor(processor, index, wholeTree, true, subLayerCount(), subLayerCount(), zoneCount(),
                             zoneCount()))
        return false;
    if (processor == nullptr && entry != nullptr) {
        // An entry of another kind holds only the modules and busses.
        auto* container = processorAs<ModuleContainerProcessor>(entry);
        if (!container_->releaseChildProcessors(index, container, wholeTree)) return false;
    }
    // Disconnected while the entry is still in the list; `entry` is not used after its removal.
    if (entry != nullptr && controller() != nullptr) controller()->disconnectProcessor(entry);
    return container_->removeProcessorAt(index);
}

// Parameter changes

int32_t LayerDocImp::relayLayerValue(int32_t id, uint32_t flags, double value) {
    // The flag keeps the value from the processors but not from the listeners: the level check and
    // the notification below still run.
    if ((flags & kNoProcessorFlag) == 0) {
        if (Engine* engine = engineOf(layer_); engine != nullptr) {
            for (int32_t n = 0; n < container_->processorCount(); ++n) {
                if (ModuleProcessor* processor = container_->processorAt(n); processor != nullptr)
                    engine->queueParameterChange(processor, id, value);
            }
        }
        if (id == kPropagateQuickControls) {
            syncQuickControlsInTree(layer_, -1, -1);
            notifyLayerParameter(id, flags);
            return 1;
        }
    }
    // The loaded state is brought up to date before the notification, so listeners already find
    // the new one.
    if (id == kPreloadLevel || id == kDesiredPreloadLevel) updateLoadedState();
    notifyLayerParameter(id, flags);
    return 1;
}

void LayerDocImp::notifyLayerParameter(int32_t id, uint32_t flags) {
    // Every change carries 0x40, and the ranges below add one further bit. Id 0x2006F still gets
    // 0x4000040, while 0x20070 is out of range and stays at 0x40.
    uint64_t bits = 0x40;
    if (id == kLayerMute || id == kLayerSolo)
        bits = 0x800000040;
    else if (id >= 61 && id <= 63)
        bits = 0x8000040;
    else if (id == kPreloadLevel || id == kDesiredPreloadLevel)
        bits = 0x8000000040;
    else if (id >= 0x20064 && id <= 0x2006F)
        bits = 0x4000040;
    else if (id >= 0x30001 && id <= 0x30009)
        bits = 0x8000040;
    // Ids below the first quick-control value turn negative here and fail the range test.
    const int32_t quickControl = id - kQuickControlValue;
    // The value reaches its targets only while neither the common bypass nor this control's own
    // bypass is on; 0.5 is the switching point for both.
    if (quickControl >= 0 && quickControl < ILayerDoc::kQuickControlCount &&
        docParameter(layer_, kQuickControlBypassAll) < 0.5 && docParameter(layer_, kQuickControlBypass + quickControl) < 0.5)
        syncQuickControl(layer_, quickControl, 0, docParameter(layer_, id));
    const ParamChangedEvent changed(uint64_t(flags) | bits, id);
    layer_->notify(&changed);
}

// Quick controls

void LayerDocImp::updateQuickControl(int32_t index, int32_t assignment, int32_t field) {
    QuickControlAssignmentsDoc* assignments = quickControlAt(index);
    if (assignments == nullptr || engineOf(layer_) == nullptr) return;
    const int32_t count = container_->processorCount();
    // A negative assignment stands for the whole set: each processor gets a newly built entry,
    // then the tree is synchronised.
    if (assignment < 0) {
        for (int32_t n = 0; n < count; ++n)
            setLayerQuickControl(layerProcessorAt(n), index, assignments->buildProcessorEntry());
        syncQuickControlsInTree(layer_, -1, -1);
        return;
    }
    QuickControlAssignmentDoc* a = assignments->getAssignment(assignment);
    if (a == nullptr || count == 0) return;
    constexpr int32_t kKnownFields[] = {1, 2, 3, 4, 5, 10, 20};
    // Changes to other fields end here without a new record.
    if (std::find(std::begin(kKnownFields), std::end(kKnownFields), field) == std::end(kKnownFields)) return;
    // The audio side reads the published record's entries: a changed field goes out as a new
    // record, and the sinks move to its entries.
    syncQuickControlsInTree(layer_, -1, index);
}

bool LayerDocImp::contextChangedLayer() {
    if (layer_->getObjectContext(true) == nullptr) return true;
    for (QuickControlAssignmentsDoc* assignments : quickControls_) {
        if (assignments == nullptr) continue;
        for (int32_t j = 0; j < assignments->getAssignmentCount(); ++j) {
            QuickControlAssignmentDoc* a = assignments->getAssignment(j);
            // Only assignments with a path but no target are tried, so a found target is kept and
            // the call can be repeated after every context change. A path that still finds nothing
            // is no error.
            if (a->target == nullptr && !a->pathText().isEmpty()) a->resolve(layer_);
        }
    }
    return true;
}

} // namespace Sonvar
