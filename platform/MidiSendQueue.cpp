/*
 * Carries sends from many threads to one reader through a ring whose slots keep their byte buffers
 * between uses. push() copies the packets into a slot and then signals an eventfd; the reader
 * polls it, calls clearWake() and then drain(). In that order, an item pushed during the drain
 * leaves the descriptor readable again.
 */
#include "platform/MidiSendQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/HostTime.h"
#include "platform/MidiPacketListBuilder.h"

namespace platform {

MidiSendQueue::MidiSendQueue() : items_(std::make_unique<MpscRing<MidiSendItem, kSlots>>()) {
    // Reserved up front because resizing within this capacity does not allocate; a single packet
    // of up to 498 bytes fits (4 + 10 + 498 = 512).
    items_->forEachRecord([](MidiSendItem& item) { item.list.reserve(kInlineBytes); });
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

MidiSendQueue::~MidiSendQueue() {
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool MidiSendQueue::push(MidiSendKind kind, uint32_t client, MidiPortId port, MidiUniqueId endpoint,
                         const MidiPacketList& packets) {
    const bool queued = items_->push([&](MidiSendItem& item) {
        item.kind = kind;
        item.client = client;
        item.port = port;
        item.endpoint = endpoint;
        copyPackets(packets, item.list);
    });
    // Signalled after the record is published, so the woken reader can find it.
    if (queued) wake();
    return queued;
}

void MidiSendQueue::copyPackets(const MidiPacketList& packets, std::vector<uint8_t>& list) {
    // The builder repeats the source's layout, so this size fits exactly, and its count covers
    // just the packets walked.
    list.resize(packets.usedBytes());
    MidiPacketListBuilder builder(list);
    const uint64_t now = hostTime();
    for (const MidiPacket& p : packets)
        builder.add(p.timeStamp != 0 ? p.timeStamp : now, p.bytes);
}

void MidiSendQueue::drain(const std::function<void(const MidiSendItem&)>& fn) {
    // The slot is freed after fn returns, so fn must not keep references into the item.
    while (items_->pop([&](const MidiSendItem& item) { fn(item); })) {
    }
}

void MidiSendQueue::clearWake() {
    uint64_t value;
    // The read resets the counter, so one call clears many wake-ups; being non-blocking, it
    // returns at once when there are none.
    [[maybe_unused]] ssize_t n = ::read(wakeFd_, &value, sizeof value);
}

void MidiSendQueue::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

} // namespace platform
