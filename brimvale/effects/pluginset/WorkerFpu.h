#pragma once
// The reverb network's engine in 32-bit float.

#include <array>
#include <memory>

#include "brimvale/effects/SilentSamples.h"
#include "brimvale/effects/pluginset/Worker.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** Taps in pairs: each tap reads the ring at its offset from the cursor, mixes with its partner
    and the input, runs two first-order shelves and an all-pass and writes back in place. The ring
    holds the longest layout its owner's rate can ask for (Planner::largestRingFor), up to
    kRingCapacity; a layout longer than the ring is cut to it. */
class WorkerFpu final : public Worker {
public:
    static constexpr int32_t kMaxTaps = 128;
    static constexpr int32_t kMaxPairs = kMaxTaps / 2;
    static constexpr int32_t kRingCapacity = 0x480000; // samples
    /** Coefficients per pair: gain1, zero1 + pole1, pole1, gain2, zero2 + pole2, pole2 of A, then of B. */
    static constexpr int32_t kPairCoefficients = 12;

    /** A zeroed ring of `ringSamples` (1..kRingCapacity). Null when it cannot be allocated. */
    static std::unique_ptr<WorkerFpu> create(int32_t ringSamples = kRingCapacity);
    ~WorkerFpu() override;

    void setLayout(int32_t taps, int32_t ringLength, const int32_t* positions, const float* weightsA,
                   const float* weightsB) override;
    void setFilterCoefficients(const float* gain1, const float* zero1, const float* pole1, const float* gain2,
                               const float* zero2, const float* pole2, int32_t rampLength) override;
    void setGains(int32_t rampLength, float in, float out) override;
    void setDiffusion(float h) override { diffusion = h; }
    /** Audio thread. */
    void process(int32_t n, const float* inL, const float* inR, float* out0, float* out1, float* out2,
                 float* out3) override;
    /** Audio thread. */
    void advance(int32_t n) override;
    void clear() override;
    bool reserveRing(int32_t samples) override;

    int32_t tapCount() const { return taps; }
    int32_t ringLength() const { return length; }
    /** Samples the ring holds. */
    int32_t ringCapacity() const { return capacity; }
    float inputGain() const { return inGain; }
    float outputGain() const { return outGain; }
    float diffusionCoefficient() const { return diffusion; }
    /** The ring position that tap `tap` reads and writes next. */
    int64_t tapIndex(int32_t tap) const;
    /** Coefficient `which` (pair record order, 0..5) of a tap. */
    float coefficient(int32_t tap, int32_t which) const;

private:
    /** One tap of a pair: offset from the cursor, six coefficients, three states, two weights. */
    struct Tap {
        int64_t offset = 0;
        float coef[6] = {}; // gain1, out1 (zero1 + pole1), pole1, gain2, out2 (zero2 + pole2), pole2
        float state1 = 0.0f;
        float state2 = 0.0f;
        float diffusionState = 0.0f;
        float weightA = 0.0f;
        float weightB = 0.0f;
    };
    struct Pair {
        Tap tap[2];
    };

    WorkerFpu(SilentSamples ring, int32_t capacity);
    /** Audio thread. One step of the gain and coefficient ramps. */
    void stepRamps(bool gains, bool coefficients);
    /** Audio thread. Moves the largest offsets back by one ring length once they reach its end. */
    void wrapOffsets();
    Tap& tapAt(int32_t tap) { return pairs[size_t(tap / 2)].tap[tap % 2]; }
    const Tap& tapAt(int32_t tap) const { return pairs[size_t(tap / 2)].tap[tap % 2]; }

    int32_t taps = 2;
    int32_t length = 1;
    int64_t cursor = 0;
    float inGain = 0.0f;
    float inGainStep = 0.0f;
    float outGain = 0.0f;
    float outGainStep = 0.0f;
    float inGainTarget = 0.0f;
    float outGainTarget = 0.0f;
    int32_t gainRampLeft = 0;
    float diffusion = 0.0f;
    int32_t coefRampLeft = 0;
    int32_t wrapIndex = 1;
    std::array<int64_t*, kMaxTaps> offsetList{};
    std::array<std::array<float, kPairCoefficients>, kMaxPairs> increments{};
    std::array<Pair, kMaxPairs> pairs{};
    int32_t capacity;
    SilentSamples ring; // capacity samples
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
