// Synth presets: the input loaded into the synth as a preset, then a held chord played for a few
// blocks, so that what the load handed to the voices and the phrase player is computed with.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Libraries/Synthelle/Synthelle.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr uint32_t kBlockFrames = 512;
constexpr int kBlocks = 8;
constexpr uint8_t kChord[] = {48, 52, 55};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tonaro::fuzz::home();
    tonaro::fuzz::SettledInput settled;
    // A synth of its own per input: what a load replaces is given back only with the synth.
    tonaro::Synthelle played(44100.0f);
    if (!played.loadPresetFromData(std::vector<uint8_t>(data, data + size))) return 0;
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    float* buffers[] = {left.data(), right.data()};
    for (const uint8_t key : kChord) played.setKey(key, true, 0.8f);
    for (int block = 0; block < kBlocks; ++block) played.calculateStereoBuffer(buffers, kBlockFrames);
    for (const uint8_t key : kChord) played.setKey(key, false, 0.0f);
    played.calculateStereoBuffer(buffers, kBlockFrames);
    return 0;
}
