#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "brimvale/effects/beatloom/Beatloom.h"
#include "brimvale/effects/beatloom/SilentChannels.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** Per-channel phase-vocoder stretcher: with factor 2 or 4 it plays its input 2 or 4 times slower
    at the same pitch; with factor 1, or bypassed, a windowed overlap-add at a latency of one
    frame. The Hann windows and FFT set-ups are shared by all stretchers of this build, made by
    the first one (with its frame size) and freed with the last one. */
class TimeStretch final {
public:
    /** Block samples a stretcher of this frame size and input capacity takes. */
    static size_t blockSamples(int32_t frameSize, int32_t capacity);

    /** Its input ring from `block`; frame size, overlap, input capacity in samples, sample rate. */
    TimeStretch(SilentBlock& block, int32_t frameSize, int32_t overlap, int32_t capacity, float sampleRate);
    /** Writes the remaining instance count to standard output. */
    ~TimeStretch();
    TimeStretch(const TimeStretch&) = delete;
    TimeStretch& operator=(const TimeStretch&) = delete;

    /** The frame size, in samples. */
    int32_t latency() const { return frameSize_; }

    /** Called at every grid step with 1, 2 or 4; a factor stays in force for that many calls
        before the next one is honoured. */
    void setStretchFactor(float factor);

    /** Audio thread. `input` and `output` may be the same buffer. Allocates nothing. */
    void process(int32_t frames, const float* input, float* output, bool bypass);

    float stretchFactor() const { return factor_; }
    int32_t synthesisHop() const { return synthesisHop_; }

    static int32_t instanceCount();
    /** Whether the shared windows and FFT set-ups exist. */
    static bool sharedTablesExist();

private:
    void formFrame();
    void analyse();
    void mapBins();
    void synthesise();
    void overlapAdd(int32_t length, int32_t hop, bool bypass);

    int32_t frameSize_;
    int32_t overlap_;
    float factor_ = 1.0f;
    int32_t synthesisSize_ = 0;
    int32_t analysisHop_;
    int32_t synthesisHop_ = 0;
    int32_t countdown_ = 1;
    bool resync_ = false;

    uint32_t inputMask_; // ring length - 1
    SilentChannels input_;
    uint32_t inputWrite_;
    uint32_t analysisRead_ = 0;

    std::vector<float> output_;
    uint32_t outputMask_;
    uint32_t outputWrite_ = 0;
    uint32_t outputRead_ = 0;
    uint32_t nextFrame_ = 0;

    std::vector<float> work_; // time samples; the spectrum from 4N on
    std::vector<float> magnitudes_;
    std::vector<float> frequencies_;
    std::vector<float> lastPhases_;
    std::vector<float> phaseSums_;
    std::vector<float> synthesisFrequencies_;
    std::vector<float> synthesisMagnitudes_;
    float signedDc_ = 0.0f;      // the analysis frame's DC bin, doubled like the magnitudes
    float signedNyquist_ = 0.0f; // and its Nyquist bin
    float binFrequency_;
    float expectedAdvance_;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
