#pragma once
// Engine note ids and the incoming ids they were made for.

#include <atomic>
#include <cstdint>

#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Sonvar {

/** Hands every note an id of its own and keeps (incoming id, engine id) for the most recent 512
    notes in 128 buckets. The engine's table is plain; each slot's is marked (ids carry
    0x40000000). `assign` and `clear` belong to the thread that processes the table's block;
    `translate` may run from several threads of a plain table's block (its only shared write is
    the touched count). Nothing allocates after construction. */
class NoteIdTable {
public:
    static constexpr int32_t kEntries = 512;
    static constexpr int32_t kBuckets = 128;
    static constexpr int32_t kTouchedCapacity = 1024;
    static constexpr int32_t kIdMask = 0x0FFFFFFF;
    static constexpr int32_t kLiveFlag = 0x20000000;
    static constexpr int32_t kMarkedFlag = 0x40000000;

    explicit NoteIdTable(bool marked);
    ~NoteIdTable();
    NoteIdTable(const NoteIdTable&) = delete;
    NoteIdTable& operator=(const NoteIdTable&) = delete;

    /** The next engine id, recording nothing. */
    int32_t newNoteId();
    /** The next engine id, recorded with the incoming id `incoming` (nothing is recorded for -1).
        Without `skipLookup` an incoming id that is itself an engine id of the table is recorded
        with the incoming id behind it. The id carries kLiveFlag when `incoming` does or with
        `markLive`. */
    int32_t assign(int32_t incoming, bool skipLookup, bool markLive);
    /** `assign` with the note id of a note-on or of a note-off (and the engine's note-off
        companions and filtered note-offs). */
    int32_t mapEventNoteId(const Brimvale::Kmx::Event& event, bool skipLookup, bool markLive);
    /** The incoming id recorded for `engineId`, else -1. Counts as a use of the pair. */
    int32_t translate(int32_t engineId);
    /** End of a plain table's block: the pairs used in the block become the most recent. */
    void clear();

    bool isMarked() const { return marked_; }
    /** Pairs held (in buckets). */
    int32_t pairCount() const;
    int32_t touchedCount() const { return touchedCount_.load(std::memory_order_relaxed); }

private:
    struct Entry {
        int32_t incoming = -1;
        int32_t engineId = 0;
        std::atomic<bool> touched{false};
        Entry* olderUse = nullptr;
        Entry* newerUse = nullptr;
        Entry* previousInBucket = nullptr;
        Entry* nextInBucket = nullptr;
    };
    struct Bucket {
        Entry* first = nullptr;
        Entry* last = nullptr;
        int32_t count = 0;
    };

    int32_t nextId();
    Entry* find(int32_t engineId);
    void touch(Entry* entry);
    void unlinkUse(Entry* entry);
    void appendUse(Entry* entry);
    void removeFromBucket(Entry* entry);
    void appendToBucket(Entry* entry);

    Entry* entries_;
    Entry* oldest_ = nullptr;
    Entry* newest_ = nullptr;
    int32_t useCount_ = 0;
    Bucket buckets_[kBuckets];
    Entry** touched_ = nullptr;
    std::atomic<int32_t> touchedCount_{0};
    int32_t counter_ = 0;
    bool marked_;
};

} // namespace Sonvar
