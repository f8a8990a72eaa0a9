/*
 * Sends MIDI bytes through ALSA sequencer events and back, and compares what returns with what is
 * expected. Each event that encode hands to its callback is decoded there at once, and the bytes
 * are joined, so a message may be split over several events without the result showing it.
 */
#include "platform/MidiSequencerEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;

using Bytes = std::vector<uint8_t>;

/** The packets' bytes after a trip through sequencer events and back. */
Bytes roundTrip(MidiSequencerEvents& events, const std::vector<Bytes>& packets) {
    Bytes back;
    for (const Bytes& packet : packets)
        events.encode(packet, [&](snd_seq_event_t& ev) {
            const auto bytes = events.decode(ev);
            back.insert(back.end(), bytes.begin(), bytes.end());
        });
    return back;
}

/** A system-exclusive message of `length` bytes in all. */
Bytes systemExclusive(std::size_t length) {
    // Needs a length of at least 2, one byte for each end; the 0x55 filler is below 0x80 and so
    // never reads as a status byte.
    Bytes bytes(length, 0x55);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

TEST(MidiSequencerEvents, BytesSurviveTheTripAndMalformedOnesAreDropped) {
    struct Case {
        const char* what;
        std::vector<Bytes> packets;
        Bytes back;
    } cases[] = {
        {"note on", {{0x90, 0x3C, 0x64}}, {0x90, 0x3C, 0x64}},
        {"channel messages",
         {{0xC3, 0x05, 0xE1, 0x00, 0x40, 0xB2, 0x07, 0x7F}},
         {0xC3, 0x05, 0xE1, 0x00, 0x40, 0xB2, 0x07, 0x7F}},
        {"system messages", {{0xF8, 0xFA, 0xF2, 0x10, 0x02, 0xFC}}, {0xF8, 0xFA, 0xF2, 0x10, 0x02, 0xFC}},
        {"system exclusive", {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}}, {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}},
        {"long system exclusive, carried in pieces", {systemExclusive(3000)}, systemExclusive(3000)},
        {"running status comes back with status bytes",
         {{0x90, 0x3C, 0x64, 0x3E, 0x64}},
         {0x90, 0x3C, 0x64, 0x90, 0x3E, 0x64}},
        {"data bytes before any status", {{0x3C, 0x64, 0x90, 0x3C, 0x64}}, {0x90, 0x3C, 0x64}},
        {"unfinished message", {{0x90, 0x3C}}, {}},
        {"unfinished message does not join the next packet",
         {{0x90, 0x3C}, {0x64}, {0x80, 0x3C, 0x00}},
         {0x80, 0x3C, 0x00}},
        {"clock inside a message", {{0x90, 0x3C, 0xF8, 0x64}}, {0xF8, 0x90, 0x3C, 0x64}},
        {"empty packet", {{}}, {}},
    };
    // One object serves the whole table, so bytes left over from an unfinished message in one case
    // would spoil the next: 0x90 0x3C must be forgotten when its packet ends.
    MidiSequencerEvents events;
    ASSERT_TRUE(events.isValid());
    for (const Case& c : cases)
        EXPECT_EQ(roundTrip(events, c.packets), c.back) << c.what;
}

} // namespace
