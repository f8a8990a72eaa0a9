/*
 * Checks three of the class id's sixteen bytes to pin the byte order in which they are copied out.
 */
#include "brimvale/effects/beatloom/WhirlFxClass.h"

#include <gtest/gtest.h>

namespace {

using Brimvale::Beatloom::WhirlFxClass;

TEST(WhirlFxClass, ClassIdWordsAreStoredMostSignificantByteFirst) {
    uint8_t bytes[16];
    WhirlFxClass::kClassId.copyBytesTo(bytes);
    EXPECT_EQ(bytes[0], 0xD5);
    EXPECT_EQ(bytes[3], 0x87);
    EXPECT_EQ(bytes[15], 0x5F);
}

} // namespace
