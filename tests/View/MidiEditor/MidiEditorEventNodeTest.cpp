/*
 * Checks the geometry that a controller or pitch bend lane builds from its region's events, by
 * reading the vertex buffers back after a rebuild. Tests change the region or a node setting, call
 * rebuild(), then compare lines, areas, markers and crosshair bars with pixel coordinates worked
 * out by hand. Setters only mark the node as changed and the buffers follow in updateFrame(), so
 * expectations on geometry need a rebuild first, while expectations on frameChanged() need one
 * before the setter under test.
 */
#include "View/MidiEditor/MidiEditorEventNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/Pixwell/Nodes/NodeTestSupport.h"
#include "tests/View/MidiEditor/EditorNodeTestSupport.h"

namespace tonaro {
namespace {

using test::Box;
using test::boxAt;
using test::boxCount;
using test::Point2;

/** Controller 7 of a region over ticks 0 to 960 on 960 x 127 pixels: a value is its height. */
class ControllerLane : public ::testing::Test {
protected:
    ControllerLane() {
        node.setSize({960, 127});
        // With 960 ticks across 960 pixels one tick is one pixel, so event positions can be read
        // directly as x coordinates.
        node.setStartTick(0, 960);
        node.setType(MidiEditorEventNode::kController, 7);
        node.setPointSize({10, 10});
        node.setRegion(region);
    }
    void rebuild() {
        node.frame();
        rig.thread.runBlock([&] { node.updateFrame(); }); // the render thread's pre-render, under the GL lock
    }
    // Adds to the fixture's region, whichever region the node currently shows.
    void add(uint32_t pos, uint16_t value, bool selected = false) {
        region->addEvent(test::makeEvent(MidiEditorEventNode::kController, 7, pos, value, selected));
    }

    // Declaration order matters: node is built from rig.manager and the constructor body hands it
    // region, so both must exist first. Destruction runs in reverse, so the node goes before the
    // manager it was given.
    test::NodeRig rig;
    std::shared_ptr<MidiRegion> region = test::makeRegion(0, 1920);
    MidiEditorEventNode node{&rig.manager};
};

TEST_F(ControllerLane, TheCurveStartsAtTickZeroWithTheFirstValueAndRunsOnToTheRightEdge) {
    add(480, 100);
    // If the lane did not filter by controller number, this event would add a marker at x 240 and
    // a step down to height 5.
    region->addEvent(test::makeEvent(MidiEditorEventNode::kController, 8, 240, 5)); // another controller
    rebuild();
    const std::vector<Point2> line = {{0, 100}, {480, 100}, {480, 100}, {480, 100},
                                      {480, 100}, {960, 100}, {960, 100}, {960, 100}};
    EXPECT_EQ(test::vertexList(node.lineVBO()), line);
    ASSERT_EQ(boxCount(node.areaVBO()), 2u);
    EXPECT_EQ(boxAt(node.areaVBO(), 0), (Box{0, 0, 480, 100}));
    EXPECT_EQ(boxAt(node.areaVBO(), 1), (Box{480, 0, 960, 100}));
    ASSERT_EQ(boxCount(node.pointVBO()), 1u);
    // Markers are centred on their point: 480 and 100, each plus and minus half of the 10 pixel
    // size.
    EXPECT_EQ(boxAt(node.pointVBO(), 0), (Box{475, 95, 485, 105}));
}

TEST_F(ControllerLane, OnlyPointsNearTheWindowBecomeGeometryAndTheTailNeedsNoLaterPoint) {
    struct Case {
        std::vector<uint32_t> positions;
        float start, end;
        uint32_t markers;
        float lastLineX; // pixels
    };
    // Positions past the window keep their scale, so tick 1200 lies at x 1200, beyond the 960
    // pixel lane. In the last row tick 100 is dropped, 200 and 600 get markers, and the line is
    // carried on to the right edge at 960.
    const Case cases[] = {
        {{480, 1200}, 0, 960, 2, 1200},             // the point after the window ends the curve: no tail
        {{480, 1200, 1500}, 0, 960, 3, 1500},       // two after the window
        {{480, 1200, 1500, 1800}, 0, 960, 3, 1500}, // not three
        {{100, 200, 600}, 300, 960, 2, 960},        // one before the window enters from the left; a tail
    };
    for (const Case& c : cases) {
        // The region is shared by all rows, so the previous row's points have to go before new
        // ones are added.
        region->deleteEventsWithType(MidiEditorEventNode::kController, 7);
        for (uint32_t p : c.positions)
            add(p, 64);
        node.setStartTick(c.start, c.end);
        rebuild();
        EXPECT_EQ(boxCount(node.pointVBO()), c.markers) << c.positions.size() << " points from " << c.start;
        const std::vector<Point2> line = test::vertexList(node.lineVBO());
        // back() on an empty vector is undefined, hence an assertion that stops the test here.
        ASSERT_FALSE(line.empty());
        EXPECT_FLOAT_EQ(line.back().x, c.lastLineX);
    }
}

TEST_F(ControllerLane, SelectedPointsGetTheirOwnMarkersAndPitchBendFillsTheHeight) {
    node.setType(MidiEditorEventNode::kPitchBend, 0);
    region->addEvent(test::makeEvent(MidiEditorEventNode::kPitchBend, 0, 100, 16383, true));
    region->addEvent(test::makeEvent(MidiEditorEventNode::kPitchBend, 0, 300, 0));
    rebuild();
    ASSERT_EQ(boxCount(node.pointSelVBO()), 1u);
    // Pitch bend spans 0 to 16383, so the maximum sits at y 127 and its marker reaches from 122 to
    // 132, past the lane's top.
    EXPECT_EQ(boxAt(node.pointSelVBO(), 0), (Box{95, 122, 105, 132}));
    ASSERT_EQ(boxCount(node.pointVBO()), 1u);
    EXPECT_EQ(boxAt(node.pointVBO(), 0), (Box{295, -5, 305, 5}));
}

TEST_F(ControllerLane, TheKindChangesOnlyToLaneKindsAndKeepsTheControllerOutsideControllers) {
    MidiEditorEventNode fresh(&rig.manager);
    EXPECT_EQ(fresh.type(), 2);
    EXPECT_EQ(fresh.typeCC(), 1);
    struct Case {
        int32_t type;
        uint8_t cc;
        int32_t expectedType;
        uint8_t expectedCC;
        bool marked;
    };
    // The rows build on each other because one node runs through them all: the fourth row changes
    // nothing only because the third left type 5 with controller 7.
    const Case cases[] = {
        {6, 9, 2, 1, false}, {1, 9, 2, 1, false}, // not a lane kind
        {3, 7, 3, 1, true},                       // aftertouch keeps controller 1
        {5, 7, 5, 7, true},  {5, 7, 5, 7, false}, // the same again: nothing
        {5, 10, 5, 10, true},
    };
    for (const Case& c : cases) {
        fresh.frame();
        // The rebuild clears the mark left by construction or by the previous row, so
        // frameChanged() below reports this setType() alone.
        rig.thread.runBlock([&] { fresh.updateFrame(); });
        fresh.setType(c.type, c.cc);
        EXPECT_EQ(fresh.type(), c.expectedType) << c.type << "/" << int(c.cc);
        EXPECT_EQ(fresh.typeCC(), c.expectedCC) << c.type << "/" << int(c.cc);
        EXPECT_EQ(fresh.frameChanged(), c.marked) << c.type << "/" << int(c.cc);
    }
}

TEST_F(ControllerLane, TheCrosshairIsDrawnWhileItsBarReachesIntoTheLane) {
    node.setCrosshairWidth(4);
    node.setCrosshairOverheightBottom(3);
    node.setCrosshairOverheightTop(5);
    node.setDrawCrosshair(true);
    node.setCrosshairValue(0.5f);
    struct Case {
        float tick;
        bool drawn;
        Box vertical;
    };
    // The bar is 4 wide and centred on its tick: -1 gives -3 to 1, while -3 gives -5 to -1 and 963
    // gives 961 to 965, both wholly outside. Vertically it runs from 3 below the lane to 5 above
    // it, -3 to 132.
    const Case cases[] = {
        {-3, false, {}},                     // more than half the bar left of x 0
        {-1, true, {-3, -3, 1, 132}},
        {960, true, {958, -3, 962, 132}},    // the window's end: centred on the right edge
        {963, false, {}},
    };
    for (const Case& c : cases) {
        node.setCrosshairTick(c.tick);
        rebuild();
        ASSERT_EQ(boxCount(node.crosshairVBO()), c.drawn ? 2u : 0u) << c.tick;
        if (!c.drawn) continue;
        EXPECT_EQ(boxAt(node.crosshairVBO(), 0), c.vertical) << c.tick;
        // The horizontal bar is the second box: value 0.5 is y 63.5, plus and minus 2, and it
        // spans the lane whatever the tick.
        EXPECT_EQ(boxAt(node.crosshairVBO(), 1), (Box{0, 61.5f, 960, 65.5f})) << c.tick;
    }

    rebuild();
    node.setCrosshairTick(963); // the current value: nothing
    EXPECT_FALSE(node.frameChanged());
    // Hiding is itself a change, so the rebuild that follows is needed before the next check of
    // frameChanged().
    node.setDrawCrosshair(false);
    rebuild();
    node.setCrosshairTick(100); // hidden: stored, no rebuild asked
    EXPECT_EQ(node.crosshairTick(), 100);
    EXPECT_FALSE(node.frameChanged());
}

TEST_F(ControllerLane, WithoutARegionEveryBufferKeepsItsContent) {
    add(480, 100);
    rebuild();
    const uint32_t lines = node.lineVBO().count, markers = node.pointVBO().count;
    node.setRegion(nullptr);
    EXPECT_TRUE(node.frameChanged());
    // The fixture still owns the region, so this is a real second point; a node that went on
    // reading it would show two markers instead of one.
    add(600, 10);
    rebuild();
    EXPECT_EQ(node.lineVBO().count, lines);
    EXPECT_EQ(node.pointVBO().count, markers);
}

TEST_F(ControllerLane, ValuesAndTicksConvertWithinTheLane) {
    EXPECT_FLOAT_EQ(node.getXfromTick(480), 480);
    // Values here are fractions of the lane height, not 0 to 127, so 2 is twice the top.
    EXPECT_FLOAT_EQ(node.getYfromValue(2), 127); // limited to the top
    EXPECT_FLOAT_EQ(node.getValueFromY(63.5f), 0.5f);
    EXPECT_FLOAT_EQ(node.getValueFromY(-20), 0);
    EXPECT_FLOAT_EQ(node.getValueFromY(500), 1);
    // An empty window has no ticks to divide by, and the conversion answers 0.
    node.setStartTick(300, 300);
    EXPECT_EQ(node.getXfromTick(480), 0);
    // Likewise a lane without height maps every y to value 0 instead of dividing by zero.
    node.setSize({960, 0});
    EXPECT_EQ(node.getValueFromY(20), 0);
}

} // namespace
} // namespace tonaro
