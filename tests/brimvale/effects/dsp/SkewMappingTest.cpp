/*
 * Checks the mapping between a normalized and a plain range that is bent to pass through a given
 * middle point, in double and in single precision. Each configuration is tested at both ends and
 * at the middle, and the double version also backwards. Input below the plain minimum separates
 * the raw inverse from the clamped one.
 */
#include "brimvale/effects/dsp/SkewMapping.h"

#include <gtest/gtest.h>

#include <cmath>

#include "brimvale/effects/dsp/SkewMappingFloat.h"

using Brimvale::Kmx::SkewMapping;
using Brimvale::Kmx::SkewMappingFloat;

namespace {

TEST(SkewMappingTest, TheCurveMeetsItsThreePoints) {
    struct Case {
        double normMin, normMax, plainMin, plainMax, normMid, plainMid;
    };
    const Case cases[] = {
        {0, 1, 20, 20000, 0.5, 1000},
        {0, 1, 0, 1, 0.5, 0.1},
        {0.2, 0.8, -10, 30, 0.3, -5},
        {0, 1, 0, 100, 0.5, 50}, // a middle pair on the straight line
    };
    for (const Case& c : cases) {
        SkewMapping mapping;
        mapping.configure(c.normMin, c.normMax, c.plainMin, c.plainMax, c.normMid, c.plainMid);
        SkewMappingFloat single;
        single.configure(float(c.normMin), float(c.normMax), float(c.plainMin), float(c.plainMax),
                         float(c.normMid), float(c.plainMid));
        // The tolerance grows with the plain range: about 0.2 for 20 to 20000, but 1e-5 for 0 to
        // 1.
        const double tolerance = 1e-5 * (c.plainMax - c.plainMin);
        // The element type is deduced from the first entry, which is why that one alone spells out
        // std::pair.
        for (auto [x, y] :
             {std::pair{c.normMin, c.plainMin}, {c.normMax, c.plainMax}, {c.normMid, c.plainMid}}) {
            EXPECT_NEAR(mapping.toPlain(x), y, tolerance) << x;
            EXPECT_NEAR(mapping.toNormalized(y), x, 1e-5) << y;
            EXPECT_NEAR(single.toPlain(float(x)), y, tolerance) << x;
        }
    }
    SkewMapping linear;
    linear.configure(0, 1, 0, 100, 0.5, 50);
    EXPECT_DOUBLE_EQ(linear.curveExponent(), 1.0);
}

TEST(SkewMappingTest, DefaultMapsAHalfToATenth) {
    const SkewMapping mapping;
    // On a curve y = x^p this pair needs p = log 0.1 / log 0.5, about 3.32.
    EXPECT_NEAR(mapping.toPlain(0.5), 0.1, 1e-6);
    EXPECT_NEAR(mapping.toNormalized(0.1), 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(mapping.toPlain(1.0), 1.0);
    EXPECT_NEAR(SkewMappingFloat().toPlain(0.5f), 0.1f, 1e-6f);
}

TEST(SkewMappingTest, OnlyTheClampedFormAnswersBelowThePlainMinimum) {
    SkewMapping mapping;
    mapping.configure(0, 1, 20, 20000, 0.5, 1000);
    // 10 lies below the minimum of 20, so its relative position is negative and a fractional power
    // of it is NaN. Callers that may pass such values need the clamped form.
    EXPECT_TRUE(std::isnan(mapping.toNormalized(10.0)));
    EXPECT_EQ(mapping.toNormalizedClamped(10.0), 0.0);
    EXPECT_EQ(mapping.toNormalizedClamped(20.0), 0.0);
    EXPECT_NEAR(mapping.toNormalizedClamped(1000.0), 0.5, 1e-5);
}

} // namespace
