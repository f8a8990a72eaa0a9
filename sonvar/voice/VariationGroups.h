#pragma once
// Variation groups: zones that answer the same note take turns (round robin, random, random
// exclusive); the round-robin state lives in a fixed pool reused least recently used first.

#include <cstdint>

#include "sonvar/core/Component.h"
#include "sonvar/core/IntrusiveList.h"

namespace Sonvar {

/** What a zone reports of itself to the variation groups. */
struct VariationZone {
    int32_t identity[2] = {0, 0};
    int32_t rangeLow = 0;
    int32_t rangeHigh = 127;
    /** Candidates of one choice are ordered by it (ascending). */
    int32_t orderKey = 0;
};

/** The round-robin state of one key on one zone. */
struct RoundRobinEntry {
    ListLink<RoundRobinEntry> useLink;
    ListLink<RoundRobinEntry> bucketLink;
    int32_t key = -1;
    int32_t zoneValues[4] = {};
    int32_t lastIndex = 0;
    int32_t bucket = -1;
};

struct VariationCandidate {
    ListLink<VariationCandidate> link;
    int32_t value = 0;
    const VariationZone* zone = nullptr;
    RoundRobinEntry* entry = nullptr;
};

using RoundRobinUseList = IntrusiveList<RoundRobinEntry, &RoundRobinEntry::useLink>;
using RoundRobinBucket = IntrusiveList<RoundRobinEntry, &RoundRobinEntry::bucketLink>;
using CandidateList = IntrusiveList<VariationCandidate, &VariationCandidate::link>;

/** The zone manager's fixed pool: 1024 round-robin entries in least-recently-used order and
    512 candidate nodes. Built once; nothing allocates afterwards. */
class VariationEntryPool {
public:
    static constexpr int32_t kEntries = 1024;
    static constexpr int32_t kCandidates = 512;

    VariationEntryPool();
    VariationEntryPool(const VariationEntryPool&) = delete;
    VariationEntryPool& operator=(const VariationEntryPool&) = delete;

    /** Null when every node is in use. */
    VariationCandidate* takeCandidate();
    void giveBack(VariationCandidate* candidate) { freeCandidates_.pushBack(candidate); }
    int32_t freeCandidateCount() const { return freeCandidates_.count(); }

    RoundRobinEntry* leastRecentlyUsed() const { return useOrder_.first(); }
    void markUsed(RoundRobinEntry* entry) { useOrder_.moveToBack(entry); }

private:
    RoundRobinEntry entries_[kEntries];
    VariationCandidate candidates_[kCandidates];
    RoundRobinUseList useOrder_;
    CandidateList freeCandidates_;
};

/** The hash buckets of the round-robin entries and each group's candidates. */
struct VariationGroupTable {
    static constexpr int32_t kBuckets = 128;
    static constexpr int32_t kGroups = 16;

    RoundRobinBucket buckets[kBuckets];
    CandidateList groups[kGroups];
};

/** A layer's 16 mode groups. Audio thread. */
class VariationGroups final : public Component<VariationGroups> {
public:
    enum GroupMode : int32_t { kOff = 0, kRoundRobin = 1, kRandom = 2, kRandomExclusive = 3 };
    enum Parameter : int32_t { kEnableId = 1, kModeGroup1Id = 101, kModeGroup16Id = 116 };
    static constexpr int32_t kGroups = VariationGroupTable::kGroups;

    /** The candidates' nodes and entries come from the zone manager's `pool` (not owned). */
    explicit VariationGroups(VariationEntryPool* pool = nullptr) : pool_(pool) {}
    VariationGroups(const VariationGroups&) = delete;
    VariationGroups& operator=(const VariationGroups&) = delete;
    ~VariationGroups() override;

    /** Other ids are ignored. */
    void setParameter(int32_t id, double normalized) override;
    void setPool(VariationEntryPool* pool) { pool_ = pool; }

    int32_t groupMode(int32_t group) const { return groupModes_[group]; }
    bool enabled() const { return enabled_; }
    bool hasTable() const { return hasTable_; }

    /** Nothing is added without a free node. */
    void addCandidate(int32_t group, int32_t value, const VariationZone& zone);
    bool hasCandidate(int32_t group, int32_t value, const VariationZone& zone) const;
    /** Keeps one candidate per event value by the group's mode; "Off" keeps all. */
    void resolve(int32_t group);
    void rejectAll(int32_t group);
    const CandidateList& candidates(int32_t group) const { return table_.groups[group]; }

    /** The entry of `key` on `zone`; a new one takes the least recently used entry. */
    RoundRobinEntry* getEntry(int32_t key, const VariationZone& zone);

    static int32_t parkMillerNext(int32_t seed);

    int32_t seed = 1;

private:
    void reject(VariationCandidate* candidate);

    VariationEntryPool* pool_;
    VariationGroupTable table_;
    int32_t groupModes_[kGroups] = {};
    bool enabled_ = false;
    bool hasTable_ = false;
};

} // namespace Sonvar
