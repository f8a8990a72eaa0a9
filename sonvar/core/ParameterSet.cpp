/*
 * Keeps one parameter layout per class id and lets equal value blocks of a class be shared. `bind`
 * finds or makes the set in a locked registry, and the constructor then works out how ids map to
 * table positions and groups. `locate` turns a position into a group slot and a cell, and `intern`
 * and `forget` add and remove blocks in that slot's pool, ordered by `ValueBlockOrder`. Sets live
 * until `clearParameterSets`, which needs every user of them to be finished.
 */
#include "sonvar/core/ParameterSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/UDataValueBase.h"

namespace Sonvar {

namespace {

using Brimvale::Base::Thread::FLock;

struct ParameterSetIdOrder {
    bool operator()(const Brimvale::FUID& a, const Brimvale::FUID& b) const {
        uint8_t left[16];
        uint8_t right[16];
        a.copyBytesTo(left);
        b.copyBytesTo(right);
        return std::memcmp(left, right, 16) < 0;
    }
};

/** Kept until clearParameterSets: the sets outlive static destruction, as controllers may. */
std::map<Brimvale::FUID, ParameterSet*, ParameterSetIdOrder>& parameterSetRegistry() {
    static auto* registry = new std::map<Brimvale::FUID, ParameterSet*, ParameterSetIdOrder>;
    return *registry;
}

FLock& parameterSetLockGuard() {
    static FLock lock("FLock");
    return lock;
}

} // namespace

// Order of interned blocks

int32_t ValueBlockOrder::compare(const ValueBlock* a, const ValueBlock* b) const {
    // Cell i belongs to table entry firstDef[i], so both blocks must come from the same group.
    // Data cells compare by pointer first, with null before any object, then by content. Numbers
    // within the tolerance count as equal, which lets nearly equal blocks be shared.
    for (size_t i = 0; i < a->cells.size(); ++i) {
        if ((firstDef[i].flags & ParameterDef::kDataValued) != 0) {
            UDataValueBase* left = a->cells[i].data;
            UDataValueBase* right = b->cells[i].data;
            if (left == right) continue;
            if (left == nullptr || right == nullptr) return left == nullptr ? -1 : 1;
            if (const int32_t order = left->compareValue(right); order != 0) return order;
            continue;
        }
        const double left = a->cells[i].value;
        const double right = b->cells[i].value;
        if (std::fabs(left - right) <= ParameterSet::kInternTolerance) continue;
        return left < right ? -1 : 1;
    }
    return 0;
}

bool ValueBlockOrder::operator()(const ValueBlock* a, const ValueBlock* b) const { return compare(a, b) < 0; }

// Registry

FLock& ParameterSet::registryLock() {
    static FLock lock("FLock");
    return lock;
}

// The lock spans both search and insertion, so two threads binding the same class get one set.
// Only the first call's table is used; it is kept by pointer and must outlive the set.
ParameterSet* ParameterSet::bind(const Brimvale::FUID& classId, const ParameterDef* defs, int32_t count) {
    FLock& guard = registryLock();
    guard.lock();
    auto& registry = parameterSetRegistry();
    auto found = registry.find(classId);
    ParameterSet* set = found != registry.end() ? found->second : nullptr;
    if (set == nullptr) {
        set = new ParameterSet(classId, defs, count);
        registry.emplace(classId, set);
    }
    guard.unlock();
    return set;
}

// Null when the class has no set or the set has no reference. No reference is added for the
// caller.
ModuleController* ParameterSet::findReferenceController(const Brimvale::FUID& classId) {
    FLock& guard = registryLock();
    guard.lock();
    auto& registry = parameterSetRegistry();
    auto found = registry.find(classId);
    ModuleController* reference = found != registry.end() ? found->second->reference_ : nullptr;
    guard.unlock();
    return reference;
}

void ParameterSet::clearParameterSets() {
    FLock& guard = registryLock();
    guard.lock();
    auto& registry = parameterSetRegistry();
    // The sets are copied out so that the releases below run without the registry lock held.
    std::vector<ParameterSet*> sets;
    for (auto& entry : registry) sets.push_back(entry.second);
    registry.clear();
    guard.unlock();
    // The reference controllers release their blocks through their sets, so those go last.
    for (ParameterSet* set : sets) set->setReferenceController(nullptr);
    for (ParameterSet* set : sets) delete set;
}

// Layout

ParameterSet::ParameterSet(const Brimvale::FUID& classId, const ParameterDef* defs, int32_t count)
    : classId_(classId), defs_(defs), count_(count) {
    for (int32_t i = 0; i < count_; ++i) {
        if (defs_[i].id != i) idsAreIndices_ = false;
    }
    if (!idsAreIndices_) {
        // Needed only when some id differs from its position. `emplace` ignores a repeated id, so
        // the first entry with it wins.
        idIndex_.reserve(size_t(count_));
        for (int32_t i = 0; i < count_; ++i) idIndex_.emplace(defs_[i].id, i);
    }
    analyseGroups();
}

ParameterSet::~ParameterSet() {
    for (ValueBlockPool* pool : pools_) delete pool;
    delete lock_.load();
}

// The group number is the id's high 16 bits: id 0x20003 is in group 2. Entries of a group must be
// adjacent, as its count spans from the first to the last of them. Used groups get dense slots:
// with groups 1 and 4, the slots are 0 and 1. A table with no number above 0 gets no groups at
// all.
void ParameterSet::analyseGroups() {
    int32_t largest = 0;
    for (int32_t i = 0; i < count_; ++i) largest = std::max(largest, defs_[i].id >> 16);
    if (largest <= 0) return;
    groups_.assign(size_t(largest) + 1, ParameterGroup{});
    for (int32_t i = 0; i < count_; ++i) {
        const int32_t number = defs_[i].id >> 16;
        if (number < 0) continue;
        ParameterGroup& group = groups_[size_t(number)];
        if (group.firstIndex < 0) group.firstIndex = i;
        group.count = int16_t(i - group.firstIndex + 1);
    }
    for (int32_t number = 0; number <= largest; ++number) {
        ParameterGroup& group = groups_[size_t(number)];
        if (group.firstIndex < 0) continue;
        group.slot = int16_t(groupNumbers_.size());
        groupNumbers_.push_back(number);
    }
    pools_.assign(groupNumbers_.size(), nullptr);
}

int32_t ParameterSet::indexOf(int32_t id) const {
    if (idsAreIndices_) return id >= 0 && id < count_ ? id : -1;
    auto found = idIndex_.find(id);
    if (found == idIndex_.end() || defs_[found->second].id != id) return -1;
    return found->second;
}

const ParameterGroup* ParameterSet::group(int32_t number) const {
    if (number < 0 || size_t(number) >= groups_.size() || groups_[size_t(number)].slot < 0) return nullptr;
    return &groups_[size_t(number)];
}

// Valid only for an index whose id lies in a group of a grouped table; nothing is checked. With
// firstIndex 10, index 13 gives position 3.
void ParameterSet::locate(int32_t index, int32_t& slot, int32_t& position) const {
    const ParameterGroup& layout = groups_[size_t(defs_[index].id >> 16)];
    slot = layout.slot;
    position = index - layout.firstIndex;
}

// Shared blocks

FLock& ParameterSet::lock() {
    FLock* existing = lock_.load(std::memory_order_acquire);
    if (existing != nullptr) return *existing;
    FLock& guard = parameterSetLockGuard();
    guard.lock();
    // Looked up again under the guard, because another thread may have made the lock since the
    // first load. The release store pairs with the acquire load above, so a reader sees a finished
    // lock.
    existing = lock_.load(std::memory_order_acquire);
    if (existing == nullptr) {
        existing = new FLock("FLock");
        lock_.store(existing, std::memory_order_release);
    }
    guard.unlock();
    return *existing;
}

void ParameterSet::setReferenceController(ModuleController* reference) {
    // Retaining before releasing matters when the same controller is set again: its count goes
    // from 1 to 2 and back, and never reaches zero.
    if (reference != nullptr) reference->retain();
    ModuleController* old = reference_;
    reference_ = reference;
    if (old != nullptr) old->release();
}

// Takes no lock itself, so calls on one set must not overlap. When an equal block is already
// pooled, that one is returned with a reference added, and the caller still holds its own block. A
// newly pooled block gains no reference, so it must be forgotten before it is deleted. Its cells
// must not change while pooled, since they decide its place.
ValueBlock* ParameterSet::intern(int32_t slot, ValueBlock* block) {
    ValueBlockPool*& pool = pools_[size_t(slot)];
    if (pool == nullptr) pool = new ValueBlockPool(&defs_[slotGroup(slot).firstIndex]);
    auto found = pool->blocks.find(block);
    if (found != pool->blocks.end() && *found != block) {
        (*found)->refCount.fetch_add(1, std::memory_order_acq_rel);
        return *found;
    }
    if (found == pool->blocks.end()) {
        pool->blocks.insert(block);
        block->pool = pool;
    }
    return block;
}

void ParameterSet::forget(ValueBlock* block) {
    ValueBlockPool* pool = block->pool;
    if (pool == nullptr) return;
    // The search goes by content and may find other blocks that compare equal, so only the one
    // with the same address is erased. The loop ends there because the erased iterator cannot be
    // advanced.
    auto [first, last] = pool->blocks.equal_range(block);
    for (auto it = first; it != last; ++it) {
        if (*it != block) continue;
        pool->blocks.erase(it);
        break;
    }
    block->pool = nullptr;
}

} // namespace Sonvar
