#include "quarvilib/foundation/utils/ZCKeyValue.h"

#include <gtest/gtest.h>

#include <string>

using namespace qrQuarviV12_6_0_140;

TEST(ZCKeyValue, KeepsOneValuePerNameAndInsertsOnlyThroughTheIndex) {
    ZCKeyValue store;
    EXPECT_FALSE(store.exist("IsTempoListener"));
    EXPECT_EQ(store.size(), 0u); // exist inserts nothing
    ValueItem& item = store["IsTempoListener"];
    EXPECT_TRUE(store.exist("IsTempoListener"));
    EXPECT_EQ(&store["IsTempoListener"], &item); // the same value, not a new one
    item = ValueItem();                          // replaced in place
    EXPECT_EQ(&store["IsTempoListener"], &item);
    EXPECT_NE(&store["UsesVecLibSetup"], &item);
    EXPECT_EQ(store.size(), 2u);
}

TEST(ZCKeyValue, NamesAreCutTo127Characters) {
    ZCKeyValue store;
    const std::string stem(127, 'k');
    ValueItem& item = store[(stem + "first").c_str()];
    EXPECT_EQ(&store[(stem + "second").c_str()], &item);
    EXPECT_TRUE(store.exist(stem.c_str()));
    EXPECT_FALSE(store.exist(stem.substr(1).c_str()));
    EXPECT_EQ(store.size(), 1u);
}
