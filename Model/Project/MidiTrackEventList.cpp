/*
 * Turns the notes and events of a track's regions into one play-ordered list and answers queries
 * on it. build() walks the regions in order, gathers notes and then region events from each,
 * numbers every note pair, and sorts once at the end. updateVelocities() repeats the same walk to
 * arrive at the same numbers, so both must skip exactly the same regions and notes. chase() and
 * playingNoteOns() read backwards from a cursor and rely on the sorted order. No state is kept
 * between calls; everything lives in the arguments.
 */
#include "Model/Project/MidiTrackEventList.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "platform/Sync.h"

namespace tonaro {

namespace {

using platform::SemaphoreGuard;

constexpr float kMaxVelocity = 127.0f;

// Returns null for an empty pointer, for a region that is not a MidiRegion and for one still
// recording. The result is borrowed, so the region list must outlive its use.
MidiRegion* playableRegion(const std::shared_ptr<RegionTemplate>& region) {
    auto* midi = dynamic_cast<MidiRegion*>(region.get());
    return midi && !midi->recording() ? midi : nullptr;
}

/** The order of MidiEvent::compare() < 0 as one number: by tick, and at one tick a note-on
    after every other kind. */
uint64_t playOrderKey(const MidiEvent& e) {
    // Tick 480 gives 961 for a note-on and 960 for any other kind, so a note ending at 480 is
    // released before the next one on the same key starts.
    return uint64_t(e.pos()) << 1 | uint64_t(e.type() == MidiEvent::kNoteOn);
}

struct PlayOrderEntry {
    // Carrying the index instead of the shared pointer keeps the sort from moving events around;
    // they are moved once, afterwards.
    uint64_t key;
    uint32_t index;
};

/** Lists shorter than this are sorted by comparison. */
constexpr size_t kRadixSortMinSize = 256;
// Three passes of 11 bits cover exactly the 33 key bits. A wider key would need the bit count
// raised too, or its top bits would be ignored.
constexpr unsigned kRadixBits = 11;
constexpr size_t kRadixBuckets = size_t(1) << kRadixBits;
/** A key holds a tick (32 bits) and the note-on bit. */
constexpr unsigned kPlayOrderKeyBits = 33;

/** Least-significant-digit radix sort of the entries by key, stable, so that equal keys
    keep their list order; a digit that all keys share is skipped. */
void radixSortByKey(std::vector<PlayOrderEntry>& entries) {
    std::vector<PlayOrderEntry> other(entries.size());
    std::vector<size_t> start(kRadixBuckets);
    for (unsigned shift = 0; shift < kPlayOrderKeyBits; shift += kRadixBits) {
        std::fill(start.begin(), start.end(), 0);
        for (const PlayOrderEntry& e : entries)
            ++start[(e.key >> shift) & (kRadixBuckets - 1)];
        // When all keys fall into the first entry's bucket, the pass would change nothing. With
        // all ticks below 1024, keys stay below 2048 and only the first pass moves entries.
        // Reading front() requires a non-empty list, which the size threshold in the caller
        // ensures.
        if (start[(entries.front().key >> shift) & (kRadixBuckets - 1)] == entries.size()) continue;
        size_t sum = 0;
        // Turns counts into start offsets: counts 2, 0, 3 become 0, 2, 2. Filling each bucket
        // upwards from its offset, in list order, is what makes the pass stable.
        for (size_t& s : start) {
            const size_t count = s;
            s = sum;
            sum += count;
        }
        for (const PlayOrderEntry& e : entries)
            other[start[(e.key >> shift) & (kRadixBuckets - 1)]++] = e;
        // Each pass reads the previous result from `entries`, so a skipped pass needs no copy.
        entries.swap(other);
    }
}

/** A stable sort by play order: keys with the list position as tie-break, sorted as plain
    numbers, then the events moved into that order. */
void sortByPlayOrder(MidiTrackEventList::EventList& events) {
    std::vector<PlayOrderEntry> order(events.size());
    bool sorted = true;
    for (size_t i = 0; i < events.size(); ++i) {
        order[i] = {playOrderKey(*events[i]), uint32_t(i)};
        sorted = sorted && (i == 0 || order[i - 1].key <= order[i].key);
    }
    // An empty list or one already in order leaves here untouched.
    if (sorted) return;
    if (order.size() >= kRadixSortMinSize) {
        radixSortByKey(order);
    } else {
        // std::sort is not stable by itself; comparing the index for equal keys makes the result
        // match that of the radix path.
        std::sort(order.begin(), order.end(), [](const PlayOrderEntry& a, const PlayOrderEntry& b) {
            return a.key != b.key ? a.key < b.key : a.index < b.index;
        });
    }
    MidiTrackEventList::EventList result;
    result.reserve(events.size());
    for (const PlayOrderEntry& entry : order)
        result.push_back(std::move(events[entry.index]));
    events.swap(result);
}

uint32_t endOf(const MidiRegion& region) {
    return region.pos() + region.length();
}

std::shared_ptr<MidiEvent> noteEvent(SharedBatch<MidiEvent>& made, int32_t type, uint32_t pos, const MidiNote& note,
                                     uint16_t value, uint32_t id) {
    auto e = made.make();
    e->setType(type);
    e->setPos(pos);
    e->setKey(note.key());
    e->setValue(value);
    e->setChannel(note.channel());
    e->setIdNumber(id);
    return e;
}

std::shared_ptr<MidiEvent> controllerEvent(int32_t type, uint8_t key, uint16_t value) {
    auto e = std::make_shared<MidiEvent>();
    e->setType(type);
    e->setKey(key);
    e->setValue(value);
    return e;
}

} // namespace

uint16_t MidiTrackEventList::noteOnValue(const MidiRegion& region, const MidiNote& note) {
    // Signed 64-bit arithmetic keeps the differences below from wrapping. Example: region at 960,
    // length 1920, attack and release 480, gain 1, velocity 100. A note at 1200 has d = 240 and
    // gets 240/480 of 100 = 50; one at 2640 has d = 1680, past 1440, and also gets 50. Where the
    // two fades overlap, both factors apply.
    const int64_t d = int64_t(note.pos()) - int64_t(region.pos());
    const int64_t length = region.length();
    const int64_t attack = region.attackTicks();
    const int64_t release = region.releaseTicks();
    float gain = region.gain();
    if (attack > 0 && d < attack) gain *= float(d) / float(attack);
    if (release > 0 && d > length - release) gain *= float(length - d) / float(release);
    const float value = std::trunc(gain * float(note.velocity()));
    if (!(value > 0.0f)) return 0; // also NaN
    return uint16_t(std::min(value, kMaxVelocity));
}

uint32_t MidiTrackEventList::noteOffPos(const MidiRegion& region, const MidiNote& note) {
    // For a region from 0 to 1920 the last tick is 1919: a note at 1800 with length 480 ends there
    // instead of at 2280. A note starting on 1919 itself gets 1920, because the one-tick minimum
    // wins over the region limit.
    const uint64_t lastTick = uint64_t(endOf(region)) - 1;
    const uint64_t end = uint64_t(note.pos()) + (note.length() != 0 ? note.length() : 1);
    // A note-off on its note-on's tick would sort before it and leave the note hanging.
    return uint32_t(std::max(std::min(end, lastTick), uint64_t(note.pos()) + 1));
}

void MidiTrackEventList::build(const RegionList& regions, EventList& events, Presence& presence, KeyRange& keys) {
    events.clear();
    presence = {};
    keys = {};
    uint32_t nextId = 1;
    // The played note events live as long as this list: they are made in blocks.
    SharedBatch<MidiEvent> made;
    for (const auto& r : regions) {
        MidiRegion* region = playableRegion(r);
        if (!region) continue;
        {
            // The inner scope releases notesLock before eventsLock is taken, so the two are not
            // held together here.
            SemaphoreGuard notes(region->notesLock());
            addNoteEvents(*region, events, keys, nextId, made);
        }
        SemaphoreGuard regionEvents(region->eventsLock());
        addRegionEvents(*region, events, presence);
    }
    // Regions may overlap and note-offs are appended right after their note-ons, so order is
    // established only once everything is gathered. Ties keep region order, with a region's notes
    // before its own events.
    sortByPlayOrder(events);
}

void MidiTrackEventList::addNoteEvents(MidiRegion& region, EventList& events, KeyRange& keys, uint32_t& nextId,
                                       SharedBatch<MidiEvent>& made) {
    const uint32_t end = endOf(region);
    if (!region.mute()) {
        const size_t needed = events.size() + 2 * region.notes().size();
        // Growing to at least double the capacity avoids a reallocation for every region: with
        // capacity 100 and 120 needed, 200 is reserved.
        if (needed > events.capacity()) events.reserve(std::max(needed, 2 * events.capacity()));
    }
    for (const auto& n : region.notes()) {
        // The range is updated before the filters, so notes of muted regions and notes before the
        // region start count too.
        keys.lowest = std::min(keys.lowest, n->key());
        keys.highest = std::max(keys.highest, n->key());
        if (region.mute() || n->pos() < region.pos()) continue;
        // Stopping here instead of skipping relies on the notes being ordered by position.
        if (n->pos() >= end) break;
        events.push_back(noteEvent(made, MidiEvent::kNoteOn, n->pos(), *n, noteOnValue(region, *n), nextId));
        events.push_back(noteEvent(made, MidiEvent::kNoteOff, noteOffPos(region, *n), *n, 0, nextId));
        ++nextId;
    }
}

void MidiTrackEventList::addRegionEvents(MidiRegion& region, EventList& events, Presence& presence) {
    const uint32_t end = endOf(region);
    for (const auto& v : region.events()) {
        if (v->pos() < region.pos()) continue;
        if (v->pos() >= end) break;
        // Muting drops the event from the list but not from `presence`, which is why chase() can
        // meet a kind that it cannot find.
        if (!region.mute()) events.push_back(v);
        switch (v->type()) {
        case MidiEvent::kPitchBend:
            presence.pitchbend = true;
            break;
        case MidiEvent::kProgramChange:
            presence.programChange = true;
            break;
        case MidiEvent::kControlChange:
            presence.ccAny = true;
            if (v->key() < kControllerCount) presence.cc[v->key()] = true;
            break;
        default:
            break;
        }
    }
}

void MidiTrackEventList::updateVelocities(const RegionList& regions, const EventList& events) {
    // Plain pointers suffice because `events` keeps the objects alive during the call.
    std::vector<std::pair<uint32_t, MidiEvent*>> noteOnsById;
    for (const auto& e : events)
        if (e->type() == MidiEvent::kNoteOn) noteOnsById.emplace_back(e->idNumber(), e.get());
    std::stable_sort(noteOnsById.begin(), noteOnsById.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto byId = [](const auto& entry, uint32_t id) { return entry.first < id; };

    uint32_t id = 0;
    for (const auto& r : regions) {
        MidiRegion* region = playableRegion(r);
        if (!region || region->mute()) continue;
        SemaphoreGuard notes(region->notesLock());
        const uint32_t end = endOf(*region);
        for (const auto& n : region->notes()) {
            if (n->pos() < region->pos()) continue;
            if (n->pos() >= end) break;
            // Counts just where addNoteEvents() hands out an id. If the regions or notes changed
            // since build(), the numbers would no longer line up.
            ++id;
            // Walks all entries with this id, since note-ons shared from region events carry ids
            // not assigned by build(). The key comparison keeps a chance match from being altered.
            for (auto it = std::lower_bound(noteOnsById.begin(), noteOnsById.end(), id, byId);
                 it != noteOnsById.end() && it->first == id; ++it)
                if (it->second->key() == n->key()) it->second->setValue(noteOnValue(*region, *n));
        }
    }
}

MidiTrackEventList::EventList MidiTrackEventList::chase(const EventList& events, uint32_t cursor,
                                                        const Presence& presence, bool pitchbendOffCentre) {
    EventList sent;
    if (!presence.pitchbend && !presence.programChange && !presence.ccAny) return sent;
    bool pitchbendSent = false;
    bool programSent = false;
    std::array<bool, kControllerCount> controllerSent{};
    size_t controllersMissing = size_t(std::count(presence.cc.begin(), presence.cc.end(), true));
    // Clamps the cursor and starts at the event just before it; the event at the cursor is still
    // to be played. Going backwards, the first hit of a kind is the latest one.
    for (size_t i = std::min<size_t>(cursor, events.size()); i-- > 0;) {
        const auto& e = events[i];
        if (e->type() == MidiEvent::kPitchBend && !pitchbendSent) {
            sent.push_back(e);
            pitchbendSent = true;
        } else if (e->type() == MidiEvent::kProgramChange && !programSent) {
            sent.push_back(e);
            programSent = true;
        } else if (e->type() == MidiEvent::kControlChange && e->key() < kControllerCount &&
                   !controllerSent[e->key()]) {
            sent.push_back(e);
            controllerSent[e->key()] = true;
            // Only controllers included in the initial count are subtracted, so the unsigned
            // counter cannot drop below zero.
            if (presence.cc[e->key()]) --controllersMissing;
        }
        // Every event of the list is counted in `presence`: nothing more can be found.
        if ((pitchbendSent || !presence.pitchbend) && (programSent || !presence.programChange) &&
            controllersMissing == 0)
            break;
    }
    if (!pitchbendSent && pitchbendOffCentre)
        sent.push_back(controllerEvent(MidiEvent::kPitchBend, 0, MidiEvent::kPitchBendCentre));
    if (presence.ccAny)
        for (size_t n = 0; n < kControllerCount; ++n)
            if (presence.cc[n] && !controllerSent[n]) sent.push_back(controllerEvent(MidiEvent::kControlChange, uint8_t(n), 0));
    return sent;
}

std::vector<const MidiEvent*> MidiTrackEventList::playingNoteOns(const EventList& events, uint32_t cursor) {
    std::vector<const MidiEvent*> playing;
    // Going backwards, a note-off marks its key as released for everything earlier. With on 60, on
    // 64, off 60 and cursor 3, only 64 remains. Matching is by key alone, without channel or id,
    // and repeated note-ons of a sounding key are all returned.
    std::array<bool, 256> releasedLater{};
    for (size_t i = std::min<size_t>(cursor, events.size()); i-- > 0;) {
        const MidiEvent& e = *events[i];
        if (e.type() == MidiEvent::kNoteOff)
            releasedLater[e.key()] = true;
        else if (e.type() == MidiEvent::kNoteOn && !releasedLater[e.key()])
            playing.push_back(&e);
    }
    // Restores list order after the backward walk. The returned pointers are valid only while the
    // events stay owned elsewhere, such as by `events`.
    std::reverse(playing.begin(), playing.end());
    return playing;
}

} // namespace tonaro
