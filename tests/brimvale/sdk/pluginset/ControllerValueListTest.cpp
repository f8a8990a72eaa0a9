/*
 * Checks ControllerValueList, which creates parameter values through a host and keeps them ordered
 * by id. The tests add values of several kinds, look them up by id, index and title, and read them
 * back through IValue2. The list is a local of the test body and so is destroyed before the
 * fixture releases the host.
 */
#include "brimvale/sdk/pluginset/ControllerValueList.h"

#include <gtest/gtest.h>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/sdk/host/AudioHost.h"

using namespace Brimvale::Kmx;

namespace {

class ControllerValueListTest : public ::testing::Test {
protected:
    ~ControllerValueListTest() override { host->release(); }
    AudioHost* host = new AudioHost();
};

TEST_F(ControllerValueListTest, KeepsValuesSortedByIdAndFindsThemEvenWhenIdsAreSparse) {
    ControllerValueList list(host, nullptr);
    // Added in the order 5, 1, 3, 100 so that insertion has to sort. Id 100 ends up at index 3,
    // which a lookup treating ids as indexes would miss.
    list.addFloatValue(5, "five", 1, true, false, 0, 10, 2);
    list.addValue(1, "one", true, true, 1);
    list.addIntValue(3, "three", 0, 4, 2, true, false);
    list.addIntValue(100, "hundred", 0, 4, 2, true, false);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.titleAt(0), "one");
    EXPECT_EQ(list.titleAt(1), "three");
    EXPECT_EQ(list.titleAt(2), "five");
    for (int32_t id : {1, 3, 5, 100})
        EXPECT_NE(list.find(id), nullptr) << id;
    EXPECT_EQ(list.find(5), list.at(2));
    // Ids below, above and negative: a miss answers null and not a neighbouring value.
    EXPECT_EQ(list.find(0), nullptr);
    EXPECT_EQ(list.find(101), nullptr);
    EXPECT_EQ(list.find(-4), nullptr);
    EXPECT_EQ(list.findByTitle("three"), list.at(1));
    EXPECT_EQ(list.findByTitle("Three"), nullptr);
    EXPECT_EQ(list.at(4), nullptr);
    EXPECT_FLOAT_EQ(list.find(5)->getFloatValue(), 2.0f);
    EXPECT_EQ(list.find(1)->getInt(), 1);
}

TEST_F(ControllerValueListTest, OnOffValuesTakeAndAnswerNormalizedValues) {
    ControllerValueList list(host, nullptr);
    Brimvale::Binding::IValue2* value = list.addValue(2, "switch", false, true, 0);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getNormalized(), 0.0f);
    value->setNormalizedEx(1.0f, false);
    EXPECT_EQ(value->getNormalized(), 1.0f);
    EXPECT_EQ(value->getInt(), 1);
    EXPECT_EQ(list.addValue(3, "on", true, true, 1)->getNormalized(), 1.0f);
}

TEST_F(ControllerValueListTest, StringListWithoutIndexShowsTheFirstTextAndSetsNoDefault) {
    ControllerValueList list(host, nullptr);
    // The null pointer ends the list; three texts give indexes 0 to 2, hence the maximum of 2.
    const char* texts[] = {"Soft", "Hard", "Clip", nullptr};
    Brimvale::Binding::IValue2* value = list.addStringListValue(4, "shape", texts, -1, true, 0);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getInt(), 0);
    EXPECT_EQ(value->getMax(), 2);
    // Starts outside the expected results, so a call that wrote nothing would show.
    float defaultValue = -1;
    value->getFloatDefault(&defaultValue);
    EXPECT_EQ(defaultValue, 0.5f); // the value's own default stays
    // A valid index sets both the current value and the default, unlike the -1 above.
    Brimvale::Binding::IValue2* second = list.addStringListValue(6, "mode", texts, 2, true, 0);
    EXPECT_EQ(second->getInt(), 2);
    second->getFloatDefault(&defaultValue);
    EXPECT_EQ(defaultValue, 2.0f);
}

// Without a host no value object can be created: adding answers null and leaves no empty entry
// behind.
TEST(ControllerValueList, WithoutAClassFactoryMakesNothing) {
    ControllerValueList list(nullptr, nullptr);
    EXPECT_EQ(list.addValue(0, "bypass", false, true, 0), nullptr);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.find(0), nullptr);
}

} // namespace
