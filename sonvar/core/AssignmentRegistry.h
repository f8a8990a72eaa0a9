#pragma once
// Finds the assignments to drive for a plug-level parameter and the assignment behind a module
// parameter.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Sonvar {

class AssignmentList;
class ModuleProcessor;
class ParameterAssignmentProc;

/** Owns its lists; the target map only points into them. Built on the control side; its owner
    decides when a registry takes effect. */
class AssignmentRegistry final {
public:
    AssignmentRegistry();
    /** Destroys every list, releasing its assignments. */
    ~AssignmentRegistry();
    AssignmentRegistry(const AssignmentRegistry&) = delete;
    AssignmentRegistry& operator=(const AssignmentRegistry&) = delete;

    /** Stores the list under `key`, replacing (and destroying) one stored there before, whose
        targets leave the target map first. Later assignments of a list win a shared target. */
    bool setList(int32_t key, std::unique_ptr<AssignmentList> list);
    /** The list of a plug-level parameter, or null. Audio thread: a binary search, no allocation. */
    AssignmentList* findList(int32_t key) const;
    /** The assignment that drives (processor, parameter id), or null. */
    ParameterAssignmentProc* findAssignment(ModuleProcessor* processor, int32_t parameterId) const;

    int32_t listCount() const { return int32_t(lists_.size()); }

private:
    using TargetKey = std::pair<ModuleProcessor*, int32_t>;

    void enterTargets(const AssignmentList& list);
    void rebuildIndex();
    void removeTargets(const AssignmentList& list);

    std::map<int32_t, std::unique_ptr<AssignmentList>> lists_;
    std::vector<std::pair<int32_t, AssignmentList*>> index_; // lists_ by key, in one block
    std::map<TargetKey, ParameterAssignmentProc*> byTarget_;
};

/** The engine's plug-parameter table. */
using PlugParameterTable = AssignmentRegistry;

} // namespace Sonvar
