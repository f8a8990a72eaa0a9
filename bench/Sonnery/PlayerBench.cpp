// One render pass of the player: 128 voices reading a stereo 16-bit sound from memory at a
// pitch ratio of 1.07, into 16 buses at 256 frames; beside it a plain loop that resamples
// the same data at the same positions into the same buses. "allocs" counts heap allocations
// per cycle on the rendering thread.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Player/SNSource.h"
#include "Sonnery/Sound/SNSound.h"
#include "bench/support/ProgramHome.h"
#include "platform/AudioFile.h"
#include "platform/Dispatch.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

// Both benchmarks work on one shared Setup, which holds the looped sound, the buses and a player
// whose voices are already sounding. Each pass clears the buses and then adds all voices into
// them, once through the player and once through a hand-written interpolation loop. The clearing
// is timed in both, but lies outside the allocation count. The plain loop keeps its own cursors,
// so it neither reads nor moves the positions of the player's voices.
constexpr uint32_t kFrames = 256;
constexpr int kVoices = 128;
constexpr int kBuses = 16;
constexpr double kRatio = 1.07;
constexpr uint64_t kSoundFrames = 5 * 44100;
constexpr uint64_t kLoopStart = 1000; // voices loop from the end of the sound back to here
// Spreads the voices over the sound: the last one starts at 127 * 1500 = 190500, still below the
// 220500 frames.
constexpr uint64_t kVoiceSpacing = 1500;

/** A stereo 16-bit sound in memory, written to a temporary file first. */
std::shared_ptr<SNSound> makeSound() {
    const auto dir = tonaro::bench::programHome() / "tonaro-player-bench";
    std::filesystem::create_directories(dir);
    const auto path = dir / "voice.wav";
    platform::AudioStreamBasicDescription f;
    f.mSampleRate = 44100;
    f.mFormatID = platform::kAudioFormatLinearPCM;
    f.mFormatFlags = platform::kAudioFormatFlagIsSignedInteger | platform::kAudioFormatFlagIsPacked;
    f.mChannelsPerFrame = 2;
    f.mBitsPerChannel = 16;
    // Two channels of 2 bytes each make 4 bytes per frame, and a PCM packet is a single frame.
    f.mBytesPerFrame = 4;
    f.mBytesPerPacket = 4;
    f.mFramesPerPacket = 1;
    platform::OSStatus status;
    auto file = platform::AudioFile::create(path, platform::AudioFileType::WAVE, f, true, status);
    if (!file) std::abort();
    // Interleaved: frame i has its left sample at 2 * i and its right one at 2 * i + 1.
    std::vector<int16_t> data(kSoundFrames * 2);
    for (uint64_t i = 0; i < kSoundFrames; ++i) {
        data[2 * i] = int16_t(3000 * std::sin(double(i) * 0.01));
        data[2 * i + 1] = int16_t(3000 * std::cos(double(i) * 0.013));
    }
    uint32_t bytes = uint32_t(data.size() * sizeof(int16_t));
    file->writeBytes(0, bytes, data.data());
    file->close();
    auto sound = std::make_shared<SNSound>();
    sound->setAutoReadWriteTempo(false);
    if (!sound->setAudioFile(path.string())) std::abort();
    sound->load();
    sound->setSustainInPoint(kLoopStart);
    sound->setSustainInTrigger(kLoopStart + 1);
    sound->setSustainOutTrigger(0); // hard loop from the end of the sound
    sound->setSustainEnabled(true);
    // The file has to stay until load() has run; after that the voices read the copy in memory.
    std::filesystem::remove_all(dir);
    return sound;
}

struct Setup {
    std::shared_ptr<SNSound> sound = makeSound();
    std::vector<std::shared_ptr<SNBus>> buses;
    // Declared before player, which is given its address: members are built in this order and
    // destroyed in reverse.
    std::atomic<bool> idle{false};
    std::unique_ptr<SNPlayer> player = std::make_unique<SNPlayer>(&idle);

    Setup() {
        platform::DispatchQueue::global(platform::QueuePriority::Background);
        for (int b = 0; b < kBuses; ++b)
            buses.push_back(std::make_shared<SNBus>());
        player->setPolyphony(kVoices);
        // An equal-tempered octave is 12 semitones, so 1.07 becomes 12 * log2(1.07), about 1.17.
        const float semitones = float(12 * std::log2(kRatio));
        for (int v = 0; v < kVoices; ++v) {
            auto voice = std::make_shared<SNSource>();
            voice->setSound(sound, uint64_t(v) * kVoiceSpacing, nullptr, 0);
            voice->setPitchSemitones(semitones);
            // Voices are dealt out in turn, so 128 voices over 16 buses put 8 on each.
            voice->setBus(buses[size_t(v % kBuses)]);
            voice->setTrackGain(1);
            voice->setEventGain(1);
            player->addSource(voice);
        }
        clearBuses();
        // This pass is not timed, so the benchmark measures voices that are already playing and
        // not their start.
        player->render(kFrames); // the voices start
    }
    void clearBuses() {
        for (auto& bus : buses)
            bus->clearBuffer();
    }
};

Setup& setup() {
    // Built on the first call and shared by both benchmarks, so the sound is made once and the
    // player's voices carry on from one run to the next.
    static Setup* s = new Setup(); // lives for the program
    return *s;
}

void BM_PlayerRender(benchmark::State& state) {
    Setup& s = setup();
    std::size_t allocations = 0;
    for (auto _ : state) {
        s.clearBuses();
        const std::size_t before = testing::threadAllocations();
        s.player->render(kFrames);
        allocations += testing::threadAllocations() - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(double(allocations) / double(state.iterations()));
    state.counters["voices"] = s.player->getNumPlayingSources();
}
BENCHMARK(BM_PlayerRender);

/** The same work written as one loop per voice: interpolate the 16-bit frames, add them in. */
void BM_PlainResamplingLoop(benchmark::State& state) {
    Setup& s = setup();
    const auto* data = reinterpret_cast<const int16_t*>(s.sound->bufferData());
    const double loopLength = double(kSoundFrames - kLoopStart);
    std::vector<double> cursors(kVoices);
    // Set anew for each run, at the frames where the player's voices began.
    for (int v = 0; v < kVoices; ++v)
        cursors[size_t(v)] = double(uint64_t(v) * kVoiceSpacing);
    // Maps a frame index past the end back into the loop: 220499 stays as it is, 220500 becomes
    // 1000 and 220501 becomes 1001. It is applied to both neighbours, so interpolation across the
    // seam blends the last frame with the loop start.
    auto frame = [&](uint64_t k) {
        return k < kSoundFrames ? k : kLoopStart + (k - kSoundFrames) % (kSoundFrames - kLoopStart);
    };
    std::size_t allocations = 0;
    for (auto _ : state) {
        s.clearBuses();
        const std::size_t before = testing::threadAllocations();
        for (int v = 0; v < kVoices; ++v) {
            SNBus& bus = *s.buses[size_t(v % kBuses)];
            float* left = bus.getBufferForChannel(0);
            float* right = bus.getBufferForChannel(1);
            const double cursor = cursors[size_t(v)];
            // Splits the cursor so that the inner loop only handles small offsets. With a cursor
            // of 273.92, base is 273 and fraction 0.92; for i = 1 the position is 1.99, so k is 1,
            // t is 0.99 and frames 274 and 275 are blended.
            const auto base = uint64_t(cursor);
            const double fraction = cursor - double(base);
            for (uint32_t i = 0; i < kFrames; ++i) {
                const double position = fraction + i * kRatio;
                const auto k = uint64_t(position);
                const float t = float(position - double(k));
                const int16_t* a = data + 2 * frame(base + k);
                const int16_t* b = data + 2 * frame(base + k + 1);
                // Added and not assigned, because eight voices share the bus. The factor brings
                // 16-bit values into the range -1 to 1.
                left[i] += (float(a[0]) + t * float(b[0] - a[0])) * (1.0f / 32768);
                right[i] += (float(a[1]) + t * float(b[1] - a[1])) * (1.0f / 32768);
            }
            // The samples went in through raw pointers, so the bus has to be told that it holds
            // sound.
            bus.setBufferEmpty(false);
            double next = cursor + kFrames * kRatio;
            // One subtraction is enough, as a block advances by only 273.92 frames and the loop is
            // 219500 long: 220400 moves to 220673.92 and wraps to 1173.92. The fraction is kept,
            // so the pitch does not jitter at the loop.
            if (next >= double(kSoundFrames)) next -= loopLength;
            cursors[size_t(v)] = next;
        }
        allocations += testing::threadAllocations() - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(double(allocations) / double(state.iterations()));
}
BENCHMARK(BM_PlainResamplingLoop);

} // namespace
} // namespace tonaro
