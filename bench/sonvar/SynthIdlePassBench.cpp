// The synth library's idle pass over its engines, as its idle timer runs it every 40 ms while the
// song plays: 3, 12, 50 and 100 synths at their defaults holding a chord, each playing a block
// between two passes (not timed). The processor's caches keep what the block left there, or are
// emptied, as the rest of the app empties them in 40 ms: the data of a few synths fits in them,
// that of 50 does not. "per_engine" is the pass's time over its engines. Goal: the time per
// engine at 100 synths within twice that at 3, with the caches emptied; the same at 50 and 100.

// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

namespace Entry = Brimvale::Synthelle;

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;
constexpr int32_t kWarmBlocks = 8;

/** More than the processor's last-level cache: what the rest of the app touches in 40 ms. */
constexpr size_t kEvictedBytes = size_t(64) << 20;

/** Writes every cache line of `bytes`, pushing the synths' data out of the processor's caches. */
void evictCaches(std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); i += 64)
        ++bytes[i];
    benchmark::DoNotOptimize(bytes.data());
}

/** The module starts once per process, as in the app. */
void startModule() {
    static const bool started = Entry::audioFxInit();
    (void)started;
}

/** `count` active synths, each holding a chord through a few blocks. */
class AwakeSynths {
public:
    explicit AwakeSynths(int64_t count) {
        startModule();
        for (int64_t i = 0; i < count; ++i) {
            Entry::IAudioFx* fx = Entry::audioFxCreateEffect(Entry::kSynthClassName);
            fx->setSampleRate(kRate);
            fx->setMaxSamplesPerBlock(kBlock);
            fx->activate();
            for (const int32_t key : {48, 52, 55})
                fx->queueNoteEvent(key, 1, 100, 0);
            synths_.push_back(fx);
        }
        for (int32_t block = 0; block < kWarmBlocks; ++block) {
            playBlock();
            Entry::audioFxIdle();
        }
    }
    ~AwakeSynths() {
        for (Entry::IAudioFx* fx : synths_) {
            fx->shutdown();
            Entry::audioFxDeleteEffect(fx);
        }
    }
    AwakeSynths(const AwakeSynths&) = delete;
    AwakeSynths& operator=(const AwakeSynths&) = delete;

    /** One block of each synth, as the song's playing gives them between two passes. */
    void playBlock() {
        float* outputs[] = {left_.data(), right_.data()};
        for (Entry::IAudioFx* fx : synths_)
            fx->process(outputs, 2, outputs, 2, kBlock);
    }

private:
    std::vector<float> left_ = std::vector<float>(kBlock);
    std::vector<float> right_ = std::vector<float>(kBlock);
    std::vector<Entry::IAudioFx*> synths_;
};

/** Arg 1: whether the processor's caches are emptied before each pass (the rest of the app
    runs between two passes), else the synths' data a block left there stays. */
void BM_IdlePassOfSynthEngines(benchmark::State& state) {
    const int64_t engines = state.range(0);
    const bool evicted = state.range(1) != 0;
    AwakeSynths synths(engines);
    std::vector<uint8_t> elsewhere(evicted ? kEvictedBytes : 0, 1);
    for (auto _ : state) {
        synths.playBlock();
        evictCaches(elsewhere);
        const auto start = std::chrono::steady_clock::now();
        Entry::audioFxIdle();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["per_engine"] = benchmark::Counter(
        double(state.iterations() * engines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IdlePassOfSynthEngines)
    ->ArgNames({"synths", "evicted"})
    ->ArgsProduct({{3, 12, 50, 100}, {0, 1}})
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
