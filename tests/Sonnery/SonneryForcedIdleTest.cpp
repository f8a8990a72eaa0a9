// An idle forced from outside the render cycle (a mixdown's start takes the engine so) leaves the
// silence checks after the next wake-up where the cycle's own idle leaves them: on the first cycle
// and then every hundredth, whatever the cycles before it counted.

#include <gtest/gtest.h>

#include "Sonnery/Sonnery.h"
#include "tests/Sonnery/SonneryDoubles.h"

namespace tonaro {
namespace {

constexpr uint32_t kFrames = 64;

void render(Sonnery& root, int cycles) {
    platform::AudioTimeStamp ts;
    for (int i = 0; i < cycles; ++i)
        root.render(kFrames, &ts);
}

TEST(SonneryForcedIdle, TheFirstCycleAfterWakingChecksForSilenceAsAfterTheCyclesOwnIdle) {
    for (const int soundingCycles : {1, 2, 40, 99, 100, 150}) {
        testing::SpyEngineRoot engine;
        Sonnery& root = *engine.root;
        root.setIdle(false);
        engine.player->silent = false;
        render(root, soundingCycles);
        ASSERT_FALSE(root.idle()) << soundingCycles;
        root.forceIdle();
        ASSERT_TRUE(root.idle()) << soundingCycles;

        engine.player->silent = true;
        root.setIdle(false);
        const size_t checksBefore = engine.log.count("player.isSilent");
        render(root, 1);
        EXPECT_EQ(engine.log.count("player.isSilent"), checksBefore + 1) << "after " << soundingCycles;
        EXPECT_TRUE(root.idle()) << "after " << soundingCycles << " sounding cycles";
    }
}

} // namespace
} // namespace tonaro
