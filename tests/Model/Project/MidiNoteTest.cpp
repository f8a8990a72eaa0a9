/*
 * Checks how a MidiNote orders itself, how grid settings and tick lengths convert into each other,
 * and how quantizing moves a start and an end. The tables share one time base of 192 ticks per bar
 * and 48 per beat, which single cases override. The snap rules are tested on bare ticks first, and
 * the note cases then add the region offset and the length.
 */
#include "Model/Project/MidiNote.h"

#include <gtest/gtest.h>

namespace tonaro {
namespace {

/** 4/4 at 48 ticks per beat, full strength, nearest grid point. */
QuantParams grid(uint8_t division, uint8_t tuplet = 1) {
    QuantParams q;
    q.grid = division;
    q.tuplet = tuplet;
    q.hardness = 1.0f;
    q.ticksPerBar = 192;
    q.ticksPerBeat = 48;
    return q;
}

TEST(MidiNote, NewNoteAndCopies) {
    MidiNote n;
    EXPECT_EQ(n.velocity(), 100);
    EXPECT_EQ(n.channel(), 1);
    EXPECT_EQ(n.pos(), 0u);
    EXPECT_EQ(n.length(), 0u);
    n.setPos(10);
    n.setLength(20);
    n.setKey(60);
    n.setSelected(true);
    EXPECT_EQ(n.copy()->description(), "<MidiNote | pos=10 | length=20 | key=60 | velocity=100 | selected=1>");
}

TEST(MidiNote, CompareOrdersByPositionThenLongerFirst) {
    MidiNote a, b;
    a.setPos(10);
    a.setLength(5);
    b.setPos(10);
    b.setLength(8);
    // A result of 1 means that this note sorts after the other: at equal positions the note of
    // length 5 comes after that of length 8.
    EXPECT_EQ(a.compare(b), 1);
    EXPECT_EQ(b.compare(a), -1);
    b.setLength(5);
    EXPECT_EQ(a.compare(b), 0);
    b.setPos(9);
    EXPECT_EQ(a.compare(b), 1);
}

TEST(MidiNote, GridFromTicks) {
    struct Case {
        float ticks;
        uint8_t grid, tuplet;
    };
    const Case cases[] = {
        {192, 1, 1}, {96, 2, 1}, {48, 4, 1}, {72, 4, 2}, {32, 4, 3}, {12, 16, 1}, {7, 99, 99}, // 7: unchanged
    };
    // Both fields start at 99, so a length that matches no grid shows as 99 left in place. The
    // tuplet stretches or shrinks the step: 72 is 48 * 3 / 2 and 32 is 48 * 2 / 3.
    for (const Case& c : cases) {
        QuantParams q = grid(99, 99);
        MidiNote::convertTicks(c.ticks, &q);
        EXPECT_EQ(q.grid, c.grid) << c.ticks;
        EXPECT_EQ(q.tuplet, c.tuplet) << c.ticks;
    }
}

TEST(MidiNote, TicksFromGrid) {
    struct Case {
        uint8_t grid, tuplet;
        float ticks;
        uint8_t tupletAfter;
    };
    const Case cases[] = {
        {0, 1, 0, 1},      {1, 1, 192, 1}, {1, 2, 288, 2},   {1, 3, 128, 3}, {4, 1, 48, 1},
        {4, 2, 72, 2},     {4, 3, 32, 3},  {16, 3, 8, 3},    {8, 2, 36, 2},  {4, 0, 48, 1}, // unknown: straight
    };
    for (const Case& c : cases) {
        QuantParams q = grid(c.grid, c.tuplet);
        // The call takes a pointer because it also writes back: a tuplet of 0 is treated as
        // straight and set to 1.
        EXPECT_FLOAT_EQ(MidiNote::convertGridToTicks(&q), c.ticks) << int(c.grid) << "/" << int(c.tuplet);
        EXPECT_EQ(q.tuplet, c.tupletAfter);
    }
}

TEST(MidiNote, QuantizeTickSnapsWithModeStrengthAndSwing) {
    struct Case {
        const char* what;
        QuantParams q;
        uint32_t tick, snapped;
    };
    QuantParams later = grid(4);
    later.snapMode = 2;
    QuantParams earlier = grid(16);
    earlier.snapMode = 1;
    QuantParams half = grid(4);
    half.hardness = 0.5f;
    // Full swing delays odd grid points by a third of a step: with 12 ticks per step, 12 moves to
    // 16 and 24 stays.
    QuantParams swung = grid(16);
    swung.swing = 1.0f;
    // Looking back from 14, the swung point at 16 still lies ahead, so the result is 0 and not 12.
    QuantParams swungEarlier = earlier;
    swungEarlier.swing = 1.0f;
    QuantParams threeFour = grid(2);
    // A bar of 144 ticks is not a multiple of the 96-tick step, so the bar line ends the cell: 140
    // goes to 144, though without it 96 would be nearer than 192.
    threeFour.ticksPerBar = 144;
    QuantParams noTimeBase = grid(4);
    noTimeBase.ticksPerBar = 0;
    const Case cases[] = {
        {"nearest below", grid(4), 23, 0},
        {"tie goes earlier", grid(4), 24, 0},
        {"nearest above", grid(4), 25, 48},
        {"second bar", grid(4), 192 + 50, 192 + 48},
        {"later point", later, 1, 48},
        {"later from a grid point goes one step on", later, 48, 96},
        {"earlier point", earlier, 23, 12},
        {"half strength", half, 20, 10},
        {"odd sixteenth swung onto the triplet", swung, 12, 16},
        {"even sixteenth not swung", swung, 24, 24},
        {"earlier point falls back before a later swung one", swungEarlier, 14, 0},
        {"earlier swung point reached", swungEarlier, 17, 16},
        {"dotted quarter", grid(4, 2), 80, 72},
        {"triplet eighth", grid(8, 3), 17, 16},
        {"bar line cuts the last cell", threeFour, 140, 144},
        {"grid off", grid(0), 23, 23},
        {"negative tick", grid(4), 0x80000005u, 0x80000005u},
        {"no time base", noTimeBase, 23, 23},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MidiNote::quantizeTick(c.tick, c.q), c.snapped) << c.what;
}

TEST(MidiNote, QuantizeMovesStartAndOptionallyEnd) {
    struct Case {
        const char* what;
        bool ends;
        uint32_t offset, pos, length;
        uint32_t posAfter, lengthAfter;
    };
    const Case cases[] = {
        {"keeps its length", false, 0, 50, 30, 48, 30},
        {"open note gets one tick", false, 0, 50, 0, 48, 1},
        {"snaps the end", true, 0, 50, 30, 48, 48},
        {"open note gets one step", true, 0, 50, 0, 48, 48},
        {"relative to the region", false, 10, 61, 20, 58, 20},
        {"before the offset stays", false, 100, 50, 20, 50, 20},
    };
    for (const Case& c : cases) {
        MidiNote n;
        n.setPos(c.pos);
        n.setLength(c.length);
        QuantParams q = grid(4);
        q.ends = c.ends;
        // With ends on, 50 + 30 = 80 snaps to 96, leaving a length of 96 - 48 = 48. With an offset
        // of 10, 61 is snapped as 51, giving 48 + 10 = 58.
        n.quantize(q, c.offset);
        EXPECT_EQ(n.pos(), c.posAfter) << c.what;
        EXPECT_EQ(n.length(), c.lengthAfter) << c.what;
    }
    MidiNote untouched;
    untouched.setPos(50);
    untouched.quantize(grid(0), 0);
    EXPECT_EQ(untouched.pos(), 50u);
}

} // namespace
} // namespace tonaro
