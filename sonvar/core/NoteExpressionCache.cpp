/*
 * Keeps note-expression values in entries and records allocated once, in the constructor.
 * recordEvents decodes a block's events and hands each to recordValue, which files it in its
 * note's list in ascending offset order; the lookups then read the last value at or before an
 * offset. endBlock has to come after a block's lookups, because it folds each note and type
 * changed in the block into one record at offset 0. Two use lists decide what is recycled: the
 * front is taken first, and finding a note or reading a value moves it to the back.
 */
#include "sonvar/core/NoteExpressionCache.h"

#include <cstring>

#include "brimvale/sdk/host/IEventList.h"

namespace Sonvar {

NoteExpressionCache::NoteExpressionCache()
    : entries_(std::make_unique<NoteEntry[]>(kNotes)), records_(std::make_unique<ValueRecord[]>(kRecords)) {
    // Every entry and record joins its use list here and later only moves within it, so first() on
    // either list is never null and its callers need no check.
    for (int32_t i = 0; i < kNotes; ++i) entryUse_.pushBack(&entries_[size_t(i)]);
    for (int32_t i = 0; i < kRecords; ++i) recordUse_.pushBack(&records_[size_t(i)]);
}

void NoteExpressionCache::recordEvents(Brimvale::Kmx::IEventList* events, int32_t busIndex) {
    if (events == nullptr) return;
    const int32_t count = events->eventCount();
    for (int32_t i = 0; i < count; ++i) {
        Brimvale::Kmx::Event event;
        if (events->eventAt(i, event) != Brimvale::kResultOk || event.type != kNoteExpressionValueEvent) continue;
        if (event.busIndex != busIndex && event.busIndex >= 0 && busIndex >= 0) continue;
        // The payload as laid out by the SDK: type id, note id, value.
        uint32_t typeId = 0;
        int32_t noteId = 0;
        double value = 0;
        const auto* payload = reinterpret_cast<const unsigned char*>(&event.noteOn);
        // Copied bytewise, since the payload need not have the alignment or declared type that a
        // direct read would require.
        std::memcpy(&typeId, payload, sizeof typeId);
        std::memcpy(&noteId, payload + 4, sizeof noteId);
        std::memcpy(&value, payload + 8, sizeof value);
        recordValue(noteId, typeId, event.sampleOffset, value);
    }
}

void NoteExpressionCache::recordValue(int32_t noteId, uint32_t typeId, int32_t sampleOffset, double value) {
    NoteEntry* entry = findNote(noteId, true);
    // Values may come in any offset order. With records at 0 and 100, a value for 50 stops this
    // walk at 100 and is linked in before it.
    ValueRecord* stop = entry->records.first();
    for (; stop != nullptr && stop->sampleOffset < sampleOffset; stop = NoteRecords::next(stop)) {
    }
    // Records of several types can share an offset, so the whole run of equal offsets is searched
    // before a new record is taken.
    for (ValueRecord* at = stop; at != nullptr && at->sampleOffset == sampleOffset; at = NoteRecords::next(at)) {
        if (at->expressionTypeId != typeId || at->noteId != noteId) continue;
        // The active flag is left alone: a value carried over from the previous block already sits
        // at offset 0, where endBlock would put it.
        at->value = value;
        at->weight = 1.0f;
        at->kind = 2;
        recordUse_.moveToBack(at);
        return;
    }
    // Once no free record is left, this is the least recently used one. It may still belong to
    // another note, or to this one, so it leaves its old lists before being filed again.
    ValueRecord* record = recordUse_.first();
    if (record == stop) stop = NoteRecords::next(stop); // reused from under the walk
    if (record->note != nullptr) {
        record->note->records.remove(record);
        record->note = nullptr;
    }
    if (record->active) active_.remove(record);
    recordUse_.moveToBack(record);
    record->expressionTypeId = typeId;
    record->noteId = noteId;
    record->sampleOffset = sampleOffset;
    record->value = value;
    record->weight = 1.0f;
    record->kind = 2;
    record->active = true;
    record->note = entry;
    // stop is null here when every remaining record of the note lies earlier.
    entry->records.insertBefore(stop, record);
    active_.pushBack(record);
}

NoteExpressionCache::NoteEntry* NoteExpressionCache::findInBucket(int32_t noteId) const {
    // The mask picks a bucket only because kBuckets is a power of two: id 300 gives 300 & 127 =
    // 44. Negative ids also land in 0..127.
    for (NoteEntry* entry = buckets_[size_t(noteId & (kBuckets - 1))].first(); entry != nullptr;
         entry = Bucket::next(entry))
        if (entry->noteId == noteId) return entry;
    return nullptr;
}

NoteExpressionCache::NoteEntry* NoteExpressionCache::findNote(int32_t noteId, bool create) {
    if (NoteEntry* found = findInBucket(noteId)) {
        entryUse_.moveToBack(found);
        return found;
    }
    if (!create) return nullptr;
    // The least recently used note gives way even if it changed in this block; freeRecord takes
    // its records off the active list too.
    NoteEntry* entry = entryUse_.first();
    entryUse_.moveToBack(entry);
    // The old id names the bucket to leave, so this must run before noteId is overwritten.
    if (entry->noteId != -1) buckets_[size_t(entry->noteId & (kBuckets - 1))].remove(entry);
    while (ValueRecord* record = entry->records.first()) freeRecord(record);
    entry->noteId = noteId;
    // Clearing the first id is enough, as admitsProcessor reads no further when it is zero.
    entry->targetIds[0] = Brimvale::FUID{};
    buckets_[size_t(noteId & (kBuckets - 1))].pushBack(entry);
    return entry;
}

NoteExpressionCache::ValueRecord* NoteExpressionCache::lastAtOrBefore(NoteEntry& entry, uint32_t typeId,
                                                                      int32_t sampleOffset) const {
    ValueRecord* found = nullptr;
    // Ascending order lets the walk stop at the first later record. With values at 0, 100 and 300,
    // offset 200 yields the one at 100.
    for (ValueRecord* record = entry.records.first(); record != nullptr && record->sampleOffset <= sampleOffset;
         record = NoteRecords::next(record))
        if (record->expressionTypeId == typeId) found = record;
    return found;
}

std::optional<double> NoteExpressionCache::lookup(int32_t noteId, uint32_t typeId, int32_t sampleOffset) {
    NoteEntry* entry = findNote(noteId, false);
    if (entry == nullptr) return std::nullopt;
    ValueRecord* record = lastAtOrBefore(*entry, typeId, sampleOffset);
    if (record == nullptr) return std::nullopt;
    recordUse_.moveToBack(record);
    return record->value;
}

std::optional<NoteExpressionCache::Found> NoteExpressionCache::lookupInNote(NoteEntry& entry, uint32_t typeId,
                                                                            int32_t sampleOffset) {
    ValueRecord* record = lastAtOrBefore(entry, typeId, sampleOffset);
    if (record == nullptr) return std::nullopt;
    recordUse_.moveToBack(record);
    // The flag goes into the returned copy only, so a stored kind of 2 is reported as 0x10002 and
    // the record itself stays unchanged.
    const int32_t kind = record->sampleOffset == sampleOffset ? record->kind | kAtOffset : record->kind;
    return Found{record->value, record->weight, kind};
}

bool NoteExpressionCache::admitsProcessor(const NoteEntry& entry, const Brimvale::FUID* processorIds, int32_t count) {
    const Brimvale::FUID none{};
    if (entry.targetIds[0] == none) return true;
    // The list ends at the first zero id or after kTargetIds entries; one match between the two
    // lists is enough.
    for (const Brimvale::FUID& target : entry.targetIds) {
        if (target == none) break;
        for (int32_t i = 0; i < count; ++i)
            if (processorIds[i] == target) return true;
    }
    return false;
}

void NoteExpressionCache::freeRecord(ValueRecord* record) {
    if (record->note != nullptr) record->note->records.remove(record);
    if (record->active) active_.remove(record);
    record->note = nullptr;
    record->noteId = -1;
    record->active = false;
    // Freed records go to the front, so they are used up before a record still holding a value is
    // taken.
    recordUse_.moveToFront(record);
}

void NoteExpressionCache::endBlock() {
    // Each pass takes the oldest record off the active list, either as the kept one or through
    // freeRecord, so the loop ends.
    while (ValueRecord* oldest = active_.first()) {
        NoteEntry* entry = oldest->note;
        entryUse_.moveToBack(entry);
        const uint32_t typeId = oldest->expressionTypeId;
        const int32_t noteId = oldest->noteId;
        ValueRecord* kept = nullptr;
        for (ValueRecord* record = entry->records.last(); record != nullptr;) {
            // Read before freeRecord can unlink the record.
            ValueRecord* earlier = NoteRecords::previous(record);
            if (record->expressionTypeId == typeId && record->noteId == noteId) {
                if (kept == nullptr)
                    kept = record;
                else
                    freeRecord(record);
            }
            record = earlier;
        }
        if (kept->active) active_.remove(kept);
        kept->active = false;
        kept->sampleOffset = 0; // the value at the start of the next block, so first in its note
        // Moving to the front keeps the note's list ascending, which recordValue and
        // lastAtOrBefore rely on.
        entry->records.moveToFront(kept);
    }
}

} // namespace Sonvar
