/*
 * Stores assignment lists by parameter key and derives the lookup structures from them. Storing a
 * list updates the target map at once and rebuilds the sorted index, which discards everything
 * prepared before. Preparation then turns the index into drives, change batches and, for close
 * keys, a direct table. Slot numbers tie these together: index, pending values and drives count
 * the assignments in the same key order.
 */
#include "sonvar/core/AssignmentRegistry.h"

#include <algorithm>

#include "sonvar/core/AssignmentList.h"
#include "sonvar/core/ParameterAssignmentProc.h"

namespace Sonvar {

AssignmentRegistry::AssignmentRegistry() = default;

AssignmentRegistry::~AssignmentRegistry() {
    // The index and the target map hold bare pointers into the lists, so they are emptied first.
    index_.clear();
    byTarget_.clear();
    lists_.clear();
}

bool AssignmentRegistry::setList(int32_t key, std::unique_ptr<AssignmentList> list) {
    storeList(key, std::move(list));
    rebuildIndex();
    return true;
}

void AssignmentRegistry::setLists(std::vector<KeyedList> lists) {
    for (KeyedList& keyed : lists) storeList(keyed.first, std::move(keyed.second));
    rebuildIndex();
}

void AssignmentRegistry::storeList(int32_t key, std::unique_ptr<AssignmentList> list) {
    const auto found = lists_.find(key);
    if (found != lists_.end()) {
        // Must come before the erase, which destroys the list whose assignments are read here.
        removeTargets(*found->second);
        lists_.erase(found);
    }
    // A null list stores nothing, so passing one simply removes the key.
    if (list) {
        list->setKey(key);
        enterTargets(*list);
        lists_.emplace(key, std::move(list));
    }
}

void AssignmentRegistry::rebuildIndex() {
    index_.clear();
    index_.reserve(lists_.size());
    int32_t slots = 0;
    for (const auto& [key, list] : lists_) {
        const auto count = int32_t(list->assignments().size());
        // Lists of 3, 0 and 2 assignments get first slots 0, 3 and 3, so slot 4 is the last list's
        // second assignment.
        index_.push_back({key, {list.get(), slots, count}});
        slots += count;
    }
    // Drives, batches and table rest on the old slots and list pointers, so they are dropped until
    // the next preparation.
    prepared_ = false;
    tabled_.clear();
    pending_.resize(0);
    drives_.clear();
    extraBatches_.clear();
    batches_.layOut({}, {});
}

void AssignmentRegistry::prepareForAudio() {
    if (prepared_) return;
    prepared_ = true;
    drives_.clear();
    extraBatches_.clear();
    // One batch per processor driven, with room for every drive of it.
    std::map<ModuleProcessor*, int32_t> batchOf;
    std::vector<ModuleProcessor*> processors;
    std::vector<int32_t> room;
    const auto batchFor = [&](ModuleProcessor* processor) {
        // A processor's batch number is its position in order of first appearance. Each further
        // call for it only adds room, so three drives of one processor share a batch with room for
        // three.
        const auto [found, added] = batchOf.try_emplace(processor, int32_t(processors.size()));
        if (added) {
            processors.push_back(processor);
            room.push_back(0);
        }
        ++room[size_t(found->second)];
        return found->second;
    };
    for (const IndexEntry& entry : index_) {
        // Walks the lists in the order in which the index counted slots, so that a slot number
        // also indexes the drives.
        for (const ParameterAssignmentProc* assignment : entry.found.list->assignments()) {
            Drive drive = Drive::of(*assignment);
            drive.firstExtraBatch = int32_t(extraBatches_.size());
            for (ModuleProcessor* extra : assignment->extraTargets())
                if (extra != nullptr) extraBatches_.push_back(batchFor(extra));
            // Counted from what was added, because null extra targets get no batch; the run can be
            // shorter than the assignment's extra targets.
            drive.extraBatchCount = int32_t(extraBatches_.size()) - drive.firstExtraBatch;
            if (drive.target != nullptr) drive.batch = batchFor(drive.target);
            drives_.push_back(drive);
        }
    }
    batches_.layOut(processors, room);
    pending_.resize(int32_t(drives_.size()));
    if (index_.empty()) return;
    // Computed in 64 bits, since the distance between two int32 keys may not fit in 32. Keys 100,
    // 104 and 110 span 11, within the limit of 4 * 3 + 64 = 76, so they are tabled.
    const int64_t span = int64_t(index_.back().key) - int64_t(index_.front().key) + 1;
    // The table stays empty here, which sends lookups to the binary search.
    if (span > kTabledKeysPerList * int64_t(index_.size()) + kTabledKeysSlack) return;
    tabledBase_ = index_.front().key;
    // Keys in the gaps keep an empty entry, so a lookup there answers no list.
    tabled_.assign(size_t(span), FoundList{});
    for (const IndexEntry& entry : index_) tabled_[size_t(int64_t(entry.key) - tabledBase_)] = entry.found;
}

AssignmentRegistry::Drive AssignmentRegistry::Drive::of(const ParameterAssignmentProc& assignment) {
    auto* withExtras = assignment.extraTargets().empty() ? nullptr : const_cast<ParameterAssignmentProc*>(&assignment);
    Drive drive;
    drive.target = assignment.target();
    drive.withExtras = withExtras;
    drive.min = assignment.min;
    drive.max = assignment.max;
    drive.parameterId = assignment.parameterId();
    drive.type = assignment.type;
    return drive;
}

AssignmentRegistry::FoundList AssignmentRegistry::search(int32_t key) const {
    // Relies on the index being sorted by key, which it inherits from the map it is built from.
    const auto found = std::lower_bound(index_.begin(), index_.end(), key,
                                        [](const IndexEntry& entry, int32_t k) { return entry.key < k; });
    return found != index_.end() && found->key == key ? found->found : FoundList{};
}

ParameterAssignmentProc* AssignmentRegistry::findAssignment(ModuleProcessor* processor, int32_t parameterId) const {
    const auto found = byTarget_.find({processor, parameterId});
    return found != byTarget_.end() ? found->second : nullptr;
}

void AssignmentRegistry::enterTargets(const AssignmentList& list) {
    for (ParameterAssignmentProc* assignment : list.assignments()) {
        // Overwrites the entry of a list stored earlier, so the assignment entered last answers
        // for a shared target.
        byTarget_[{assignment->target(), assignment->parameterId()}] = assignment;
        for (ModuleProcessor* extra : assignment->extraTargets())
            byTarget_[{extra, assignment->parameterId()}] = assignment;
    }
}

void AssignmentRegistry::removeTargets(const AssignmentList& list) {
    // Only entries that still point into this list: another list may have taken a shared target.
    const auto removeEntry = [this](ModuleProcessor* processor, ParameterAssignmentProc* assignment) {
        const auto found = byTarget_.find({processor, assignment->parameterId()});
        if (found != byTarget_.end() && found->second == assignment) byTarget_.erase(found);
    };
    for (ParameterAssignmentProc* assignment : list.assignments()) {
        removeEntry(assignment->target(), assignment);
        for (ModuleProcessor* extra : assignment->extraTargets())
            removeEntry(extra, assignment);
    }
}

} // namespace Sonvar
