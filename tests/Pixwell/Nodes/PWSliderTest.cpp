/*
 * Drives sliders by touch and by setValue(), then checks the resulting value and the rectangles
 * worked out from it. A touch goes from its position through the curve to the step grid, while
 * setValue() goes back from a value to a place on the track. The fixture keeps one rig and one
 * group, and each slider() call adds another slider to that group. Handle and bar rectangles are
 * read after updateVBO().
 */
#include "Pixwell/Nodes/PWSlider.h"

#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"

namespace tonaro {
namespace {

class Slider : public ::testing::Test {
protected:
    PWSlider& slider(float min, float max, uint8_t steps = 0, double width = 200) {
        PWSlider* s = group.addSliderAtZ(1);
        s->setAlignment(0);
        s->setSize({width, 10});
        s->setMinValue(min);
        s->setMaxValue(max);
        s->setSteps(steps);
        return *s;
    }

    test::NodeRig rig;
    // Takes the address of rig.manager, so it must stay declared after `rig`: it is then built
    // later and destroyed earlier.
    PWNodeGroup group{&rig.manager};
};

TEST_F(Slider, TouchesSnapToTheStepsAndTheCurve) {
    struct Row {
        float min, max;
        uint8_t steps, scaleType;
        float smallSteps;
        double x; // from the left edge of a 200-pixel track
        float value;
    };
    const Row rows[] = {
        {0, 10, 11, 0, 0, 57, 3},        // 0.285 snaps to 0.3
        {0, 100, 0, 2, 0, 100, 25},      // square of the middle
        {0, 100, 0, 5, 0, 50, 50},     // square root of a quarter
        {0, 20, 41, 0, 5, 35, 3.5f},     // below the small-step limit
        {0, 20, 41, 0, 5, 75, 7},        // 7.5 rounded down above it
        {0, 10, 0, 0, 0, -30, 0},        // clamped to the track
        {0, 10, 0, 0, 0, 230, 10},
    };
    // The touch's x is divided by the width of 200, so 57 gives 0.285. Eleven steps make ten gaps,
    // so 0 to 10 has a grid of 1 and 2.85 becomes 3. Forty-one steps over 0 to 20 lie 0.5 apart:
    // 35 gives 3.5 and stays, 75 gives 7.5, which is above the limit of 5 and loses its half.
    for (const Row& row : rows) {
        PWSlider& s = slider(row.min, row.max, row.steps);
        s.setScaleType(row.scaleType);
        s.setValueUntilSmallSteps(row.smallSteps);
        s.touchedAt({row.x, 5});
        EXPECT_FLOAT_EQ(s.value(), row.value) << row.x << " type " << int(row.scaleType);
        EXPECT_TRUE(s.touched());
    }
}

TEST_F(Slider, EveryCurveInvertsItsTouchMapping) {
    for (uint8_t type = 0; type <= 7; ++type)
        for (float p : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f})
            EXPECT_NEAR(PWSlider::positionForValueFraction(type, PWSlider::valueFractionForPosition(type, p)), p,
                        1e-5)
                << int(type) << " at " << p;
}

TEST_F(Slider, SetValueClampsSnapsAndPlacesTheHandleByTheInverseCurve) {
    PWSlider& s = slider(0, 10);
    s.setValue(15);
    EXPECT_EQ(s.value(), 10);
    PWSlider& curve = slider(0, 100);
    curve.setScaleType(PWSlider::kSquare);
    curve.setValue(25);
    // This is the place on the track, not the share of the range: 25 of 100 is 0.25, and the
    // inverse of the square puts the handle at 0.5.
    EXPECT_FLOAT_EQ(curve.valuePercent(), 0.5f);
    PWSlider& stepped = slider(0, 20, 41);
    stepped.setValueUntilSmallSteps(5);
    stepped.setValue(7.6f);
    EXPECT_EQ(stepped.value(), 7) << "7.5 on the grid, rounded down above 5";
    stepped.setMaxValue(40);
    EXPECT_EQ(stepped.value(), 7) << "a new range does not re-clamp";
}

TEST_F(Slider, TheValueLabelShowsTheFormattedValue) {
    PWSlider& s = slider(0, 1);
    auto label = std::make_shared<PWLabel>(&rig.manager);
    s.setValueLabel(label);
    s.setValueLabelFormatString("%.0f %%");
    s.setFormatFactor(100);
    s.setValue(0.42f);
    EXPECT_EQ(label->getText(), "42 %");
}

TEST_F(Slider, TheHandleAndTouchAreaFollowTheValue) {
    PWSlider& s = slider(0, 1);
    s.setPosition({10, 20});
    s.setHandleSize({20, 30});
    s.setValue(0.5f);
    s.updateVBO();
    // The handle is centred on the value: 10 + 0.5 * 200 = 110 across and 20 + 10 / 2 = 25 in y,
    // less half its size, gives {100, 10}.
    EXPECT_EQ(s.handleRect(), (platform::CGRect{{100, 10}, {20, 30}}));
    EXPECT_EQ(s.getCenterOfHandle(), (platform::CGPoint{110, 25}));
    EXPECT_EQ(s.touchRect(), (platform::CGRect{{0, 17.5}, {220, 15}}));
    EXPECT_EQ(s.getFrameIncludingHandle(), (platform::CGRect{{0, 10}, {220, 30}}));
    EXPECT_EQ(s.getFrameIncludingHandleExtendWith(2), (platform::CGRect{{0, 5}, {220, 60}}));

    PWSlider& v = slider(0, 1);
    v.setIsVertical(true);
    v.setSize({10, 100});
    v.setHandleSize({30, 20});
    v.touchedAt({0, 25});
    EXPECT_FLOAT_EQ(v.value(), 0.25f);
    v.updateVBO();
    EXPECT_EQ(v.handleRect().origin, (platform::CGPoint{-10, 15}));
}

TEST_F(Slider, AProgressBarFromZeroIsAtLeastOnePixelLong) {
    struct Row {
        float min, max, value;
        platform::CGRect bar;
    };
    const Row rows[] = {
        {-1, 1, 0, {{100, 0}, {1, 10}}},       // the value 0 at the centre, 1 pixel
        {-1, 1, 0.5f, {{100, 0}, {50, 10}}},   // from the centre to the value
        {-1, 1, -0.002f, {{100, 0}, {-1, 10}}}, // backwards, at least 1 pixel
        {0, 10, 15, {{0, 0}, {200, 10}}},      // clamped to the range
    };
    // For -0.002 the value lies at 99.8 on the track, 0.2 before the zero point at 100. The length
    // of -0.2 is widened to -1 and keeps its sign, so the bar still points backwards.
    for (const Row& row : rows) {
        PWSlider& s = slider(row.min, row.max);
        s.setProgressBarVisible(true);
        s.setValue(row.value);
        rig.thread.runBlock([&] {
            s.updateVBO();
            s.drawTexture();
        });
        EXPECT_EQ(s.progressBarRect(), row.bar) << row.value;
    }
}

} // namespace
} // namespace tonaro
