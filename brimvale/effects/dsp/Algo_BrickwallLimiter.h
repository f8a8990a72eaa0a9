#pragma once
// The small effect API's brick-wall limiter.

#include <array>
#include <vector>

#include "brimvale/effects/dsp/SmallEffect.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** A look-ahead peak limiter with one detector and gain for all channels: the largest input over
    a window of about 8 ms pulls the gain down to the threshold (0.2 ms attack, settable release),
    the delayed signal is scaled and clipped at the threshold. Parameters in dB and ms:
    0 threshold, 1 release; read-outs 2 input peak and 3 output peak (both cleared by reading),
    4 gain; setting 5, 6, 7 clears the three meters. */
class Algo_BrickwallLimiter final : public SmallEffect {
public:
    enum ParameterId : int64_t {
        kThreshold = 0,
        kRelease,
        kLevelIn,
        kLevelOut,
        kGainReduction,
        kResetLevelIn,
        kResetLevelOut,
        kResetGainReduction,
        kParameterCount
    };
    static constexpr double kLookAheadSeconds = 0.001;
    static constexpr float kAttackMs = 0.2f;
    static constexpr double kWindowDivisor = 126.0; // window = sampleRate / 126 frames

    Algo_BrickwallLimiter();

    void setup(int64_t channels, float sampleRate) override;
    void setParameter(int64_t id, float value) override;
    float getParameter(int64_t id) override;
    void getCurve(int64_t, float*, int64_t) override {}
    /** Audio thread. Frame by frame; allocates nothing. */
    void process(float** buffers, int64_t frames) override;

    float threshold() const { return thresholdLinear; }
    int64_t peakWindow() const { return peakList.window; }

private:
    /** A bounded approximation of the maximum over the last `window` frames, holding only values
        above the threshold in decreasing order. */
    struct PeakList {
        static constexpr int64_t kCapacity = 6;
        struct Entry {
            float value = 0.0f;
            int64_t countdown = 0;
        };

        /** Audio thread. Adds x when it is above the threshold; answers the held maximum (0 when
            nothing is held). */
        float push(float x, float threshold);

        int64_t window = 0;
        int64_t head = 0;
        std::array<Entry, kCapacity> entries{};
    };

    static float onePoleKeep(float rate, float ms);
    void resizeDelayLines();

    int64_t readPosition = 0;
    int64_t writePosition;
    int64_t bufferLength;
    float thresholdLinear = 0.0f;
    float attackKeep = 0.0f, attackCoefficient = 0.0f;
    float releaseKeep = 0.0f, releaseCoefficient = 0.0f;
    float inputPeak = 0.0f;  // largest absolute input since last read
    float outputPeak = 0.0f; // largest signed output since last read
    float gainMeter = 0.0f;  // newest gain
    float gain = 1.0f;       // smoothed gain
    float thresholdDb = -3.0f;
    float releaseMs = 3.0f;
    std::vector<std::vector<float>> delayLines; // per channel, delayLength frames
    PeakList peakList;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
