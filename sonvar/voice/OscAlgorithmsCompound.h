#pragma once
// The compound algorithms, which drive an inner algorithm's phase: hard sync, cross modulation
// and XOR modulation, with the half-band decimator of their 2x paths.

#include <algorithm>
#include <new>

#include "sonvar/voice/OscAlgorithmsBasic.h"

namespace Sonvar {

/** An inner algorithm (sine, triangle, hard triangle, saw or square) built in place. */
class InnerOscAlgorithm final {
public:
    static constexpr size_t kSize = std::max({sizeof(OscAlgorithmSine), sizeof(OscAlgorithmTriangle),
                                              sizeof(OscAlgorithmHardTriangle), sizeof(OscAlgorithmSaw),
                                              sizeof(OscAlgorithmSquare)});

    explicit InnerOscAlgorithm(int32_t id) { build(id); }
    ~InnerOscAlgorithm() { algorithm_->~OscAlgorithmBase(); }
    InnerOscAlgorithm(const InnerOscAlgorithm&) = delete;
    InnerOscAlgorithm& operator=(const InnerOscAlgorithm&) = delete;

    /** Replaces the algorithm by a new one of `id` (0, 1, 2, 3 or 5). */
    void rebuild(int32_t id) {
        algorithm_->~OscAlgorithmBase();
        build(id);
    }
    OscAlgorithmBase* operator->() const { return algorithm_; }
    OscAlgorithmBase& get() const { return *algorithm_; }

private:
    void build(int32_t id);

    alignas(16) unsigned char storage_[kSize];
    OscAlgorithmBase* algorithm_ = nullptr;
};

/** Two first-order allpass branches of a polyphase half-band filter: 2n samples in, n out. */
class HalfBandDecimator final {
public:
    /** Audio thread. `out` may be `in`. */
    void process(const float* in, float* out, int32_t outCount);

private:
    float x0Prev_ = 0.0f;
    float x1Prev_ = 0.0f;
    float aPrev_ = 0.0f;
    float bPrev_ = 0.0f;
};

/** Hard sync: each master cycle restarts the slave, which runs 2^(5 waveform) times faster;
    a window fades non-integer ratios near the master's wrap. */
class OscAlgorithmSyncMaster final : public OscAlgorithmBase {
public:
    /** 8 saw, 9 triangle, 10 sine, 11 square slave. */
    explicit OscAlgorithmSyncMaster(int32_t id);
    void render(float* out, int32_t count, const OscParams& params) override;
    void renderFromPhases(const float*, float*, int32_t, const OscParams&) override {}
    bool setFrequency(const OscParams& params, float newIncrement) override;
    void start(int32_t key, const OscParams& params, float newIncrement) override;

    InnerOscAlgorithm slave;
    OscParams slaveParams;
    float windowWidth = 2.0f;
    float octaves = 0.0f;
    float ratio = 1.0f;
    float windowScale = 0.0f;
    uint32_t windowCounter = 0;
    uint32_t slaveCounter = 0;
    int32_t oversampling = 1;
    HalfBandDecimator decimator;
};

/** A triangle modulator moves the carrier's frequency exponentially, by up to 5 octaves. */
class OscAlgorithmCrossModulation final : public OscAlgorithmBase {
public:
    /** 16 sine, 17 triangle, 18 saw, 19 square carrier. */
    explicit OscAlgorithmCrossModulation(int32_t id);
    void render(float* out, int32_t count, const OscParams& params) override;
    void renderFromPhases(const float* phases, float* out, int32_t count, const OscParams& params) override;
    bool setFrequency(const OscParams& params, float newIncrement) override;
    void start(int32_t key, const OscParams& params, float newIncrement) override;

    InnerOscAlgorithm modulator{kOscTriangle};
    InnerOscAlgorithm carrier;
    OscParams modParams;
    OscParams carrierParams;
    float depth = 0.0f;
    float lastWaveform = -999.0f;
    float carrierBase = 0.0f;

private:
    float carrierIncrement(float modulation) const;
    void renderCoarse(float* out, int32_t count);
};

/** Two squares combined by XOR restart the carrier at 0 or half a cycle at each of their edges. */
class OscAlgorithmXORModulation final : public OscAlgorithmBase {
public:
    /** 12 sine, 13 triangle, 14 saw, 15 square carrier. */
    explicit OscAlgorithmXORModulation(int32_t id);
    void render(float* out, int32_t count, const OscParams& params) override;
    void renderFromPhases(const float*, float*, int32_t, const OscParams&) override {}
    bool setFrequency(const OscParams& params, float newIncrement) override;
    void start(int32_t key, const OscParams& params, float newIncrement) override;

    InnerOscAlgorithm carrier;
    OscParams carrierParams;
    float phaseA = 0.0f;
    float incA = 0.0f;
    float invWidthA = 1.0f;
    float phaseB = 0.0f;
    float incB = 0.0f;
    float invWidthB = 1.0f;
    uint32_t counterA = 0;
    uint32_t incCounterA = 0;
    uint32_t counterB = 0;
    uint32_t incCounterB = 0;
    uint32_t carrierCounter = 0;
    float lastWaveform = -999.0f;
    float ratio = 1.0f;
    float windowLimit = 0.0f;
    float invWindowLimit = 1.0f;
    HalfBandDecimator decimator;

private:
    float edgeWeight() const;
};

} // namespace Sonvar
