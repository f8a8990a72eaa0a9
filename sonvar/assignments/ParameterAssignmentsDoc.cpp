/*
 * Keeps an ordered, reference-counted list of assignments for one controller id, and stores,
 * restores, copies and converts it. Additions and removals go through `insertAssignment` and
 * `removeAssignment`, which keep the reference, the parent link and the change event in step.
 * Restoring and cloning use the same insertion, so they notify observers once per entry.
 * `createProcList` then flattens the documents into one processor-side list, which needs targets
 * that are already set.
 */
#include "sonvar/assignments/ParameterAssignmentsDoc.h"

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FStringIDAttribute.h"
#include "sonvar/assignments/ChildListReader.h"
#include "sonvar/assignments/ParameterAssignmentChangedEvent.h"
#include "sonvar/assignments/ParameterAssignmentDoc.h"
#include "sonvar/core/AssignmentList.h"
#include "sonvar/core/ParameterAssignmentProc.h"
#include "sonvar/documents/DocumentInterfaces.h"

namespace Sonvar {

// Entry names must read as 0, 1, 2 and so on, in that order. A name that is no index ends the
// reading with success, while a gap fails: 0, 1, 3 inserts two entries and then returns false.
// Entries inserted before a failure stay in place.
bool readDocumentList(Brimvale::FAttributes& tree, const char* key,
                      const std::function<int32_t(int32_t, ParameterAssignmentDoc*)>& insert) {
    Brimvale::FAttributes* list = tree.getAttributes(key);
    if (list == nullptr) return true;
    int32_t next = 0;
    for (int32_t e = 0; e < list->countAttributes(); ++e) {
        Brimvale::FStringIDAttribute* entry = list->getAttributeAt(e);
        int32_t index = 0;
        if (!ChildListReader<ParameterAssignmentDoc>::readIndex(entry->name(), index)) return true;
        if (index != next) return false;
        auto* assignment = new ParameterAssignmentDoc(kPathFromRoot);
        // `insert` has to take its own reference, because the one from `new` is released below. A
        // returned position other than `index` counts as failure, which catches an insertion that
        // was moved by clamping.
        const bool inserted = insert(index, assignment) == index;
        auto* nested = dynamic_cast<Brimvale::FAttributes*>(entry->getObject());
        const bool restored = inserted && (nested == nullptr || assignment->restoreAttributes(*nested));
        assignment->release();
        if (!restored) return false;
        ++next;
    }
    return true;
}

ParameterAssignmentsDoc::ParameterAssignmentsDoc(int32_t controllerId) : controllerId_(controllerId) {
    assignments_.reserve(kGrowth);
}

Brimvale::tresult ParameterAssignmentsDoc::findInterface(const Brimvale::FUID& asked, void** obj) {
    return answerDocInterface(this, self(), asked, {iid}, obj);
}

ParameterAssignmentDoc* ParameterAssignmentsDoc::getAssignment(int32_t index) const {
    return index >= 0 && index < getAssignmentCount() ? assignments_[size_t(index)] : nullptr;
}

int32_t ParameterAssignmentsDoc::insertAssignment(int32_t index, ParameterAssignmentDoc* assignment) {
    if (assignment == nullptr) return -1;
    // Clamps instead of rejecting: with three entries, -5 becomes 0 and 9 becomes 3, so callers
    // must use the returned position.
    const int32_t position = index < 0 ? 0 : (index > getAssignmentCount() ? getAssignmentCount() : index);
    assignments_.insert(assignments_.begin() + position, assignment);
    assignment->retain();
    assignment->setParent(self());
    const ParameterAssignmentChangedEvent changed;
    notify(&changed);
    return position;
}

bool ParameterAssignmentsDoc::removeAssignment(int32_t index) {
    ParameterAssignmentDoc* assignment = getAssignment(index);
    if (assignment == nullptr) return false;
    // The entry leaves the vector and loses its parent before the release, which may destroy it.
    // Observers are told last, when the list no longer contains it.
    assignments_.erase(assignments_.begin() + index);
    assignment->setParent(nullptr);
    assignment->release();
    const ParameterAssignmentChangedEvent changed;
    notify(&changed);
    return true;
}

void ParameterAssignmentsDoc::dispose() {
    while (!assignments_.empty()) removeAssignment(0);
}

IObjectDoc* ParameterAssignmentsDoc::clone(IObjectDoc* destination) {
    ParameterAssignmentsDoc* copy = nullptr;
    if (destination == nullptr)
        copy = new ParameterAssignmentsDoc(controllerId_);
    else if ((copy = docOfClass<ParameterAssignmentsDoc, IObjectDoc>(destination)) == nullptr)
        return nullptr;
    copy->controllerId_ = controllerId_;
    copyTo(*copy);
    for (int32_t i = 0; i < getAssignmentCount(); ++i) {
        // The clone arrives with one reference and the insertion adds the list's own, so the first
        // is given up right after.
        IObjectDoc* entry = assignments_[size_t(i)]->clone(nullptr);
        copy->insertAssignment(i, docOfClass<ParameterAssignmentDoc, IObjectDoc>(entry));
        entry->release();
    }
    return copy->self();
}

bool ParameterAssignmentsDoc::isEqual(IObjectDoc* other) {
    auto* that = docOfClass<ParameterAssignmentsDoc, IObjectDoc>(other);
    if (that == nullptr || !ObjectDocImp::isEqual(*that) || controllerId_ != that->controllerId_ ||
        getAssignmentCount() != that->getAssignmentCount())
        return false;
    // The equal counts checked above keep `i` within both lists. Order matters: the same
    // assignments in another sequence compare as different.
    for (int32_t i = 0; i < getAssignmentCount(); ++i) {
        if (!assignments_[size_t(i)]->isEqual(that->assignments_[size_t(i)])) return false;
    }
    return true;
}

bool ParameterAssignmentsDoc::storeAttributes(Brimvale::FAttributes& tree) {
    tree.setInt("ControllerID", controllerId_);
    if (!name.isEmpty()) tree.setString16("Name", Brimvale::String(name).text16());
    return storeChildList(tree, "assignments", getAssignmentCount(), [this](int32_t i, Brimvale::FAttributes& set) {
        return assignments_[size_t(i)]->storeAttributes(set);
    });
}

bool ParameterAssignmentsDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    tree.getInt32("ControllerID", controllerId_);
    if (Brimvale::String stored; tree.getString("Name", stored)) name = stored;
    return readDocumentList(tree, "assignments", [this](int32_t index, ParameterAssignmentDoc* assignment) {
        return insertAssignment(index, assignment);
    });
}

std::unique_ptr<AssignmentList> ParameterAssignmentsDoc::createProcList() {
    auto list = std::make_unique<AssignmentList>(controllerId_);
    for (ParameterAssignmentDoc* assignment : assignments_) {
        // Asks for engine indices from 0 upwards until `createProc` returns null. Two assignments
        // with processors at indices 0 and 1 give four entries, grouped by assignment; one without
        // a target stops at index 0 and adds nothing.
        for (int32_t index = 0;; ++index) {
            ParameterAssignmentProc* proc = assignment->createProc(index);
            if (proc == nullptr) break;
            list->add(proc);
        }
    }
    // Null stands for a list without any processor, so the caller has to check the result.
    if (list->isEmpty()) return nullptr;
    return list;
}

} // namespace Sonvar
