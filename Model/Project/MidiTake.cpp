#include "Model/Project/MidiTake.h"

#include <algorithm>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"

namespace tonaro {

using platform::MonitorGuard;
using platform::SemaphoreGuard;

bool MidiTake::recordEvent(std::shared_ptr<MidiEvent> event) {
    if (!event) return false;
    MonitorGuard guard(lock_);
    events_.push_back(std::move(event));
    return true;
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
    EventList closing;
    for (size_t i = 0; i < events_.size(); ++i) {
        const MidiEvent& on = *events_[i];
        if (on.type() != MidiEvent::kNoteOn) continue;
        const auto off = std::find_if(events_.begin() + std::ptrdiff_t(i) + 1, events_.end(), [&](const auto& e) {
            return e->type() == MidiEvent::kNoteOff && e->key() == on.key() && e->channel() == on.channel();
        });
        if (off == events_.end()) {
            auto noteOff = std::make_shared<MidiEvent>();
            noteOff->setType(MidiEvent::kNoteOff);
            noteOff->setKey(on.key());
            noteOff->setChannel(on.channel());
            noteOff->setPos(tick);
            closing.push_back(std::move(noteOff));
        } else if ((*off)->pos() == on.pos()) {
            (*off)->setPos(on.pos() + 1);
        }
    }
    for (auto& noteOff : closing)
        recordEvent(std::move(noteOff));
}

bool MidiTake::writeToRegion(MidiRegion& region) {
    bool notesAdded = false;
    bool eventsChanged = false;
    {
        MonitorGuard guard(lock_);
        if (events_.empty()) return false;
        for (const auto& v : events_) {
            if (v->type() == MidiEvent::kNoteOn) {
                SemaphoreGuard notes(region.notesLock());
                addOpenNote(region, *v);
                notesAdded = true;
            } else if (v->type() == MidiEvent::kNoteOff) {
                SemaphoreGuard notes(region.notesLock());
                closeOpenNote(region, *v);
            } else {
                SemaphoreGuard events(region.eventsLock());
                mergeEvent(region, v);
                eventsChanged = true;
            }
        }
        events_.clear();
    }
    if (notesAdded) region.sortNotes();
    if (eventsChanged) region.sortEvents();
    return true;
}

void MidiTake::addOpenNote(MidiRegion& region, const MidiEvent& noteOn) {
    auto note = std::make_shared<MidiNote>();
    note->setPos(noteOn.pos());
    note->setKey(noteOn.key());
    note->setVelocity(uint8_t(noteOn.value() & 0xFF));
    note->setChannel(noteOn.channel());
    note->setLength(0);
    region.notes().push_back(std::move(note));
}

void MidiTake::closeOpenNote(MidiRegion& region, const MidiEvent& noteOff) {
    for (const auto& n : region.notes())
        if (n->length() == 0 && n->pos() <= noteOff.pos() && n->key() == noteOff.key() &&
            n->channel() == noteOff.channel()) {
            n->setLength(noteOff.pos() > n->pos() ? noteOff.pos() - n->pos() : 1);
            return;
        }
}

void MidiTake::mergeEvent(MidiRegion& region, const std::shared_ptr<MidiEvent>& event) {
    auto& events = region.events();
    for (auto it = events.rbegin(); it != events.rend() && (*it)->pos() >= event->pos(); ++it) {
        MidiEvent& e = **it;
        if (e.pos() == event->pos() && e.type() == event->type() && e.key() == event->key() &&
            e.channel() == event->channel()) {
            e.setValue(event->value());
            return;
        }
    }
    events.push_back(event);
}

} // namespace tonaro
