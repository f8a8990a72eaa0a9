#pragma once
// MIDI packet lists: time-stamped byte packets in one contiguous buffer.

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

/** One packet of a list: a host-time stamp (0 = now) and its bytes. */
struct MidiPacket {
    uint64_t timeStamp = 0;
    std::span<const uint8_t> bytes;
};

/** A read-only view of a packet list. Layout, native byte order: a uint32 packet count,
    then per packet a uint64 time stamp, a uint16 length and that many bytes, the next
    packet starting at the following multiple of 4. The walk stops at the first packet
    that does not fit in the buffer, so a truncated or lying list is never over-read. */
class MidiPacketList final {
public:
    static constexpr std::size_t kListHeaderBytes = 4;
    static constexpr std::size_t kPacketHeaderBytes = 10;
    static constexpr std::size_t kMaxPacketBytes = 0xFFFF;

    class Iterator;

    /** An empty list. */
    MidiPacketList() = default;
    /** A view of `bytes`, which must outlive it. */
    explicit MidiPacketList(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    /** The count the list claims; packets past the buffer's end are not walked. */
    uint32_t declaredCount() const;
    /** Packets that lie wholly inside the buffer, in order. */
    Iterator begin() const;
    Iterator end() const;
    /** Number of packets the walk yields. */
    uint32_t size() const;
    /** Bytes from the list's start to the end of the last packet walked. */
    std::size_t usedBytes() const;

    /** Offset of the packet after one at `offset` with `length` bytes. */
    static constexpr std::size_t nextPacketOffset(std::size_t offset, std::size_t length) {
        return (offset + kPacketHeaderBytes + length + 3) & ~std::size_t(3);
    }
    /** Buffer bytes for a list of one packet of `length` bytes. */
    static constexpr std::size_t bytesForOnePacket(std::size_t length) {
        return kListHeaderBytes + kPacketHeaderBytes + length;
    }

private:
    std::span<const uint8_t> bytes_;
};

/** Walks the complete packets of a list. */
class MidiPacketList::Iterator final {
public:
    using value_type = MidiPacket;
    using difference_type = std::ptrdiff_t;

    const MidiPacket& operator*() const { return packet_; }
    const MidiPacket* operator->() const { return &packet_; }
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return remaining_ == other.remaining_; }

    /** Offset just past the current packet's padding. */
    std::size_t nextOffset() const { return next_; }

private:
    friend class MidiPacketList;
    Iterator(std::span<const uint8_t> bytes, uint32_t remaining, std::size_t offset);
    /** Reads the packet at `offset`; ends the walk when it does not fit. */
    void load(std::size_t offset);

    std::span<const uint8_t> bytes_;
    uint32_t remaining_ = 0;
    std::size_t next_ = 0;
    MidiPacket packet_;
};

} // namespace platform
