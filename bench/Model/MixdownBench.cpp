// Offline mixdown of a 3-minute song of 16 audio and 16 MIDI tracks on an engine without
// hardware, as a multiple of real time (one rendering thread, 64-frame blocks, WAV out).
// What sounds: the audio tracks play regions of in-memory sounds through their buses into
// output bus 1, and the MIDI tracks' notes reach their sample instruments through the track
// mediator and the trigger, whose voices play into the same output.
// Beside it, in the same iteration, a plain loop sums the same sounds into a file written
// the same way: "ratio_to_plain" is the mixdown's speed as a part of that loop's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/Model/MixdownBenchRig.h"

namespace tonaro {
namespace {

constexpr int kAudioTracks = 16;
constexpr int kMidiTracks = 16;
constexpr float kRate = 44100.0f;

/** One sound of the plain loop: its 16-bit mono frames and where the next block starts. */
struct PlainSource {
    const int16_t* frames;
    uint64_t length;
    uint64_t cursor = 0;
};

/** Adds the source's next `n` frames (from its start again at its end) to both channels. */
void addPlainBlock(PlainSource& source, float* left, float* right, uint32_t n) {
    for (uint32_t done = 0; done < n;) {
        const auto part = uint32_t(std::min<uint64_t>(n - done, source.length - source.cursor));
        const int16_t* in = source.frames + source.cursor;
        for (uint32_t i = 0; i < part; ++i) {
            const float x = float(in[i]) * (1.0f / 32768.0f);
            left[done + i] += x;
            right[done + i] += x;
        }
        done += part;
        source.cursor = source.cursor + part == source.length ? 0 : source.cursor + part;
    }
}

/** Seconds of the plain loop over the rig's sounds for the song's first `songTicks`: per
    64-frame block every sound's next frames converted and summed into two channels, and the
    block written to a 16-bit stereo WAV as the mixdown writes its blocks; 0 when the sounds
    are not 16-bit mono in memory or the file cannot be made. */
double plainSummingSeconds(bench::MixdownRig& rig, uint32_t songTicks) {
    std::vector<PlainSource> sources;
    for (const auto& sound : rig.sounds) {
        if (!sound->bufferData() || sound->bitRate() != 16 || sound->channels() != 1 ||
            sound->bufferLength() == 0)
            return 0.0;
        sources.push_back({reinterpret_cast<const int16_t*>(sound->bufferData()), sound->bufferLength()});
    }
    constexpr uint32_t kBlock = Sequencer::kOfflineBlockFrames;
    const auto frames = uint64_t(bench::songSecondsOf(songTicks) * double(kRate));
    const auto start = std::chrono::steady_clock::now();
    auto writer = SNAudioFileWriter::create((rig.home.path() / "Plain.wav").string(), 0, 0, true, kRate, 16);
    if (!writer) return 0.0;
    writer->setRecording(true);
    float left[kBlock], right[kBlock];
    for (uint64_t done = 0; done < frames; done += kBlock) {
        std::fill(std::begin(left), std::end(left), 0.0f);
        std::fill(std::begin(right), std::end(right), 0.0f);
        for (auto& source : sources)
            addPlainBlock(source, left, right, kBlock);
        writer->writeFloatLeft(left, right, kBlock);
        if (writer->getBytesToWrite() > Sequencer::kWriterFlushBytes) writer->writeBufferToDisk();
    }
    writer->closeFile();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/** Per iteration the plain loop, then the mixdown (the timed figure); counters as
    recordMixdown's, and the plain loop's "plain_x_realtime" and "ratio_to_plain". */
void offlineMixdownOfAThreeMinuteSong(benchmark::State& state) {
    for (auto _ : state) {
        auto rig = std::make_unique<bench::MixdownRig>(kAudioTracks, kMidiTracks);
        const double plain = plainSummingSeconds(*rig, bench::kMixdownSongTicks);
        const bench::MixdownTimes times = bench::runOfflineMixdown(*rig, bench::kMixdownSongTicks);
        state.SetIterationTime(times.elapsed);
        bench::recordMixdown(state, times, *rig, bench::kMixdownSongTicks);
        state.counters["plain_x_realtime"] = plain > 0 ? bench::kMixdownSongSeconds / plain : 0.0;
        state.counters["ratio_to_plain"] = plain / times.elapsed;
    }
}
BENCHMARK(offlineMixdownOfAThreeMinuteSong)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
