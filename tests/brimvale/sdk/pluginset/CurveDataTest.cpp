/*
 * Checks CurveData, which stores a value in the slot given by its id's place in the id list, as
 * far as the capacity reaches.
 */
#include "brimvale/sdk/pluginset/CurveData.h"

#include <gtest/gtest.h>

using Brimvale::Kmx::CurveData;

TEST(CurveData, StoresByIdWithinItsCapacityOnly) {
    auto* curve = new CurveData(2, {10, 20, 30}, nullptr);
    // Id 20 is second in the list and goes to slot 1, the last one that capacity 2 offers.
    curve->setValueForId(20, 0.5f);
    curve->setValueForId(30, 0.9f); // third slot, beyond the capacity
    curve->setValueForId(40, 0.7f); // not listed
    float value = -1.0f;
    EXPECT_TRUE(curve->valueForId(20, value));
    EXPECT_EQ(value, 0.5f);
    EXPECT_TRUE(curve->valueForId(30, value)); // listed, but never stored
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(curve->valueForId(40, value));
    EXPECT_EQ(curve->idAt(2), 30);
    EXPECT_EQ(curve->idAt(3), -1);
    EXPECT_TRUE(curve->hasId(10));
    EXPECT_FALSE(curve->hasId(11));

    const float three[] = {1, 2, 3};
    // Three values against two slots: the whole call is dropped, without a partial copy.
    curve->setValues(three, 3); // does not fit
    EXPECT_EQ(curve->values()[0], 0.0f);
    curve->ensureCapacity(1); // smaller: kept
    EXPECT_EQ(curve->capacity(), 2u);
    // Growing to three slots makes id 30 storable.
    curve->ensureCapacity(3);
    curve->setValues(three, 3);
    EXPECT_TRUE(curve->valueForId(30, value));
    EXPECT_EQ(value, 3.0f);
    curve->release();
}
