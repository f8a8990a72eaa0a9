#pragma once
// Small sample instruments for tests: sounds made of raw 16-bit PCM files.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Sonnery/Sound/SNSound.h"
#include "tests/support/FileBytes.h"

namespace tonaro::testing {

/** `frames` frames of 16-bit PCM, each sample a different value starting at `seed`. */
inline std::vector<uint8_t> pcmBytes(uint64_t frames, uint8_t channels, int seed) {
    std::vector<uint8_t> bytes;
    for (uint64_t i = 0; i < frames * channels; ++i) {
        const auto value = uint16_t(seed + int(i) * 7);
        bytes.push_back(uint8_t(value));
        bytes.push_back(uint8_t(value >> 8));
    }
    return bytes;
}

/** A sound whose data is the raw file `folder`/`stem`.raw, named `stem`.wav. */
inline std::shared_ptr<SNSound> makeSound(const std::filesystem::path& folder, const std::string& stem,
                                          uint64_t frames, uint8_t channels = 1, int seed = 1) {
    const std::filesystem::path raw = folder / (stem + ".raw");
    writeAll(raw, pcmBytes(frames, channels, seed));
    auto sound = std::make_shared<SNSound>();
    sound->setChannels(channels);
    sound->setInstrFile(raw.string(), 0, frames * channels * 2);
    sound->setWavName(stem + ".wav");
    return sound;
}

/** Adds a sample at `baseKey` with the range low..high (no range when low > high). */
inline std::shared_ptr<Sample> addSample(Instrument& instr, uint8_t baseKey, int low, int high,
                                         std::shared_ptr<SNSound> sound = nullptr) {
    auto sample = instr.addSample();
    sample->setBaseKey(baseKey);
    if (low <= high) sample->setKeyRange({uint64_t(low), uint64_t(high - low + 1)});
    if (sound) sample->setSound(std::move(sound));
    return sample;
}

/** The sound's data as it loads. */
inline std::vector<uint8_t> soundData(SNSound& sound) {
    const bool wasLoaded = sound.loaded();
    if (!wasLoaded) sound.load();
    std::vector<uint8_t> data(sound.bufferData(), sound.bufferData() + sound.bufferByteSize());
    if (!wasLoaded) sound.unload();
    return data;
}

/** An instrument with every field set and two samples, added out of key order, whose
    sounds are raw files in `folder`: "High" (base 60, 55-108, mono, 1000 frames, 48 kHz)
    and "Low" (base 48, 24-54, stereo, 600 frames, gain, offset and a sustain loop). */
inline std::shared_ptr<Instrument> makePiano(const std::filesystem::path& folder) {
    auto instr = std::make_shared<Instrument>(Instrument::kDrumSampler);
    instr->setInstrId(1700000000);
    instr->setCategory(7);
    instr->setSort(3);
    instr->setName(std::string("Piano"));
    instr->setLocalizedNames({{"de", "Klavier"}, {"fr", "Piano à queue"}});
    instr->setIconName("icon_piano");
    instr->setGain(0.8f);
    instr->setDefaultAttack(0.01f);
    instr->setDefaultRelease(0.5f);
    instr->setDefaultOffset(0.25f);
    instr->setHighestKey(108);
    instr->setLowestKey(24);
    instr->setMultitimbral(false);
    instr->setMidiEquivalents({1, 2});
    instr->setVolumeGradingEnabled(true);
    instr->setVolumeGradingKey(60);
    instr->setVolumeGradingFactor(0.5f);
    auto high = addSample(*instr, 60, 55, 108, makeSound(folder, "high", 1000, 1, 5));
    high->setName("High");
    high->sound()->setSampleRate(48000);
    auto low = addSample(*instr, 48, 24, 54, makeSound(folder, "low", 600, 2, 9));
    low->setName("Low");
    low->setGain(0.9f);
    low->setOffset(0.001f);
    SNSound& sound = *low->sound();
    sound.setSustainFadeDuration(0.01f);
    sound.setSustainInPoint(100);
    sound.setSustainInTrigger(400);
    sound.setSustainOutTrigger(500);
    sound.setSustainEnabled(true);
    return instr;
}

} // namespace tonaro::testing
