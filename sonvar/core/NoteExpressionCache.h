#pragma once
// The note-expression values of a slot's notes, kept across blocks for voice and MIDI processing.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "brimvale/base/FUID.h"
#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/IntrusiveList.h"

namespace Sonvar {

/** Fixed capacity, allocated at construction: 512 notes and 2048 values, each reused least
    recently used first. Audio thread of its slot only. */
class NoteExpressionCache {
public:
    static constexpr int32_t kNotes = 512;
    static constexpr int32_t kRecords = 2048;
    static constexpr int32_t kBuckets = 128;
    static constexpr int32_t kTargetIds = 8;
    /** Event type of a note-expression value: uint32 type id, int32 note id, double value. */
    static constexpr uint16_t kNoteExpressionValueEvent = 4;
    /** Set in `Found::kind` when the record lies exactly at the asked offset. */
    static constexpr int32_t kAtOffset = 0x10000;

    struct NoteEntry;
    struct ValueRecord {
        ListLink<ValueRecord> useLink;
        ListLink<ValueRecord> noteLink;
        ListLink<ValueRecord> activeLink;
        NoteEntry* note = nullptr;
        uint32_t expressionTypeId = 0;
        int32_t noteId = -1;
        int32_t sampleOffset = 0;
        double value = 0;
        float weight = 0;
        int32_t kind = 0;
        bool active = false;
    };
    using NoteRecords = IntrusiveList<ValueRecord, &ValueRecord::noteLink>;
    struct NoteEntry {
        ListLink<NoteEntry> useLink;
        ListLink<NoteEntry> bucketLink;
        int32_t noteId = -1;
        NoteRecords records;
        /** An all-zero first id admits every processor. */
        std::array<Brimvale::FUID, kTargetIds> targetIds{};
    };
    struct Found {
        double value;
        float weight;
        int32_t kind;
    };

    NoteExpressionCache();
    NoteExpressionCache(const NoteExpressionCache&) = delete;
    NoteExpressionCache& operator=(const NoteExpressionCache&) = delete;

    /** Records the block's note-expression values of bus `busIndex` (either index negative: any). */
    void recordEvents(Brimvale::Kmx::IEventList* events, int32_t busIndex);
    /** A value at an offset replaces one of the same note and type there. */
    void recordValue(int32_t noteId, uint32_t typeId, int32_t sampleOffset, double value);
    /** The note's entry (made most recent); with `create` a missing one takes the least recently
        used entry, whose values are freed. */
    NoteEntry* findNote(int32_t noteId, bool create);
    /** The value of the last record of the type at or before `sampleOffset`. */
    std::optional<double> lookup(int32_t noteId, uint32_t typeId, int32_t sampleOffset);
    std::optional<Found> lookupInNote(NoteEntry& entry, uint32_t typeId, int32_t sampleOffset);
    /** Whether the note's targets admit a processor of these unique ids (its own, then those of
        the processors enclosing it). */
    static bool admitsProcessor(const NoteEntry& entry, const Brimvale::FUID* processorIds, int32_t count);
    int32_t beginBlock() { return 0; }
    /** After the slot's children: each (note, type) keeps only its last value, at offset 0. */
    void endBlock();

    int32_t activeCount() const { return active_.count(); }

private:
    using EntryUse = IntrusiveList<NoteEntry, &NoteEntry::useLink>;
    using Bucket = IntrusiveList<NoteEntry, &NoteEntry::bucketLink>;
    using RecordUse = IntrusiveList<ValueRecord, &ValueRecord::useLink>;
    using ActiveRecords = IntrusiveList<ValueRecord, &ValueRecord::activeLink>;

    NoteEntry* findInBucket(int32_t noteId) const;
    ValueRecord* lastAtOrBefore(NoteEntry& entry, uint32_t typeId, int32_t sampleOffset) const;
    /** Back to the front of the record list, out of its note and of the active list. */
    void freeRecord(ValueRecord* record);

    std::unique_ptr<NoteEntry[]> entries_;
    std::unique_ptr<ValueRecord[]> records_;
    std::array<Bucket, kBuckets> buckets_{};
    EntryUse entryUse_;
    RecordUse recordUse_;
    ActiveRecords active_;
};

} // namespace Sonvar
