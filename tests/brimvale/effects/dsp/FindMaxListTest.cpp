/*
 * Pushes values one at a time into a sliding-window maximum and checks the answer to each push,
 * including after a reset.
 */
#include "brimvale/effects/dsp/FindMaxList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

TEST(FindMaxListTest, AnswersTheSlidingMaximumAndDropsWhatAFullListCannotHold) {
    struct Case {
        int32_t window, capacity;
        std::vector<float> pushes, answers;
    };
    // In the first row the window of 3 has moved past the 5 by the fourth push, so the answer
    // falls to 1.
    const Case cases[] = {
        {3, 6, {5, 1, 1, 1}, {5, 5, 5, 1}},
        {10, 2, {9, 8, 7}, {9, 9, 9}},
        {2, 6, {1, 3, 2, 1, 0}, {1, 3, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        FindMaxList<float> list(c.window, c.capacity);
        list.initialize();
        std::vector<float> answers;
        for (float x : c.pushes)
            answers.push_back(list.push(x));
        EXPECT_EQ(answers, c.answers) << "window " << c.window << ", capacity " << c.capacity;
    }
}

TEST(FindMaxListTest, ResetForgetsEveryValue) {
    FindMaxList<float> list(10, 6);
    list.initialize();
    list.push(4.0f);
    list.reset();
    EXPECT_EQ(list.push(1.0f), 1.0f);
}

} // namespace
