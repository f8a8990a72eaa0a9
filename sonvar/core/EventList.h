#pragma once
// The engine's always-sorted list of block events, built from pooled nodes.

#include <atomic>
#include <cstdint>

#include "brimvale/sdk/host/IEventList.h"
#include "sonvar/core/NodePool.h"

namespace Sonvar {

/** Events in ascending sample offset; at one offset in arrival order, except that a note-on
    goes before the engine's key-down companions there. Nodes come from the process-wide event
    node pool and go back on `clear`. A list of Growth::never (the audio thread's) drops an event
    when the pool is dry and counts it in the pool; the engine refills the pool at idle. Reads by
    index are cheap in sequence (a cursor remembers the last node read). One thread at a time;
    starts with one reference. */
class EventList final : public Brimvale::Kmx::IEventList {
public:
    /** Match flags of containsMatch. */
    static constexpr int32_t kMatchStrict = 1;
    static constexpr int32_t kMatchIgnoreNoteId = 2;
    static constexpr int32_t kMatchIgnoreChannel = 4;

    explicit EventList(LockFree::NodePool::Growth growth = LockFree::NodePool::Growth::never);
    /** Clears first. */
    virtual ~EventList();
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    /** Answers FUnknown and IEventList. */
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    uint32_t retain() override;
    /** Deletes the list at zero. */
    uint32_t release() override;

    int32_t eventCount() override { return int32_t(count_); }
    /** 1, `event` untouched, for an index outside the events. */
    Brimvale::tresult eventAt(int32_t index, Brimvale::Kmx::Event& event) override;
    /** Audio thread. Sorted insert; 1 when the pool had no node (the event is dropped). */
    Brimvale::tresult addEvent(Brimvale::Kmx::Event& event) override;

    /** The stored event at `index`, or null outside the events. */
    Brimvale::Kmx::Event* eventAt(int32_t index);
    /** Audio thread. Gives every node back to the pool. */
    void clear();
    /** Copies of the source's events with offsets in start..start + count - 1, moved by -shift. */
    void appendRange(Brimvale::Kmx::IEventList* source, int32_t start, int32_t count, int32_t shift);
    /** As appendRange, leaving out events that `exclusion` (may be null) holds a match of. */
    void mergeRange(Brimvale::Kmx::IEventList* source, int32_t start, int32_t count, int32_t shift,
                    EventList* exclusion, int32_t matchFlags);
    /** Whether a stored note-on or note-off is "the same" as `event`: channel (unless ignored),
        pitch, velocity within 1/127, length (note-ons), note id (unless ignored) and flags. */
    bool containsMatch(const Brimvale::Kmx::Event& event, int32_t matchFlags);
    /** The next event from `cursor` (0 starts over) that concerns a key in low..high: notes in
        range, per-key events in range, and every other kind but key-down companions. The cursor
        moves past it; at the end it is the count and the answer null. */
    Brimvale::Kmx::Event* nextInKeyRange(int32_t& cursor, int32_t lowKey, int32_t highKey);

private:
    struct Node {
        Brimvale::Kmx::Event event;
        Node* prev;
        Node* next;
    };

    Node* nodeAt(int32_t index);
    /** Where a new event goes: the node to insert after (null: at the front). */
    Node* insertionPoint(const Brimvale::Kmx::Event& event) const;
    void link(Node* node, Node* after);
    static bool concernsKeys(const Brimvale::Kmx::Event& event, int32_t lowKey, int32_t highKey);

    std::atomic<int32_t> refCount_{1};
    LockFree::NodePool::Growth growth_;
    Node* first_ = nullptr;
    Node* last_ = nullptr;
    int64_t count_ = 0;
    int32_t cursorIndex_ = -1;
    Node* cursorNode_ = nullptr;
};

} // namespace Sonvar
