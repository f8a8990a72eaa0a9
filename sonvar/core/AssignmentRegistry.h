#pragma once
// Finds the assignments to drive for a plug-level parameter and the assignment behind a module
// parameter.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "sonvar/core/PendingAssignmentValues.h"
#include "sonvar/core/ProcessorChangeBatches.h"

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
    using KeyedList = std::pair<int32_t, std::unique_ptr<AssignmentList>>;
    /** Stores each list as `setList` does, in their order; the index is built once, at the end. */
    void setLists(std::vector<KeyedList> lists);
    /** A stored list, the pending-value slot of its first assignment and its assignment count;
        the slots of a list's assignments follow on. */
    struct FoundList {
        AssignmentList* list = nullptr;
        int32_t firstSlot = 0;
        int32_t count = 0;
    };
    /** What the audio thread needs of an assignment to drive it: its target, parameter and
        mapping, and the assignment itself when it has extra targets. Once prepared, also the
        change batches of its target and (a run of `extraBatches`) of its extra targets. */
    struct Drive {
        ModuleProcessor* target = nullptr;
        ParameterAssignmentProc* withExtras = nullptr;
        double min = 0.0;
        double max = 1.0;
        int32_t parameterId = 0;
        int32_t type = 0;
        int32_t batch = -1;
        int32_t firstExtraBatch = 0;
        int32_t extraBatchCount = 0;

        static Drive of(const ParameterAssignmentProc& assignment);
    };
    /** Control side, once the lists are stored (the engine calls it when the table is handed
        in; later calls do nothing): sizes the pending values, copies each slot's drive, lays
        out one change batch per target processor and, when the keys lie close together, makes
        the key table. */
    void prepareForAudio();
    /** Audio thread. The list of a plug-level parameter (null when there is none): a table read
        when prepared with keys close together, else a binary search; no allocation. */
    FoundList lookUp(int32_t key) const {
        const uint64_t offset = uint64_t(int64_t(key) - tabledBase_);
        if (offset < tabled_.size()) return tabled_[offset];
        return tabled_.empty() ? search(key) : FoundList{};
    }
    /** The list of a plug-level parameter, or null. Audio thread, as `lookUp`. */
    AssignmentList* findList(int32_t key) const { return lookUp(key).list; }
    /** Audio thread: the values given to the assignments and not yet driven, one slot per
        stored assignment in key order once prepared (none before). Lists are not changed once
        stored. */
    PendingAssignmentValues& pendingValues() { return pending_; }
    /** Audio thread, once prepared: the drive of a slot of the pending values. */
    const Drive& drive(int32_t slot) const { return drives_[size_t(slot)]; }
    /** Audio thread, once prepared: the batches of the drive's extra targets, in their order. */
    std::span<const int32_t> extraBatches(const Drive& drive) const {
        return {extraBatches_.data() + drive.firstExtraBatch, size_t(drive.extraBatchCount)};
    }
    /** Audio thread, once prepared: room for one round's changes of every slot, per target
        processor. */
    ProcessorChangeBatches& changeBatches() { return batches_; }
    /** The assignment that drives (processor, parameter id), or null. */
    ParameterAssignmentProc* findAssignment(ModuleProcessor* processor, int32_t parameterId) const;

    int32_t listCount() const { return int32_t(lists_.size()); }

private:
    using TargetKey = std::pair<ModuleProcessor*, int32_t>;

    FoundList search(int32_t key) const;
    void enterTargets(const AssignmentList& list);
    void storeList(int32_t key, std::unique_ptr<AssignmentList> list);
    void rebuildIndex();
    void removeTargets(const AssignmentList& list);

    std::map<int32_t, std::unique_ptr<AssignmentList>> lists_;
    struct IndexEntry {
        int32_t key;
        FoundList found;
    };
    /** Keys spread wider than this many per list (plus the slack) are searched, not tabled. */
    static constexpr int64_t kTabledKeysPerList = 4;
    static constexpr int64_t kTabledKeysSlack = 64;

    std::vector<IndexEntry> index_;    // lists_ by key, in one block
    std::vector<FoundList> tabled_;    // the list of key tabledBase_ + i, or none; may be empty
    int64_t tabledBase_ = 0;
    bool prepared_ = false;
    PendingAssignmentValues pending_;
    std::vector<Drive> drives_; // per slot, once prepared
    std::vector<int32_t> extraBatches_;
    ProcessorChangeBatches batches_;
    std::map<TargetKey, ParameterAssignmentProc*> byTarget_;
};

/** The engine's plug-parameter table. */
using PlugParameterTable = AssignmentRegistry;

} // namespace Sonvar
