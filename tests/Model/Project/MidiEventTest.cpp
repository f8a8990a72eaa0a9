/*
 * Checks the defaults of MidiEvent, what copying and equality take in, the order at one tick and
 * the pitch bend arithmetic. Each test builds its own events, mainly through a small factory that
 * leaves id, channel and selection at their defaults. The conversions run mainly over tables of
 * input and expected output, and exact results are compared without a tolerance.
 */
#include "Model/Project/MidiEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tonaro {
namespace {

std::shared_ptr<MidiEvent> event(uint32_t pos, int32_t type, uint8_t key = 0, uint16_t value = 0) {
    auto e = std::make_shared<MidiEvent>();
    e->setPos(pos);
    e->setType(type);
    e->setKey(key);
    e->setValue(value);
    return e;
}

TEST(MidiEvent, NewEventIsANoteOnOfChannelOneAtZero) {
    const MidiEvent e;
    EXPECT_EQ(e.pos(), 0u);
    EXPECT_EQ(e.type(), MidiEvent::kNoteOn);
    EXPECT_EQ(e.key(), 0);
    EXPECT_EQ(e.value(), 0);
    EXPECT_EQ(e.idNumber(), 0u);
    EXPECT_EQ(e.channel(), 1);
    EXPECT_FALSE(e.selected());
    EXPECT_EQ(e.description(), "<MidiEvent | pos=0 | type=0 | key=0 | value=0 | id=0 | channel=1 | sel=0>");
}

TEST(MidiEvent, CopiesAllFieldsAndEqualityIgnoresTheSelection) {
    auto e = event(96, MidiEvent::kControlChange, 7, 100);
    e->setIdNumber(12);
    e->setChannel(3);
    e->setSelected(true);
    const auto c = e->copy();
    EXPECT_NE(c.get(), e.get());
    EXPECT_EQ(c->description(), e->description());
    c->setSelected(false);
    EXPECT_TRUE(c->isEqual(*e));
    for (auto change : std::vector<void (*)(MidiEvent&)>{
             [](MidiEvent& x) { x.setPos(97); }, [](MidiEvent& x) { x.setType(MidiEvent::kPitchBend); },
             [](MidiEvent& x) { x.setKey(8); }, [](MidiEvent& x) { x.setValue(101); },
             [](MidiEvent& x) { x.setIdNumber(13); }, [](MidiEvent& x) { x.setChannel(4); }}) {
        // A fresh copy for each change keeps the changes from adding up, so each field is shown to
        // count on its own.
        auto other = e->copy();
        change(*other);
        EXPECT_FALSE(other->isEqual(*e));
    }
}

TEST(MidiEvent, NoteOnsSortAfterEverythingElseAtOneTick) {
    std::vector<std::shared_ptr<MidiEvent>> events = {
        event(48, MidiEvent::kNoteOn, 60), event(48, MidiEvent::kControlChange, 1), event(0, MidiEvent::kNoteOn),
        event(48, MidiEvent::kNoteOff, 60), event(47, MidiEvent::kNoteOff)};
    // Position decides first, and within tick 48 the note-on goes last, giving 0, 47, control
    // change, note-off, note-on. The stable sort keeps the tied pair in its input order.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return *a < *b; });
    EXPECT_EQ(events[0]->pos(), 0u);
    EXPECT_EQ(events[1]->pos(), 47u);
    EXPECT_EQ(events[4]->type(), MidiEvent::kNoteOn);
    EXPECT_EQ(events[4]->pos(), 48u);
    EXPECT_EQ(events[2]->compare(*events[3]), 0); // note-off and control change tie
}

TEST(MidiEvent, PitchBendConversions) {
    struct IntToFloat {
        uint16_t value;
        float bend;
    };
    // The centre is an exact case: the plain formula (8192 / 16383 - 0.5) * 2 would give about
    // 0.00006, not 0.
    for (const IntToFloat c : {IntToFloat{0, -1.0f}, IntToFloat{8192, 0.0f}, IntToFloat{16383, 1.0f},
                               IntToFloat{4096, (4096.0f / 16383.0f - 0.5f) * 2.0f}})
        EXPECT_EQ(MidiEvent::convertPitchbendInt16ToFloat(c.value), c.bend) << c.value;

    struct FloatToInt {
        float bend;
        uint16_t value;
    };
    for (const FloatToInt c : {FloatToInt{0.0f, 8192}, FloatToInt{-1.0f, 0}, FloatToInt{1.0f, 16383},
                               FloatToInt{-3.0f, 0}, FloatToInt{3.0f, 16383}})
        EXPECT_EQ(MidiEvent::convertPitchbendFloatToInt16(c.bend), c.value) << c.bend;

    struct Semitones {
        float semitones, range;
        uint16_t value;
    };
    // One semitone in a range of 2 is a bend of 0.5, so 0.75 * 16383 = 12287.25 becomes 12287. A
    // range of 0 gives the centre instead of a division by zero.
    for (const Semitones c : {Semitones{5, 2, 16383}, Semitones{-2, 2, 0}, Semitones{0, 2, 8192},
                              Semitones{1, 2, 12287}, Semitones{1, 0, 8192}})
        EXPECT_EQ(MidiEvent::convertSemitones(c.semitones, c.range), c.value) << c.semitones << "/" << c.range;

    // The scale is (value - 8192) / 8191.5 * range, so the two ends are not symmetric: the lower
    // one goes slightly past -2.
    EXPECT_FLOAT_EQ(MidiEvent::convertPitchbend(16383, 2.0f), float(8191.0 / 8191.5 * 2.0)); // just short of 2
    EXPECT_FLOAT_EQ(MidiEvent::convertPitchbend(8192, 12.0f), 0.0f);
    EXPECT_FLOAT_EQ(MidiEvent::convertPitchbend(0, 2.0f), float(-8192.0 / 8191.5 * 2.0));
}

} // namespace
} // namespace tonaro
