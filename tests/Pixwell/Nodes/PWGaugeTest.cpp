/*
 * Checks a gauge made by a node group with a given number of needles: the order in which the
 * needles are drawn, the handling of needle numbers out of range, and the rectangle a needle gets
 * from the board and its own texture.
 */
#include "Pixwell/Nodes/PWGauge.h"

#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "WidgetTestSupport.h"

namespace tonaro {
namespace {

class Gauge : public ::testing::Test {
protected:
    test::NodeRig rig;
    PWNodeGroup group{&rig.manager};
};

// Needles are numbered from 1, but the sorted list holds indices from 0. On equal z the lower
// index stays first, as needles 3 and 4 show at z 2.
TEST_F(Gauge, NeedlesAreDrawnByAscendingZ) {
    PWGauge* gauge = group.addGaugeAtZ(1, 4, 0);
    gauge->initNeedle(1, 0, 1, 0, 3);
    gauge->initNeedle(2, 0, 1, 0, 1);
    gauge->initNeedle(3, 0, 1, 0, 2);
    EXPECT_EQ(gauge->needleIndicesZsorted(), (std::vector<uint8_t>{3, 1, 2, 0})) << "needle 4 keeps z 0";
    gauge->initNeedle(4, 0, 1, 0, 2);
    EXPECT_EQ(gauge->needleIndicesZsorted(), (std::vector<uint8_t>{1, 2, 3, 0}));
}

TEST_F(Gauge, InvalidNeedlesAndUnitsAreIgnored) {
    // With two needles, numbers 0 and 3 are out of range: setting them changes nothing and reading
    // them gives 0.
    PWGauge* gauge = group.addGaugeAtZ(1, 2, 1);
    EXPECT_TRUE(gauge->unitEnabled());
    gauge->setAngle(30, 2);
    gauge->setAngle(40, 0);
    gauge->setAngle(50, 3);
    EXPECT_EQ(gauge->getAngleOfNeedle(2), 30);
    EXPECT_EQ(gauge->getAngleOfNeedle(1), 0);
    EXPECT_EQ(gauge->getAngleOfNeedle(0), 0);
    EXPECT_EQ(gauge->getAngleOfNeedle(3), 0);
    gauge->setTextureForNeedle(nullptr, 1);
    EXPECT_EQ(gauge->needleRect(1), platform::CGRect{}) << "no texture: not drawn";
    EXPECT_FALSE(group.addGaugeAtZ(2, 1, 0)->unitEnabled());
}

TEST_F(Gauge, ANeedleHangsFromItsRotationCentreAtTheFrameCentre) {
    PWGauge* gauge = group.addGaugeAtZ(1, 1, 0);
    gauge->setTextureForBoard(test::solidTexture(rig.manager, "board", 200, 100, 0x202020));
    EXPECT_EQ(gauge->size(), (platform::CGSize{200, 100})) << "sized by the board";
    gauge->setTextureForNeedle(test::solidTexture(rig.manager, "needle", 4, 40, 0xFF0000), 1);
    const platform::CGRect r = gauge->needleRect(1);
    // The 4 by 40 needle keeps its proportions at 47.5 high, hence 4.75 wide. A tenth of its
    // length lies below the rotation centre.
    EXPECT_FLOAT_EQ(float(r.size.height), 47.5f);
    EXPECT_FLOAT_EQ(float(r.origin.y), -4.75f);
    EXPECT_FLOAT_EQ(float(r.size.width), 4.75f);
}

} // namespace
} // namespace tonaro
