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
    for (const auto& [key, list] : lists_) index_.emplace_back(key, list.get());
}

AssignmentList* AssignmentRegistry::findList(int32_t key) const {
    const auto found = std::lower_bound(index_.begin(), index_.end(), key,
                                        [](const std::pair<int32_t, AssignmentList*>& entry, int32_t k) { return entry.first < k; });
    return found != index_.end() && found->first == key ? found->second : nullptr;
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
