#pragma once
// The class-wide parameter layout that all module controllers of one class id share.

#include <atomic>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "brimvale/base/FLock.h"
#include "brimvale/base/FUID.h"

namespace Sonvar {

struct ParameterDef;
class ModuleController;
class UDataValueBase;
struct ValueBlockPool;

/** A numeric value, or a data parameter's value object (owned by whoever holds the cell). */
union ValueCell {
    double value;
    UDataValueBase* data;
};

/** The cells of one parameter group, shared copy-on-write by the controllers of a class. */
struct ValueBlock {
    explicit ValueBlock(int32_t count) : cells(size_t(count)) {}
    std::atomic<int32_t> refCount{1};
    /** The pool the block is interned in, or null. */
    ValueBlockPool* pool = nullptr;
    std::vector<ValueCell> cells;
};

/** Lexicographic over a group's cells: data through their objects' comparison, numbers equal
    within 2^-52. */
struct ValueBlockOrder {
    const ParameterDef* firstDef = nullptr;
    bool operator()(const ValueBlock* a, const ValueBlock* b) const;
    int32_t compare(const ValueBlock* a, const ValueBlock* b) const;
};

/** The interned blocks of one group slot. */
struct ValueBlockPool {
    explicit ValueBlockPool(const ParameterDef* firstDef) : blocks(ValueBlockOrder{firstDef}) {}
    std::set<ValueBlock*, ValueBlockOrder> blocks;
};

struct ParameterGroup {
    int32_t firstIndex = -1;
    int16_t count = 0;
    int16_t slot = -1;
};

/** One per class id; lives until clearParameterSets. */
class ParameterSet {
public:
    static constexpr double kInternTolerance = 2.220446049250313e-16;

    /** The set of `classId`, made and analysed on first use (under the registry lock). */
    static ParameterSet* bind(const Brimvale::FUID& classId, const ParameterDef* defs, int32_t count);
    /** The reference controller of a class, not retained; null when none. */
    static ModuleController* findReferenceController(const Brimvale::FUID& classId);
    /** Empties the registry: every set and its reference controller go. */
    static void clearParameterSets();
    static Brimvale::Base::Thread::FLock& registryLock();

    ParameterSet(const ParameterSet&) = delete;
    ParameterSet& operator=(const ParameterSet&) = delete;

    const Brimvale::FUID& classId() const { return classId_; }
    /** Table index of `id` or -1. */
    int32_t indexOf(int32_t id) const;
    bool isGrouped() const { return !groupNumbers_.empty(); }
    int32_t slotCount() const { return int32_t(groupNumbers_.size()); }
    /** Group number of slot `slot`. */
    int32_t groupNumber(int32_t slot) const { return groupNumbers_[size_t(slot)]; }
    /** Layout of group `number`; null when the table has no such group. */
    const ParameterGroup* group(int32_t number) const;
    /** Layout of the group at `slot`. */
    const ParameterGroup& slotGroup(int32_t slot) const { return groups_[size_t(groupNumbers_[size_t(slot)])]; }
    /** Slot and position inside its block of table index `index`. */
    void locate(int32_t index, int32_t& slot, int32_t& position) const;

    /** Guards block release, interning and the grouped difference writer. */
    Brimvale::Base::Thread::FLock& lock();
    ModuleController* referenceController() const { return reference_; }
    /** Retains the new reference, releases the old one. */
    void setReferenceController(ModuleController* reference);

    /** Under the set lock: an equal interned block (retained), or `block` itself interned. */
    ValueBlock* intern(int32_t slot, ValueBlock* block);
    /** Takes an interned block out of its pool. */
    void forget(ValueBlock* block);

private:
    ParameterSet(const Brimvale::FUID& classId, const ParameterDef* defs, int32_t count);
    ~ParameterSet();
    void analyseGroups();

    Brimvale::FUID classId_;
    const ParameterDef* defs_;
    int32_t count_;
    std::atomic<Brimvale::Base::Thread::FLock*> lock_{nullptr};
    ModuleController* reference_ = nullptr;
    std::unordered_map<int32_t, int32_t> idIndex_;
    bool idsAreIndices_ = true;
    std::vector<int32_t> groupNumbers_;
    std::vector<ParameterGroup> groups_;
    std::vector<ValueBlockPool*> pools_;
};

} // namespace Sonvar
