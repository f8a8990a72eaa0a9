/*
 * Checks the crossfade gain tables and the handles that walk through them. The tables are static
 * and shared by all handles, while each handle keeps its own fade position. prepare() on one
 * handle therefore changes the gains and the length that the others use, and the tables go away
 * with the last handle. Fades multiply samples in place and may spread over several blocks. Exact
 * handle counts need every handle from other tests to be gone.
 */
#include "brimvale/effects/beatloom/CrossfadeTables.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Brimvale::Beatloom;

namespace {

// The expected length is a hundredth of the rate, rounded down: 44100 gives 441, and 99 gives 0.
struct RateCase {
    float rate;
    int32_t length;
};

class CrossfadeTablesLength : public testing::TestWithParam<RateCase> {};

TEST_P(CrossfadeTablesLength, HoldsTenMillisecondsOfRaisedCosine) {
    CrossfadeTables handle;
    handle.prepare(GetParam().rate);
    const int32_t f = GetParam().length;
    ASSERT_EQ(CrossfadeTables::length(), f);
    EXPECT_EQ(CrossfadeTables::builtRate(), GetParam().rate);
    // At 99 Hz the tables have no entries, so even element 0 must not be read.
    if (f == 0) {
        return;
    }
    EXPECT_FLOAT_EQ(CrossfadeTables::rising()[0], 0.0f);
    EXPECT_FLOAT_EQ(CrossfadeTables::falling()[0], 1.0f);
    for (int32_t i = 1; i < f; ++i) {
        EXPECT_GT(CrossfadeTables::rising()[i], CrossfadeTables::rising()[i - 1]) << i;
        // The two gains add up to 1 at each entry, so crossfading a signal with itself keeps its
        // level.
        EXPECT_FLOAT_EQ(CrossfadeTables::rising()[i] + CrossfadeTables::falling()[i], 1.0f) << i;
    }
    // Only an even length has an entry exactly at the middle: 240 of 480 gives 0.5. With 441
    // entries the middle falls between two of them.
    if (f % 2 == 0) {
        EXPECT_NEAR(CrossfadeTables::rising()[f / 2], 0.5f, 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, CrossfadeTablesLength,
                         testing::Values(RateCase{44100.0f, 441}, RateCase{48000.0f, 480},
                                         RateCase{96000.0f, 960}, RateCase{8000.0f, 80}, RateCase{99.0f, 0}));

TEST(CrossfadeTables, FadeLongerThanTableFadesTableLengthAndFinishes) {
    CrossfadeTables handle;
    handle.prepare(48000.0f);
    std::vector<float> left(600, 1.0f), right(600, 2.0f);
    float* channels[] = {left.data(), right.data()};
    // Passed by reference: it goes in as the samples available and comes back as the samples
    // faded, here 480 of 600. The return value 1 says that the fade is complete, and the position
    // returns to 0 for the next one.
    int32_t frames = 600;
    EXPECT_EQ(handle.applyRising(channels, frames, 2), 1);
    EXPECT_EQ(frames, 480);
    EXPECT_EQ(handle.position(), 0);
    EXPECT_EQ(left[0], 0.0f);
    // Both channels get the same gain at the same sample, so the right one becomes 2.0 * 0.5 = 1.0
    // here.
    EXPECT_FLOAT_EQ(right[240], 2.0f * CrossfadeTables::rising()[240]);
    EXPECT_EQ(left[480], 1.0f); // beyond the fade: untouched
}

TEST(CrossfadeTables, FadeContinuesAcrossBlocksFromItsPosition) {
    CrossfadeTables handle;
    handle.prepare(44100.0f);
    std::vector<float> block(300, 1.0f);
    float* channels[] = {block.data()};
    int32_t frames = 300;
    EXPECT_EQ(handle.applyFalling(channels, frames, 1), 0);
    EXPECT_EQ(frames, 300);
    EXPECT_EQ(handle.position(), 300);

    // The first call scaled the block in place, so it is refilled to make the samples equal the
    // gains again.
    std::fill(block.begin(), block.end(), 1.0f);
    frames = 300;
    EXPECT_EQ(handle.applyFalling(channels, frames, 1), 1);
    // 441 entries minus the 300 already used leave 141.
    EXPECT_EQ(frames, 141);
    EXPECT_FLOAT_EQ(block[0], CrossfadeTables::falling()[300]);
    EXPECT_EQ(block[141], 1.0f);
}

TEST(CrossfadeTables, RateBelowHundredHertzFinishesAtOnce) {
    CrossfadeTables handle;
    // 50 / 100 rounds down to no entries, so the fade is over before it touches a sample.
    handle.prepare(50.0f);
    float sample = 1.0f;
    float* channels[] = {&sample};
    int32_t frames = 1;
    EXPECT_EQ(handle.applyRising(channels, frames, 1), 1);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(sample, 1.0f);
}

TEST(CrossfadeTables, PreparingAnotherRateSwitchesRunningFades) {
    CrossfadeTables fading, other;
    fading.prepare(48000.0f);
    std::vector<float> block(200, 1.0f);
    float* channels[] = {block.data()};
    int32_t frames = 200;
    // The fade must still be running at position 200 of 480 for the table switches below to mean
    // anything.
    ASSERT_EQ(fading.applyRising(channels, frames, 1), 0);

    other.prepare(96000.0f); // same position, longer tables
    std::fill(block.begin(), block.end(), 1.0f);
    frames = 1;
    EXPECT_EQ(fading.applyRising(channels, frames, 1), 0);
    // The gain comes from entry 200 of the new 960-entry table: the position is kept as an index
    // and not rescaled to the new length.
    EXPECT_FLOAT_EQ(block[0], CrossfadeTables::rising()[200]);
    EXPECT_EQ(fading.position(), 201);

    other.prepare(8000.0f); // 80 entries: the position lies beyond them
    frames = 10;
    // Position 201 is past the 80 entries, so the fade ends without reading the table, and the
    // position starts over at 0.
    EXPECT_EQ(fading.applyRising(channels, frames, 1), 1);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(fading.position(), 0);
}

TEST(CrossfadeTables, LastHandleFreesTablesAndNextPrepareBuildsThemAgain) {
    {
        CrossfadeTables first;
        first.prepare(44100.0f);
        {
            // Counts as a handle from construction, without prepare(). Its end must not free the
            // tables that first still uses.
            CrossfadeTables second;
            EXPECT_EQ(CrossfadeTables::handleCount(), 2);
        }
        EXPECT_EQ(CrossfadeTables::length(), 441);
    }
    EXPECT_EQ(CrossfadeTables::handleCount(), 0);
    EXPECT_EQ(CrossfadeTables::rising(), nullptr);
    EXPECT_EQ(CrossfadeTables::builtRate(), 0.0f);

    // Prepares the same rate as before, so the freed tables must not pass for ones already built.
    CrossfadeTables again;
    again.prepare(44100.0f);
    EXPECT_EQ(CrossfadeTables::length(), 441);
    EXPECT_NE(CrossfadeTables::rising(), nullptr);
}

} // namespace
