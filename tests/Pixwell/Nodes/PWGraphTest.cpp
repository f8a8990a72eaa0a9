/*
 * Checks how a graph turns data values into axis ranges, vertices and labels. Tests give it a
 * count and the x and y values, set or auto-scale the axes, and call updateFrame() before reading
 * the vertex buffers and label texts.
 */
#include "Pixwell/Nodes/PWGraph.h"

#include <gtest/gtest.h>

#include <cstring>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWLabel.h"

namespace tonaro {
namespace {

class Graph : public ::testing::Test {
protected:
    // The count goes first, since a changed count drops the values held.
    void setData(const std::vector<float>& x, const std::vector<float>& y) {
        graph.setDataCount(uint32_t(x.size()));
        graph.setDataX(x.data());
        graph.setDataY(y.data());
    }
    static platform::CGPoint vertex(const PWVBO& vbo, uint32_t i) {
        float xy[2];
        // Steps by the buffer's own stride and position offset, so the check does not depend on
        // the vertex layout; memcpy avoids an unaligned float read.
        std::memcpy(xy, vbo.data + size_t(i) * vbo.dataStructSize + vbo.dataStructOffsetP, sizeof xy);
        return {xy[0], xy[1]};
    }

    test::NodeRig rig;
    PWGraph graph{&rig.manager};
};

TEST_F(Graph, AutoScalingLeavesRoomAboveAndBelow) {
    struct Row {
        std::vector<float> y;
        float start, end;
    };
    // The margins are 5 %: 3 * 0.95 = 2.85 and 5 * 1.05 = 5.25. A range that would be too narrow
    // is made 1 long, so 0.0095 ends at 1.0095. The x axis gets no margin.
    const Row rows[] = {{{5, 4, 3}, 2.85f, 5.25f}, {{0, 0, 0}, 0, 1}, {{0.01f, 0.02f}, 0.0095f, 1.0095f}};
    for (const Row& row : rows) {
        setData(std::vector<float>(row.y.size(), 0), row.y);
        graph.autoScaleY();
        EXPECT_FLOAT_EQ(graph.yAxisStart(), row.start);
        EXPECT_FLOAT_EQ(graph.yAxisEnd(), row.end);
    }
    setData({2, 9}, {0, 0});
    graph.autoScaleX();
    EXPECT_EQ(graph.xAxisStart(), 2);
    EXPECT_EQ(graph.xAxisEnd(), 9);
}

TEST_F(Graph, PointsAboveTheCanvasAreClampedUnlessDrawnOutside) {
    graph.setSize({100, 100});
    graph.setDrawArea(true);
    graph.setDrawDots(true);
    graph.setXAxisEnd(10);
    graph.setYAxisEnd(10);
    // On the 100 point canvas the middle value 20 of an axis ending at 10 lands at y 200, twice
    // the height.
    setData({0, 5, 10}, {5, 20, 5});
    graph.setDrawOutsideCanvas(false);
    graph.updateFrame();
    EXPECT_EQ(graph.lineVBO().count, 4u);
    EXPECT_EQ(vertex(graph.lineVBO(), 1), (platform::CGPoint{50, 100})) << "the line ends at the canvas top";
    EXPECT_EQ(vertex(graph.areaVBO(), 6), (platform::CGPoint{50, 100})) << "a step of the canvas height";
    // A dot takes four vertices.
    EXPECT_EQ(graph.dotVBO().count, 8u) << "only the two dots inside";

    graph.setDrawOutsideCanvas(true);
    graph.updateFrame();
    EXPECT_EQ(vertex(graph.lineVBO(), 1), (platform::CGPoint{50, 200}));
    EXPECT_EQ(graph.dotVBO().count, 12u);
    EXPECT_EQ(vertex(graph.dotVBO(), 0), (platform::CGPoint{-2, 48})) << "dot 4 wide around (0, 50)";
}

TEST_F(Graph, ANewDataCountDropsTheValuesAndTheSameCountKeepsThem) {
    setData({1, 2}, {3, 4});
    graph.setDataCount(2);
    graph.autoScaleX();
    EXPECT_EQ(graph.xAxisEnd(), 2);
    graph.setDataCount(3);
    graph.autoScaleX();
    EXPECT_EQ(graph.xAxisEnd(), 0) << "the new values start empty";
}

TEST_F(Graph, TheXAxisRisesToTheZeroOfANegativeRangeAndLabelsShowTheEnds) {
    graph.setSize({200, 100});
    graph.setYAxisStart(-24);
    graph.setYAxisEnd(24);
    graph.updateFrame();
    // Zero lies 24 / 48 of the way up, at y 50.
    EXPECT_EQ(graph.xAxisYpos(), 50);
    EXPECT_EQ(graph.xAxisStartLabel().getText(), "") << "fewer than 2 points";
    setData({0, 1}, {0, 1});
    graph.setYAxisUnitMultiplier(2);
    graph.updateFrame();
    EXPECT_EQ(graph.yAxisEndLabel().getText(), "48.0");
    EXPECT_EQ(graph.getPosOfDataX(0.5f, 0), (platform::CGPoint{100, 50}));
    // The multiplier changes the label, not the data: y 75 gives -24 + 0.75 * 48 = 12, while the
    // end label shows 24 * 2.
    EXPECT_EQ(graph.getDataOfPos({100, 75}), (platform::CGPoint{0.5, 12}));
}

} // namespace
} // namespace tonaro
