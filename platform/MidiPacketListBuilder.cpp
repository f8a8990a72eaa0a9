/*
 * Writes packets one after another behind a count header, in the layout MidiPacketList reads. Each
 * add() does its checks before it touches the storage, then updates the count in the header, so
 * list() can be taken after any call.
 */
#include "platform/MidiPacketListBuilder.h"

#include <algorithm>
#include <cstring>

namespace platform {

MidiPacketListBuilder::MidiPacketListBuilder(std::span<uint8_t> storage) : storage_(storage) {
    // used_ stays 0 here, which makes every later add() answer false.
    if (storage_.size() < MidiPacketList::kListHeaderBytes) return;
    std::memset(storage_.data(), 0, MidiPacketList::kListHeaderBytes);
    used_ = MidiPacketList::kListHeaderBytes;
}

bool MidiPacketListBuilder::add(uint64_t timeStamp, std::span<const uint8_t> bytes) {
    if (used_ == 0 || bytes.size() > MidiPacketList::kMaxPacketBytes) return false;
    // Padding is added before a packet, not after it, so the last one needs none: after 17 used
    // bytes the next packet starts at 20 and bytes 17 to 19 are zeroed.
    const std::size_t offset = (used_ + 3) & ~std::size_t(3);
    const std::size_t end = offset + MidiPacketList::kPacketHeaderBytes + bytes.size();
    if (end > storage_.size()) return false;
    std::fill(storage_.begin() + used_, storage_.begin() + offset, uint8_t(0));
    const auto length = uint16_t(bytes.size());
    uint8_t* p = storage_.data() + offset;
    std::memcpy(p, &timeStamp, sizeof timeStamp);
    std::memcpy(p + sizeof timeStamp, &length, sizeof length);
    if (!bytes.empty()) std::memcpy(p + MidiPacketList::kPacketHeaderBytes, bytes.data(), bytes.size());
    used_ = end;
    ++count_;
    std::memcpy(storage_.data(), &count_, sizeof count_);
    return true;
}

} // namespace platform
