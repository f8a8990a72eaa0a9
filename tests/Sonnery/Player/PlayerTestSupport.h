#pragma once
// Sounds, buses and a synth double for the voice and player tests.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Player/SNSource.h"
#include "Sonnery/Player/SNSynthTemplate.h"
#include "Sonnery/Sound/SNSound.h"
#include "tests/Sonnery/Sound/TestWavFiles.h"
#include "tests/support/TempHome.h"

namespace tonaro::testing {

/** Writes a WAV file into the temporary home and loads it into memory. */
std::shared_ptr<SNSound> makeMemorySound(const TempHome& home, const WavLayout& layout, uint64_t frames,
                                         const SampleFn& sample);

/** A 32-bit float mono sound whose frame k holds k / `frames` (frames identify themselves). */
std::shared_ptr<SNSound> makeIndexSound(const TempHome& home, uint64_t frames, double rate = 44100);

/** A streamed sound of `frames` frames without a file behind it (reads give silence). */
std::shared_ptr<SNSound> makeStreamedSound(uint64_t frames, uint8_t channels = 1);

/** Gives the sound a hard loop over all its frames: its voices never end by themselves. */
void loopWhole(SNSound& sound);

/** A bus at `rate`. */
std::shared_ptr<SNBus> makeBus(float rate = 44100);

/** A sound voice on `bus` at full gain from `frame` on. */
std::shared_ptr<SNSource> makeVoice(std::shared_ptr<SNSound> sound, std::shared_ptr<SNBus> bus,
                                    uint64_t frame = 0);

/** Renders one block of `frames` into an emptied bus and answers the voice's result. */
bool renderInto(SNSource& voice, SNBus& bus, uint32_t frames);

/** The bus's channel as a vector of `frames` samples. */
std::vector<float> channel(const SNBus& bus, uint32_t ch, uint32_t frames);

/** A synth that answers set values, writes `level` into both channels and counts calls. */
class SpySynth : public SNSynthTemplate {
public:
    std::atomic<bool> silent{true};
    std::atomic<uint16_t> polyphony{0};
    float level = 0.25f;
    std::atomic<int> releaseAllSoundsCalls{0};
    std::atomic<int> renders{0};
    std::atomic<double> lastTempo{0};
    std::atomic<double> lastBeat{-1};

    bool isSilent() override { return silent; }
    uint16_t getCurrentPolyphony() override { return polyphony; }
    void releaseAllSounds() override { ++releaseAllSoundsCalls; }
    void setTempo(double bpm) override { lastTempo = bpm; }
    void setBeat(double beat) override { lastBeat = beat; }
    void calculateStereoBuffer(float** buffers, uint32_t length) override {
        ++renders;
        for (int c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < length; ++i)
                buffers[c][i] = level;
    }
};

} // namespace tonaro::testing
