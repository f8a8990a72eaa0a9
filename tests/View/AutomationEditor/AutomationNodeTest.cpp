#include "View/AutomationEditor/AutomationNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "Model/Audio/Automator.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Rendering/PWQuadStore.h"
#include "tests/Pixwell/Nodes/NodeTestSupport.h"
#include "tests/Pixwell/Rendering/BesideTheDrawing.h"
#include "tests/View/MidiEditor/EditorNodeTestSupport.h"

namespace tonaro {
namespace {

using test::Box;
using test::boxAt;
using test::boxCount;
using test::Point2;

// A send level of track 1: values are their own normalisation.
constexpr uint32_t kLaneType = 4;
constexpr int32_t kLaneTarget = 100;

/** The lane over ticks 0 to 960 on 960 x 100 pixels, from a store of its own. */
class AutomationLaneNode : public ::testing::Test {
protected:
    AutomationLaneNode() {
        node.setAutomator(automator);
        node.setType(kLaneType);
        node.setTargetId(kLaneTarget);
        node.setSize({960, 100});
        node.setStartTick(0, 960);
        node.setPointSize({10, 10});
    }
    ~AutomationLaneNode() override { Project::sharedInstance().song().setCursor(0); }

    void setPoints(AutomationLane::Points points, bool overwrite = false) {
        platform::SemaphoreGuard guard(automator.storeLock());
        Automator::LanePtr lane = automator.getAutomationWithType(kLaneType, kLaneTarget);
        if (!lane) lane = automator.addAutomationWithType(kLaneType, kLaneTarget);
        lane->overwrite = overwrite;
        lane->setPoints(std::move(points));
    }
    void rebuild() {
        node.setFrameChanged(true);
        node.frame();
        node.updateFrame();
    }

    test::NodeRig rig;
    Automator automator;
    AutomationNode node{&rig.manager};
};

TEST_F(AutomationLaneNode, EachCurveShapesItsLineAndItsArea) {
    struct Case {
        int32_t curve;
        std::vector<Point2> line; // of the segment from the point at 200 to the one at 600
        Box area;
        Point2 areaTopLeft, areaTopRight;
    };
    const Case cases[] = {
        {0, {{200, 20}, {600, 20}, {600, 20}, {600, 80}}, {200, 0, 600, 20}, {200, 20}, {600, 20}},
        {1, {{200, 20}, {200, 80}, {200, 80}, {600, 80}}, {200, 0, 600, 80}, {200, 80}, {600, 80}},
        {2, {{200, 20}, {600, 80}}, {200, 0, 600, 80}, {200, 20}, {600, 80}},
        {7, {}, {200, 0, 600, 80}, {200, 20}, {600, 80}}, // no line, the area as a straight one
    };
    for (const Case& c : cases) {
        setPoints({{200, 600}, {0.2f, 0.8f}, {AutomationNode::kStraight, c.curve}, {0, 0}});
        rebuild();
        // 0 to 200 straight (2 vertices), then the segment, then the straight tail (2).
        const uint32_t segmentEnd = 2 + uint32_t(c.line.size());
        EXPECT_EQ(test::vertexList(node.lineVBO(), 2, segmentEnd), c.line) << "curve " << c.curve;
        EXPECT_EQ(node.lineVBO().count, segmentEnd + 2) << "curve " << c.curve;
        ASSERT_EQ(boxCount(node.areaVBO()), 3u);
        EXPECT_EQ(test::vertexAt(node.areaVBO(), 4), (Point2{200, 0}));
        EXPECT_EQ(test::vertexAt(node.areaVBO(), 5), (Point2{600, 0}));
        EXPECT_EQ(test::vertexAt(node.areaVBO(), 6), c.areaTopLeft) << "curve " << c.curve;
        EXPECT_EQ(test::vertexAt(node.areaVBO(), 7), c.areaTopRight) << "curve " << c.curve;
        EXPECT_EQ(boxCount(node.pointVBO()), 2u);
    }
}

TEST_F(AutomationLaneNode, TheTailRunsToTheRightEdgeEvenFromAPointBeyondIt) {
    setPoints({{480, 1200}, {0.5f, 0.3f}, {2, 2}, {0, 1}});
    rebuild();
    const std::vector<Point2> line = test::vertexList(node.lineVBO(), 0, node.lineVBO().count);
    ASSERT_EQ(line.size(), 6u);
    EXPECT_EQ(line[4], (Point2{1200, 30}));
    EXPECT_EQ(line[5], (Point2{960, 30}));
    EXPECT_EQ(boxCount(node.pointSelVBO()), 1u);
    EXPECT_EQ(boxAt(node.pointSelVBO(), 0), (Box{1195, 25, 1205, 35}));
}

TEST_F(AutomationLaneNode, AnOverwrittenLaneIsCutFlatAtTheSongCursor) {
    Project::sharedInstance().song().setCursor(400);
    setPoints({{200, 600}, {0.2f, 0.8f}, {2, 2}, {0, 0}}, true);
    rebuild();
    const std::vector<Point2> line = {{0, 20},   {200, 20}, // to the first point
                                      {200, 20}, {400, 20}, // flat to the cursor
                                      {400, 20}, {600, 80}, // on from the cursor
                                      {600, 80}, {960, 80}};
    EXPECT_EQ(test::vertexList(node.lineVBO(), 0, node.lineVBO().count), line);
    ASSERT_EQ(boxCount(node.pointVBO()), 3u);
    EXPECT_EQ(boxAt(node.pointVBO(), 1), (Box{395, 15, 405, 25})); // the cursor's marker
    EXPECT_EQ(boxAt(node.areaVBO(), 1), (Box{200, 0, 400, 20}));

    setPoints({{200, 600}, {0.2f, 0.8f}, {2, 2}, {0, 0}}, false); // read again: no cut
    rebuild();
    EXPECT_EQ(boxCount(node.pointVBO()), 2u);
}

TEST_F(AutomationLaneNode, AnEmptyLaneDrawsNoCurveButItsCrosshair) {
    setPoints({{200}, {0.5f}, {2}, {0}});
    rebuild();
    ASSERT_GT(node.lineVBO().count, 0u);
    setPoints({});
    node.setDrawCrosshair(true);
    node.setCrosshairOverheight(6);
    node.setCrosshairTick(480);
    node.setCrosshairValue(0.25f);
    rebuild();
    EXPECT_EQ(node.lineVBO().count, 0u);
    EXPECT_EQ(node.areaVBO().count, 0u);
    EXPECT_EQ(node.pointVBO().count, 0u);
    ASSERT_EQ(boxCount(node.crosshairVBO()), 2u);
    EXPECT_EQ(boxAt(node.crosshairVBO(), 0), (Box{479, -6, 481, 106}));
    EXPECT_EQ(boxAt(node.crosshairVBO(), 1), (Box{0, 24, 960, 26}));
}

TEST_F(AutomationLaneNode, ValuesFromHeightsAreInTheTypesOwnScale) {
    node.setType(1); // volume: the store's curve, not a straight fraction
    EXPECT_FLOAT_EQ(node.getValueFromY(100), Automator::denormalizeValue(1, 1, kLaneTarget));
    EXPECT_FLOAT_EQ(node.getYfromValue(Automator::denormalizeValue(0.5f, 1, kLaneTarget)), 50);
    rebuild();
    node.setType(1);
    EXPECT_FALSE(node.frameChanged());
    node.setTargetId(200);
    EXPECT_TRUE(node.frameChanged());
}

// A lane of a hosted unit's parameter finds its unit through the song's track list. Views are
// built on the main thread under that list, where a node's refill of its buffer names waits for
// the GL lock: the drawing's rebuild of the lane under the GL lock must not wait for the list.
TEST_F(AutomationLaneNode, AHostedParametersLaneIsRebuiltUnderTheGlLockWithoutTheTrackList) {
    ASSERT_TRUE(rig.thread.openGlContext()) << "no GL driver";
    constexpr uint32_t kHostedType = Automator::kFirstHostedType;
    {
        platform::SemaphoreGuard guard(automator.storeLock());
        automator.addAutomationWithType(kHostedType, kLaneTarget)->setPoints({{200, 600}, {0.2f, 0.8f}, {2, 2}, {0, 0}});
    }
    node.setType(kHostedType); // no unit at the target: the values are their own normalisation
    PWQuadStore& store = rig.thread.quadStore();
    std::vector<uint32_t> drained;
    uint32_t refilled = 0;
    Song& song = Project::sharedInstance().song();
    test::runBesideTheDrawing(
        rig.thread,
        {[&] {
             while (store.namesLeft() > 0) drained.push_back(store.newBufferName(rig.thread));
         },
         [&] { rebuild(); }},
        [&] {
            platform::MonitorGuard tracks(song.tracksLock());
            refilled = store.newBufferName(rig.thread);
        },
        "the drawing's rebuild of a hosted parameter's lane waited for the song's track list, which the "
        "main thread held while it waited for the GL lock to refill its buffer names");
    ASSERT_EQ(boxCount(node.pointVBO()), 2u);
    EXPECT_EQ(boxAt(node.pointVBO(), 1), (Box{595, 75, 605, 85}));
    drained.push_back(refilled);
    rig.thread.runBlock([&] { store.deleteBuffers(int(drained.size()), drained.data()); });
}

} // namespace
} // namespace tonaro
