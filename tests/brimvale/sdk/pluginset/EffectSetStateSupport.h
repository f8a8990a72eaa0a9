#pragma once
// The effect set's stored states as tests and fuzz harnesses handle them: each effect made by
// name, its state saved (or a preset file), every record's value replaced, and two blocks run.
// The synth side's effects load and save states.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "brimvale/sdk/pluginset/IPluginFx.h"
#include "brimvale/sdk/pluginset/PluginSetEntry.h"

#if defined(BRIMVALE_SIDE_SYNTH)

namespace effectsetstate {

/** The names the effect set's entry makes effects by. */
inline constexpr std::array<const char*, 7> kEffectNames = {
    "Tape Saturation", "Tube Saturation", "Compressor", "Standard Compressor", "Noise Gate", "Input Filter",
    "Chambra SE"};
inline constexpr int32_t kFrames = 32;
inline constexpr int32_t kStateCapacity = 1 << 16;
/** Bytes of a state record: name, id and value. */
inline constexpr size_t kRecordBytes = 128 + 4 + 8;

/** Shuts the effect down before deleting it. */
struct ShutDown {
    void operator()(Brimvale::Kmx::IPluginFx* fx) const {
        fx->shutdown();
        delete fx;
    }
};
using Effect = std::unique_ptr<Brimvale::Kmx::IPluginFx, ShutDown>;

/** An active effect of the set at 48 kHz, or null. */
inline Effect makeEffect(const char* name) {
    Effect fx(Brimvale::Kmx::createPluginSetAudioEffect(name));
    if (!fx) return nullptr;
    fx->setSampleRate(48000.0);
    fx->setMaxSamplesPerBlock(kFrames);
    fx->activate();
    return fx;
}

/** The effect's own state, or a preset file of it when `preset`. */
inline std::vector<uint8_t> savedState(Brimvale::Kmx::IPluginFx& fx, bool preset = false) {
    std::vector<uint8_t> bytes(kStateCapacity);
    const int32_t written = fx.saveState(bytes.data(), int32_t(bytes.size()), preset ? "Fuzz" : nullptr, -1);
    bytes.resize(written > 0 ? size_t(written) : 0);
    return bytes;
}

/** The state (a byte count, then records) with every record's value set to `value`. */
inline std::vector<uint8_t> withEveryValue(std::vector<uint8_t> state, double value) {
    for (size_t at = 4 + 128 + 4; at + 8 <= state.size(); at += kRecordBytes) std::memcpy(&state[at], &value, 8);
    return state;
}

/** Runs two blocks of a sine through the effect; false when an output sample is not finite. */
inline bool processTwoBlocksFinite(Brimvale::Kmx::IPluginFx& fx) {
    std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
    bool finite = true;
    for (int block = 0; block < 2; ++block) {
        for (int32_t i = 0; i < kFrames; ++i)
            left[size_t(i)] = right[size_t(i)] = 0.5f * float(std::sin(0.05 * double(i + block * kFrames)));
        float* in[] = {left.data(), right.data()};
        float* out[] = {outLeft.data(), outRight.data()};
        fx.process(in, 2, out, 2, kFrames);
        for (int32_t i = 0; i < kFrames; ++i)
            finite = finite && std::isfinite(outLeft[size_t(i)]) && std::isfinite(outRight[size_t(i)]);
    }
    return finite;
}

} // namespace effectsetstate

#endif
