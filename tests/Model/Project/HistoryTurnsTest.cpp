#include "Model/Project/HistoryTurns.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

namespace tonaro {
namespace {

TEST(HistoryTurns, ATurnComesOnceEveryEarlierOneHasEndedInWhateverOrderTheyEnd) {
    HistoryTurns turns;
    std::vector<std::shared_ptr<HistoryTurns::Turn>> taken;
    for (int i = 0; i < 4; ++i) taken.push_back(turns.take());
    EXPECT_TRUE(taken[0]->earlierTurnsEnded());

    taken[2].reset(); // ends before the two taken before it
    EXPECT_FALSE(taken[3]->earlierTurnsEnded());
    taken[1].reset();
    EXPECT_FALSE(taken[3]->earlierTurnsEnded()) << "turn 0 still runs";
    auto waiter = std::async(std::launch::async, [&] { taken[3]->waitForEarlierTurns(); });
    taken[0].reset();
    waiter.get();
    EXPECT_TRUE(taken[3]->earlierTurnsEnded());

    // A turn ended ahead is not counted again for the turns after it.
    const auto next = turns.take();
    EXPECT_FALSE(next->earlierTurnsEnded());
    taken[3].reset();
    EXPECT_TRUE(next->earlierTurnsEnded());
}

} // namespace
} // namespace tonaro
