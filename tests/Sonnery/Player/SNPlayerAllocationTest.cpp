/*
 * Checks that render cycles allocate no memory on the thread that runs them while voices of many
 * kinds come and go. PlayerUnderLoad holds the buses, sounds and player, and its feed method runs
 * on a second thread that adds, stops and removes voices. The test thread meanwhile renders 600
 * cycles and sums the allocations counted there. Both threads work on the same player, and
 * stopFeeding ends the feeder before the results are checked.
 */
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Player/SNSource.h"
#include "platform/Dispatch.h"
#include "tests/Sonnery/Player/PlayerTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

using testing::WavLayout;

constexpr uint32_t kBlock = 256;
constexpr int kBuses = 8;

/** Every kind of voice at once: memory and streamed, mono and stereo, integer and float,
    bent, transposed, releasing, hard and cross-faded loops, ending sounds and synths,
    while another thread adds, stops and removes voices between the cycles. */
class PlayerUnderLoad {
public:
    PlayerUnderLoad() {
        platform::DispatchQueue::global(platform::QueuePriority::Background); // exists from start-up
        for (int i = 0; i < kBuses; ++i)
            buses.push_back(testing::makeBus(i % 2 ? 44100 : 48000));
        WavLayout stereo16;
        stereo16.channels = 2;
        WavLayout mono24;
        mono24.bits = 24;
        WavLayout floatMono;
        floatMono.bits = 32;
        floatMono.isFloat = true;
        floatMono.sampleRate = 22050;
        // A quiet sawtooth that rises from 0 to about 0.098 over 64 frames; the second channel
        // runs 17 frames ahead of the first.
        auto wave = [](uint64_t f, uint32_t c) { return 0.1 * ((f + 17 * c) % 64) / 64.0; };
        sounds.push_back(testing::makeMemorySound(home, stereo16, 30000, wave));
        sounds.push_back(testing::makeMemorySound(home, mono24, 3000, wave)); // ends soon
        sounds.push_back(testing::makeMemorySound(home, floatMono, 20000, wave));
        auto hardLoop = testing::makeMemorySound(home, stereo16, 5000, wave);
        hardLoop->setSustainInPoint(1000);
        hardLoop->setSustainInTrigger(2000);
        hardLoop->setSustainOutTrigger(4000);
        hardLoop->setSustainEnabled(true);
        sounds.push_back(hardLoop);
        auto fadedLoop = testing::makeMemorySound(home, floatMono, 6000, wave);
        fadedLoop->setSustainEnabled(true); // default loop points with a cross-fade
        sounds.push_back(fadedLoop);
        auto streamed = testing::makeStreamedSound(100000, 2);
        streamed->setSustainInPoint(200);
        streamed->setSustainInTrigger(300);
        streamed->setSustainOutTrigger(9000);
        streamed->setSustainEnabled(true);
        sounds.push_back(streamed);
        player.setPolyphony(48);
        player.setPolyphonyEnforcement(SNPlayer::kUrgencyRemove);
    }

    // Derives the voice's traits from n with different divisors, so successive numbers mix them
    // and every run feeds the same sequence.
    std::shared_ptr<SNSource> makeVoice(int n) {
        auto voice = std::make_shared<SNSource>();
        if (n % 11 == 0) {
            voice->setSynth(std::make_shared<testing::SpySynth>());
        } else {
            // Starts at frame 0 to 600, which lies inside even the shortest sound of 3000 frames.
            voice->setSound(sounds[size_t(n) % sounds.size()], uint64_t(n % 7) * 100, nullptr, 0);
            voice->setPitchSemitones(float(n % 25) - 12);
            voice->setPitchbend(float(n % 5) - 2);
            voice->setPan(float(n % 3) - 1);
            voice->setAttackDuration(n % 4 == 0 ? 0.02f : 0);
            voice->setAttacking(n % 4 == 0);
            voice->setPriority(uint8_t(n % 3));
        }
        voice->setTrackId(uint32_t(n % 6));
        voice->setNoteId(uint32_t(n % 4));
        // With six sounds and eight buses, both indexes share the parity of n: sounds 0, 2 and 4
        // meet only the 48000 buses, the others only the 44100 ones.
        voice->setBus(buses[size_t(n) % buses.size()]);
        return voice;
    }

    /** Adds, stops and removes voices until told to stop. */
    void feed() {
        // Counts from 1, since 0 would be divisible by every number below and trigger all the
        // actions at once.
        for (int n = 1; !stopFeeding; ++n) {
            auto voice = makeVoice(n);
            player.addSource(voice);
            // Multiples of 3 leave 0 or 3 here: n = 3 stops track 3 with urgency 1, n = 6 stops
            // track 0 with urgency 0.
            if (n % 3 == 0) player.stopSourcesWithTrackId(n % 6, -1, -1, -1, n % 2);
            if (n % 5 == 0) player.removeSource(voice);
            if (n % 7 == 0) player.stopSourceWithId(voice->sourceId(), 2);
            if (n % 13 == 0) player.changeTrack(n % 6, -1, 0.5f);
            if (n % 17 == 0) player.setPitchbend(0.5, -1, -1);
            std::this_thread::sleep_for(std::chrono::microseconds(700));
        }
    }

    testing::TempHome home;
    std::vector<std::shared_ptr<SNBus>> buses;
    std::vector<std::shared_ptr<SNSound>> sounds;
    std::atomic<bool> idle{false};
    std::atomic<bool> stopFeeding{false};
    // Declared last, so it is built after the flag it points to and destroyed before the flag,
    // sounds and buses.
    SNPlayer player{&idle};
};

TEST(SNPlayerAllocationTest, RenderAllocatesNothing) {
    PlayerUnderLoad load;
    std::thread feeder([&] { load.feed(); });
    size_t allocations = 0;
    int maxPlaying = 0;
    for (int cycle = 0; cycle < 600; ++cycle) {
        for (auto& bus : load.buses)
            bus->clearBuffer();
        // Counting starts after the buses are cleared, so the sum covers just the render call and,
        // in every 50th cycle, cpuPanic.
        testing::ThreadAllocationCount count;
        load.player.render(kBlock);
        if (cycle % 50 == 0) load.player.cpuPanic();
        allocations += count.total();
        maxPlaying = std::max<int>(maxPlaying, load.player.getNumPlayingSources());
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    load.stopFeeding = true;
    // The feeder uses members of load, so it must have ended before load goes out of scope.
    feeder.join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(maxPlaying, 20); // the load was real
    EXPECT_LE(maxPlaying, 48);
}

} // namespace
} // namespace tonaro
