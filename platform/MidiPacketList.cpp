/*
 * Walks a packet list in place: begin() loads the first packet, each increment loads the next, and
 * a packet that does not fit turns the iterator into end(). The size and byte totals come from
 * that same walk, so they cover just the packets that can be read, whatever count the header
 * claims.
 */
#include "platform/MidiPacketList.h"

#include <cstring>

namespace platform {

uint32_t MidiPacketList::declaredCount() const {
    if (bytes_.size() < kListHeaderBytes) return 0;
    uint32_t count;
    std::memcpy(&count, bytes_.data(), sizeof count);
    return count;
}

MidiPacketList::Iterator MidiPacketList::begin() const {
    return Iterator(bytes_, declaredCount(), kListHeaderBytes);
}

MidiPacketList::Iterator MidiPacketList::end() const {
    // Iterators compare by remaining packets alone, so this matches a walk that ran out or was cut
    // short.
    return Iterator({}, 0, 0);
}

uint32_t MidiPacketList::size() const {
    uint32_t n = 0;
    for (auto it = begin(); it != end(); ++it)
        ++n;
    return n;
}

std::size_t MidiPacketList::usedBytes() const {
    std::size_t used = bytes_.size() < kListHeaderBytes ? 0 : kListHeaderBytes;
    // The last packet's padding is left out: one 3-byte packet gives 4 + 10 + 3 = 17, not 20.
    for (const MidiPacket& p : *this)
        used = std::size_t(p.bytes.data() - bytes_.data()) + p.bytes.size();
    return used;
}

MidiPacketList::Iterator::Iterator(std::span<const uint8_t> bytes, uint32_t remaining, std::size_t offset)
    : bytes_(bytes), remaining_(remaining) {
    if (remaining_ > 0) load(offset);
}

MidiPacketList::Iterator& MidiPacketList::Iterator::operator++() {
    // Must not be called at end(), where the unsigned count would wrap. next_ may lie past the
    // buffer, which load() checks.
    if (--remaining_ > 0) load(next_);
    return *this;
}

void MidiPacketList::Iterator::load(std::size_t offset) {
    const std::size_t size = bytes_.size();
    // The order matters: with offset beyond size, the subtraction would wrap to a huge value and
    // pass.
    if (offset > size || size - offset < kPacketHeaderBytes) {
        remaining_ = 0;
        return;
    }
    uint16_t length;
    std::memcpy(&packet_.timeStamp, bytes_.data() + offset, sizeof packet_.timeStamp);
    std::memcpy(&length, bytes_.data() + offset + sizeof packet_.timeStamp, sizeof length);
    const std::size_t data = offset + kPacketHeaderBytes;
    if (size - data < length) {
        remaining_ = 0;
        return;
    }
    packet_.bytes = bytes_.subspan(data, length);
    next_ = nextPacketOffset(offset, length);
}

} // namespace platform
