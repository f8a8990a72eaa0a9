/*
 * Decides which quick-control assignment drives each parameter of a module document, publishes the
 * result as one sink list per processor, and pushes control values straight into documents. For
 * the sinks, the tree walk calls updateQuickControlSinks, which collects one reference per
 * parameter and has rebuildSinks turn the references into sinks for each processor. Sinks point at
 * entries of the layer processors' records, so those records have to be installed before the sinks
 * are rebuilt. Parameter reads and writes go through getTargetNormalizedValue and
 * setTargetNormalizedValue, which redirect matrix-row ids to the row document.
 */
#include "sonvar/assignments/QuickControlRouting.h"

#include <vector>

#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/assignments/QuickControlAssignmentsDoc.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/IParameterIdMapper.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/DocumentNaming.h"
#include "sonvar/documents/MultiProcessorImp.h"
#include "sonvar/registry/DocumentClassIds.h"
#include "sonvar/voice/ModuleQuickControls.h"

namespace Sonvar {

namespace {

constexpr int32_t kPropagateQuickControlsId = 50;
constexpr uint32_t kRowIdMask = 0xF0000000u;
constexpr uint32_t kQuickControlChangeFlag = ModuleController::kNoProcessors;

/** Which assignment drives one parameter of a module. */
struct QuickControlAssignmentRef {
    // The layer and the two indices locate the entry again in each layer processor's record, which
    // lists entries in document order. A reference therefore holds only while the assignment lists
    // stay unchanged, and is collected anew for each update.
    ILayerDoc* layer;
    int32_t quickControl;
    int32_t assignment;
    int32_t parameterId;
    IObjectDoc* target;
};

// Strict test: a document is not its own ancestor, and a null document has none.
bool isAncestor(IObjectDoc* ancestor, IObjectDoc* doc) {
    for (IObjectDoc* walk = doc != nullptr ? doc->getParent() : nullptr; walk != nullptr; walk = walk->getParent())
        if (walk == ancestor) return true;
    return false;
}

/** Some ancestor layer, from the parent up, has "Propagate Quick Controls" off. */
bool propagationBlocked(IObjectDoc* doc) {
    // Starts at the parent, so a layer's own switch does not block the layer itself, only what
    // lies below it.
    for (IObjectDoc* walk = doc->getParent(); walk != nullptr; walk = walk->getParent()) {
        auto* layer = docAs<ILayerDoc>(walk);
        ModuleController* controller = layer != nullptr ? layer->getModuleController() : nullptr;
        // A layer without this parameter has no say, and the walk goes on to the next ancestor.
        if (controller == nullptr || controller->getParameterIndex(kPropagateQuickControlsId) < 0) continue;
        const double plain = controller->normalizedToPlain(kPropagateQuickControlsId,
                                                           controller->normalizedValue(kPropagateQuickControlsId));
        if (plain == 0.0) return true;
    }
    return false;
}

/** The entry counts for the document: its parameter is valid, its type id is the document's
    processor class and the document lies in its target. */
bool appliesTo(const QuickControlAssignmentDoc& entry, IObjectDoc* doc, const Brimvale::FUID& classId) {
    // The class must match exactly, since parameter ids are only compared between modules of the
    // same processor class.
    if (entry.parameterId == kNoParameterId || entry.typeId != classId) return false;
    IObjectDoc* target = entry.target;
    // An entry without a target applies to every document of its class at or below its layer. A
    // target above the document also counts, except when the document is itself a layer: a layer
    // nested in the target is reached only by being the target.
    return target == nullptr || target == doc || (docAs<ILayerDoc>(doc) == nullptr && isAncestor(target, doc));
}

/** A later entry takes a parameter over only when its target is more specific. */
bool moreSpecific(IObjectDoc* later, IObjectDoc* earlier) {
    // A later entry without a target, with the same target or with a layer as target never
    // displaces an earlier one. Otherwise it wins over an entry without a target, or over one
    // whose target encloses its own: a zone replaces the group that contains it, but not the
    // reverse.
    if (later == nullptr || later == earlier || docAs<ILayerDoc>(later) != nullptr) return false;
    return earlier == nullptr || isAncestor(earlier, later);
}

// Walks from the document up to the root, so nearer layers come first, and within a layer lower
// quick controls and then lower list positions. On equal specificity the first entry found stays.
// The result holds at most one reference per parameter id.
std::vector<QuickControlAssignmentRef> collectReferences(IObjectDoc* doc, const Brimvale::FUID& classId) {
    std::vector<QuickControlAssignmentRef> found;
    for (IObjectDoc* walk = doc; walk != nullptr; walk = walk->getParent()) {
        auto* layer = docAs<ILayerDoc>(walk);
        for (int32_t q = 0; layer != nullptr && q < ILayerDoc::kQuickControlCount; ++q) {
            QuickControlAssignmentsDoc* list = layer->getQuickControlAssignments(q);
            for (int32_t j = 0; list != nullptr && j < list->getAssignmentCount(); ++j) {
                const QuickControlAssignmentDoc& entry = *list->getAssignment(j);
                if (!appliesTo(entry, doc, classId)) continue;
                const QuickControlAssignmentRef made{layer, q, j, int32_t(entry.parameterId), entry.target};
                auto same = std::find_if(found.begin(), found.end(),
                                         [&](const QuickControlAssignmentRef& r) { return r.parameterId == made.parameterId; });
                if (same == found.end())
                    found.push_back(made);
                else if (moreSpecific(made.target, same->target))
                    *same = made;
            }
        }
    }
    return found;
}

/** The record entry a reference names on engine index `j`, or null (no record, index outside). */
QuickControlAssignmentProc* recordEntry(const QuickControlAssignmentRef& ref, int32_t j) {
    // Each step may be missing, and the index is checked against the record because the record can
    // be shorter than the document list until it is rebuilt.
    auto* processor = processorAs<LayerProcessor>(ref.layer->getProcessor(j));
    QuickControl* control = processor != nullptr ? processor->getQuickControl(ref.quickControl) : nullptr;
    const QuickControlAssignmentSet* record = control != nullptr ? control->assignments() : nullptr;
    if (record == nullptr || ref.assignment >= int32_t(record->assignments().size())) return nullptr;
    // An entry built before its assignment resolved keeps parameter -1; the sink takes the
    // reference's id instead of the published entry being changed.
    QuickControlAssignmentProc* entry = record->assignments()[size_t(ref.assignment)];
    return entry->quickControl() != nullptr ? entry : nullptr;
}

/** The new sink of a parameter, from its previous sink (or none) and the document value. */
QuickControlSink makeSink(const QuickControlSink* previous, QuickControlAssignmentProc* entry, int32_t id,
                          double value) {
    // The change count decides how the sink stands to its control: equal to the control's count
    // means level with it, one less means behind by a change. With a count of 7, a first relative
    // sink starts at 6.
    QuickControlSink sink;
    const int32_t counter = entry->quickControl()->changeCount();
    if (previous != nullptr) {
        // State of the replaced sink is carried over, so that a rebuild does not reset a parameter
        // whose assignment is unaffected.
        sink.lastCount = previous->lastCount.load();
        sink.base = previous->base.load();
        sink.hold = previous->hold.load();
    } else {
        sink.lastCount = counter - 1;
    }
    sink.assignment = entry;
    sink.parameterId = id;
    if (entry->isRelative()) {
        // A relative sink keeps its base as long as the document value is the same. An edited
        // value becomes the new base, and the count is set one back so that the control's offset
        // is due again on top of it.
        if (previous == nullptr || sink.base.load() != value) {
            sink.base = value;
            sink.lastCount = counter - 1;
        }
    } else {
        // An assignment that is not relative takes the document value as its base and starts level
        // with the control: at a count of 7 it stores 7, not 6.
        sink.hold = true;
        sink.base = value;
        sink.lastCount = counter;
    }
    // Must come last, as it overrides the count chosen above: a different entry, such as one from
    // a rebuilt record, puts the sink one change behind whatever its type.
    if (previous != nullptr && previous->assignment != entry) sink.lastCount = counter - 1;
    return sink;
}

// Null when there is no list or no sink for the id, which makeSink takes as a first assignment.
const QuickControlSink* findIn(const ModuleQuickControls::Sinks* sinks, int32_t id) {
    for (size_t k = 0; sinks != nullptr && k < sinks->size(); ++k)
        if ((*sinks)[k].parameterId == id) return &(*sinks)[k];
    return nullptr;
}

/** Builds and publishes the sinks of one processor. */
void rebuildSinks(IObjectDoc* doc, ModuleProcessor& processor, int32_t j,
                  const std::vector<QuickControlAssignmentRef>& refs, Engine* engine) {
    ModuleQuickControls* controls = processor.quickControls();
    const ModuleQuickControls::Sinks* current = controls != nullptr ? controls->pendingSinks() : nullptr;
    // Processors that never had sinks and need none get no ModuleQuickControls object. If a list
    // exists, an empty one still has to replace it.
    if (current == nullptr && refs.empty()) return;
    for (size_t k = 0; current != nullptr && k < current->size(); ++k) {
        const int32_t id = (*current)[k].parameterId;
        const bool driven = std::any_of(refs.begin(), refs.end(), [&](const auto& r) { return r.parameterId == id; });
        // A parameter that loses its assignment would otherwise stay at the last value the control
        // gave it, so the document value is queued. Without an engine nothing is queued.
        if (!driven && engine != nullptr) engine->queueParameterChange(&processor, id, getTargetNormalizedValue(doc, id));
    }
    auto* sinks = new ModuleQuickControls::Sinks;
    sinks->reserve(refs.size());
    for (const QuickControlAssignmentRef& ref : refs) {
        QuickControlAssignmentProc* entry = recordEntry(ref, j);
        if (entry == nullptr) continue; // a reference naming no record entry drives nothing
        const double value = getTargetNormalizedValue(doc, ref.parameterId);
        processor.prepareParameterChange(ref.parameterId, -1.0);
        // The old list is searched before the new one is handed in, because setSinks may free
        // earlier lists.
        sinks->push_back(makeSink(findIn(current, ref.parameterId), entry, ref.parameterId, value));
        sinks->keep(entry);
    }
    if (controls == nullptr) {
        controls = new ModuleQuickControls;
        // The list is set before the object is attached, so the processor never meets controls
        // without sinks.
        controls->setSinks(sinks);
        processor.setQuickControls(controls);
        return;
    }
    // The previous list stays with the audio side until it commits the new one; it is freed on
    // a later hand-in or collection.
    controls->setSinks(sinks);
}

Engine* engineOf(IObjectDoc* doc) {
    IObjectContext* context = doc->getObjectContext(true);
    return context != nullptr ? context->getEngine() : nullptr;
}

} // namespace

// Collects the references once and uses them for each processor, as they depend on the document
// alone.
bool updateQuickControlSinks(IObjectDoc* doc, int32_t first) {
    auto* multi = doc != nullptr ? dynamic_cast<IMultiProcessor*>(doc) : nullptr;
    if (dynamic_cast<ParameterProxyImp*>(doc) == nullptr || multi == nullptr) return false;
    const Brimvale::FUID classId = getProcessorClassId(doc);
    const bool blocked = propagationBlocked(doc);
    // A blocked document goes on even without a valid class id: it collects nothing, but existing
    // sinks still have to be emptied and their parameters returned to the document values.
    if (!blocked && !classId.isValid()) return false;
    const std::vector<QuickControlAssignmentRef> refs =
        blocked ? std::vector<QuickControlAssignmentRef>{} : collectReferences(doc, classId);
    Engine* engine = engineOf(doc);
    const int32_t count = multi->getProcessorCount();
    // A negative `first` covers all processors. With `first` 2 of 4 the loop runs for j = 2 only,
    // and an index at or past the count does nothing.
    for (int32_t j = first < 0 ? 0 : first; j < (first < 0 ? count : std::min(first + 1, count)); ++j) {
        if (ModuleProcessor* processor = multi->getProcessor(j); processor != nullptr)
            rebuildSinks(doc, *processor, j, refs, engine);
    }
    return true;
}

bool updateQuickControlSinksInTree(IObjectDoc* doc, int32_t processorIndex) {
    if (doc == nullptr) return true;
    // Documents without processors (instance, slot, bank) are passed over, not walk ends.
    walkScope(doc, kScopeAssignment, [&](IObjectDoc* visited) {
        updateQuickControlSinks(visited, processorIndex);
        return false;
    });
    return true;
}

// Values

int32_t resolveMatrixRowParamId(IObjectDoc*& object, int32_t& id, bool create) {
    // The top four bits have to match the row mark; an ordinary id leaves here with both arguments
    // untouched.
    if ((uint32_t(id) & kRowIdMask) != kMatrixRowParameterMark) return 0;
    auto* zone = docAs<IZoneDoc>(object);
    ModulationMatrixDoc* matrix = zone != nullptr ? zone->getModulationMatrix() : nullptr;
    if (matrix == nullptr) return 0;
    // The row sits from bit 22 up and the row's own id below it: 0x10C00005 names row 3 and id 5.
    const int32_t row = (id >> 22) & (kMatrixRowLimit - 1);
    ModulationMatrixRowDoc* rowDoc = create ? matrix->getOrCreateRow(row) : matrix->getRow(row);
    if (rowDoc == nullptr) return 0;
    // Both references are changed only now that the row is known, so a failed lookup leaves the
    // caller's object and id usable.
    object = rowDoc->self();
    id &= int32_t(kMatrixRowParameterLimit - 1);
    return 2;
}

namespace {

ModuleController* controllerOf(IObjectDoc* doc) {
    auto* proxy = dynamic_cast<ParameterProxyImp*>(doc);
    return proxy != nullptr ? proxy->getModuleController() : nullptr;
}

/** The id the document's controller reads for `id` (a variation's copy, for instance). */
int32_t mappedParameterId(IObjectDoc* doc, int32_t id) {
    // Returns the id unchanged when there is no controller or it offers no mapper. The interface
    // obtained here is released once the id is mapped.
    ModuleController* controller = controllerOf(doc);
    void* found = nullptr;
    if (controller == nullptr || controller->findInterface(IParameterIdMapper::iid, &found) != Brimvale::kResultOk ||
        found == nullptr)
        return id;
    auto* mapper = static_cast<IParameterIdMapper*>(found);
    const int32_t mapped = mapper->mapParameterId(id);
    mapper->release();
    return mapped;
}

} // namespace

double getTargetNormalizedValue(IObjectDoc* doc, int32_t id) {
    // A row id is already the row's own, so only ids that were not redirected go through the
    // mapper. Passing false keeps a read from creating a matrix row.
    if (resolveMatrixRowParamId(doc, id, false) == 0) id = mappedParameterId(doc, id);
    return docParameter(doc, id);
}

void setTargetNormalizedValue(IObjectDoc* doc, int32_t id, bool undoable, double value) {
    // A write may create the row, which is why the controller is looked up afterwards, on the
    // redirected document.
    resolveMatrixRowParamId(doc, id, true);
    ModuleController* controller = controllerOf(doc);
    if (controller == nullptr) return;
    if (undoable)
        setDocParameter(doc, id, value);
    else
        controller->setNormalizedValueAt(id, kQuickControlChangeFlag, value);
}

bool applyQuickControlValue(ILayerDoc* layer, int32_t index, bool undoable, double value) {
    QuickControlAssignmentsDoc* list = layer != nullptr ? layer->getQuickControlAssignments(index) : nullptr;
    if (list == nullptr) return false;
    for (int32_t j = 0; j < list->getAssignmentCount(); ++j) {
        const QuickControlAssignmentDoc& entry = *list->getAssignment(j);
        // Relative assignments are left out: they act through the sinks and do not overwrite the
        // document value.
        const bool pushes = entry.type == QuickControlAssignmentProc::kAbsolute || entry.type == QuickControlAssignmentProc::kSwitch;
        if (entry.bypass || !pushes || entry.parameterId == kNoParameterId) continue;
        const double mapped = mapQuickControlValue(entry.type, entry.minValue, entry.maxValue, entry.clipMin,
                                                   entry.clipMax, entry.curve, value, 0.0);
        IObjectDoc* target = entry.target != nullptr ? entry.target : static_cast<IObjectDoc*>(layer);
        const auto id = int32_t(entry.parameterId);
        // Layer parameters are set on the target alone; a walk would also reach layers nested in
        // it.
        if (entry.typeId == kLayerProcessorClassId) {
            if (getProcessorClassId(target) == entry.typeId) setTargetNormalizedValue(target, id, undoable, mapped);
            continue;
        }
        // Every document of the entry's class in the target's scope gets the same mapped value.
        walkScope(target, kScopeAssignment, [&](IObjectDoc* doc) {
            if (getProcessorClassId(doc) == entry.typeId) setTargetNormalizedValue(doc, id, undoable, mapped);
            return false;
        });
    }
    return true;
}

} // namespace Sonvar
