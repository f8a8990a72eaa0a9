// One render cycle of a typical song mix: 64 track buses, each feeding the master and two of
// four send buses, the send buses feeding the master, the metered master feeding output bus 1,
// at 256 frames; beside it a plain loop doing the same arithmetic on the same buffers, with
// unaliased pointers so that it vectorises as the engine's buffer helpers do.
// "allocs" counts heap allocations per cycle on the rendering thread; "frames" the frames
// rendered and "peak" the output's peak, which shows that the mix reached the device.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sonnery.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

// Mix builds the bus graph once, and both benchmarks use it. The engine version renders through
// the root and copies the output bus to a device buffer list; the plain version never calls
// engineCycle and borrows only the buffers, pans and voice data to do the sums itself. Gains, send
// levels and routing are therefore written down twice, in Mix and in the plain loop, and have to
// be changed together. The peak reported at the end helps to compare the two results.
constexpr uint32_t kFrames = 256;
constexpr int kTracks = 64;
constexpr int kSendBuses = 4;
constexpr float kTrackGain = 0.8f;
constexpr float kSendLevel = 0.5f;

class VoicePlayer : public SNPlayer {
public:
    // Empty until Mix has built its tracks, so a render before that adds nothing.
    std::vector<std::shared_ptr<SNBus>> tracks;
    std::vector<float> voice = std::vector<float>(kFrames, 0.01f);
    void render(uint32_t frames) override {
        for (auto& bus : tracks) {
            // The left channel gets 0.01 and the right one 0.005, so the two sides differ.
            bus->addBuffer(voice.data(), frames, 1.0f, 0);
            bus->addBuffer(voice.data(), frames, 0.5f, 1);
        }
    }
    bool isSilent() override { return false; }
};

// Lets Mix pass its player to the root inside a member initialiser, where the components could not
// be filled in step by step.
Sonnery::Components withPlayer(std::shared_ptr<SNPlayer> player) {
    Sonnery::Components components;
    components.player = std::move(player);
    return components;
}

struct Mix {
    // Has to stand before root, whose initialiser uses it.
    std::shared_ptr<VoicePlayer> player = std::make_shared<VoicePlayer>();
    Sonnery root{withPlayer(player)};
    std::vector<std::shared_ptr<SNBus>> tracks, sends;
    std::shared_ptr<SNBus> master = std::make_shared<SNBus>();
    std::shared_ptr<SNBus> output;
    platform::AudioBufferList* device = nullptr;

    Mix() {
        SNRouter& router = root.router();
        router.setOutputBusCount(1);
        output = router.getOutputBusNumber(1);
        // The orders follow the signal: sends have 1 and the master 2, while tracks keep the
        // default. A bus must be mixed after those that feed it.
        master->setRenderOrder(2);
        master->setLevelMetering(true);
        master->addOutputBus(output);
        router.addBus(master);
        for (int s = 0; s < kSendBuses; ++s) {
            auto send = std::make_shared<SNBus>();
            send->setRenderOrder(1);
            send->addOutputBus(master);
            router.addBus(send);
            sends.push_back(send);
        }
        for (int t = 0; t < kTracks; ++t) {
            auto track = std::make_shared<SNBus>();
            track->setGain(kTrackGain);
            // Even tracks lean to one side and odd ones to the other by the same amount.
            track->setPan(t % 2 ? 0.25f : -0.25f);
            track->applyBusGainChanges();
            track->addOutputBus(master);
            // Track 3 feeds sends 3 and 0. Over 64 tracks each send gets 64 * 2 / 4 = 32 of them.
            track->addOutputBus(sends[t % kSendBuses])->level = kSendLevel;
            track->addOutputBus(sends[(t + 1) % kSendBuses])->level = kSendLevel;
            router.addBus(track);
            tracks.push_back(track);
        }
        player->tracks = tracks;
        allocateABL(&device, 2, sizeof(float), false, kFrames);
        // Started last, when buses, player and device buffers are all in place.
        root.startAudioEngine();
    }
    ~Mix() { freeABL(&device); }

    void engineCycle() {
        platform::AudioTimeStamp ts;
        root.render(kFrames, &ts);
        // The copy counts as part of the cycle, as the plain loop also ends with one.
        root.router().copyOutputBuffersToABL(device, kFrames);
    }
};

/** Frames rendered and the peak of the device's left channel after the last cycle. */
void reportWork(benchmark::State& state, const Mix& mix) {
    state.counters["frames"] = double(state.iterations()) * kFrames;
    state.counters["peak"] = getBufferAbsMax(static_cast<const float*>(mix.device->mBuffers[0].mData), kFrames);
}

void BM_EngineRenderCycle(benchmark::State& state) {
    Mix mix;
    // A first cycle outside the count, so that allocations made only once are not reported as a
    // cost of every cycle.
    mix.engineCycle();
    const std::size_t before = testing::threadAllocations();
    for (auto _ : state) {
        mix.engineCycle();
        benchmark::ClobberMemory();
    }
    // The total over the whole loop; kAvgIterations divides it by the number of iterations.
    state.counters["allocs"] =
        benchmark::Counter(double(testing::threadAllocations() - before), benchmark::Counter::kAvgIterations);
    reportWork(state, mix);
}

/** The same arithmetic as the engine cycle, written out as loops on the buses' buffers. */
void BM_PlainLoop(benchmark::State& state) {
    Mix mix;
    struct Channels {
        float* l;
        float* r;
    };
    auto channels = [](SNBus& bus) {
        return Channels{bus.getBufferForChannel(0), bus.getBufferForChannel(1)};
    };
    std::vector<Channels> tracks, sends;
    for (auto& t : mix.tracks)
        tracks.push_back(channels(*t));
    for (auto& s : mix.sends)
        sends.push_back(channels(*s));
    const Channels master = channels(*mix.master), output = channels(*mix.output);
    // Worked out once, because the pans do not change during the run.
    std::vector<float> panL(kTracks), panR(kTracks);
    for (int t = 0; t < kTracks; ++t)
        convertPan(&panL[t], &panR[t], mix.tracks[t]->pan());
    const float* voice = mix.player->voice.data();
    auto* outL = static_cast<float*>(mix.device->mBuffers[0].mData);
    auto* outR = static_cast<float*>(mix.device->mBuffers[1].mData);
    // The restrict promise holds because source and destination belong to different buses in every
    // call below.
    auto add = [](const float* __restrict src, float* __restrict dst, float factor) {
        for (uint32_t i = 0; i < kFrames; ++i)
            dst[i] += src[i] * factor;
    };
    auto scale = [](float* __restrict buf, float factor) {
        for (uint32_t i = 0; i < kFrames; ++i)
            buf[i] *= factor;
    };
    float peak[2] = {0, 0};

    for (auto _ : state) {
        // Everything downstream is added up, so each buffer must start at zero or the last pass
        // would still be in it.
        for (auto* set : {&tracks, &sends})
            for (const Channels& c : *set) {
                std::memset(c.l, 0, kFrames * sizeof(float));
                std::memset(c.r, 0, kFrames * sizeof(float));
            }
        for (const Channels& c : {master, output}) {
            std::memset(c.l, 0, kFrames * sizeof(float));
            std::memset(c.r, 0, kFrames * sizeof(float));
        }
        for (int t = 0; t < kTracks; ++t) {
            const Channels& c = tracks[t];
            add(voice, c.l, 1.0f);
            add(voice, c.r, 0.5f);
            // Gain and pan are applied in place before the track is sent on, so the master and
            // both sends get the same scaled signal.
            scale(c.l, kTrackGain * panL[t]);
            scale(c.r, kTrackGain * panR[t]);
            const Channels* targets[] = {&master, &sends[t % kSendBuses], &sends[(t + 1) % kSendBuses]};
            for (const Channels* target : targets) {
                // Compares addresses: the direct path to the master has level 1 and the two sends
                // 0.5. As the sends reach the master at 1, a track arrives there 1 + 0.5 + 0.5 = 2
                // times. On the left, 64 tracks give 64 * 0.01 * 0.8 * 2 = 1.024 before the pan
                // factors.
                const float level = target == &master ? 1.0f : kSendLevel;
                add(c.l, target->l, level);
                add(c.r, target->r, level);
            }
        }
        // Must follow the track loop, since a send is complete only when the last track has been
        // added.
        for (const Channels& s : sends) {
            add(s.l, master.l, 1.0f);
            add(s.r, master.r, 1.0f);
        }
        // Takes the place of the master's metering and keeps the highest value over all passes. It
        // reads the master, so clipping on the output does not affect it.
        peak[0] = std::max(peak[0], getBufferAbsMax(master.l, kFrames));
        peak[1] = std::max(peak[1], getBufferAbsMax(master.r, kFrames));
        add(master.l, output.l, 1.0f);
        add(master.r, output.r, 1.0f);
        // Limits the output before the copy, so the device buffers and the reported peak hold
        // clipped samples.
        clipBuffer(output.l, kFrames, 1.0f);
        clipBuffer(output.r, kFrames, 1.0f);
        std::memcpy(outL, output.l, kFrames * sizeof(float));
        std::memcpy(outR, output.r, kFrames * sizeof(float));
        nanCheckBuffer(outL, kFrames);
        nanCheckBuffer(outR, kFrames);
        benchmark::ClobberMemory();
    }
    // Nothing else reads peak, so without this the compiler could remove the metering work.
    benchmark::DoNotOptimize(peak);
    reportWork(state, mix);
}

BENCHMARK(BM_EngineRenderCycle);
BENCHMARK(BM_PlainLoop);

} // namespace
} // namespace tonaro
