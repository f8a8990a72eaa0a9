#pragma once
// The queue from the sending threads to the MIDI thread: bounded, lock-free, and free of
// allocation for packet lists up to kInlineBytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/MidiPacketList.h"
#include "platform/MidiTypes.h"
#include "platform/MpscRing.h"

namespace platform {

/** One queued send. */
struct MidiSendItem {
    MidiSendKind kind = MidiSendKind::ToDestination;
    uint32_t client = 0;
    MidiPortId port = 0;       // ToDestination: the output port
    MidiUniqueId endpoint = 0; // the destination, or the emitting source
    std::vector<uint8_t> list; // the packets, zero stamps replaced by the send's host time

    MidiPacketList packets() const { return MidiPacketList(list); }
};

/** Many senders, one reader (the MIDI thread), which polls wakeDescriptor(). */
class MidiSendQueue final {
public:
    static constexpr std::size_t kSlots = 256;
    static constexpr std::size_t kInlineBytes = 512;

    MidiSendQueue();
    ~MidiSendQueue();
    MidiSendQueue(const MidiSendQueue&) = delete;
    MidiSendQueue& operator=(const MidiSendQueue&) = delete;

    /** Audio thread (for lists up to kInlineBytes). Copies the packets that the walk
        yields and wakes the reader; false when the queue is full. */
    bool push(MidiSendKind kind, uint32_t client, MidiPortId port, MidiUniqueId endpoint,
              const MidiPacketList& packets);
    /** Reader. Hands every queued item to `fn`, oldest first. */
    void drain(const std::function<void(const MidiSendItem&)>& fn);

    /** Readable while items may be waiting. */
    int wakeDescriptor() const { return wakeFd_; }
    /** Reader. Clears the wake-up before a drain. */
    void clearWake();
    /** Wakes the reader without an item. */
    void wake();

private:
    static void copyPackets(const MidiPacketList& packets, std::vector<uint8_t>& list);

    std::unique_ptr<MpscRing<MidiSendItem, kSlots>> items_;
    int wakeFd_ = -1;
};

} // namespace platform
