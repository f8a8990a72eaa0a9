/*
 * Hands out engine ids from a wrapping counter and remembers which incoming id each one stands
 * for. The 512 entries sit in a use-ordered list, whose oldest entry assign recycles, and recorded
 * ones also in a bucket chosen by the low 7 bits of the engine id. A marked table reorders the
 * list on each use. A plain table only logs used entries in touch, and clear moves them to the
 * recent end once the block's translate calls are done.
 */
#include "sonvar/voice/NoteIdTable.h"

#include "sonvar/core/EngineEventTypes.h"

namespace Sonvar {

NoteIdTable::NoteIdTable(bool marked) : entries_(new Entry[kEntries]), marked_(marked) {
    // All entries start in the use list with incoming -1, which means "in no bucket".
    for (int32_t i = 0; i < kEntries; ++i)
        appendUse(&entries_[i]);
    if (!marked_) touched_ = new Entry*[kTouchedCapacity]();
}

NoteIdTable::~NoteIdTable() {
    for (Bucket& bucket : buckets_)
        bucket = Bucket{};
    delete[] entries_;
    delete[] touched_;
}

int32_t NoteIdTable::nextId() {
    // The first id is 1 (0x40000001 in a marked table); after 0x0FFFFFFF the counter wraps to 0.
    counter_ = (counter_ + 1) & kIdMask;
    return marked_ ? counter_ + kMarkedFlag : counter_;
}

int32_t NoteIdTable::newNoteId() {
    return nextId();
}

int32_t NoteIdTable::assign(int32_t incoming, bool skipLookup, bool markLive) {
    int32_t id = nextId();
    // The id is used up but carries no live flag here, even with markLive.
    if (incoming == -1) return id;
    if ((incoming & kLiveFlag) != 0 || markLive) id |= kLiveFlag;

    Entry* entry = oldest_;
    unlinkUse(entry);
    appendUse(entry);
    // The bucket is derived from engineId, so the entry must leave it before a new id is written
    // below.
    if (entry->incoming != -1) removeFromBucket(entry);

    if (!skipLookup) {
        // If 77 was given id 1, assigning 1 gives id 2 recorded with 77, so translate(2) answers
        // 77 and not 1. The recycled entry is already out of its bucket and can't be found here.
        if (Entry* earlier = find(incoming)) {
            touch(earlier);
            incoming = earlier->incoming;
        }
    }
    entry->incoming = incoming;
    entry->engineId = id;
    appendToBucket(entry);
    return id;
}

int32_t NoteIdTable::mapEventNoteId(const Brimvale::Kmx::Event& event, bool skipLookup, bool markLive) {
    // Note-offs and key events keep their id in the noteOff payload; other types are read as
    // note-ons.
    switch (event.type) {
    case EngineEventType::kNoteOff:
    case EngineEventType::kFilteredNoteOff:
    case EngineEventType::kKeyUp:
    case EngineEventType::kKeyDown:
        return assign(event.noteOff.noteId, skipLookup, markLive);
    default:
        return assign(event.noteOn.noteId, skipLookup, markLive);
    }
}

int32_t NoteIdTable::translate(int32_t engineId) {
    Entry* entry = find(engineId);
    if (entry == nullptr) return -1;
    touch(entry);
    return entry->incoming;
}

void NoteIdTable::clear() {
    // Only a plain table has the log; a marked one is already in order.
    if (touched_ == nullptr) return;
    int32_t count = touchedCount_.load(std::memory_order_acquire);
    if (count > kTouchedCapacity) count = kTouchedCapacity;
    for (int32_t i = 0; i < count; ++i) {
        Entry* entry = touched_[i];
        if (entry == nullptr) continue;
        touched_[i] = nullptr;
        unlinkUse(entry);
        appendUse(entry);
        entry->touched.store(false, std::memory_order_relaxed);
    }
    touchedCount_.store(0, std::memory_order_release);
}

int32_t NoteIdTable::pairCount() const {
    int32_t pairs = 0;
    for (const Bucket& bucket : buckets_)
        pairs += bucket.count;
    return pairs;
}

NoteIdTable::Entry* NoteIdTable::find(int32_t engineId) {
    // Ids 5 and 133 share bucket 5, so the full id is compared.
    for (Entry* entry = buckets_[engineId & (kBuckets - 1)].first; entry != nullptr;
         entry = entry->nextInBucket)
        if (entry->engineId == engineId) return entry;
    return nullptr;
}

void NoteIdTable::touch(Entry* entry) {
    if (marked_) {
        unlinkUse(entry);
        appendUse(entry);
        return;
    }
    // The exchange lets one thread alone log an entry, however many translate it in the block. The
    // list links stay untouched until clear.
    if (entry->touched.exchange(true, std::memory_order_acq_rel)) return;
    const int32_t index = touchedCount_.fetch_add(1, std::memory_order_acq_rel);
    if (index < kTouchedCapacity)
        touched_[index] = entry;
    else
        entry->touched.store(false, std::memory_order_relaxed);
}

// A missing neighbour means the entry is at that end of the list, so oldest_ or newest_ is moved
// instead. Must run before appendUse, which overwrites both links.
void NoteIdTable::unlinkUse(Entry* entry) {
    (entry->olderUse != nullptr ? entry->olderUse->newerUse : oldest_) = entry->newerUse;
    (entry->newerUse != nullptr ? entry->newerUse->olderUse : newest_) = entry->olderUse;
    entry->olderUse = entry->newerUse = nullptr;
    --useCount_;
}

void NoteIdTable::appendUse(Entry* entry) {
    entry->olderUse = newest_;
    entry->newerUse = nullptr;
    (newest_ != nullptr ? newest_->newerUse : oldest_) = entry;
    newest_ = entry;
    ++useCount_;
}

void NoteIdTable::removeFromBucket(Entry* entry) {
    Bucket& bucket = buckets_[entry->engineId & (kBuckets - 1)];
    (entry->previousInBucket != nullptr ? entry->previousInBucket->nextInBucket : bucket.first) =
        entry->nextInBucket;
    (entry->nextInBucket != nullptr ? entry->nextInBucket->previousInBucket : bucket.last) =
        entry->previousInBucket;
    entry->previousInBucket = entry->nextInBucket = nullptr;
    --bucket.count;
}

void NoteIdTable::appendToBucket(Entry* entry) {
    Bucket& bucket = buckets_[entry->engineId & (kBuckets - 1)];
    entry->previousInBucket = bucket.last;
    entry->nextInBucket = nullptr;
    (bucket.last != nullptr ? bucket.last->nextInBucket : bucket.first) = entry;
    bucket.last = entry;
    ++bucket.count;
}

} // namespace Sonvar
