/*
 * Keeps events in a doubly linked list ordered by sample offset, with nodes taken from the shared
 * event pool and returned to it by clear. Every insertion, merged ranges included, goes through
 * addEvent, which finds the place from the back of the list. Index access remembers the last node
 * it reached, so walking forward by index costs one step per event. Even lookups move that cursor
 * and nothing here locks, so two threads must not read one list at the same time.
 */
#include "sonvar/core/EventList.h"

#include <cstring>
#include <new>

#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/EnginePools.h"

namespace Sonvar {

namespace {

using Brimvale::Kmx::Event;

static_assert(sizeof(Event) + 2 * sizeof(void*) <= size_t(kEventNodeSize), "an event node fits a pool node");

/** A payload field at a byte offset, read whatever the event's layout. */
template <class T> T eventPayloadField(const Event& event, size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&event.noteOn) + offset, sizeof(T));
    return value;
}

// Truncates to a step of 0..127 for velocities 0..1: 0.5 gives 63.5 and so step 63.
int32_t eventVelocityStep(float velocity) {
    return int32_t(velocity * 127.0);
}

bool eventIsNote(uint16_t type) {
    return type == EngineEventType::kNoteOn || type == EngineEventType::kNoteOff ||
           type == EngineEventType::kFilteredNoteOn || type == EngineEventType::kFilteredNoteOff;
}

} // namespace

EventList::EventList(LockFree::NodePool::Growth growth) : growth_(growth) {}

EventList::~EventList() {
    clear();
}

Brimvale::tresult EventList::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (obj == nullptr) return Brimvale::kInvalidArgument;
    if (iid == Brimvale::FUnknown::iid || iid == Brimvale::Kmx::IEventList::iid) {
        retain();
        *obj = static_cast<Brimvale::Kmx::IEventList*>(this);
        return Brimvale::kResultOk;
    }
    *obj = nullptr;
    return Brimvale::kNoInterface;
}

uint32_t EventList::retain() {
    return uint32_t(refCount_.fetch_add(1) + 1);
}

uint32_t EventList::release() {
    const int32_t left = refCount_.fetch_sub(1) - 1;
    // The list deletes itself, so a list whose count can reach zero must have been created with
    // new.
    if (left == 0) delete this;
    return uint32_t(left);
}

EventList::Node* EventList::nodeAt(int32_t index) {
    if (index < 0 || index >= count_) return nullptr;
    Node* node = first_;
    int32_t at = 0;
    // Starts from the remembered node if there is one, else from the first, and walks either way:
    // from cursor 10, index 12 takes two steps forward and index 0 takes ten back.
    if (cursorNode_ != nullptr && cursorIndex_ >= 0) {
        node = cursorNode_;
        at = cursorIndex_;
    }
    while (at < index) {
        node = node->next;
        ++at;
    }
    while (at > index) {
        node = node->prev;
        --at;
    }
    cursorIndex_ = index;
    cursorNode_ = node;
    return node;
}

Brimvale::tresult EventList::eventAt(int32_t index, Event& event) {
    Node* node = nodeAt(index);
    if (node == nullptr) return Brimvale::kResultFalse;
    event = node->event;
    return Brimvale::kResultOk;
}

Event* EventList::eventAt(int32_t index) {
    Node* node = nodeAt(index);
    return node != nullptr ? &node->event : nullptr;
}

// Answers the node to insert behind, or null for the front. Events of equal offset keep their
// order of arrival, except that a note-on moves ahead of the key-downs already there: A, down A
// plus a new note-on B gives A, B, down A.
EventList::Node* EventList::insertionPoint(const Event& event) const {
    Node* before = last_;
    while (before != nullptr && before->event.sampleOffset > event.sampleOffset)
        before = before->prev;
    if (before == nullptr || before->event.sampleOffset < event.sampleOffset || event.type != EngineEventType::kNoteOn)
        return before;
    // A note-on goes before the earliest key-down companion at its offset.
    Node* earliestKeyDown = nullptr;
    for (Node* same = before; same != nullptr && same->event.sampleOffset == event.sampleOffset; same = same->prev) {
        if (same->event.type == EngineEventType::kKeyDown) earliestKeyDown = same;
    }
    return earliestKeyDown != nullptr ? earliestKeyDown->prev : before;
}

void EventList::link(Node* node, Node* after) {
    node->prev = after;
    node->next = after != nullptr ? after->next : first_;
    if (node->next != nullptr) {
        node->next->prev = node;
    } else {
        last_ = node;
    }
    if (after != nullptr) {
        after->next = node;
    } else {
        first_ = node;
    }
}

Brimvale::tresult EventList::addEvent(Event& event) {
    void* element = eventNodePool().take(growth_);
    // With no node to be had the list stays unchanged and the caller gets kResultFalse.
    if (element == nullptr) return Brimvale::kResultFalse;
    auto* node = new (element) Node{event, nullptr, nullptr};
    link(node, insertionPoint(event));
    ++count_;
    // The new node may shift the indexes behind it, so the remembered position no longer holds.
    cursorIndex_ = -1;
    cursorNode_ = nullptr;
    return Brimvale::kResultOk;
}

void EventList::clear() {
    LockFree::NodePool::Chain nodes(eventNodePool());
    while (first_ != nullptr) {
        // The link is read first, because the node belongs to the chain once appended.
        Node* next = first_->next;
        nodes.append(first_);
        first_ = next;
    }
    eventNodePool().pushChain(nodes);
    last_ = nullptr;
    count_ = 0;
    // The remembered node has gone back to the pool and must not be reached again.
    cursorIndex_ = -1;
    cursorNode_ = nullptr;
}

void EventList::appendRange(Brimvale::Kmx::IEventList* source, int32_t start, int32_t count, int32_t shift) {
    mergeRange(source, start, count, shift, nullptr, 0);
}

void EventList::mergeRange(Brimvale::Kmx::IEventList* source, int32_t start, int32_t count, int32_t shift,
                           EventList* exclusion, int32_t matchFlags) {
    if (source == nullptr) return;
    // Summed in 64 bits so that a large start plus count cannot wrap. The end is exclusive.
    const int64_t end = int64_t(start) + count;
    const int32_t total = source->eventCount();
    for (int32_t i = 0; i < total; ++i) {
        Event event;
        if (source->eventAt(i, event) != Brimvale::kResultOk) continue;
        if (event.sampleOffset < start || event.sampleOffset >= end) continue;
        if (exclusion != nullptr && exclusion->containsMatch(event, matchFlags)) continue;
        // Range and exclusion are tested on the source's offset; only the stored copy moves. With
        // start 64, count 32 and shift 64, an event at 70 is kept at 6.
        event.sampleOffset -= shift;
        addEvent(event);
    }
}

// Sample offsets play no part in a match. Only kept note-ons and note-offs can match, and the kept
// event's type decides in which layout the asked payload is read.
bool EventList::containsMatch(const Event& event, int32_t matchFlags) {
    for (Node* node = first_; node != nullptr; node = node->next) {
        const Event& kept = node->event;
        if (kept.type == EngineEventType::kNoteOn) {
            const Event::NoteOn& own = kept.noteOn;
            const Event::NoteOn asked = eventPayloadField<Event::NoteOn>(event, 0);
            // Velocities may differ by one step: 0.5 (step 63) matches 0.51 (step 64) but not 0.52
            // (step 66).
            const int32_t step = eventVelocityStep(asked.velocity) - eventVelocityStep(own.velocity);
            if ((matchFlags & kMatchIgnoreChannel) == 0 && asked.channel != own.channel) continue;
            if (asked.pitch != own.pitch || step < -1 || step > 1 || asked.length != own.length) continue;
            if ((matchFlags & kMatchIgnoreNoteId) == 0 && asked.noteId != own.noteId) continue;
        } else if (kept.type == EngineEventType::kNoteOff) {
            const Event::NoteOff& own = kept.noteOff;
            const Event::NoteOff asked = eventPayloadField<Event::NoteOff>(event, 0);
            const int32_t step = eventVelocityStep(asked.velocity) - eventVelocityStep(own.velocity);
            if ((matchFlags & kMatchIgnoreChannel) == 0 && asked.channel != own.channel) continue;
            if (asked.pitch != own.pitch || step < -1 || step > 1) continue;
            if ((matchFlags & kMatchIgnoreNoteId) == 0 && asked.noteId != own.noteId) continue;
        } else {
            continue;
        }
        // Differing flags do not end the search; a later node may still match.
        if (kept.flags == event.flags) return true;
    }
    return false;
}

bool EventList::concernsKeys(const Event& event, int32_t lowKey, int32_t highKey) {
    // Note-offs are read through noteOn as well, since pitch lies at the same place in both
    // layouts.
    if (eventIsNote(event.type)) return event.noteOn.pitch >= lowKey && event.noteOn.pitch <= highKey;
    if (event.type == EngineEventType::kPerKey) {
        const int16_t key = eventPayloadField<int16_t>(event, 12);
        return key >= lowKey && key <= highKey;
    }
    // Events without a key pass for every range, and so do key-up companions, whatever their
    // pitch.
    return event.type != EngineEventType::kKeyDown;
}

// Start with a cursor of 0 and pass it back unchanged: a hit at index 2 leaves 3, where the next
// call resumes. Adding events between calls can shift indexes, so one may be returned twice or
// skipped.
Event* EventList::nextInKeyRange(int32_t& cursor, int32_t lowKey, int32_t highKey) {
    int32_t index = cursor <= 0 ? 0 : cursor;
    Node* node = index == 0 ? first_ : nodeAt(index);
    for (; node != nullptr; node = node->next, ++index) {
        if (!concernsKeys(node->event, lowKey, highKey)) continue;
        cursor = index + 1;
        // Leaves the list's own cursor on the hit, so the next call's nodeAt needs a single step.
        cursorIndex_ = index;
        cursorNode_ = node;
        return &node->event;
    }
    // Parked at the count, the cursor makes further calls answer null until the list grows.
    cursor = int32_t(count_);
    return nullptr;
}

} // namespace Sonvar
