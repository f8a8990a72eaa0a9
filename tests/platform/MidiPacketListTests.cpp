/*
 * Builds MIDI packet lists in plain byte buffers and reads them back, checking the layout from
 * both sides. A builder writes into storage the test owns, and a list view over the same bytes is
 * walked with its iterator. The layout is a 4-byte count, then packets of a 10-byte header and
 * their data, each starting at a multiple of 4. The last test edits and cuts a built list by hand,
 * since the walk must go by the buffer's real size, not by the count and lengths written in it.
 */
#include "platform/MidiPacketList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/MidiPacketListBuilder.h"

namespace {

using namespace platform;

using Bytes = std::vector<uint8_t>;

std::vector<std::pair<uint64_t, Bytes>> walk(const MidiPacketList& list) {
    std::vector<std::pair<uint64_t, Bytes>> packets;
    for (const MidiPacket& p : list)
        packets.emplace_back(p.timeStamp, Bytes(p.bytes.begin(), p.bytes.end()));
    return packets;
}

TEST(MidiPacketList, BuilderPacketsWalkBackInOrderAtAlignedOffsets) {
    std::vector<uint8_t> storage(64);
    MidiPacketListBuilder builder(storage);
    ASSERT_TRUE(builder.add(7, Bytes{0x90, 0x3C, 0x64}));
    ASSERT_TRUE(builder.add(0, Bytes{0xF8}));
    ASSERT_TRUE(builder.add(9, Bytes{}));
    const MidiPacketList list = builder.list();
    EXPECT_EQ(list.declaredCount(), 3u);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(walk(list),
              (std::vector<std::pair<uint64_t, Bytes>>{{7, {0x90, 0x3C, 0x64}}, {0, {0xF8}}, {9, {}}}));
    // 4 + (10 + 3, padded to 16) + (10 + 1, padded to 12) + 10
    EXPECT_EQ(list.usedBytes(), 4u + 16u + 12u + 10u);
    auto it = list.begin();
    // The first packet ends at 4 + 13 = 17, and the next offset is rounded up to 20; the second
    // ends at 31 and gives 32.
    EXPECT_EQ(it.nextOffset(), 20u);
    ++it;
    EXPECT_EQ(it.nextOffset(), 32u);
}

TEST(MidiPacketList, BuilderRefusesWhatDoesNotFitAndKeepsTheList) {
    // With 32 bytes of storage, a first packet of 3 ends at 17 and is padded to 20, which leaves
    // 12: room for a header and 2 bytes, not 3. The 0x10000 case has storage enough and is refused
    // for its length alone, as a 16-bit field ends at 0xFFFF.
    struct Case {
        const char* what;
        std::size_t storage;
        std::size_t first;  // bytes of a first packet, added when not 0
        std::size_t second; // bytes of the packet under test
        bool fits;
    } cases[] = {
        {"no room for the list header", 3, 0, 1, false},
        {"exactly one packet", MidiPacketList::bytesForOnePacket(3), 0, 3, true},
        {"one byte short", MidiPacketList::bytesForOnePacket(3) - 1, 0, 3, false},
        {"second packet after padding", 4 + 16 + 10 + 2, 3, 2, true},
        {"second packet one byte short", 4 + 16 + 10 + 2, 3, 3, false},
        {"longer than a packet's length field", 0x10100, 0, 0x10000, false},
        {"longest packet", 0x10100, 0, 0xFFFF, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> storage(c.storage, 0xEE);
        MidiPacketListBuilder builder(storage);
        if (c.first) {
            ASSERT_TRUE(builder.add(1, Bytes(c.first, 0x11))) << c.what;
        }
        // Taken before the add under test, so that a refused call which had already moved the end
        // of the list would show.
        const std::size_t usedBefore = builder.list().usedBytes();
        EXPECT_EQ(builder.add(2, Bytes(c.second, 0x22)), c.fits) << c.what;
        const uint32_t expected = (c.first ? 1 : 0) + (c.fits ? 1 : 0);
        EXPECT_EQ(builder.count(), expected) << c.what;
        EXPECT_EQ(builder.list().size(), expected) << c.what;
        if (!c.fits) {
            EXPECT_EQ(builder.list().usedBytes(), usedBefore) << c.what;
        }
    }
}

/** Two packets of 3 and 2 bytes: the second starts at 20, its bytes at 30..31. */
Bytes twoPacketList() {
    Bytes storage(64);
    MidiPacketListBuilder builder(storage);
    builder.add(5, Bytes{0x90, 0x40, 0x7F});
    builder.add(6, Bytes{0xC0, 0x05});
    // Cut to the 32 bytes in use, 4 + 16 + 12; the builder is not used once its storage has been
    // resized.
    storage.resize(builder.list().usedBytes());
    return storage;
}

// Overwrites the packet count at the start of the list, which must hold at least 4 bytes.
void setCount(Bytes& list, uint32_t count) {
    std::memcpy(list.data(), &count, sizeof count);
}

TEST(MidiPacketList, WalkStopsBeforeAPacketThatDoesNotFit) {
    struct Case {
        const char* what;
        std::size_t keep;      // bytes of the two-packet list kept
        uint32_t declared;     // packet count written into the header
        uint16_t secondLength; // length field of the second packet (0: as built)
        uint32_t walked;
    } cases[] = {
        {"whole list", 32, 2, 0, 2},
        {"count larger than the packets", 32, 1000, 0, 2},
        {"count smaller than the packets", 32, 1, 0, 1},
        {"second packet's bytes cut", 31, 2, 0, 1},
        {"second packet's header cut", 25, 2, 0, 1},
        {"cut after the first packet's padding", 20, 2, 0, 1},
        {"second length beyond the buffer", 32, 2, 3, 1},
        {"second length huge", 32, 2, 0xFFFF, 1},
        {"header only", 4, 2, 0, 0},
        {"shorter than the header", 3, 2, 0, 0},
        {"empty", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Bytes full = twoPacketList();
        if (full.size() >= 4) setCount(full, c.declared);
        // The second packet starts at 20 and its length follows the 8-byte time stamp, hence 28. A
        // length of 3 would end at 33, one past the 32 bytes kept, so the walk gives one packet.
        if (c.secondLength) std::memcpy(full.data() + 28, &c.secondLength, sizeof c.secondLength);
        // An exact-size copy, so that the sanitizer sees any read past its end.
        const Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(c.keep));
        const MidiPacketList list(cut);
        EXPECT_EQ(list.size(), c.walked) << c.what;
        const auto packets = walk(list);
        const std::vector<std::pair<uint64_t, Bytes>> built{{5, {0x90, 0x40, 0x7F}}, {6, {0xC0, 0x05}}};
        EXPECT_EQ(packets, decltype(built)(built.begin(), built.begin() + c.walked)) << c.what;
        EXPECT_LE(list.usedBytes(), c.keep) << c.what;
    }
}

} // namespace
