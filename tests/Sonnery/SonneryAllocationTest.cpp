/*
 * Runs the engine's render cycle over a small mixer graph and checks that the allocation count
 * stays at zero. The setup feeds the track buses from a player double; one cycle renders a block,
 * then copies the outputs into two buffer lists. Both tests run a cycle before they create the
 * counter, so first-block work is not counted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sonnery.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

constexpr uint32_t kFrames = 256;

/** Adds one voice into each of its buses per block, the way voices do. */
class VoicePlayer : public SNPlayer {
public:
    std::vector<std::shared_ptr<SNBus>> buses;
    // Sized for the largest block, so render() may read up to kSNMaxFramesPerBlock frames from it.
    std::vector<float> voice = std::vector<float>(kSNMaxFramesPerBlock, 0.25f);
    bool silent = false;
    void render(uint32_t frames) override {
        // Runs inside the counted cycles, so it walks the buses by reference and reuses one voice
        // buffer.
        for (auto& bus : buses) {
            bus->addBuffer(voice.data(), frames, 1.0f, 0);
            bus->addBuffer(voice.data(), frames, 0.5f, 1);
        }
    }
    bool isSilent() override { return silent; }
};

// Sets only the player and leaves the other components at their defaults; being a function, it can
// serve in root's member initializer.
Sonnery::Components withPlayer(std::shared_ptr<SNPlayer> player) {
    Sonnery::Components components;
    components.player = std::move(player);
    return components;
}

/** Tracks with sends, two send buses with an insert each, a metered master and two outputs. */
struct MixerSetup {
    // Must stay declared ahead of root, whose initializer reads it.
    std::shared_ptr<VoicePlayer> player = std::make_shared<VoicePlayer>();
    Sonnery root{withPlayer(player)};
    std::vector<std::shared_ptr<SNBus>> tracks;
    std::shared_ptr<SNBus> master = std::make_shared<SNBus>();
    platform::AudioBufferList* stereo = nullptr;
    platform::AudioBufferList* mono = nullptr;

    MixerSetup() {
        SNRouter& router = root.router();
        router.setOutputBusCount(2);
        master->setRenderOrder(2);
        master->setLevelMetering(true);
        master->addOutputBus(router.getOutputBusNumber(1));
        router.addBus(master);
        std::shared_ptr<SNBus> sends[2];
        for (auto& send : sends) {
            send = std::make_shared<SNBus>();
            send->setRenderOrder(1);
            auto fx = std::make_shared<SNEffectTemplate>();
            fx->setEnabled(true);
            fx->setChannels(2);
            fx->setDryWet(0.5f);
            send->addEffect(fx);
            send->addOutputBus(master);
            router.addBus(send);
        }
        for (int i = 0; i < 8; ++i) {
            auto track = std::make_shared<SNBus>();
            track->setGain(0.8f);
            // Even tracks pan to -0.3 and feed sends[0], odd ones pan to 0.3 and feed sends[1], so
            // each send gets four of the eight tracks.
            track->setPan(i % 2 ? 0.3f : -0.3f);
            track->addOutputBus(master);
            track->addOutputBus(sends[i % 2])->level = 0.5f;
            track->addOutputBus(router.getOutputBusNumber(2));
            router.addBus(track);
            tracks.push_back(track);
        }
        player->buses = tracks;
        allocateABL(&stereo, 4, sizeof(float), false, kFrames);
        allocateABL(&mono, 1, sizeof(float), false, kFrames);
        root.startAudioEngine();
    }
    ~MixerSetup() {
        freeABL(&stereo);
        freeABL(&mono);
    }
    void cycle() {
        platform::AudioTimeStamp ts;
        root.render(kFrames, &ts);
        root.router().copyOutputBuffersToABL(stereo, kFrames);
        root.router().copyOutputBuffersToABL(mono, kFrames);
    }
};

TEST(SonneryAllocation, RenderCycleBusesAndRouterAllocateNothingInSteadyState) {
    MixerSetup mixer;
    mixer.cycle(); // first block: effect update and clear
    testing::ThreadAllocationCount count;
    // The gain change and the mute fall inside the counted loop, so those calls and the blocks
    // after them must not allocate either.
    for (int i = 0; i < 300; ++i) {
        if (i == 150) mixer.tracks[0]->setGain(0.2f); // a fader ramp
        if (i == 160) mixer.tracks[1]->setMute(true);
        mixer.cycle();
    }
    EXPECT_EQ(count.total(), 0u);
    // An idle engine could meet the zero count without doing any work; these two checks show that
    // audio still reached the master.
    EXPECT_FALSE(mixer.root.idle());
    EXPECT_GT(mixer.master->levels()[0], 0.0f);
}

TEST(SonneryAllocation, GoingIdleFromTheRenderCycleAllocatesNothing) {
    MixerSetup mixer;
    mixer.cycle();
    mixer.player->silent = true;
    // Makes the next cycle check for silence, which the second cycle would not do by itself.
    mixer.root.setIdleCheckForced(true);
    testing::ThreadAllocationCount count;
    mixer.cycle();
    EXPECT_TRUE(mixer.root.idle());
    mixer.cycle(); // idle: returns at once
    EXPECT_EQ(count.total(), 0u);
}

} // namespace
} // namespace tonaro
