/*
 * Collects recorded MIDI events under the take's monitor and later turns them into region notes
 * and controller events. Writing walks the events in recording order: a note-on appends a note of
 * length 0 to the region and to an index of open notes, a matching note-off takes it out of the
 * index and sets its length, and other events are merged into the region's event list. Held notes
 * are to be closed before the write, or they stay in the region with length 0. Sorting comes last,
 * since new entries are appended.
 */
#include "Model/Project/MidiTake.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"

namespace tonaro {

using platform::MonitorGuard;
using platform::SemaphoreGuard;

/** The region's notes still open (length 0), by channel and key, in region order. */
class MidiTake::OpenNotes final {
public:
    // The caller holds the region's notesLock. Notes that earlier writes left open are indexed
    // too, so a note-off of this take can still close them.
    explicit OpenNotes(MidiRegion& region) {
        for (const auto& n : region.notes())
            if (n->length() == 0) add(n);
    }

    void add(const std::shared_ptr<MidiNote>& note) { open_[slot(note->channel(), note->key())].push_back(note); }

    /** The first open note of the key and channel that starts at or before `tick`, taken out
        of the index; nullptr when there is none. */
    std::shared_ptr<MidiNote> take(uint8_t channel, uint8_t key, uint32_t tick) {
        // Taking a note removes it from the index but not from the region. With notes open at 100
        // and 200, a note-off at 150 takes the one at 100, while a note-off at 50 finds neither.
        const auto found = open_.find(slot(channel, key));
        if (found == open_.end()) return nullptr;
        auto& notes = found->second;
        const auto it = std::find_if(notes.begin(), notes.end(), [tick](const auto& n) { return n->pos() <= tick; });
        if (it == notes.end()) return nullptr;
        auto note = std::move(*it);
        notes.erase(it);
        return note;
    }

private:
    // The key fills the low byte and the channel the bits above it, so two pairs never share a
    // slot: channel 2, key 60 gives 2 * 256 + 60 = 572.
    static uint32_t slot(uint8_t channel, uint8_t key) { return uint32_t(channel) << 8 | key; }

    std::unordered_map<uint32_t, std::vector<std::shared_ptr<MidiNote>>> open_;
};

bool MidiTake::recordEvent(std::shared_ptr<MidiEvent> event) {
    if (!event) return false;
    MonitorGuard guard(lock_);
    events_.push_back(std::move(event));
    return true;
}

void MidiTake::recordNoteEvent(int32_t type, uint8_t key, uint16_t value, uint32_t pos) {
    MonitorGuard guard(lock_);
    auto event = noteEvents_.make();
    event->setType(type);
    event->setKey(key);
    event->setValue(value);
    event->setPos(pos);
    events_.push_back(std::move(event));
}

uint32_t MidiTake::getNumRecordedEvents() const {
    MonitorGuard guard(lock_);
    return uint32_t(events_.size());
}

uint32_t MidiTake::getNumRecordedEventsOfType(int32_t type) const {
    MonitorGuard guard(lock_);
    return uint32_t(std::count_if(events_.begin(), events_.end(), [type](const auto& e) { return e->type() == type; }));
}

void MidiTake::recordMissingNoteOffEventsTo(uint32_t tick) {
    MonitorGuard guard(lock_);
    // Each note-on's first later note-off of its channel and key, found in one backward pass.
    constexpr uint32_t kNone = UINT32_MAX;
    if (events_.empty()) return;
    // A slot per channel and key (one byte each), up to the highest channel the take uses: 16
    // channels need 16 KiB, where all 256 would take 256 KiB, mapped and zeroed afresh.
    uint8_t highestChannel = 0;
    for (const auto& e : events_) highestChannel = std::max(highestChannel, e->channel());
    const size_t slots = (size_t(highestChannel) + 1) << 8;
    // Filled as bytes: an element-wise fill of the table is slow in instrumented builds.
    const std::unique_ptr<uint32_t[]> nextOff(new uint32_t[slots]);
    std::memset(nextOff.get(), 0xFF, slots * sizeof(uint32_t)); // every slot kNone
    std::vector<uint32_t> offOf(events_.size(), kNone);
    // Walking backwards, nextOff holds the nearest note-off after the current entry. For on, off,
    // on of one key, entry 2 finds none, entry 1 registers itself and entry 0 gets 1. Later means
    // later in the list; positions are not compared here.
    for (size_t i = events_.size(); i-- > 0;) {
        const MidiEvent& e = *events_[i];
        const size_t slot = size_t(e.channel()) << 8 | e.key();
        if (e.type() == MidiEvent::kNoteOff)
            nextOff[slot] = uint32_t(i);
        else if (e.type() == MidiEvent::kNoteOn)
            offOf[i] = nextOff[slot];
    }
    // The count is fixed before the loop because closing note-offs are appended while it runs, and
    // offOf has no entries for them. The reference on stays valid when the vector grows, as it
    // refers to the event object and not to the vector's element.
    const size_t recorded = events_.size();
    for (size_t i = 0; i < recorded; ++i) {
        const MidiEvent& on = *events_[i];
        if (on.type() != MidiEvent::kNoteOn) continue;
        if (offOf[i] == kNone) {
            auto noteOff = noteEvents_.make();
            noteOff->setType(MidiEvent::kNoteOff);
            noteOff->setKey(on.key());
            noteOff->setChannel(on.channel());
            noteOff->setPos(tick);
            events_.push_back(std::move(noteOff));
        } else if (MidiEvent& off = *events_[offOf[i]]; off.pos() == on.pos()) {
            off.setPos(on.pos() + 1);
        }
    }
}

bool MidiTake::writeToRegion(MidiRegion& region) {
    bool notesAdded = false;
    bool eventsChanged = false;
    {
        MonitorGuard guard(lock_);
        if (events_.empty()) return false;
        std::unique_ptr<OpenNotes> open;
        SharedBatch<MidiNote> made;
        reserveNotes(region);
        for (const auto& v : events_) {
            if (v->type() == MidiEvent::kNoteOn) {
                SemaphoreGuard notes(region.notesLock());
                // The index is built at the first note event, under notesLock, and then kept for
                // the whole walk. A take with controller events alone never scans the region's
                // notes.
                if (!open) open = std::make_unique<OpenNotes>(region);
                addOpenNote(region, *v, *open, made);
                notesAdded = true;
            } else if (v->type() == MidiEvent::kNoteOff) {
                SemaphoreGuard notes(region.notesLock());
                if (!open) open = std::make_unique<OpenNotes>(region);
                closeOpenNote(*v, *open);
            } else {
                SemaphoreGuard events(region.eventsLock());
                mergeEvent(region, v);
                eventsChanged = true;
            }
        }
        events_.clear();
        noteEvents_ = SharedBatch<MidiEvent>(); // its last block goes with the take
    }
    // The sorts take the region's locks themselves, so they run after the guards above are gone.
    if (notesAdded) region.sortNotes();
    if (eventsChanged) region.sortEvents();
    return true;
}

void MidiTake::reserveNotes(MidiRegion& region) const {
    const auto noteOns = size_t(
        std::count_if(events_.begin(), events_.end(), [](const auto& e) { return e->type() == MidiEvent::kNoteOn; }));
    if (noteOns == 0) return;
    SemaphoreGuard notes(region.notesLock());
    region.notes().reserve(region.notes().size() + noteOns);
}

void MidiTake::addOpenNote(MidiRegion& region, const MidiEvent& noteOn, OpenNotes& open,
                           SharedBatch<MidiNote>& made) {
    auto note = made.make();
    note->setPos(noteOn.pos());
    note->setKey(noteOn.key());
    note->setVelocity(uint8_t(noteOn.value() & 0xFF));
    note->setChannel(noteOn.channel());
    // Length 0 is the mark of an open note, which OpenNotes looks for when it is built.
    note->setLength(0);
    open.add(note);
    note->linkTo(region.editCount());
    region.notes().push_back(std::move(note));
    region.editCount().changed();
}

void MidiTake::closeOpenNote(const MidiEvent& noteOff, OpenNotes& open) {
    const auto n = open.take(noteOff.channel(), noteOff.key(), noteOff.pos());
    // The length is at least 1, because 0 would leave the note marked as open. On at 100 and off
    // at 340 give 240; both at 100 give 1.
    if (n) n->setLength(noteOff.pos() > n->pos() ? noteOff.pos() - n->pos() : 1);
}

void MidiTake::mergeEvent(MidiRegion& region, const std::shared_ptr<MidiEvent>& event) {
    auto& events = region.events();
    // The scan runs from the back and stops at the first event before the new position, so
    // appending to a sorted list costs few steps. On a match the region keeps its own event object
    // and takes over just the value.
    for (auto it = events.rbegin(); it != events.rend() && (*it)->pos() >= event->pos(); ++it) {
        MidiEvent& e = **it;
        if (e.pos() == event->pos() && e.type() == event->type() && e.key() == event->key() &&
            e.channel() == event->channel()) {
            e.setValue(event->value());
            return;
        }
    }
    event->linkTo(region.editCount());
    events.push_back(event);
    region.editCount().changed();
}

} // namespace tonaro
