#pragma once
// Builds a MIDI packet list in a buffer the caller provides; never writes past it.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/MidiPacketList.h"

namespace platform {

/** Appends packets to a packet list held in `storage`. Audio thread: allocates nothing. */
class MidiPacketListBuilder final {
public:
    /** Starts an empty list; a buffer shorter than the list header holds no list at all. */
    explicit MidiPacketListBuilder(std::span<uint8_t> storage);

    /** Appends one packet; false, leaving the list as it was, when it does not fit or
        is longer than MidiPacketList::kMaxPacketBytes. */
    bool add(uint64_t timeStamp, std::span<const uint8_t> bytes);

    /** The list built so far. */
    MidiPacketList list() const { return MidiPacketList(storage_.first(used_)); }
    uint32_t count() const { return count_; }

private:
    std::span<uint8_t> storage_;
    std::size_t used_ = 0;
    uint32_t count_ = 0;
};

} // namespace platform
