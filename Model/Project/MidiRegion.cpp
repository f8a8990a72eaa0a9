/*
 * Holds a region's notes and its other MIDI events in two separate lists, each behind its own
 * lock, and answers the editors' queries and edits on them. Queries scan a list under its lock and
 * hand out shared pointers to the stored objects, so a caller sees later changes to them. Adding
 * and moving content ends in a stable sort, which the early exits of the searches by tick rely on.
 * Notes and events are linked to the region's edit count before they enter a list; their setters
 * report through that link, while removals raise the count directly. Methods ending in Locked
 * expect the caller to hold the lock of the list they touch.
 */
#include "Model/Project/MidiRegion.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "Model/Project/FormatText.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"

namespace tonaro {

namespace {

using platform::SemaphoreGuard;

constexpr int kMaxVelocity = 127;
constexpr float kFarthestDistance = 10.0f; // larger than any candidate's distance

// The key narrows control changes alone; for other kinds it is ignored. kAnyType matches every
// event, so callers that must not treat it as a wildcard have to test for it first.
bool matches(const MidiEvent& e, int32_t type, uint8_t key) {
    if (type == MidiEvent::kAnyType) return true;
    if (type == MidiEvent::kControlChange && key != MidiRegion::kAnyKey)
        return e.type() == MidiEvent::kControlChange && e.key() == key;
    return e.type() == type;
}

/** Raw value of a normalised 1.0 for events of the kind. */
float valueScale(int32_t type) {
    return type == MidiEvent::kPitchBend ? float(MidiEvent::kPitchBendMax) : 127.0f;
}

// Scaled by the event's own kind, so a pitch bend and a controller at full value both give 1.0 and
// can share thresholds.
float normalisedValue(const MidiEvent& e) {
    return float(e.value()) / valueScale(e.type());
}

/** Lowest and highest key of the (selected) notes; 127 and 0 when there are none. */
std::pair<uint8_t, uint8_t> keyRange(const MidiRegion::NoteList& notes, bool selectedOnly) {
    // The limits start at the opposite extremes so that the first note replaces both. Without
    // notes the result is inverted (127 above 0), which tells a caller that the range is empty.
    uint8_t lowest = 127;
    uint8_t highest = 0;
    for (const auto& n : notes)
        if (!selectedOnly || n->selected()) {
            lowest = std::min(lowest, n->key());
            highest = std::max(highest, n->key());
        }
    return {lowest, highest};
}

/** Lowest and highest normalised value of the selected matching events; 0 and 0 when none. */
std::pair<float, float> selectedValueRange(const MidiRegion::EventList& events, int32_t type, uint8_t key) {
    // The flag lets the first match set both limits. Starting from 0 without it, a lowest value
    // such as 0.4 would never be reported.
    bool found = false;
    float lowest = 0.0f;
    float highest = 0.0f;
    for (const auto& e : events)
        if (e->selected() && matches(*e, type, key)) {
            const float v = normalisedValue(*e);
            lowest = found ? std::min(lowest, v) : v;
            highest = found ? std::max(highest, v) : v;
            found = true;
        }
    return {lowest, highest};
}

uint32_t noteEnd(const MidiNote& n) {
    return n.pos() + n.length();
}

// Compares pointers, not contents: another note with the same position and key is not a match.
bool contains(const MidiRegion::NoteList& notes, const std::shared_ptr<MidiNote>& note) {
    return std::find(notes.begin(), notes.end(), note) != notes.end();
}

// Moves the non-null entries of `added` to the end of `list`, which grows once.
template <typename List> void appendTaken(List& list, List& added) {
    // Nulls are dropped here because the scans and the sort dereference the entries unchecked.
    std::erase(added, nullptr);
    if (list.empty()) {
        list = std::move(added);
        return;
    }
    list.reserve(list.size() + added.size());
    std::move(added.begin(), added.end(), std::back_inserter(list));
}

// A list in order already (as after an import) stays as it is, as the stable sort would leave it.
template <typename List, typename Less> void stableSort(List& list, Less less) {
    // The check is one linear pass, which spares the full sort in the common case of appending at
    // the end.
    if (std::is_sorted(list.begin(), list.end(), less)) return;
    std::stable_sort(list.begin(), list.end(), less);
}

// Works on the pointed-to notes: by start, then the longer one first, as MidiNote::compare defines
// it.
bool noteLess(const std::shared_ptr<MidiNote>& a, const std::shared_ptr<MidiNote>& b) {
    return a->compare(*b) < 0;
}

bool eventLess(const std::shared_ptr<MidiEvent>& a, const std::shared_ptr<MidiEvent>& b) {
    return a->compare(*b) < 0;
}

/** Removes every event equal in value to one of `doomed`. */
void eraseEqualEvents(MidiRegion::EventList& events, const MidiRegion::EventList& doomed) {
    // Matching is by value, unlike for notes, so one entry in `doomed` can remove several stored
    // events. Each stored event is checked against the whole doomed list, so the cost grows with
    // the product of both sizes.
    std::erase_if(events, [&](const std::shared_ptr<MidiEvent>& e) {
        return std::any_of(doomed.begin(), doomed.end(), [&](const auto& d) { return d->isEqual(*e); });
    });
}

} // namespace

MidiRegion::MidiRegion() = default;

MidiRegion::~MidiRegion() = default;

// Notes and events are duplicated and linked to the copy's edit count, so that editing them counts
// for the copy and not for this region. Notes keep their selection, while events arrive
// deselected. The inner block gives up the notes lock before the events lock is taken; the copy's
// own locks are not needed, as no other thread can reach it yet.
std::shared_ptr<RegionTemplate> MidiRegion::deepCopy() const {
    auto copy = std::make_shared<MidiRegion>();
    copyBaseFieldsTo(*copy);
    {
        SemaphoreGuard lock(notesLock_);
        copy->notes_.reserve(notes_.size());
        for (const auto& n : notes_) {
            copy->notes_.push_back(n->copy());
            copy->notes_.back()->linkTo(copy->edits_);
        }
    }
    SemaphoreGuard lock(eventsLock_);
    copy->events_.reserve(events_.size());
    for (const auto& e : events_) {
        auto c = e->copy();
        c->setSelected(false);
        c->linkTo(copy->edits_);
        copy->events_.push_back(std::move(c));
    }
    return copy;
}

// Even the shallow copy gets its own notes and events: an edit in one region must not show up in
// the other.
std::shared_ptr<RegionTemplate> MidiRegion::shallowCopy() const {
    return deepCopy();
}

// Deselecting the region clears the selection of its notes but leaves that of its events;
// selecting the region selects no notes.
void MidiRegion::setSelected(bool selected) {
    RegionTemplate::setSelected(selected);
    if (!selected) selectAllNotes(false);
}

// Positions are stored as ticks, and a new time base leaves them as they are.
void MidiRegion::setTicksPerBeat(uint16_t /*ticksPerBeat*/, uint16_t /*ticksPerBar*/) {}

void MidiRegion::moveByTicks(int32_t d) {
    // Limits the shift so that the region cannot start before tick 0: a region at 100 moved by
    // -300 moves by -100. The 64-bit comparison avoids overflow, and the result fits 32 bits again
    // because it lies between `d` and 0 whenever it is limited.
    const int32_t delta = int32_t(std::max<int64_t>(d, -int64_t(pos())));
    RegionTemplate::moveByTicks(delta);
    // Both lists change under both locks, so no reader finds one of them half moved. The order is
    // notes first, then events; code that needs both at once has to keep to it, or two threads
    // could wait for each other.
    notesLock_.wait();
    eventsLock_.wait();
    // Content may lie before the region start and would then fall below tick 0: with a shift of
    // -100, a note at 40 is removed. This has to come before the shift, since the cast to unsigned
    // would turn -60 into a huge position.
    std::erase_if(notes_, [delta](const auto& n) { return int64_t(n->pos()) + delta < 0; });
    for (const auto& n : notes_)
        n->setPos(uint32_t(int64_t(n->pos()) + delta));
    std::erase_if(events_, [delta](const auto& e) { return int64_t(e->pos()) + delta < 0; });
    for (const auto& e : events_)
        e->setPos(uint32_t(int64_t(e->pos()) + delta));
    edits_.changed();
    notesLock_.signal();
    eventsLock_.signal();
}

// The counts are taken one after the other, each under its own lock, so they may belong to
// different moments.
std::string MidiRegion::description() const {
    size_t noteCount, eventCount;
    {
        SemaphoreGuard lock(notesLock_);
        noteCount = notes_.size();
    }
    {
        SemaphoreGuard lock(eventsLock_);
        eventCount = events_.size();
    }
    return "<MidiRegion | " + describeBaseFields() +
           formatText(" | %lu notes | %lu events>", (unsigned long)noteCount, (unsigned long)eventCount);
}

// Note queries

uint8_t MidiRegion::getLowestKey() const {
    SemaphoreGuard lock(notesLock_);
    return keyRange(notes_, false).first;
}

uint8_t MidiRegion::getHighestKey() const {
    SemaphoreGuard lock(notesLock_);
    return keyRange(notes_, false).second;
}

uint8_t MidiRegion::getLowestSelectedKey() const {
    SemaphoreGuard lock(notesLock_);
    return keyRange(notes_, true).first;
}

uint8_t MidiRegion::getHighestSelectedKey() const {
    SemaphoreGuard lock(notesLock_);
    return keyRange(notes_, true).second;
}

// The result is a song tick, not a length counted from the region start, and 0 without notes.
// Every note is looked at because the one that starts last need not end last: a note from 0 to 960
// outlasts one from 480 to 600.
uint32_t MidiRegion::getRealLength() const {
    SemaphoreGuard lock(notesLock_);
    uint32_t end = 0;
    for (const auto& n : notes_)
        end = std::max(end, noteEnd(*n));
    return end;
}

bool MidiRegion::areNotesSelected() const {
    SemaphoreGuard lock(notesLock_);
    return std::any_of(notes_.begin(), notes_.end(), [](const auto& n) { return n->selected(); });
}

uint32_t MidiRegion::getNumSelectedNotes() const {
    SemaphoreGuard lock(notesLock_);
    return uint32_t(std::count_if(notes_.begin(), notes_.end(), [](const auto& n) { return n->selected(); }));
}

// First in list order, so in a sorted list the earliest start and, among equal starts, the longest
// note. Null when nothing is selected.
std::shared_ptr<MidiNote> MidiRegion::getFirstSelectedNote() const {
    SemaphoreGuard lock(notesLock_);
    for (const auto& n : notes_)
        if (n->selected()) return n;
    return nullptr;
}

std::shared_ptr<MidiNote> MidiRegion::getLastSelectedNote() const {
    SemaphoreGuard lock(notesLock_);
    std::shared_ptr<MidiNote> last;
    // "Last" goes by the end of the note, not its start. With equal ends the later one in the list
    // wins because of >=.
    for (const auto& n : notes_)
        if (n->selected() && (!last || noteEnd(*n) >= noteEnd(*last))) last = n;
    return last;
}

MidiRegion::NoteList MidiRegion::getSelectedNotes() const {
    SemaphoreGuard lock(notesLock_);
    NoteList selected;
    for (const auto& n : notes_)
        if (n->selected()) selected.push_back(n);
    return selected;
}

// Takes no lock, so that splitSelectedNotesAt can call it while holding notesLock_. Both ends
// count: at tick 480 a note from 0 to 480 and one starting at 480 are both found.
MidiRegion::NoteList MidiRegion::getNotesAtLocked(float tick, uint8_t key) const {
    NoteList found;
    for (const auto& n : notes_)
        if (float(n->pos()) <= tick && tick <= float(noteEnd(*n)) && (key == kAnyKey || n->key() == key))
            found.push_back(n);
    return found;
}

MidiRegion::NoteList MidiRegion::getNotesAt(float tick, uint8_t key) const {
    SemaphoreGuard lock(notesLock_);
    return getNotesAtLocked(tick, key);
}

MidiRegion::NoteList MidiRegion::getNotesFrom(uint32_t from, uint32_t to) const {
    return getNotesFrom(from, to, 0, 127);
}

MidiRegion::NoteList MidiRegion::getNotesFrom(uint32_t from, uint32_t to, uint8_t lowKey, uint8_t highKey) const {
    SemaphoreGuard lock(notesLock_);
    NoteList found;
    // An overlap test: a note counts if part of it touches the range, even if it starts earlier.
    // The limits are included, so a note ending exactly at `from` is found.
    for (const auto& n : notes_)
        if (n->pos() <= to && noteEnd(*n) >= from && lowKey <= n->key() && n->key() <= highKey) found.push_back(n);
    return found;
}

MidiRegion::NoteList MidiRegion::getNotesStartingBetweenTick(uint32_t from, uint32_t to) const {
    SemaphoreGuard lock(notesLock_);
    NoteList found;
    // Only the start decides here; a note that began earlier and still sounds in the range is left
    // out.
    for (const auto& n : notes_)
        if (from <= n->pos() && n->pos() <= to) found.push_back(n);
    return found;
}

// Event queries

bool MidiRegion::areEventsSelected() const {
    SemaphoreGuard lock(eventsLock_);
    return std::any_of(events_.begin(), events_.end(), [](const auto& e) { return e->selected(); });
}

MidiRegion::EventList MidiRegion::getSelectedEvents() const {
    SemaphoreGuard lock(eventsLock_);
    EventList selected;
    for (const auto& e : events_)
        if (e->selected()) selected.push_back(e);
    return selected;
}

MidiRegion::EventList MidiRegion::getEventsBetweenTick(uint32_t from, uint32_t to) const {
    SemaphoreGuard lock(eventsLock_);
    EventList found;
    for (const auto& e : events_)
        if (from <= e->pos() && e->pos() <= to) found.push_back(e);
    return found;
}

// Appends to the three vectors without clearing them, one entry in each per matching event, so
// equal indices belong together as long as they came in with equal sizes. Returns the number
// added, not the total.
uint32_t MidiRegion::getEventPositions(std::vector<uint32_t>& positions, std::vector<float>& values,
                                       std::vector<bool>& selection, int32_t type, uint8_t key) const {
    SemaphoreGuard lock(eventsLock_);
    uint32_t count = 0;
    for (const auto& e : events_)
        if (matches(*e, type, key)) {
            positions.push_back(e->pos());
            values.push_back(normalisedValue(*e));
            selection.push_back(e->selected());
            ++count;
        }
    return count;
}

bool MidiRegion::hasEventsOfType(int32_t type, uint8_t key) const {
    // Notes are not kept among the events, so a question about note-ons or note-offs is answered
    // from the note list, where the key is the note's key.
    if (type == MidiEvent::kNoteOn || type == MidiEvent::kNoteOff) {
        SemaphoreGuard lock(notesLock_);
        if (key == kAnyKey) return !notes_.empty();
        return std::any_of(notes_.begin(), notes_.end(), [key](const auto& n) { return n->key() == key; });
    }
    if (type == MidiEvent::kAnyType) return false; // never stored, and no wildcard here
    SemaphoreGuard lock(eventsLock_);
    return std::any_of(events_.begin(), events_.end(), [&](const auto& e) { return matches(*e, type, key); });
}

uint32_t MidiRegion::getSelectedEventCountForType(int32_t type, uint8_t key) const {
    SemaphoreGuard lock(eventsLock_);
    return uint32_t(std::count_if(events_.begin(), events_.end(),
                                  [&](const auto& e) { return e->selected() && matches(*e, type, key); }));
}

// 0 can mean an event at tick 0 or no match; getSelectedEventCountForType tells the two apart.
uint32_t MidiRegion::getFirstSelectedEventPosForType(int32_t type, uint8_t key) const {
    SemaphoreGuard lock(eventsLock_);
    for (const auto& e : events_)
        if (e->selected() && matches(*e, type, key)) return e->pos();
    return 0;
}

float MidiRegion::getFirstSelectedEventValueForType(int32_t type, uint8_t key) const {
    SemaphoreGuard lock(eventsLock_);
    for (const auto& e : events_)
        if (e->selected() && matches(*e, type, key)) return normalisedValue(*e);
    return 0.0f;
}

float MidiRegion::getLowestSelectedEventValueForType(int32_t type, uint8_t key) const {
    SemaphoreGuard lock(eventsLock_);
    return selectedValueRange(events_, type, key).first;
}

float MidiRegion::getHighestSelectedEventValueForType(int32_t type, uint8_t key) const {
    SemaphoreGuard lock(eventsLock_);
    return selectedValueRange(events_, type, key).second;
}

bool MidiRegion::isSelectedEventAtTick(uint32_t tick, uint32_t tickThreshold, float value, float valueThreshold,
                                       int32_t type, uint8_t key) const {
    const float scale = valueScale(type);
    // The window is turned into raw values once instead of normalising each event: for a
    // controller, value 0.5 with threshold 0.1 gives 50.8 to 76.2, so raw 51 to 76 match.
    const float low = scale * value - scale * valueThreshold;
    const float high = scale * value + scale * valueThreshold;
    // Signed 64-bit arithmetic keeps a window near the song start from wrapping: tick 10 with
    // threshold 20 begins at -10.
    const int64_t first = int64_t(tick) - int64_t(tickThreshold);
    const int64_t last = int64_t(tick) + int64_t(tickThreshold);
    SemaphoreGuard lock(eventsLock_);
    for (const auto& e : events_) {
        if (int64_t(e->pos()) > last) return false; // the list is sorted
        if (int64_t(e->pos()) >= first && e->selected() && matches(*e, type, key) && low <= float(e->value()) &&
            float(e->value()) <= high)
            return true;
    }
    return false;
}

// Note edits

void MidiRegion::sortNotesLocked() {
    stableSort(notes_, noteLess);
    edits_.changed();
}

void MidiRegion::sortEventsLocked() {
    stableSort(events_, eventLess);
    edits_.changed();
}

void MidiRegion::addNote(std::shared_ptr<MidiNote> note) {
    if (!note) return;
    // Linked before it becomes visible in the list, so a change made by a thread that finds it
    // there is counted.
    note->linkTo(edits_);
    SemaphoreGuard lock(notesLock_);
    notes_.push_back(std::move(note));
    sortNotesLocked();
}

void MidiRegion::addNotes(NoteList notes) {
    for (const auto& n : notes)
        if (n) n->linkTo(edits_);
    SemaphoreGuard lock(notesLock_);
    // The whole batch is appended first and sorted once, not note by note.
    appendTaken(notes_, notes);
    sortNotesLocked();
}

void MidiRegion::sortNotes() {
    SemaphoreGuard lock(notesLock_);
    sortNotesLocked();
}

void MidiRegion::deleteNotes(const NoteList& notes) {
    SemaphoreGuard lock(notesLock_);
    std::erase_if(notes_, [&](const auto& n) { return contains(notes, n); });
    // Erasing calls no setter of a note, so the edit has to be counted here.
    edits_.changed();
}

void MidiRegion::deleteSelectedNotes() {
    SemaphoreGuard lock(notesLock_);
    std::erase_if(notes_, [](const auto& n) { return n->selected(); });
    edits_.changed();
}

// Selection is not content: MidiNote::setSelected reports no edit, and none is counted here.
void MidiRegion::selectAllNotes(bool selected) {
    SemaphoreGuard lock(notesLock_);
    for (const auto& n : notes_)
        n->setSelected(selected);
}

void MidiRegion::moveNotes(const NoteList& notes, int32_t ticks, int16_t keys, bool allowOffRegion) {
    const int64_t regionStart = pos();
    const int64_t regionEnd = regionStart + length();
    int64_t d = ticks;
    SemaphoreGuard lock(notesLock_);
    for (const auto& n : notes) {
        if (!n) continue;
        const int64_t start = n->pos();
        // The limited shift stays in `d` for the notes that follow in `notes`. With room down to
        // tick 0, notes at 100 and 400 moved by -300 go to 0 and 300 and keep their distance.
        if (start + d < 0) d = -start;
        // Only starts are held inside the region; a note may still reach past its end.
        if (!allowOffRegion) {
            if (start + d < regionStart)
                d = regionStart - start;
            else if (start + d > regionEnd)
                d = regionEnd - start;
        }
        n->setPos(uint32_t(std::max<int64_t>(0, start + d)));
        const int16_t key = int16_t(n->key() + keys);
        // Keys are limited one by one: 125 moved up by 10 becomes 127.
        n->setKey(uint8_t(std::clamp<int16_t>(key, 0, 127)));
    }
    sortNotesLocked();
}

void MidiRegion::changeSelectedNoteLengthsByTicks(int32_t ticks) {
    SemaphoreGuard lock(notesLock_);
    // A length of 0 is reserved for a note still being recorded, hence the minimum of 1: 100
    // changed by -300 gives 1. The sum is signed and 64 bits wide, as an unsigned one would wrap.
    for (const auto& n : notes_)
        if (n->selected()) n->setLength(uint32_t(std::max<int64_t>(1, int64_t(n->length()) + ticks)));
}

void MidiRegion::changeSelectedNoteVelocityBy(int16_t amount) {
    SemaphoreGuard lock(notesLock_);
    for (const auto& n : notes_)
        if (n->selected()) n->setVelocity(uint8_t(std::clamp(int(n->velocity()) + amount, 0, kMaxVelocity)));
}

void MidiRegion::changeNotes(const NoteList& notes, int16_t velocity) {
    // The cast turns negative values into large ones, so one comparison rejects everything outside
    // 0..127. Such a call changes nothing.
    if (uint16_t(velocity) >= 128) return;
    SemaphoreGuard lock(notesLock_);
    for (const auto& n : notes)
        if (n) n->setVelocity(uint8_t(velocity));
}

void MidiRegion::quantizeNotes(const NoteList& notes, QuantParams q, bool relative) {
    if (notes.empty() || q.grid == 0) return;
    // With `relative` the grid is counted from the region start: a region at 100 with steps of 120
    // has lines at 100, 220, 340. Notes before the region start then stay where they are.
    const uint32_t offset = relative ? pos() : 0;
    SemaphoreGuard lock(notesLock_);
    for (const auto& n : notes)
        if (n) n->quantize(q, offset);
}

uint32_t MidiRegion::splitSelectedNotesAt(uint32_t tick) {
    SemaphoreGuard lock(notesLock_);
    uint32_t count = 0;
    // Iterates over a separate result list, so appending to notes_ inside the loop is allowed.
    for (const auto& n : getNotesAtLocked(float(tick), kAnyKey)) {
        const uint32_t end = noteEnd(*n);
        // A note that merely touches the tick is skipped, as a split there would leave a part of
        // length 0.
        if (!n->selected() || n->pos() == tick || end == tick) continue;
        auto right = n->copy();
        right->setPos(tick);
        right->setLength(end - tick);
        // A note at 100 of length 200 split at 150 becomes 100 to 150 and 150 to 300. The right
        // part's length comes from `end`, read before this line shortens the note; being a copy,
        // it stays selected.
        n->setLength(tick - n->pos());
        right->linkTo(edits_);
        notes_.push_back(std::move(right));
        ++count;
    }
    if (count != 0) sortNotesLocked();
    return count;
}

void MidiRegion::autoSetPos() {
    SemaphoreGuard lock(notesLock_);
    if (notes_.empty()) return;
    // Read before setPos, because the end must stay while the start moves: a region from 0 to 1920
    // whose first note is at 480 becomes 480 with length 1440. A first note beyond the end gives
    // length 0.
    const int64_t end = int64_t(pos()) + length();
    const uint32_t start = notes_.front()->pos();
    setPos(start);
    setLength(uint32_t(std::max<int64_t>(0, end - start)));
}

void MidiRegion::autoSetLength() {
    SemaphoreGuard lock(notesLock_);
    if (notes_.empty()) return;
    // Measured from the region start to the end of the last note in list order; 0 if that note
    // ends before the region begins.
    setLength(uint32_t(std::max<int64_t>(0, int64_t(noteEnd(*notes_.back())) - pos())));
}

// Event edits

void MidiRegion::addEvent(std::shared_ptr<MidiEvent> event) {
    if (!event) return;
    const int32_t type = event->type();
    // Notes belong in the note list, and kAnyType is a search wildcard, not a kind to store.
    if (type == MidiEvent::kNoteOn || type == MidiEvent::kNoteOff || type == MidiEvent::kAnyType) return;
    event->linkTo(edits_);
    SemaphoreGuard lock(eventsLock_);
    events_.push_back(std::move(event));
    sortEventsLocked();
}

void MidiRegion::addEvents(EventList events) {
    for (const auto& e : events)
        if (e) e->linkTo(edits_);
    SemaphoreGuard lock(eventsLock_);
    appendTaken(events_, events);
    sortEventsLocked();
}

void MidiRegion::sortEvents() {
    SemaphoreGuard lock(eventsLock_);
    sortEventsLocked();
}

void MidiRegion::deleteEvents(const EventList& events) {
    SemaphoreGuard lock(eventsLock_);
    eraseEqualEvents(events_, events);
    edits_.changed();
}

void MidiRegion::deleteSelectedEvents() {
    SemaphoreGuard lock(eventsLock_);
    // Collected first because the removal goes by value: an event that isEqual matches to a
    // selected one is removed along with it.
    EventList selected;
    for (const auto& e : events_)
        if (e->selected()) selected.push_back(e);
    eraseEqualEvents(events_, selected);
    edits_.changed();
}

// With kAnyType this empties the event list.
void MidiRegion::deleteEventsWithType(int32_t type, uint8_t key) {
    SemaphoreGuard lock(eventsLock_);
    std::erase_if(events_, [&](const auto& e) { return matches(*e, type, key); });
    edits_.changed();
}

uint32_t MidiRegion::deleteEventsAt(uint32_t tick, uint32_t threshold, int32_t type, uint8_t key) {
    // Both limits are included and the lower one stops at the song start: tick 10 with threshold
    // 20 covers 0 to 30.
    const int64_t first = std::max<int64_t>(0, int64_t(tick) - threshold);
    const int64_t last = int64_t(tick) + threshold;
    SemaphoreGuard lock(eventsLock_);
    const auto erased = std::erase_if(events_, [&](const auto& e) {
        return first <= e->pos() && e->pos() <= last && matches(*e, type, key);
    });
    edits_.changed();
    return uint32_t(erased);
}

void MidiRegion::selectAllEvents(bool selected, int32_t type, uint8_t key) {
    SemaphoreGuard lock(eventsLock_);
    for (const auto& e : events_)
        if (matches(*e, type, key)) e->setSelected(selected);
}

// `low` and `high` are normalised values, and all limits are included. Events outside the range
// keep their selection, so a caller wanting a fresh selection clears it beforehand. The result
// counts the events touched, including those that toggling deselects.
uint32_t MidiRegion::selectEventsFromTick(uint32_t from, uint32_t to, float low, float high, int32_t type,
                                          uint8_t key, bool toggle) {
    SemaphoreGuard lock(eventsLock_);
    uint32_t count = 0;
    for (const auto& e : events_) {
        const float v = normalisedValue(*e);
        if (!matches(*e, type, key) || e->pos() < from || e->pos() > to || v < low || v > high) continue;
        e->setSelected(toggle ? !e->selected() : true);
        ++count;
    }
    return count;
}

bool MidiRegion::selectEventAtTick(uint32_t tick, uint32_t tickThreshold, float value, float valueThreshold,
                                   int32_t type, uint8_t key, bool toggle) {
    const int64_t first = int64_t(tick) - int64_t(tickThreshold);
    const int64_t last = int64_t(tick) + int64_t(tickThreshold);
    SemaphoreGuard lock(eventsLock_);
    std::shared_ptr<MidiEvent> best;
    float bestDistance = kFarthestDistance;
    for (const auto& e : events_) {
        if (int64_t(e->pos()) > last) break; // the list is sorted
        const float v = normalisedValue(*e);
        if (int64_t(e->pos()) < first || !matches(*e, type, key) || v < value - valueThreshold ||
            v > value + valueThreshold)
            continue;
        // Both distances are relative to the target, which makes ticks and values comparable; a
        // target of 0 would divide by zero, so that part then counts as 0. For tick 1000 and value
        // 1.0, an event at 1010 with full value (0.01) beats a controller event at 1000 with raw
        // value 100 (about 0.21).
        const float u = tick == 0 ? 0.0f : std::fabs(float(tick) - float(e->pos())) / float(tick);
        const float q = value == 0.0f ? 0.0f : std::fabs((value - v) / value);
        const float distance = std::sqrt(u * u + q * q);
        // Strictly less, so among equally near events the first in the list is kept.
        if (distance < bestDistance) {
            best = e;
            bestDistance = distance;
        }
    }
    if (!best) return false;
    best->setSelected(toggle ? !best->selected() : true);
    return true;
}

uint32_t MidiRegion::moveSelectedEventsByTicks(int32_t ticks, float valueDelta, int32_t type, uint8_t key) {
    SemaphoreGuard lock(eventsLock_);
    uint32_t count = 0;
    for (const auto& e : events_) {
        if (!e->selected() || !matches(*e, type, key)) continue;
        e->setPos(uint32_t(std::max<int64_t>(0, int64_t(e->pos()) + ticks)));
        const float scale = valueScale(e->type());
        const float moved = std::clamp(normalisedValue(*e) + valueDelta, 0.0f, 1.0f);
        // Rounding keeps the raw value steady when valueDelta is 0, where truncating could lose 1
        // to float error. For a controller, raw 64 raised by 0.1 gives about 76.7 and is stored as
        // 77.
        e->setValue(uint16_t(std::lround(moved * scale)));
        ++count;
    }
    // Sorted only after the loop, since reordering the list while walking it could skip events or
    // move them twice.
    sortEventsLocked();
    return count;
}

} // namespace tonaro
