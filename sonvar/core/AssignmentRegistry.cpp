#include "sonvar/core/AssignmentRegistry.h"

#include <algorithm>

#include "sonvar/core/AssignmentList.h"
#include "sonvar/core/ParameterAssignmentProc.h"

namespace Sonvar {

AssignmentRegistry::AssignmentRegistry() = default;

AssignmentRegistry::~AssignmentRegistry() {
    index_.clear();
    byTarget_.clear();
    lists_.clear();
}

bool AssignmentRegistry::setList(int32_t key, std::unique_ptr<AssignmentList> list) {
    const auto found = lists_.find(key);
    if (found != lists_.end()) {
        removeTargets(*found->second);
        lists_.erase(found);
    }
    if (list) {
        list->setKey(key);
        enterTargets(*list);
        lists_.emplace(key, std::move(list));
    }
    rebuildIndex();
    return true;
}

void AssignmentRegistry::rebuildIndex() {
    index_.clear();
    index_.reserve(lists_.size());
    int32_t slots = 0;
    for (const auto& [key, list] : lists_) {
        const auto count = int32_t(list->assignments().size());
        index_.push_back({key, {list.get(), slots, count}});
        slots += count;
    }
    prepared_ = false;
    tabled_.clear();
    pending_.resize({});
    drives_.clear();
}

void AssignmentRegistry::prepareForAudio() {
    if (prepared_) return;
    prepared_ = true;
    std::vector<ParameterAssignmentProc*> slots;
    for (const IndexEntry& entry : index_)
        slots.insert(slots.end(), entry.found.list->assignments().begin(), entry.found.list->assignments().end());
    drives_.clear();
    drives_.reserve(slots.size());
    for (const ParameterAssignmentProc* assignment : slots) drives_.push_back(Drive::of(*assignment));
    pending_.resize(std::move(slots));
    if (index_.empty()) return;
    const int64_t span = int64_t(index_.back().key) - int64_t(index_.front().key) + 1;
    if (span > kTabledKeysPerList * int64_t(index_.size()) + kTabledKeysSlack) return;
    tabledBase_ = index_.front().key;
    tabled_.assign(size_t(span), FoundList{});
    for (const IndexEntry& entry : index_) tabled_[size_t(int64_t(entry.key) - tabledBase_)] = entry.found;
}

AssignmentRegistry::Drive AssignmentRegistry::Drive::of(const ParameterAssignmentProc& assignment) {
    auto* withExtras = assignment.extraTargets().empty() ? nullptr : const_cast<ParameterAssignmentProc*>(&assignment);
    return {assignment.target(), assignment.min, assignment.max, assignment.parameterId(), assignment.type, withExtras};
}

AssignmentRegistry::FoundList AssignmentRegistry::search(int32_t key) const {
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
