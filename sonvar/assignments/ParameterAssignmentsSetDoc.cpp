/*
 * Keeps one assignment list per controller id in an ordered map and turns the whole set into the
 * engine's plug-parameter table. Lists enter the map through putList, which takes over a reference
 * and makes the set the parent; they leave through resolveAll, dispose or replacement, which clear
 * the parent and release. The usual path is to add or restore path texts, call resolveAll against
 * the document tree, then build the table. The mutex is not recursive, so listOf and putList leave
 * locking to their callers.
 */
#include "sonvar/assignments/ParameterAssignmentsSetDoc.h"

#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FStringIDAttribute.h"
#include "sonvar/assignments/ChildListReader.h"
#include "sonvar/assignments/ParameterAssignmentChangedEvent.h"
#include "sonvar/assignments/ParameterAssignmentDoc.h"
#include "sonvar/assignments/ParameterAssignmentsDoc.h"
#include "sonvar/core/AssignmentList.h"
#include "sonvar/core/AssignmentRegistry.h"
#include "sonvar/documents/DocumentInterfaces.h"

namespace Sonvar {

Brimvale::tresult ParameterAssignmentsSetDoc::findInterface(const Brimvale::FUID& asked, void** obj) {
    return answerDocInterface(this, self(), asked, {iid}, obj);
}

ParameterAssignmentsDoc* ParameterAssignmentsSetDoc::listOf(int32_t controllerId, bool create) {
    const auto found = lists_.find(controllerId);
    if (found != lists_.end()) return found->second;
    if (!create) return nullptr;
    auto* list = new ParameterAssignmentsDoc(controllerId);
    putList(list);
    return list;
}

// The key is the list's controller id at this moment, so the id must be final before the call; a
// later setControllerId does not move the entry. A new id starts with a null place. Putting the
// same list again skips the release, which would otherwise drop the reference the map still relies
// on.
void ParameterAssignmentsSetDoc::putList(ParameterAssignmentsDoc* list) {
    ParameterAssignmentsDoc*& place = lists_[list->controllerId()];
    if (place != nullptr && place != list) {
        place->setParent(nullptr);
        place->release();
    }
    place = list;
    list->setParent(self());
}

ParameterAssignmentsDoc* ParameterAssignmentsSetDoc::getAssignments(int32_t controllerId, bool create) {
    std::lock_guard<std::mutex> locked(lock_);
    return listOf(controllerId, create);
}

ParameterAssignmentDoc* ParameterAssignmentsSetDoc::addAssignment(int32_t controllerId, const Brimvale::String& pathText) {
    ParameterAssignmentDoc* assignment = nullptr;
    {
        std::lock_guard<std::mutex> locked(lock_);
        ParameterAssignmentsDoc* list = listOf(controllerId, true);
        assignment = new ParameterAssignmentDoc(kPathFromRoot);
        assignment->setPath(pathText);
        list->insertAssignment(list->getAssignmentCount(), assignment);
        // The list retained the assignment on insertion, so the creation reference goes here and
        // the returned pointer is borrowed from the list.
        assignment->release();
    }
    // Sent after the lock is given up, so a listener may call back into locking methods such as
    // getAssignments without deadlock.
    const ParameterAssignmentChangedEvent changed;
    notify(&changed);
    return assignment;
}

bool ParameterAssignmentsSetDoc::resolveAll(IObjectDoc* start, IObjectDoc* fallback, bool removeUnresolved) {
    std::lock_guard<std::mutex> locked(lock_);
    int32_t failed = 0;
    std::vector<int32_t> emptied;
    for (auto& [id, list] : lists_) {
        // The index advances only past entries that stay, because a removal moves the next entry
        // into the same place. With three entries of which the second fails and is removed, the
        // old third is resolved at index 1; the result is false although the entries left are all
        // resolved.
        for (int32_t i = 0; i < list->getAssignmentCount();) {
            if (list->getAssignment(i)->resolve(start, fallback)) {
                ++i;
                continue;
            }
            ++failed;
            if (removeUnresolved)
                list->removeAssignment(i);
            else
                ++i;
        }
        // Lists that were already empty are taken out too. Their ids are collected first, since
        // erasing here would invalidate the iterator of the running loop.
        if (removeUnresolved && list->getAssignmentCount() == 0) emptied.push_back(id);
    }
    for (int32_t id : emptied) {
        ParameterAssignmentsDoc* list = lists_[id];
        lists_.erase(id);
        list->setParent(nullptr);
        list->release();
    }
    return failed == 0;
}

PlugParameterTable* ParameterAssignmentsSetDoc::createPlugParameterTable() {
    std::vector<PlugParameterTable::KeyedList> made;
    {
        std::lock_guard<std::mutex> locked(lock_);
        made.reserve(lists_.size());
        for (auto& [id, list] : lists_) {
            // A list without a processor side gets no entry, so an empty set still yields a valid
            // table without lists.
            if (std::unique_ptr<AssignmentList> procs = list->createProcList()) made.emplace_back(id, std::move(procs));
        }
    }
    auto* table = new PlugParameterTable;
    table->setLists(std::move(made));
    return table;
}

int32_t ParameterAssignmentsSetDoc::listCount() {
    std::lock_guard<std::mutex> locked(lock_);
    return int32_t(lists_.size());
}

void ParameterAssignmentsSetDoc::dispose() {
    std::map<int32_t, ParameterAssignmentsDoc*> taken;
    {
        std::lock_guard<std::mutex> locked(lock_);
        // Swapping the map out lets the lists be released without the lock, and a second call
        // finds nothing to do.
        taken.swap(lists_);
    }
    for (auto& [id, list] : taken) {
        list->setParent(nullptr);
        list->release();
    }
}

bool ParameterAssignmentsSetDoc::storeAttributes(Brimvale::FAttributes& tree) {
    std::vector<ParameterAssignmentsDoc*> ordered;
    for (auto& entry : lists_) ordered.push_back(entry.second);
    if (ordered.empty()) return true;
    return storeChildList(tree, "AssignmentSet", int32_t(ordered.size()), [&ordered](int32_t i, Brimvale::FAttributes& set) {
        return ordered[size_t(i)]->storeAttributes(set);
    });
}

bool ParameterAssignmentsSetDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    Brimvale::FAttributes* stored = tree.getAttributes("AssignmentSet");
    if (stored == nullptr) return true;
    for (int32_t e = 0; e < stored->countAttributes(); ++e) {
        auto* nested = dynamic_cast<Brimvale::FAttributes*>(stored->getAttributeAt(e)->getObject());
        if (nested == nullptr) continue;
        // The -1 is a placeholder until the stored data is read; putList has to follow the restore
        // because it files the list by its id. If a later list fails, those already put stay in
        // the set.
        auto* list = new ParameterAssignmentsDoc(-1);
        if (!list->restoreAttributes(*nested)) {
            list->release();
            return false;
        }
        std::lock_guard<std::mutex> locked(lock_);
        putList(list);
    }
    return true;
}

IObjectDoc* ParameterAssignmentsSetDoc::clone(IObjectDoc* destination) {
    ParameterAssignmentsSetDoc* copy = nullptr;
    if (destination == nullptr)
        copy = new ParameterAssignmentsSetDoc;
    else if ((copy = docOfClass<ParameterAssignmentsSetDoc, IObjectDoc>(destination)) == nullptr)
        return nullptr;
    copyTo(*copy);
    // Lists of the destination whose ids do not occur here are left in place. putList takes over
    // the reference of the fresh clone.
    for (auto& [id, list] : lists_) {
        IObjectDoc* entry = list->clone(nullptr);
        std::lock_guard<std::mutex> locked(copy->lock_);
        copy->putList(docOfClass<ParameterAssignmentsDoc, IObjectDoc>(entry));
    }
    return copy->self();
}

bool ParameterAssignmentsSetDoc::isEqual(IObjectDoc* other) {
    auto* that = docOfClass<ParameterAssignmentsSetDoc, IObjectDoc>(other);
    if (that == nullptr || !ObjectDocImp::isEqual(*that) || lists_.size() != that->lists_.size()) return false;
    // Both maps are sorted by id, so walking them in step pairs equal ids; the size check above
    // keeps the second iterator in range.
    for (auto a = lists_.begin(), b = that->lists_.begin(); a != lists_.end(); ++a, ++b) {
        if (a->first != b->first || !a->second->isEqual(b->second)) return false;
    }
    return true;
}

} // namespace Sonvar
