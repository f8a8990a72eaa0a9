/*
 * Keeps the assignments of one quick control, stores and restores them, resolves their paths and
 * builds the record for the audio side. Each entry refers to a parameter by path text until
 * resolve finds its target; afterwards the path is printed afresh from the target when stored.
 * Inserting or removing an entry first tells the parent layer to update that quick control, then
 * notifies listeners. Changes reported by entries pass through the list's notify, which wraps them
 * for its own listeners. At the end, two helpers write and read the text that names a quick
 * control by index and id.
 */
#include "sonvar/assignments/QuickControlAssignmentsDoc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brimvale/base/ChildChangedEvent.h"
#include "brimvale/base/FAttributes.h"
#include "sonvar/assignments/ChildListReader.h"
#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/documents/DocumentInterfaces.h"
#include "sonvar/voice/QuickControl.h"

namespace Sonvar {

// One assignment

QuickControlAssignmentDoc::QuickControlAssignmentDoc() : ParameterAssignmentDoc(kPathBelowStop) {}

Brimvale::tresult QuickControlAssignmentDoc::findInterface(const Brimvale::FUID& asked, void** obj) {
    return answerDocInterface(this, self(), asked, {classId, ParameterAssignmentDoc::iid}, obj);
}

// A target of another class is ignored and a new copy made, unlike the list's clone, which answers
// null. The base clone fills the remaining fields of the same copy.
IObjectDoc* QuickControlAssignmentDoc::clone(IObjectDoc* target) {
    QuickControlAssignmentDoc* copy = target != nullptr ? docOfClass<QuickControlAssignmentDoc, IObjectDoc>(target) : nullptr;
    if (copy == nullptr) copy = new QuickControlAssignmentDoc;
    copy->typeId = typeId;
    ParameterAssignmentDoc::clone(copy->self());
    return copy->self();
}

bool QuickControlAssignmentDoc::isEqual(IObjectDoc* other) {
    auto* that = docOfClass<QuickControlAssignmentDoc, IObjectDoc>(other);
    return that != nullptr && ParameterAssignmentDoc::isEqual(other) && typeId == that->typeId;
}

// A resolved entry prints its object path. One with a parameter id but no target, as resolve
// leaves a parameter of the layer itself, prints the id in hexadecimal: 26 becomes "@id:1a". When
// nothing was printed, the held path text is used, so an unresolved entry keeps its path through
// storing.
Brimvale::String QuickControlAssignmentDoc::printPath(IObjectDoc* stop) {
    Brimvale::String printed;
    if (parameterId != kNoParameterId && target != nullptr) {
        printed = printObjectPath(target, parameterId, pathMode(), stop,
                                  parentLevel() ? &*parentLevel() : nullptr);
    } else if (parameterId != kNoParameterId) {
        char text[24];
        std::snprintf(text, sizeof text, "@id:%x", parameterId);
        printed = Brimvale::String(text);
    }
    return printed.isEmpty() ? pathText() : printed;
}

bool QuickControlAssignmentDoc::storeFor(Brimvale::FAttributes& tree, IObjectDoc* stop) {
    char typeText[40];
    typeId.toAttributeText(typeText);
    return tree.setString("Assign", printPath(stop)) && tree.setInt("Type", type) && tree.setFloat("Min", minValue) &&
           tree.setFloat("Max", maxValue) && tree.setFloat("ClipMin", clipMin) && tree.setFloat("ClipMax", clipMax) &&
           tree.setFloat("Curve", curve) && tree.setInt("Bypass", bypass ? 1 : 0) &&
           tree.setString("typeid", Brimvale::String(typeText));
}

bool QuickControlAssignmentDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    if (!ParameterAssignmentDoc::restoreAttributes(tree)) return false;
    Brimvale::String typeText;
    // A missing "typeid" or "Bypass" leaves the current value as it is.
    if (tree.getString("typeid", typeText)) typeId.fromAttributeText(Brimvale::String(typeText).text8());
    if (int32_t stored = 0; tree.getInt32("Bypass", stored)) bypass = stored > 0;
    return true;
}

bool QuickControlAssignmentDoc::resolve(IObjectDoc* root) {
    const bool resolved = ParameterAssignmentDoc::resolve(root, nullptr);
    if (target == nullptr || target != root) return resolved;
    // A parameter of the layer itself is kept without a target: no reference to the owner.
    setTarget(nullptr, parameterId);
    // This event kind makes the list's notify call tellLayer.
    const QuickControlModuleParamChangedEvent changed;
    notify(&changed);
    return true;
}

// The quick control's list

Brimvale::tresult QuickControlAssignmentsDoc::findInterface(const Brimvale::FUID& iid, void** obj) {
    return answerDocInterface(this, self(), iid, {classId, ParameterAssignmentsDoc::iid}, obj);
}

IObjectDoc* QuickControlAssignmentsDoc::clone(IObjectDoc* target) {
    QuickControlAssignmentsDoc* copy = target != nullptr ? docOfClass<QuickControlAssignmentsDoc, IObjectDoc>(target)
                                                         : new QuickControlAssignmentsDoc(controllerId());
    // Reached with null just when a target was given that is no list of this class.
    if (copy == nullptr) return nullptr;
    return ParameterAssignmentsDoc::clone(copy->self());
}

bool QuickControlAssignmentsDoc::storeFor(Brimvale::FAttributes& tree, IObjectDoc* stop) {
    if (!tree.setInt("ControllerID", controllerId())) return false;
    return storeChildList(tree, "assignments", getAssignmentCount(), [this, stop](int32_t i, Brimvale::FAttributes& set) {
        return getAssignment(i)->storeFor(set, stop);
    });
}

bool QuickControlAssignmentsDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    // Without a stored id the list keeps the one it was constructed with.
    if (int32_t id = 0; tree.getInt32("ControllerID", id)) setControllerId(id);
    Brimvale::FAttributes* list = tree.getAttributes("assignments");
    if (list == nullptr) return true;
    // A gap asks for an entry of none, which the list refuses.
    return ChildListReader<QuickControlAssignmentDoc>::read(
        *list, [] { return new QuickControlAssignmentDoc; },
        [this](int32_t index, QuickControlAssignmentDoc* assignment) { return insertAssignment(index, assignment); });
}

QuickControlAssignmentDoc* QuickControlAssignmentsDoc::getAssignment(int32_t index) const {
    // The cast relies on insertAssignment refusing entries of any other class; null passes through
    // unchanged.
    return static_cast<QuickControlAssignmentDoc*>(ParameterAssignmentsDoc::getAssignment(index));
}

int32_t QuickControlAssignmentsDoc::insertAssignment(int32_t index, ParameterAssignmentDoc* assignment) {
    auto* entry = assignment != nullptr ? docOfClass<QuickControlAssignmentDoc, IObjectDoc>(assignment->self()) : nullptr;
    if (entry == nullptr) return -1;
    // With three entries, index 7 becomes 3 and index -2 becomes 0.
    const int32_t at = index < 0 ? 0 : std::min(index, getAssignmentCount());
    assignments_.insert(assignments_.begin() + at, entry);
    // The list's own reference; the caller keeps its own, which addAssignment gives up on the
    // caller's behalf.
    entry->retain();
    entry->setParent(self());
    tellLayer();
    const ChildAddedEvent added(kAddedMask, entry->self());
    notify(&added);
    return at;
}

bool QuickControlAssignmentsDoc::removeAssignment(int32_t index) {
    QuickControlAssignmentDoc* entry = getAssignment(index);
    if (entry == nullptr) return false;
    assignments_.erase(assignments_.begin() + index);
    entry->setParent(nullptr);
    tellLayer();
    const ChildRemovedEvent removed(kRemovedMask, entry->self());
    notify(&removed);
    // Released last, because the removal event still carries the entry and this may be its final
    // reference.
    entry->release();
    return true;
}

// Takes over the caller's reference even when the list refuses the entry, so afterwards the
// pointer is good only as long as someone else holds it.
void QuickControlAssignmentsDoc::addAssignment(QuickControlAssignmentDoc* assignment) {
    insertAssignment(getAssignmentCount(), assignment);
    if (assignment != nullptr) assignment->release();
}

void QuickControlAssignmentsDoc::tellLayer() {
    // A list without a layer as parent skips the update.
    if (auto* layer = docAs<ILayerDoc>(getParent()); layer != nullptr) layer->updateQuickControl(controllerId(), -1, 0);
}

int32_t QuickControlAssignmentsDoc::notify(void* subject, const Brimvale::SubjectEvent* event) {
    // Ancestor changes end here: they reach neither the layer nor the list's listeners.
    if (event == nullptr || event->getType() == AncestorChangedEvent::kKind) return 0;
    if (event->getType() == QuickControlModuleParamChangedEvent::kKind) tellLayer();
    const Brimvale::ChildChangedEvent changed(subject, event);
    // The one-argument overload sends to the list's own listeners, so this is no recursion.
    notify(&changed);
    return 0;
}

// Without keepGoing the first failure ends the pass and nothing is removed. With it, failed
// entries are removed unless keepParameterPaths is set and their path contains "/@par:". Such a
// kept entry does not count against the result: if it is the sole failure the answer is true,
// although it is still unresolved.
bool QuickControlAssignmentsDoc::resolveTargets(IObjectDoc* root, bool keepGoing, bool keepParameterPaths) {
    bool allKept = true;
    for (int32_t j = 0; j < getAssignmentCount();) {
        QuickControlAssignmentDoc* entry = getAssignment(j);
        if (entry->resolve(root)) {
            ++j;
            continue;
        }
        if (!keepGoing) return false;
        Brimvale::String path(entry->pathText());
        const bool namesParameter = std::string(path.text8() != nullptr ? path.text8() : "").find("/@par:") != std::string::npos;
        if (keepParameterPaths && namesParameter) {
            ++j;
            continue;
        }
        removeAssignment(j); // the next entry moves into this index
        allKept = false;
    }
    return allKept;
}

QuickControlProcRecord* QuickControlAssignmentsDoc::buildProcessorEntry() const {
    std::vector<QuickControlAssignmentProc*> procs;
    for (int32_t j = 0; j < getAssignmentCount(); ++j) {
        const QuickControlAssignmentDoc& a = *getAssignment(j);
        // The constructor takes four values; the clip range, curve and bypass must be copied
        // separately or they would stay at their defaults. Bypassed entries are included with
        // their flag set.
        auto* proc = new QuickControlAssignmentProc(int32_t(a.parameterId), a.type, a.minValue, a.maxValue);
        proc->clipMin = a.clipMin;
        proc->clipMax = a.clipMax;
        proc->curve = a.curve;
        proc->bypass = a.bypass;
        procs.push_back(proc);
    }
    if (procs.empty()) return nullptr;
    auto* record = new QuickControlAssignmentSet(procs);
    // Drops the creation references; the set has to hold its own to keep the entries alive.
    for (QuickControlAssignmentProc* proc : procs) proc->release();
    return record;
}

// Reference texts

std::string formatQuickControlRef(int32_t index, const Brimvale::FUID& id) {
    char hex[33];
    id.toString(hex);
    char text[48];
    // Index 3 gives "QC# 3 " and index 12 gives "QC#12 ", each followed by 32 hex digits: 38
    // characters, which fit the buffer. The parser reads at most two digits, so indices 0 to 99
    // can be read back.
    std::snprintf(text, sizeof text, "QC#%2d %s", index, hex);
    return text;
}

// Both outputs are written together at the end, so a refused text leaves them unchanged.
bool parseQuickControlRef(const char* text, int32_t& index, Brimvale::FUID& id) {
    if (text == nullptr || std::strncmp(text, "QC#", 3) != 0) return false;
    const char* at = text + 3;
    if (*at == ' ') ++at; // the padding of a one-digit index
    int32_t digits = 0;
    int32_t value = 0;
    while (digits < 2 && std::isdigit(static_cast<unsigned char>(at[digits]))) value = value * 10 + (at[digits++] - '0');
    // A third digit fails here, since a space must follow the index.
    if (digits == 0 || at[digits] != ' ') return false;
    const char* hex = at + digits + 1;
    for (int32_t k = 0; k < 32; ++k) {
        // The terminating zero is no hex digit, so a short text stops the loop before anything
        // past its end is read.
        if (!std::isxdigit(static_cast<unsigned char>(hex[k]))) return false;
    }
    Brimvale::FUID parsed;
    // Requires the text to end right after the 32 digits; trailing characters refuse it.
    if (hex[32] != 0 || !parsed.fromString(hex)) return false;
    index = value;
    id = parsed;
    return true;
}

} // namespace Sonvar
