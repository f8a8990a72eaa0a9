#include "View/MidiEditor/MidiEditorRegionNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Pixwell/Texturing/PWTexture.h"
#include "tests/Pixwell/Nodes/NodeTestSupport.h"
#include "tests/View/MidiEditor/EditorNodeTestSupport.h"

namespace tonaro {
namespace {

using test::Box;
using test::boxAt;
using test::boxCount;
using test::makeNote;

/** A region of 960 ticks over 960 pixels, keys 60 to 72 over 120 pixels: a row is 10 pixels
    and a tick one pixel. */
class NoteArea : public ::testing::Test {
protected:
    NoteArea() {
        node.setSize({960, 120});
        node.setKeyStart(60);
        node.setKeyRange(12);
        node.setRegion(region);
        handle->setContentSize({16, 32}); // at a row of 10: 8 high, 4 wide
    }
    void rebuild() {
        node.frame();
        rig.thread.runBlock([&] { node.updateFrame(); }); // the render thread's pre-render, under the GL lock
    }
    std::shared_ptr<MidiNote> add(uint32_t pos, uint32_t length, uint8_t key, bool selected = false) {
        auto note = makeNote(pos, length, key, 100, selected);
        region->addNote(note);
        return note;
    }

    test::NodeRig rig;
    std::shared_ptr<MidiRegion> region = test::makeRegion(0, 960);
    std::shared_ptr<PWTexture> handle = std::make_shared<PWTexture>(&rig.thread);
    MidiEditorRegionNode node{&rig.manager};
};

TEST_F(NoteArea, StripesFollowAFractionalKeyStartAndStopAtTheTopEdge) {
    node.setKeyStart(59.5f);
    rebuild();
    // The B below the first C gives the octave line; B 71's line would begin above the top.
    ASSERT_EQ(boxCount(node.octaveStripeVBO()), 1u);
    EXPECT_EQ(boxAt(node.octaveStripeVBO(), 0), (Box{0, 4.5f, 960, 5.5f}));
    const Box black[] = {{0, 15, 960, 25},     {0, 35, 960, 45},  {0, 54.5f, 960, 55.5f}, // C#, D#, the E line
                         {0, 65, 960, 75},     {0, 85, 960, 95},  {0, 105, 960, 115}};    // F#, G#, A#
    ASSERT_EQ(boxCount(node.blackStripeVBO()), std::size(black));
    for (uint32_t i = 0; i < std::size(black); ++i)
        EXPECT_EQ(boxAt(node.blackStripeVBO(), i), black[i]) << i;

    node.setKeyStart(60.5f); // the A# at the top is cut at the top edge
    rebuild();
    EXPECT_EQ(boxAt(node.blackStripeVBO(), boxCount(node.blackStripeVBO()) - 1), (Box{0, 95, 960, 105}));
}

TEST_F(NoteArea, NotesAreClampedToTheRegionAndAtLeastOnePixelWide) {
    struct Case {
        uint32_t pos, length;
        uint8_t key;
        bool offRegion;
        bool drawn;
        Box box;
    };
    const Case cases[] = {
        {100, 50, 65, false, true, {100, 50, 150, 60}},
        {900, 200, 60, false, true, {900, 0, 960, 10}},   // cut at the region's end
        {500, 0, 61, false, true, {500, 10, 501, 20}},    // one pixel at least
        {960, 40, 62, false, false, {}},                  // starts at the region's end
        {960, 40, 62, true, true, {960, 20, 1000, 30}},   // ... unless notes off the region are drawn
        {300, 10, 90, false, false, {}},                  // above the top edge
        {300, 10, 40, false, false, {}},                  // below the bottom edge
    };
    for (const Case& c : cases) {
        region->deleteNotes(region->getNotesFrom(0, 100000));
        add(c.pos, c.length, c.key);
        node.setDrawOffRegionNotes(c.offRegion);
        node.setFrameChanged(true);
        rebuild();
        ASSERT_EQ(boxCount(node.noteFillVBO()), c.drawn ? 1u : 0u) << c.pos << " key " << int(c.key);
        if (!c.drawn) continue;
        EXPECT_EQ(boxAt(node.noteFillVBO(), 0), c.box) << c.pos;
        EXPECT_EQ(node.noteBorderVBO().count, 8u);
    }
}

TEST_F(NoteArea, AVeryShortNoteOfALongRegionIsOnePixelWide) {
    region->setLength(9600); // ten ticks a pixel
    add(4800, 1, 60);
    rebuild();
    ASSERT_EQ(boxCount(node.noteFillVBO()), 1u);
    EXPECT_EQ(boxAt(node.noteFillVBO(), 0), (Box{480, 0, 481, 10}));
}

// Zoomed out, many notes share a pixel column: a run of their rows becomes one mark covering
// what their outlines would, the note's column and the next and the rows of its edges.
TEST_F(NoteArea, NotesOfAPixelColumnMergeIntoAMarkPerRunOfRows) {
    struct Note {
        uint32_t pos;
        uint8_t key;
        bool selected = false;
        uint32_t length = 1;
    };
    struct Case {
        const char* name;
        std::vector<Note> notes;
        double nodeX;
        uint32_t bodies;
        std::vector<Box> marks;
        bool marksSelected;
    };
    const Case cases[] = {
        {"three rows of one column", {{4800, 62}, {4803, 60}, {4806, 61}}, 0, 0, {{480, 0, 482, 31}}, false},
        {"the node half a pixel right", {{4800, 60}, {4804, 61}}, 0.5, 0, {{479.5f, 0, 481.5f, 21}}, false},
        {"rows apart stay notes", {{4800, 60}, {4803, 65}}, 0, 2, {}, false},
        {"next columns stay notes", {{4800, 60}, {4810, 61}}, 0, 2, {}, false},
        {"selected apart from unselected", {{4800, 60}, {4803, 61, true}, {4806, 62, true}}, 0, 1,
         {{480, 10, 482, 31}}, true},
        {"a wide note between stays whole", {{4800, 60}, {4801, 70, false, 500}, {4802, 61}}, 0, 1,
         {{480, 0, 482, 21}}, false},
    };
    MidiNoteColoring coloring;
    coloring.setBorderLineColor(PWColor::colorWithHex(0x010203), PWColor::colorWithHex(0x0A0B0C));
    node.setNoteColoring(coloring);
    region->setLength(9600); // ten ticks a pixel
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        region->deleteNotes(region->getNotesFrom(0, 100000));
        for (const Note& n : c.notes)
            region->addNote(makeNote(n.pos, n.length, n.key, 100, n.selected));
        node.setPosition({c.nodeX, 0});
        node.setFrameChanged(true);
        rebuild();
        EXPECT_EQ(boxCount(node.noteFillVBO()), c.bodies);
        EXPECT_EQ(node.noteBorderVBO().count, 8 * c.bodies);
        ASSERT_EQ(boxCount(node.noteMarkVBO()), c.marks.size());
        const NoteRgba border = c.marksSelected ? NoteRgba{10, 11, 12, 255} : NoteRgba{1, 2, 3, 255};
        for (uint32_t i = 0; i < c.marks.size(); ++i) {
            EXPECT_EQ(boxAt(node.noteMarkVBO(), i), c.marks[i]) << i;
            EXPECT_EQ(test::colorAt(node.noteMarkVBO(), 4 * i), border) << "the border colour";
        }
    }
}

TEST_F(NoteArea, MoreNotesThanOneBufferHoldsGoOnToFurtherPages) {
    constexpr uint32_t kNotes = 9000, kSpacing = 11;
    node.setSize({kNotes * kSpacing, 120});
    region->setLength(kNotes * kSpacing); // a tick a pixel: every note ten pixels wide
    MidiRegion::NoteList notes;
    for (uint32_t i = 0; i < kNotes; ++i)
        notes.push_back(makeNote(i * kSpacing, 10, uint8_t(60 + i % 12)));
    region->addNotes(notes);
    node.setFrameChanged(true);
    rebuild();
    const EditorVertexPages& outlines = node.noteBorders();
    EXPECT_EQ(node.noteFills().figures(), kNotes);
    ASSERT_EQ(outlines.figures(), kNotes);
    ASSERT_EQ(outlines.pageCount(), 2u) << outlines.figuresPerPage() << " outlines a buffer";
    const uint32_t onSecond = kNotes - outlines.figuresPerPage();
    EXPECT_EQ(outlines.page(1).count, 8 * onSecond);
    EXPECT_EQ(test::vertexAt(outlines.page(1), 8 * (onSecond - 1)), (test::Point2{(kNotes - 1) * kSpacing, 110}))
        << "the last note's outline starts at its lower left";
}

TEST_F(NoteArea, OutlinesRunRoundTheBodyInTheSelectionsBorderColour) {
    MidiNoteColoring coloring;
    coloring.setBorderLineColor(PWColor::colorWithHex(0x010203), PWColor::colorWithHex(0x0A0B0C));
    node.setNoteColoring(coloring);
    add(100, 50, 61, true);
    rebuild();
    const test::Point2 expected[] = {{100, 10}, {100, 20}, {100, 20}, {150, 20},
                                     {150, 20}, {150, 10}, {150, 10}, {100, 10}};
    ASSERT_EQ(node.noteBorderVBO().count, 8u);
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(test::vertexAt(node.noteBorderVBO(), i), expected[i]) << i;
        EXPECT_EQ(test::colorAt(node.noteBorderVBO(), i), (NoteRgba{10, 11, 12, 255}));
    }
}

TEST_F(NoteArea, HandlesOnlyOnSelectedNotesWideEnoughForTwo) {
    node.setLengthHandleTexture(handle);
    add(100, 100, 60, true);   // handle 4 x 8, right-aligned, centred
    add(300, 7, 61, true);     // narrower than two handles
    add(500, 100, 62, false);  // not selected
    rebuild();
    ASSERT_EQ(boxCount(node.noteHandleVBO()), 1u);
    EXPECT_EQ(boxAt(node.noteHandleVBO(), 0), (Box{196, 1, 200, 9}));

    node.setLengthHandleMaxHeight(4);
    EXPECT_EQ(node.getHandleSize(), (platform::CGSize{2, 4}));
    node.setLengthHandleMaxHeight(0);
    EXPECT_EQ(node.getHandleSize(), (platform::CGSize{4, 8}));
}

TEST_F(NoteArea, TheGripReachesBeyondASelectedNoteOnlyWhenNothingFollowsDirectly) {
    node.setLengthHandleTexture(handle); // handle width 4: grip from x2 - 5.6 to x2 + 2.4
    struct Case {
        int64_t follower; // start of a note on the same key, -1 none
        float x;
        bool touching;
    };
    const Case cases[] = {
        {-1, 201, true},  {-1, 202.3f, true}, {-1, 202.5f, false}, {-1, 195, true}, {-1, 194, false},
        {200, 201, false}, {201, 201, false}, {202, 201, true},     {200, 199, true},
    };
    for (const Case& c : cases) {
        region->deleteNotes(region->getNotesFrom(0, 100000));
        const auto note = add(100, 100, 60, true);
        if (c.follower >= 0) add(uint32_t(c.follower), 50, 60);
        EXPECT_EQ(node.isPoint({c.x, 500}, *note), c.touching) << "follower " << c.follower << " x " << c.x;
    }
    const auto narrow = add(400, 7, 64, true);
    EXPECT_FALSE(node.isPoint({406, 45}, *narrow));
    EXPECT_FALSE(node.isPoint({408, 45}, *narrow));
}

TEST_F(NoteArea, ClippingShiftsEveryVertexAndTheDrawingTakesItBack) {
    node.setPosition({-100, 0});
    node.setClippingEnabled(true);
    node.setClippingLeftX(50);
    node.setClippingRightX(500); // left clip 150, right clip 600, shift -150
    add(50, 50, 60);             // ends before the left clip
    add(100, 50, 60);            // ends at it
    add(200, 50, 61);
    add(700, 50, 62);            // beyond the right clip
    node.setDrawCrosshair(true);
    node.setCrosshairKey(62);
    node.setCrosshairStartTick(300);
    node.setCrosshairEndTick(400);
    rebuild();
    ASSERT_EQ(boxCount(node.noteFillVBO()), 2u);
    EXPECT_EQ(boxAt(node.noteFillVBO(), 0), (Box{-50, 0, 0, 10}));
    EXPECT_EQ(boxAt(node.noteFillVBO(), 1), (Box{50, 10, 100, 20}));
    EXPECT_EQ(boxAt(node.blackStripeVBO(), 0), (Box{-150, 10, 600, 20}));
    ASSERT_EQ(boxCount(node.crosshairVBO()), 2u);
    EXPECT_EQ(boxAt(node.crosshairVBO(), 0), (Box{0, 20, 150, 30}));  // from the keyboard to the note
    EXPECT_EQ(boxAt(node.crosshairVBO(), 1), (Box{150, 30, 250, 120})); // from the row up to the top

    node.setCrosshairStartTick(650); // starts right of the window
    node.setCrosshairEndTick(700);
    rebuild();
    EXPECT_EQ(node.crosshairVBO().count, 0u);
}

TEST_F(NoteArea, OfOverlappingNotesATouchPicksTheSelectedOneElseTheShortest) {
    struct Note {
        uint32_t start, length;
        bool selected;
    };
    struct Case {
        std::vector<Note> notes; // in the region's order; all sound at tick 500
        int expected;            // index into notes, -1 none
    };
    const Case cases[] = {
        {{}, -1},
        {{{400, 300, false}}, 0},
        {{{400, 300, false}, {420, 100, false}}, 1},
        {{{400, 200, false}, {420, 300, true}, {440, 100, false}}, 1},
        {{{400, 200, true}, {420, 150, true}, {440, 100, false}}, 1},
        {{{400, 150, false}, {420, 150, false}}, 1},                     // equally short: the last
        {{{400, 150, false}, {420, 150, false}, {440, 200, false}}, 0}, // the last is longer: the first
    };
    for (const Case& c : cases) {
        region->deleteNotes(region->getNotesFrom(0, 100000));
        std::vector<std::shared_ptr<MidiNote>> made;
        for (const Note& n : c.notes)
            made.push_back(add(n.start, n.length, 60, n.selected));
        const std::shared_ptr<MidiNote> hit = node.getNoteAtPos({500, 5});
        if (c.expected < 0)
            EXPECT_EQ(hit, nullptr);
        else
            EXPECT_EQ(hit, made[size_t(c.expected)]) << "case with " << c.notes.size() << " notes";
    }
    node.setKeyStart(0);
    EXPECT_EQ(node.getNoteAtPos({500, -30}), nullptr); // below key 0
}

TEST_F(NoteArea, GeometryIsRebuiltOnlyWhenMarkedChanged) {
    add(100, 50, 60);
    node.preRender();
    ASSERT_EQ(boxCount(node.noteFillVBO()), 1u);
    add(300, 50, 60);
    node.preRender();
    EXPECT_EQ(boxCount(node.noteFillVBO()), 1u);
    node.setKeyStart(60);
    node.setBgColor(PWColor::black());
    node.setBlackStripeColor(PWColor::white());
    node.setCrosshairKey(70); // hidden crosshair
    node.preRender();
    EXPECT_EQ(boxCount(node.noteFillVBO()), 1u);
    node.setKeyStart(61);
    EXPECT_TRUE(node.frameChanged());
    node.frame(); // the frame only: the mark stays for the render thread
    EXPECT_TRUE(node.frameChanged());
    EXPECT_EQ(boxCount(node.noteFillVBO()), 1u);
    node.preRender();
    EXPECT_EQ(boxCount(node.noteFillVBO()), 2u);
    EXPECT_FALSE(node.frameChanged());
    node.setDrawCrosshair(false);
    EXPECT_TRUE(node.frameChanged());
}

TEST_F(NoteArea, ARegionWithoutNotesStillHasStripesAndCrosshair) {
    node.setDrawCrosshair(true);
    node.setCrosshairKey(61);
    node.setCrosshairStartTick(100);
    node.setCrosshairEndTick(200);
    rebuild();
    EXPECT_EQ(node.noteFillVBO().count, 0u);
    EXPECT_EQ(node.noteBorderVBO().count, 0u);
    EXPECT_GT(node.blackStripeVBO().count, 0u);
    EXPECT_EQ(node.crosshairVBO().count, 8u);
}

TEST_F(NoteArea, TicksAndPixelsConvertOnlyWhereBothSpansAreAboveZero) {
    EXPECT_FLOAT_EQ(node.getTickFromX(480), 480);
    EXPECT_FLOAT_EQ(node.getXFromTick(240), 240);
    EXPECT_FLOAT_EQ(node.getKeyFromY(25), 62.5f);
    EXPECT_FLOAT_EQ(node.getYFromKey(62.5f), 25);
    add(0, 10, 60);
    region->setLength(0); // an empty region maps every tick to x 0 and draws no note
    EXPECT_EQ(node.getXFromTick(240), 0);
    EXPECT_EQ(node.getTickFromX(480), 0);
    node.setFrameChanged(true);
    rebuild();
    EXPECT_EQ(node.noteFillVBO().count, 0u);
    region->setLength(960);
    region->setPos(100);
    node.setSize({0, 120}); // no width: every x is the region start
    EXPECT_EQ(node.getTickFromX(480), 100);
    EXPECT_TRUE(std::isfinite(node.getXFromTick(300)));
}

TEST(RegionSpanTicks, TicksBecomeUnsignedByClampingFirst) {
    struct Case {
        float tick;
        uint32_t expected;
    };
    const Case cases[] = {{12.7f, 12},
                          {0, 0},
                          {-5, 0},
                          {-1e30f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), UINT32_MAX},
                          {1e12f, UINT32_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(MidiEditorRegionSpanNode::tickToUnsigned(c.tick), c.expected) << c.tick;
}

} // namespace
} // namespace tonaro
