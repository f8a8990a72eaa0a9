/*
 * These table-driven tests cover MidiIO's two static conversions, from raw bytes to events and
 * from an event to bytes. parse() and encode() turn each result into plain values, so a table row
 * is checked with one comparison. Events count channels from 1, while the low four bits of a
 * status byte count from 0, so 0x85 is a note-off on channel 6. The last test passes encode()'s
 * bytes back to the parser to show that the two directions agree.
 */
#include "Model/IO/MidiIO.h"

#include <gtest/gtest.h>

#include <vector>

#include "Model/Project/MidiEvent.h"

namespace tonaro {
namespace {

using Bytes = std::vector<uint8_t>;

/** type, channel, key, value, pos of one parsed event. */
struct Parsed {
    int32_t type;
    uint8_t channel;
    uint8_t key;
    uint16_t value;
    uint32_t pos;
    bool operator==(const Parsed&) const = default;
};

// The parser returns pointers, and comparing those would test identity instead of content, so the
// five fields are copied out in the order of Parsed.
std::vector<Parsed> parse(const Bytes& bytes) {
    std::vector<Parsed> out;
    for (const auto& e : MidiIO::convertPacketToEvents(bytes))
        out.push_back({e->type(), e->channel(), e->key(), e->value(), e->pos()});
    return out;
}

struct ParseCase {
    const char* name;
    Bytes bytes;
    std::vector<Parsed> events;
};

// A pitch bend carries two 7-bit bytes, low one first: 0x00, 0x40 is 0x40 << 7 = 8192. A song
// position lands in pos, not in value: 0x10 + (0x02 << 7) = 272. Bytes such as 0xFE, 0xF6 and 0xFF
// are passed over and parsing goes on, but a data byte where a status is due, or a message cut
// short, ends the parse. Events read before that point are kept.
TEST(MidiIOConversion, ParsesEachMessageKindAndStopsWhereTheParserMust) {
    const std::vector<ParseCase> cases = {
        {"note on", {0x90, 0x3C, 0x64}, {{MidiEvent::kNoteOn, 1, 60, 100, 0}}},
        {"note on velocity 0 is a note off", {0x90, 0x3C, 0x00}, {{MidiEvent::kNoteOff, 1, 60, 0, 0}}},
        {"note off drops its velocity", {0x85, 0x3C, 0x40}, {{MidiEvent::kNoteOff, 6, 60, 0, 0}}},
        {"no running status", {0x90, 0x3C, 0x64, 0x3E, 0x64}, {{MidiEvent::kNoteOn, 1, 60, 100, 0}}},
        {"poly pressure", {0xA2, 0x30, 0x11}, {{MidiEvent::kPolyAftertouch, 3, 0x30, 0x11, 0}}},
        {"controller", {0xBF, 0x07, 0x7F}, {{MidiEvent::kControlChange, 16, 7, 127, 0}}},
        {"program", {0xC1, 0x05}, {{MidiEvent::kProgramChange, 2, 0, 5, 0}}},
        {"channel pressure", {0xD3, 0x22}, {{MidiEvent::kChannelAftertouch, 4, 0, 0x22, 0}}},
        {"pitch bend centre", {0xE0, 0x00, 0x40}, {{MidiEvent::kPitchBend, 1, 0, 8192, 0}}},
        {"song position, then more",
         {0xF2, 0x10, 0x02, 0xF8},
         {{MidiEvent::kSongPosition, 1, 0, 0, 272}, {MidiEvent::kTimingClock, 1, 0, 0, 0}}},
        {"real-time messages",
         {0xFA, 0xFB, 0xFC},
         {{MidiEvent::kStart, 1, 0, 0, 0}, {MidiEvent::kContinue, 1, 0, 0, 0}, {MidiEvent::kStop, 1, 0, 0, 0}}},
        {"skipped bytes", {0xFE, 0xF6, 0xFF, 0xF8}, {{MidiEvent::kTimingClock, 1, 0, 0, 0}}},
        {"system exclusive yields nothing", {0xF0, 0x7E, 0x7F, 0xF7}, {}},
        {"a data byte ends the parse", {0xF8, 0x40, 0xF8}, {{MidiEvent::kTimingClock, 1, 0, 0, 0}}},
        {"a message cut short is not read", {0xF8, 0x90, 0x3C}, {{MidiEvent::kTimingClock, 1, 0, 0, 0}}},
        {"a cut song position", {0xF2, 0x10}, {}},
        {"no bytes", {}, {}},
    };
    // EXPECT lets the remaining rows run after a failure, and the streamed name tells which row it
    // was.
    for (const ParseCase& c : cases)
        EXPECT_EQ(parse(c.bytes), c.events) << c.name;
}

// 100 messages of three bytes make 300 bytes. A length kept in eight bits would wrap to 44 and
// leave only 14 whole messages, so the count of 100 shows that the full length is used.
TEST(MidiIOConversion, ParsesPacketsLongerThan255Bytes) {
    Bytes bytes;
    for (int i = 0; i < 100; ++i)
        bytes.insert(bytes.end(), {0x90, uint8_t(i), 0x40});
    const auto events = MidiIO::convertPacketToEvents(bytes);
    // This has to be an ASSERT, because back() below must not run on an empty vector.
    ASSERT_EQ(events.size(), 100u);
    EXPECT_EQ(events.back()->key(), 99);
}

MidiEvent event(int32_t type, uint8_t channel, uint8_t key, uint16_t value, uint32_t pos = 0) {
    MidiEvent e;
    e.setType(type);
    e.setChannel(channel);
    e.setKey(key);
    e.setValue(value);
    e.setPos(pos);
    return e;
}

// convertEvent fills the front of the buffer and returns how many bytes it used. A length of 0
// gives an empty vector, which is how the table expresses an event that is not sent.
Bytes encode(const MidiEvent& e) {
    MidiIO::Message m{};
    const std::size_t length = MidiIO::convertEvent(e, m);
    return Bytes(m.begin(), m.begin() + std::ptrdiff_t(length));
}

struct EncodeCase {
    const char* name;
    MidiEvent event;
    Bytes bytes;
};

TEST(MidiIOConversion, EncodesEachTypeAndNothingWithoutAChannel) {
    // A bend of 16383 is 0x3FFF and splits into 0x7F, 0x7F. In the time code row pos is in seconds
    // and value in milliseconds: 3723 = 1 * 3600 + 2 * 60 + 3. The hour byte 0x21 is hour 1 with
    // the 25 frames per second flag, so 500 ms is 12.5 frames, cut to 12.
    const std::vector<EncodeCase> cases = {
        {"note on", event(MidiEvent::kNoteOn, 1, 60, 100), {0x90, 60, 100}},
        {"note off sends velocity 0", event(MidiEvent::kNoteOff, 16, 60, 90), {0x8F, 60, 0}},
        {"pitch bend centre", event(MidiEvent::kPitchBend, 1, 0, 8192), {0xE0, 0x00, 0x40}},
        {"pitch bend top", event(MidiEvent::kPitchBend, 2, 0, 16383), {0xE1, 0x7F, 0x7F}},
        {"channel pressure", event(MidiEvent::kChannelAftertouch, 3, 0, 0x22), {0xD2, 0x22}},
        {"program", event(MidiEvent::kProgramChange, 4, 0, 5), {0xC3, 5}},
        {"controller", event(MidiEvent::kControlChange, 5, 64, 127), {0xB4, 64, 127}},
        {"poly pressure", event(MidiEvent::kPolyAftertouch, 6, 61, 9), {0xA5, 61, 9}},
        {"clock", event(MidiEvent::kTimingClock, 1, 0, 0), {0xF8}},
        {"start", event(MidiEvent::kStart, 1, 0, 0), {0xFA}},
        {"continue", event(MidiEvent::kContinue, 1, 0, 0), {0xFB}},
        {"stop", event(MidiEvent::kStop, 1, 0, 0), {0xFC}},
        {"song position", event(MidiEvent::kSongPosition, 1, 0, 0, 272), {0xF2, 0x10, 0x02}},
        {"time code 1:02:03 and 500 ms",
         event(MidiIO::kTimeCodeFullFrame, 1, 0, 500, 3723),
         {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 2, 3, 12, 0xF7}},
        {"channel 0", event(MidiEvent::kNoteOn, 0, 60, 100), {}},
        {"a clock on channel 0", event(MidiEvent::kTimingClock, 0, 0, 0), {}},
        {"no bytes for the filter type", event(MidiEvent::kAnyType, 1, 60, 100), {}},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(encode(c.event), c.bytes) << c.name;
}

// The chosen types keep their value on the way out and back. A note-off would not, since its
// velocity is sent as 0.
TEST(MidiIOConversion, EncodedChannelMessagesParseBack) {
    for (const MidiEvent& e : {event(MidiEvent::kNoteOn, 3, 70, 33), event(MidiEvent::kPitchBend, 9, 0, 1234),
                               event(MidiEvent::kControlChange, 16, 1, 2), event(MidiEvent::kProgramChange, 1, 0, 99)}) {
        const auto parsed = MidiIO::convertPacketToEvents(encode(e));
        ASSERT_EQ(parsed.size(), 1u);
        EXPECT_EQ(parsed[0]->type(), e.type());
        EXPECT_EQ(parsed[0]->channel(), e.channel());
        EXPECT_EQ(parsed[0]->value(), e.value());
    }
}

} // namespace
} // namespace tonaro
