#include "platform/MidiSendQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/HostTime.h"
#include "platform/MidiPacketListBuilder.h"

namespace platform {

static_assert((MidiSendQueue::kSlots & (MidiSendQueue::kSlots - 1)) == 0,
              "slot count must be a power of two");

MidiSendQueue::MidiSendQueue() : slots_(new Slot[kSlots]) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        slots_[i].sequence.store(i, std::memory_order_relaxed);
        slots_[i].item.list.reserve(kInlineBytes);
    }
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

MidiSendQueue::~MidiSendQueue() {
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool MidiSendQueue::push(MidiSendKind kind, uint32_t client, MidiPortId port, MidiUniqueId endpoint,
                         const MidiPacketList& packets) {
    // Bounded multi-producer queue: a slot is free for position p when its sequence is p,
    // and filled when it is p + 1.
    std::size_t pos = enqueuePos_.load(std::memory_order_relaxed);
    Slot* slot;
    for (;;) {
        slot = &slots_[pos & (kSlots - 1)];
        const std::size_t seq = slot->sequence.load(std::memory_order_acquire);
        const auto diff = std::ptrdiff_t(seq) - std::ptrdiff_t(pos);
        if (diff == 0 && enqueuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
        if (diff < 0) return false;
        if (diff > 0) pos = enqueuePos_.load(std::memory_order_relaxed);
    }
    slot->item.kind = kind;
    slot->item.client = client;
    slot->item.port = port;
    slot->item.endpoint = endpoint;
    copyPackets(packets, slot->item.list);
    slot->sequence.store(pos + 1, std::memory_order_release);
    wake();
    return true;
}

void MidiSendQueue::copyPackets(const MidiPacketList& packets, std::vector<uint8_t>& list) {
    list.resize(packets.usedBytes());
    MidiPacketListBuilder builder(list);
    const uint64_t now = hostTime();
    for (const MidiPacket& p : packets)
        builder.add(p.timeStamp != 0 ? p.timeStamp : now, p.bytes);
}

void MidiSendQueue::drain(const std::function<void(const MidiSendItem&)>& fn) {
    for (;;) {
        Slot& slot = slots_[dequeuePos_ & (kSlots - 1)];
        if (slot.sequence.load(std::memory_order_acquire) != dequeuePos_ + 1) return;
        fn(slot.item);
        slot.sequence.store(dequeuePos_ + kSlots, std::memory_order_release);
        ++dequeuePos_;
    }
}

void MidiSendQueue::clearWake() {
    uint64_t value;
    [[maybe_unused]] ssize_t n = ::read(wakeFd_, &value, sizeof value);
}

void MidiSendQueue::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

} // namespace platform
