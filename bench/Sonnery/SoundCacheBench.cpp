// Streamed voices read through sound caches: the reader's cost for one
// 256-frame block, and 60 s of playback at 44.1 kHz in 256-frame blocks, paced
// in real time, with 32 plain and 8 time-stretched stereo voices filled on
// "soundCacheQueue" as the player fills them, while 4 other threads keep cores busy.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Sonnery/Sound/SNSound.h"
#include "Sonnery/Sound/SNSoundCache.h"
#include "platform/AudioFile.h"
#include "platform/Dispatch.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRate = 44100;
constexpr uint32_t kBlockFrames = 256;
constexpr double kPlaySeconds = 60;
constexpr double kStartSeconds = 0.2; // "startUnderruns" counts those of this first span
constexpr int kFileCount = 4;
constexpr uint64_t kFileFrames = uint64_t(62 * kRate);
constexpr int kPlainVoices = 32, kStretchedVoices = 8;

// Stereo 16-bit files of a little more than the playing time, removed at exit.
class TestFiles {
public:
    TestFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonaro-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        for (int i = 0; i < kFileCount; ++i)
            paths_.push_back(write(i));
    }
    ~TestFiles() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& path(int i) const { return paths_[size_t(i) % paths_.size()]; }

private:
    std::string write(int index) const {
        const std::string path = (folder_ / ("Track " + std::to_string(index + 1) + ".wav")).string();
        platform::AudioStreamBasicDescription f;
        f.mSampleRate = kRate;
        f.mFormatID = platform::kAudioFormatLinearPCM;
        f.mFormatFlags = platform::kAudioFormatFlagIsSignedInteger | platform::kAudioFormatFlagIsPacked;
        f.mChannelsPerFrame = 2;
        f.mBitsPerChannel = 16;
        f.mBytesPerFrame = 4;
        f.mBytesPerPacket = 4;
        f.mFramesPerPacket = 1;
        platform::OSStatus status;
        auto file = platform::AudioFile::create(path, platform::AudioFileType::WAVE, f, true, status);
        if (!file) std::abort();
        constexpr uint64_t kChunk = 65536;
        std::vector<int16_t> block(kChunk * 2);
        for (uint64_t start = 0; start < kFileFrames; start += kChunk) {
            const uint64_t n = std::min(kChunk, kFileFrames - start);
            for (uint64_t i = 0; i < n; ++i) {
                const double t = double(start + i) / kRate;
                block[2 * i] = int16_t(12000 * std::sin(t * 2 * M_PI * (110 + 55 * index)));
                block[2 * i + 1] = int16_t(9000 * std::sin(t * 2 * M_PI * (165 + 40 * index)));
            }
            uint32_t bytes = uint32_t(n * 4);
            file->writeBytes(start * 4, bytes, block.data());
        }
        file->close();
        return path;
    }

    std::filesystem::path folder_;
    std::vector<std::string> paths_;
};

const TestFiles& files() {
    static const TestFiles instance;
    return instance;
}

std::unique_ptr<tonaro::SNSound> openSound(const std::string& path) {
    auto sound = std::make_unique<tonaro::SNSound>();
    sound->setCachingRequired(true);
    if (!sound->setAudioFile(path)) std::abort();
    return sound;
}

// Fills caches as the player's filler does: one page per cache and pass; the
// next pass after 1 ms while some cache is almost empty, else after the rest of
// a block (all full: of 20 ms).
class Filler {
public:
    explicit Filler(std::vector<tonaro::SNSoundCache*> caches) : caches_(std::move(caches)) {}
    ~Filler() { stop(); }

    void start() {
        queue_.async([this] { pass(); });
    }
    void stop() {
        running_ = false;
        while (!stopped_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double maxPassMs() const { return maxPassSeconds_ * 1000; }

private:
    void pass() {
        if (!running_) {
            stopped_ = true;
            return;
        }
        const auto start = Clock::now();
        bool someAlmostEmpty = false, allFull = true;
        for (tonaro::SNSoundCache* cache : caches_) {
            if (cache->fillNextPage() && !someAlmostEmpty) someAlmostEmpty = cache->isAlmostEmpty();
            allFull = allFull && cache->isFull();
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        maxPassSeconds_ = std::max(maxPassSeconds_, elapsed);
        const double block = kBlockFrames / kRate;
        const double delay = someAlmostEmpty ? 0.001
                             : allFull       ? std::max(0.02 - elapsed, 0.001)
                                             : std::min(std::max(block - elapsed, 0.001), 0.02);
        queue_.after(platform::Seconds(delay), [this] { pass(); });
    }

    std::vector<tonaro::SNSoundCache*> caches_;
    std::atomic<bool> running_{true};
    std::atomic<bool> stopped_{false};
    double maxPassSeconds_ = 0; // on the queue
    platform::DispatchQueue queue_{"soundCacheQueue"};
};

// Threads that keep cores busy for their lifetime, as a loaded machine does.
class BusyThreads {
public:
    explicit BusyThreads(int count) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this] {
                volatile uint64_t spin = 0;
                while (running_.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~BusyThreads() {
        running_ = false;
        for (auto& t : threads_)
            t.join();
    }

private:
    std::atomic<bool> running_{true};
    std::vector<std::thread> threads_;
};

} // namespace

// One 256-frame stereo read from a filled page (the render thread's part of a
// streamed voice).
static void BM_GetBuffer256(benchmark::State& state) {
    auto sound = openSound(files().path(0));
    const tonaro::SNStretchParams stretched{1, 1.25f, 1, 128, 2};
    tonaro::SNSoundCache* cache = sound->useCacheForPos(0, state.range(0) ? &stretched : nullptr, 1);
    const uint32_t span = cache->pageLength() - kBlockFrames;
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    float* arrays[2] = {left.data(), right.data()};
    uint64_t pos = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache->getBuffer(arrays, pos, kBlockFrames, 0));
        benchmark::ClobberMemory();
        pos = (pos + kBlockFrames) % span; // stays in the read page
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlockFrames);
    state.SetLabel(state.range(0) ? "stretched" : "plain");
}
BENCHMARK(BM_GetBuffer256)->Arg(0)->Arg(1);

// 60 s of playback beside `busy` threads that keep cores busy: "underruns" counts
// voice blocks that were not ready and must be 0 ("startUnderruns" those of the first
// 0.2 s); "blocks" the voice blocks read.
static void BM_StreamedPlayback60s(benchmark::State& state) {
    const BusyThreads busy(int(state.range(0)));
    const tonaro::SNStretchParams stretches[kStretchedVoices] = {
        {1, 1.25f, 1, 128, 2},    {1, 0.8f, 1, 128, 2}, {1.12f, 1, 1, 128, 2},    {0.89f, 1, 1, 128, 2},
        {1.06f, 1.1f, 1, 128, 2}, {1, 1.5f, 1, 128, 2}, {0.94f, 0.9f, 1, 128, 2}, {1.2f, 1, 1, 128, 2},
    };
    for (auto _ : state) {
        std::vector<std::unique_ptr<tonaro::SNSound>> sounds;
        for (int i = 0; i < kFileCount; ++i)
            sounds.push_back(openSound(files().path(i)));
        std::vector<tonaro::SNSoundCache*> caches;
        std::vector<uint64_t> positions;
        for (int v = 0; v < kPlainVoices + kStretchedVoices; ++v) {
            const uint64_t start = (uint64_t(v) * 104729) % (kFileFrames / 4);
            const tonaro::SNStretchParams* params = v < kPlainVoices ? nullptr : &stretches[v - kPlainVoices];
            caches.push_back(
                sounds[size_t(v) % sounds.size()]->useCacheForPos(start, params, uint32_t(v + 1)));
            positions.push_back(start);
        }
        Filler filler(caches);
        filler.start();

        std::vector<float> left(kBlockFrames), right(kBlockFrames);
        float* arrays[2] = {left.data(), right.data()};
        const auto blockDuration = std::chrono::duration<double>(kBlockFrames / kRate);
        const auto blocks = uint64_t(kPlaySeconds * kRate / kBlockFrames);
        // The first blocks depend on the pages filled when the voices took their caches.
        const auto startBlocks = uint64_t(kStartSeconds * kRate / kBlockFrames);
        uint64_t underruns = 0, startUnderruns = 0;
        double renderSeconds = 0, maxBlockSeconds = 0;
        auto deadline = Clock::now();
        for (uint64_t b = 0; b < blocks; ++b) {
            const auto start = Clock::now();
            for (size_t v = 0; v < caches.size(); ++v) {
                if (!caches[v]->getBuffer(arrays, positions[v], kBlockFrames, 0)) {
                    ++underruns;
                    if (b < startBlocks) ++startUnderruns;
                }
                positions[v] += kBlockFrames;
            }
            const double spent = std::chrono::duration<double>(Clock::now() - start).count();
            renderSeconds += spent;
            maxBlockSeconds = std::max(maxBlockSeconds, spent);
            deadline += std::chrono::duration_cast<Clock::duration>(blockDuration);
            std::this_thread::sleep_until(deadline);
        }
        filler.stop();
        state.counters["underruns"] = double(underruns);
        state.counters["startUnderruns"] = double(startUnderruns);
        state.counters["blocks"] = double(blocks * caches.size());
        state.counters["busyThreads"] = double(state.range(0));
        state.counters["maxFillPassMs"] = filler.maxPassMs();
        state.counters["maxReadBlockUs"] = maxBlockSeconds * 1e6;
        state.counters["readLoad"] = renderSeconds / kPlaySeconds;
    }
}
BENCHMARK(BM_StreamedPlayback60s)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
