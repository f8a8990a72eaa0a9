/*
 * Thins out zones that answer the same event. addCandidate collects zones per group, each in a
 * node from the shared pool and tied to a round-robin entry found through the hash buckets.
 * resolve then cuts the group to one candidate per value by the group's mode and returns the other
 * nodes to the pool. Survivors stay listed until rejectAll or the destructor hands them back.
 */
#include "sonvar/voice/VariationGroups.h"

#include "sonvar/registry/VariationGroupTables.h"

namespace Sonvar {

namespace {

/** Inserts by ascending order key; equal keys keep arrival order. */
void insertOrdered(CandidateList& list, VariationCandidate* candidate) {
    VariationCandidate* at = list.first();
    while (at != nullptr && at->zone->orderKey <= candidate->zone->orderKey) at = CandidateList::next(at);
    list.insertBefore(at, candidate);
}

// The order of zoneValues must match the order getEntry writes. orderKey is not compared, so zones
// that agree in the other four values share one entry per key.
bool sameZone(const RoundRobinEntry& entry, int32_t key, const VariationZone& zone) {
    return entry.key == key && entry.zoneValues[0] == zone.identity[0] && entry.zoneValues[1] == zone.identity[1] &&
           entry.zoneValues[2] == zone.rangeLow && entry.zoneValues[3] == zone.rangeHigh;
}

} // namespace

VariationEntryPool::VariationEntryPool() {
    // Every entry stays in the use order for good and markUsed only moves it, so getEntry can take
    // leastRecentlyUsed without a null check.
    for (RoundRobinEntry& entry : entries_) useOrder_.pushBack(&entry);
    for (VariationCandidate& candidate : candidates_) freeCandidates_.pushBack(&candidate);
}

VariationCandidate* VariationEntryPool::takeCandidate() {
    VariationCandidate* candidate = freeCandidates_.first();
    if (candidate != nullptr) freeCandidates_.remove(candidate);
    return candidate;
}

// Gives the nodes back, so the pool must outlive this object.
VariationGroups::~VariationGroups() {
    for (int32_t g = 0; g < kGroups; ++g) rejectAll(g);
}

void VariationGroups::setParameter(int32_t id, double normalized) {
    if (id == kEnableId) {
        enabled_ = normalized >= 0.5;
        // Latches: after the first enable it stays true, even when the groups are disabled again.
        hasTable_ = hasTable_ || enabled_;
        return;
    }
    if (id < kModeGroup1Id || id > kModeGroup16Id) return;
    groupModes_[id - kModeGroup1Id] = int32_t(variationGroupsParameterTable().toPlain(id, normalized));
}

RoundRobinEntry* VariationGroups::getEntry(int32_t key, const VariationZone& zone) {
    // The mask keeps the index in 0..127, also for a negative sum. Identity 5 and 200, key 60,
    // range 0..127: 392 & 127 = 8.
    const int32_t bucket = (zone.identity[0] + zone.identity[1] + key + zone.rangeLow + zone.rangeHigh) &
                           (VariationGroupTable::kBuckets - 1);
    RoundRobinBucket& list = table_.buckets[bucket];
    for (RoundRobinEntry* e = list.first(); e != nullptr; e = RoundRobinBucket::next(e)) {
        if (sameZone(*e, key, zone)) {
            pool_->markUsed(e);
            return e;
        }
    }
    RoundRobinEntry* entry = pool_->leastRecentlyUsed();
    if (entry->bucket >= 0) table_.buckets[entry->bucket].remove(entry);
    entry->key = key;
    entry->zoneValues[0] = zone.identity[0];
    entry->zoneValues[1] = zone.identity[1];
    entry->zoneValues[2] = zone.rangeLow;
    entry->zoneValues[3] = zone.rangeHigh;
    // resolve steps before it picks, so in round robin a fresh entry with three candidates yields
    // positions 1, 2, 0.
    entry->lastIndex = 0;
    entry->bucket = bucket;
    list.pushBack(entry);
    pool_->markUsed(entry);
    return entry;
}

void VariationGroups::addCandidate(int32_t group, int32_t value, const VariationZone& zone) {
    if (pool_ == nullptr) return;
    RoundRobinEntry* entry = getEntry(value, zone);
    VariationCandidate* candidate = pool_->takeCandidate();
    if (candidate == nullptr) return;
    candidate->value = value;
    // Only the address is kept: the zone must live while the candidate is listed, since resolve
    // reads its orderKey.
    candidate->zone = &zone;
    candidate->entry = entry;
    table_.groups[group].pushBack(candidate);
}

bool VariationGroups::hasCandidate(int32_t group, int32_t value, const VariationZone& zone) const {
    const CandidateList& list = table_.groups[group];
    // Compares the zone by address, unlike sameZone, which compares values.
    for (const VariationCandidate* c = list.first(); c != nullptr; c = CandidateList::next(c))
        if (c->value == value && c->zone == &zone) return true;
    return false;
}

int32_t VariationGroups::parkMillerNext(int32_t s) {
    // Computes 16807 * s mod 2147483647 within 32 bits: the first product is at most 2147464004.
    // The seed must lie in 1..2147483646, as 0 only yields 0; 1 gives 16807.
    s = 16807 * (s % 127773) - 2836 * (s / 127773);
    return s < 0 ? s + 2147483647 : s;
}

void VariationGroups::reject(VariationCandidate* candidate) {
    if (pool_ != nullptr) pool_->giveBack(candidate);
}

void VariationGroups::resolve(int32_t group) {
    const int32_t mode = groupModes_[group];
    if (mode == kOff) return;
    CandidateList& list = table_.groups[group];
    CandidateList kept;
    while (VariationCandidate* c = list.first()) {
        list.remove(c);
        CandidateList ordered;
        for (VariationCandidate* other = list.first(); other != nullptr;) {
            VariationCandidate* next = CandidateList::next(other);
            if (other->value == c->value) {
                list.remove(other);
                insertOrdered(ordered, other);
            }
            other = next;
        }
        if (ordered.isEmpty()) {
            // A lone candidate stays without touching the seed or its entry.
            kept.pushBack(c);
            continue;
        }
        const int32_t n = ordered.count() + 1;
        // c joins last, so among equal order keys it stands behind the others. Its entry, that of
        // the first arrival, holds the state of this choice.
        insertOrdered(ordered, c);
        RoundRobinEntry& entry = *c->entry;
        if (mode == kRandom) {
            seed = parkMillerNext(seed);
            entry.lastIndex = seed % n;
        } else if (mode == kRandomExclusive && n > 2) {
            seed = parkMillerNext(seed);
            // Draws among the n - 1 other positions and skips the last one: with n = 4 and
            // lastIndex 1, r = 0, 1, 2 become 0, 2, 3. Two candidates simply alternate in the
            // branch below.
            const int32_t r = seed % (n - 1);
            entry.lastIndex = r >= entry.lastIndex ? r + 1 : r;
        } else {
            entry.lastIndex = (entry.lastIndex + 1) % n;
        }
        int32_t position = 0;
        while (VariationCandidate* o = ordered.first()) {
            ordered.remove(o);
            if (position++ == entry.lastIndex) kept.pushBack(o);
            else reject(o);
        }
    }
    // Survivors wait in kept because the loop above runs until list is empty; pushed straight
    // back, they would be resolved again without end.
    while (VariationCandidate* c = kept.first()) {
        kept.remove(c);
        list.pushBack(c);
    }
}

void VariationGroups::rejectAll(int32_t group) {
    CandidateList& list = table_.groups[group];
    while (VariationCandidate* c = list.first()) {
        // The group list and the free list use the same link, so the node must leave one before it
        // enters the other.
        list.remove(c);
        reject(c);
    }
}

} // namespace Sonvar
