/*
 * Checks the vertex buffers and touch queries of a lane that draws notes as upright bars, two
 * pixels wide around the start tick and as high as the velocity. The fixture's node reads its
 * notes from a region both share; a test edits either one, calls rebuild() to fill the buffers and
 * compares boxes given as left, bottom, right, top. An outline takes eight vertices, so border
 * counts are eight times the bars. Touch queries need no rebuild(), as they answer from the
 * region's notes and not from the buffers.
 */
#include "View/MidiEditor/MidiEditorVelocityNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "tests/Pixwell/Nodes/NodeTestSupport.h"
#include "tests/View/MidiEditor/EditorNodeTestSupport.h"

namespace tonaro {
namespace {

using test::Box;
using test::boxAt;
using test::boxCount;
using test::makeNote;

/** A region of 960 ticks over 960 pixels, 127 pixels high: a velocity is its bar's height. */
class VelocityLane : public ::testing::Test {
protected:
    VelocityLane() {
        node.setSize({960, 127});
        node.setRegion(region);
    }
    void rebuild() {
        // Marked by hand, so the buffers are refilled whether or not the preceding edit to the
        // region or its notes marked the node.
        node.setFrameChanged(true);
        node.frame();
        rig.thread.runBlock([&] { node.updateFrame(); }); // the render thread's pre-render, under the GL lock
    }
    // Length and key are the same for every note, as only start, velocity and selection matter
    // here. The returned pointer lets touch tests compare identity.
    std::shared_ptr<MidiNote> add(uint32_t pos, uint8_t velocity, bool selected = false) {
        auto note = makeNote(pos, 40, 60, velocity, selected);
        region->addNote(note);
        return note;
    }

    // Declared before the node, which is built with the address of the rig's manager and has to be
    // destroyed before it.
    test::NodeRig rig;
    std::shared_ptr<MidiRegion> region = test::makeRegion(0, 960);
    MidiEditorVelocityNode node{&rig.manager};
};

TEST_F(VelocityLane, SelectedBarsComeLastWhateverTheirOrder) {
    add(100, 50, true);
    add(100, 100);
    add(300, 30);
    rebuild();
    ASSERT_EQ(boxCount(node.velocityVBO()), 3u);
    // Unselected bars keep the region's order (100, then 300). The selected one follows, so at the
    // shared tick 100 its height of 50 is drawn after the bar of 100 instead of under it.
    EXPECT_EQ(boxAt(node.velocityVBO(), 0), (Box{99, 0, 101, 100}));
    EXPECT_EQ(boxAt(node.velocityVBO(), 1), (Box{299, 0, 301, 30}));
    EXPECT_EQ(boxAt(node.velocityVBO(), 2), (Box{99, 0, 101, 50}));
    EXPECT_EQ(node.borderVBO().count, 24u);
}

TEST_F(VelocityLane, BarsAreClampedToTheRegionAtBothEnds) {
    struct Case {
        uint32_t regionPos, notePos;
        uint8_t velocity;
        bool offRegion, drawn;
        Box box;
    };
    const Case cases[] = {
        {0, 0, 80, false, true, {0, 0, 2, 80}},         // the left edge: from x 0, two pixels
        {0, 960, 80, false, true, {959, 0, 960, 80}},   // at the region's end: still a bar
        {0, 961, 80, false, false, {}},                 // beyond it
        {0, 400, 0, false, true, {399, 0, 401, 0}},     // velocity 0: no height, still outlined
        {100, 50, 80, false, false, {}},                // before the region
        {100, 50, 80, true, true, {-51, 0, -49, 80}},   // ... drawn off the region, unclamped
    };
    for (const Case& c : cases) {
        // Emptied before the region moves, with the new note added afterwards, so notePos stays an
        // absolute tick: 50 in a region at 100 gives x -50 and a bar from -51 to -49.
        region->deleteNotes(region->getNotesFrom(0, 100000));
        region->setPos(c.regionPos);
        add(c.notePos, c.velocity);
        node.setDrawOffRegionNotes(c.offRegion);
        rebuild();
        ASSERT_EQ(boxCount(node.velocityVBO()), c.drawn ? 1u : 0u) << c.notePos;
        if (!c.drawn) continue;
        EXPECT_EQ(boxAt(node.velocityVBO(), 0), c.box) << c.notePos;
        EXPECT_EQ(node.borderVBO().count, 8u);
    }
}

// Zoomed out, many bars start in one pixel column: the tallest stands for them, unless they
// all start together (a chord).
TEST_F(VelocityLane, OfBarsLessThanAPixelApartTheTallestIsDrawn) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint8_t>> notes; // position, velocity
        std::vector<Box> bars;
    };
    // At ten ticks a pixel, tick 4803 lies at x 480.3, hence a bar from 479.3 to 481.3. The
    // surviving bar keeps its own x and is not snapped to the column. Ticks 4800 and 4810 are
    // exactly one pixel apart, which is enough to keep both.
    const Case cases[] = {
        {"three in one column", {{4800, 50}, {4803, 100}, {4806, 70}}, {{479.3f, 0, 481.3f, 100}}},
        {"the last of equals", {{4800, 90}, {4803, 90}}, {{479.3f, 0, 481.3f, 90}}},
        {"a chord keeps each bar", {{4800, 50}, {4800, 100}}, {{479, 0, 481, 50}, {479, 0, 481, 100}}},
        {"next columns keep theirs", {{4800, 50}, {4810, 100}}, {{479, 0, 481, 50}, {480, 0, 482, 100}}},
    };
    region->setLength(9600); // ten ticks a pixel
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        region->deleteNotes(region->getNotesFrom(0, 100000));
        for (const auto& [pos, velocity] : c.notes)
            add(pos, velocity);
        rebuild();
        ASSERT_EQ(boxCount(node.velocityVBO()), c.bars.size());
        // A bar that gives way to a taller one leaves no outline behind either.
        EXPECT_EQ(node.borderVBO().count, 8 * c.bars.size());
        for (uint32_t i = 0; i < c.bars.size(); ++i)
            EXPECT_EQ(boxAt(node.velocityVBO(), i), c.bars[i]) << i;
    }
}

TEST_F(VelocityLane, MoreBarsThanOneBufferHoldsGoOnToFurtherPages) {
    // Bars 11 pixels apart never merge, so all 9000 count; their outlines need 72000 vertices.
    constexpr uint32_t kNotes = 9000, kSpacing = 11;
    node.setSize({kNotes * kSpacing, 127});
    region->setLength(kNotes * kSpacing);
    MidiRegion::NoteList notes;
    for (uint32_t i = 0; i < kNotes; ++i)
        notes.push_back(makeNote(i * kSpacing, 10, 60, uint8_t(1 + i % 127)));
    region->addNotes(notes);
    rebuild();
    EXPECT_EQ(node.bars().figures(), kNotes);
    ASSERT_EQ(node.barBorders().figures(), kNotes);
    ASSERT_EQ(node.barBorders().pageCount(), 2u);
    // The first page must be full before the second starts, which therefore holds just the
    // remainder.
    EXPECT_EQ(node.barBorders().page(1).count, 8 * (kNotes - node.barBorders().figuresPerPage()));
}

TEST_F(VelocityLane, ClippingSkipsBarsLeftOfTheWindowAndShiftsTheRest) {
    node.setPosition({-100, 0});
    node.setClippingEnabled(true);
    node.setClippingLeftX(50);
    node.setClippingRightX(500); // left clip 150, right clip 600, shift -150
    add(100, 40);
    add(200, 40);
    add(700, 40);
    rebuild();
    ASSERT_EQ(boxCount(node.velocityVBO()), 1u);
    // Tick 200 spans 199 to 201 before the shift of -150. The bars at 100 and 700 fall outside the
    // window of 150 to 600.
    EXPECT_EQ(boxAt(node.velocityVBO(), 0), (Box{49, 0, 51, 40}));
}

TEST_F(VelocityLane, TouchesHitBarsBelowTheirTopWithinTheTolerances) {
    const auto low = add(100, 50), high = add(104, 100), soft = add(130, 20), first = add(2, 80);
    using Notes = std::vector<std::shared_ptr<MidiNote>>;
    struct Case {
        platform::CGPoint point;
        platform::CGSize threshold;
        Notes expected;
    };
    // The height tolerance is added to a bar's top: at y 60 the bar of 50 is missed with 0 but hit
    // with 15, since it then reaches 65. Results are compared in order as well, by start tick.
    const Case cases[] = {
        {{101, 40}, {10, 0}, {low, high}},
        {{101, 60}, {10, 0}, {high}},
        {{101, 60}, {10, 15}, {low, high}},
        {{101, 120}, {10, 5}, {}},         // above every bar
        {{130, 10}, {2, 0}, {soft}},
        {{110, 10}, {2, 0}, {}},           // between bars
        {{-20, 10}, {50, 0}, {first}},     // left of the lane: from tick 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(node.getNotesAtPoint(c.point, c.threshold), c.expected)
            << c.point.x << ", " << c.point.y;
    EXPECT_FLOAT_EQ(node.getVelocityFromY(63.5f), 63.5f);
    // Y 200 is above the lane's 127 pixels, so a caller needing a valid MIDI velocity has to limit
    // the result itself.
    EXPECT_FLOAT_EQ(node.getVelocityFromY(200), 200); // not limited
}

// With no width or no length, every x maps to the region's start, tick 500, so the note at 700 is
// not found.
TEST_F(VelocityLane, ALaneWithoutWidthOrLengthFindsOnlyWhatStartsAtTheRegionStart) {
    region->setPos(500);
    const auto atStart = add(500, 60);
    add(700, 60);
    node.setSize({0, 127}); // x / 0 would be no tick at all
    EXPECT_EQ(node.getNotesAtX(300, 4), (std::vector<std::shared_ptr<MidiNote>>{atStart}));
    node.setSize({960, 0});
    EXPECT_EQ(node.getVelocityFromY(40), 0);
    // The size is restored first, so that the zero length is tested on its own.
    node.setSize({960, 127});
    region->setLength(0);
    EXPECT_EQ(node.getNotesAtX(300, 4), (std::vector<std::shared_ptr<MidiNote>>{atStart}));
    rebuild();
    // A note at the end of a region is normally drawn, but an empty region draws none, even one
    // starting at its sole position.
    EXPECT_EQ(node.velocityVBO().count, 0u);
}

} // namespace
} // namespace tonaro
