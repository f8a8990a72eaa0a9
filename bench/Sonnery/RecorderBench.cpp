// Recording throughput: the input callback feeding 16 stereo writers, and the disk loop
// keeping up with 16 stereo 24-bit 48 kHz writers over 60 s of simulated input.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Input/SNInputType.h"
#include "Sonnery/Input/SNRecorder.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNAudioFileWriter.h"
#include "platform/AudioSession.h"
#include "platform/ManualAudioDevice.h"

namespace {

using namespace tonaro;

// The first benchmark drives a manual device through a complete engine and root, so the measured
// time covers the whole path from device input to the writers' buffers. The second leaves device
// and engine out: it feeds a recorder directly and runs its disk steps on the same thread, on a
// simulated clock. Both write real files into a TakeFolder that is deleted at the end of its
// scope. Each turns a run into an error when its figures would mean nothing, that is when no input
// arrived or the buffers were too small.
constexpr uint32_t kFrames = 256;
constexpr int kWriters = 16;

/** A temporary folder for the takes, removed afterwards. */
struct TakeFolder {
    // The process id keeps benchmarks running at the same time out of each other's folder.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("tonaro-recorder-bench-" + std::to_string(::getpid()));
    TakeFolder() { std::filesystem::create_directories(path); }
    ~TakeFolder() { std::filesystem::remove_all(path); }
    std::string file(int i) const { return (path / ("take" + std::to_string(i) + ".wav")).string(); }
};

void BM_InputCallbackTo16StereoWriters(benchmark::State& state) {
    TakeFolder folder;
    auto device = std::make_shared<platform::ManualAudioDevice>();
    device->maxInputs = 24; // 12 stereo pairs; the last four writers share pairs with others
    platform::AudioSession session(device);
    auto engine = std::make_shared<SNEngine>(&session);
    auto recorder = std::make_shared<SNRecorder>(false);
    Sonnery::Components components;
    components.engine = engine;
    components.recorder = recorder;
    Sonnery root(std::move(components));
    engine->initAudioSessionWithInput(true);
    root.setIdleAllowed(false); // the transport keeps the engine awake while it records
    root.startAudioEngine();
    // The channel is the first of a stereo pair: writer 11 takes 22 and 23, the last of the 24
    // inputs, and writer 13 takes 2 * (13 % 12) = 2, the pair of writer 1.
    for (int i = 0; i < kWriters; ++i)
        recorder->addRecAudioFile(folder.file(i), SNInputTypeHardware, uint32_t(2 * (i % 12)), true, 44100, 24);
    recorder->setRecording(true);
    recorder->armAllRecAudioFiles();

    std::vector<std::vector<float>> in(24, std::vector<float>(kFrames, 0.25f));
    std::vector<std::vector<float>> out(2, std::vector<float>(kFrames));
    // These point into the vectors of in, which must not be resized while the loop runs.
    std::vector<const float*> input;
    for (auto& c : in)
        input.push_back(c.data());
    float* output[2] = {out[0].data(), out[1].data()};
    int blocks = 0;
    for (auto _ : state) {
        device->renderCycleInto(kFrames, input.data(), output);
        // 64 blocks are 16384 frames, about 0.37 s of sound at 44.1 kHz, which each writer must be
        // able to hold between two drains.
        if (++blocks % 64 == 0) { // keep the buffers from filling, outside the measurement
            state.PauseTiming();
            for (int i = 0; i < kWriters; ++i)
                recorder->getRetainedRecAudioFileAtIndex(uint16_t(i))->writeBufferToDisk();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    // A block count that is a multiple of 64 ends on a drain, so empty buffers prove nothing
    // there. After 130 blocks, however, two blocks must still be waiting in the first writer.
    if (recorder->getRetainedRecAudioFileAtIndex(0)->getBytesToWrite() == 0 && blocks % 64 != 0)
        state.SkipWithError("the input did not reach the writers");
    recorder->setRecording(false);
}
BENCHMARK(BM_InputCallbackTo16StereoWriters);

void BM_DiskLoopSustains16StereoWriters60s(benchmark::State& state) {
    constexpr double kRate = 48000.0;
    constexpr double kSeconds = 60.0;
    // A block lasts 256 / 48000 s, about 5.33 ms, so 60 s take about 11250 blocks.
    constexpr double kBlockSeconds = kFrames / kRate;
    std::vector<float> left(kFrames), right(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) {
        // A ramp from -0.5 to just under 0.5, with the right channel as its mirror image.
        left[i] = float(i) / kFrames - 0.5f;
        right[i] = -left[i];
    }
    float* channels[2] = {left.data(), right.data()};
    uint64_t growth = 0, dropped = 0, bytes = 0;
    for (auto _ : state) {
        TakeFolder folder;
        SNRecorder recorder(false);
        for (int i = 0; i < kWriters; ++i)
            recorder.addRecAudioFile(folder.file(i), SNInputTypeHardware, uint32_t(2 * i), true, float(kRate), 24);
        recorder.setRecording(true);
        for (int i = 0; i < kWriters; ++i)
            recorder.getRetainedRecAudioFileAtIndex(uint16_t(i))->setRecording(true);

        // Simulated time: an input block every 256 frames, a disk-loop step whenever its wait is over.
        uint32_t index = 0;
        // The simulated time at which the next disk step is due.
        double diskTime = 0.0;
        for (double now = 0.0; now < kSeconds; now += kBlockSeconds) {
            for (int i = 0; i < kWriters; ++i)
                recorder.receiveInputType(SNInputTypeHardware, uint32_t(2 * i), true, channels, kFrames, 1);
            // Each step returns its wait in seconds. If the step at time 0 returned 0.02, the next
            // would run four blocks later, at 21.3 ms. The waits have to add up to more than now,
            // or this loop would not end.
            while (diskTime <= now)
                diskTime += recorder.diskWriterStep(index);
        }
        for (int i = 0; i < kWriters; ++i) {
            auto w = recorder.getRetainedRecAudioFileAtIndex(uint16_t(i));
            growth += w->growthCount();
            dropped += w->droppedSamples();
            // Closed before the size is read, so that the size is that of the finished file.
            w->closeFile();
            bytes += std::filesystem::file_size(w->path());
        }
    }
    state.counters["buffer_growths"] = double(growth);
    state.counters["dropped_samples"] = double(dropped);
    // Sixteen writers with 60 s of 48000 frames at 6 bytes come to about 276 MB, plus the file
    // headers.
    state.counters["MB_written"] = double(bytes) / 1e6;
    if (growth != 0 || dropped != 0) state.SkipWithError("the writers' buffers had to grow or dropped input");
}
// One iteration already simulates the full 60 s, so it is not repeated.
BENCHMARK(BM_DiskLoopSustains16StereoWriters60s)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
