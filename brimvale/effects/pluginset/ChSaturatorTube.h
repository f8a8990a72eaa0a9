#pragma once
// The tube saturation effect's algorithm.

#include <memory>
#include <vector>

#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/dsp/BiquadSection.h"
#include "brimvale/effects/dsp/DC.h"
#include "brimvale/effects/dsp/Downsampler8HQ.h"
#include "brimvale/effects/dsp/FadeObject.h"
#include "brimvale/effects/dsp/Upsampler8HQ.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

namespace Dsp = BRIMVALE_DSP_NAMESPACE;

/** Per channel an emphasis shelf pair, an arctangent shaper with a small bias (optionally at 8x,
    or 4x at 88.2 kHz and above, the rate), a DC blocker, the de-emphasis and an output gain.
    Plain parameter values; the drive is the shaper's gain. Allocates at set-up only. */
class ChSaturatorTube final : public Dsp::Algo<double> {
public:
    enum Parameter : int32_t { kDrive = 0, kOutput, kLowFreq, kHighFreq, kOversampling, kBypass };
    static constexpr float kBias = -0.05f;
    static constexpr float kMinDrive = 1.01f;
    static constexpr float kLevelExponent = -0.7f;
    static constexpr double kLowHz = 500.0;
    static constexpr double kHighHz = 4000.0;
    static constexpr double kShelfWidth = 0.7;
    /** The high de-emphasis undoes a quarter of the emphasis. */
    static constexpr float kHighDeEmphasis = -0.25f;
    static constexpr float kRampSeconds = 0.03f;
    static constexpr float kOutputStartGain = 0.5623f;
    static constexpr double kSettleSeconds = 0.1;
    static constexpr double kHighRate = 88200.0;
    static constexpr double kMaxOversampledRate = 96000.0;
    static constexpr int32_t kDcBlockSize = 2048;
    /** Drives of 1.0 or less become kMinDrive. The app build raises every drive below kMinDrive
        (the table's minimum of 1.001 too); the synth build uses drives above 1.0 as they are. */
    static constexpr bool kKeepsDrivesAboveOne = !Kmx::kAppSide;

    ChSaturatorTube(int32_t blockSize, double sampleRate);
    ~ChSaturatorTube() override;

    /** Audio thread (between blocks). Plain values. */
    void setParameter(int32_t id, double value) override;
    void setProcessing(bool on) override;
    void setBlockSize(int32_t frames) override;
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Audio thread. */
    void process(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. */
    void processSilence(int32_t frames) override;
    int32_t initialize() override;
    int32_t terminate() override;
    /** Clears the sections and resamplers; the DC blocker settles on the shaper's answer to silence
        (copied from the last settling when its rate, level and length are the same). */
    void reset() override;

    /** The shaper's answer to silence at drive gain g. */
    static float silenceResponse(float g);
    /** The shaper gain a drive value gives. */
    static float driveFor(float value);

    /** The resampling round trip's delay while oversampling, else 0. */
    int32_t getLatencySamples() override {
        return resamples() && !channels.empty() ? channels.front().up->roundTripLatency() : 0;
    }
    int32_t oversamplingFactor() const { return factor; }
    float driveGain() const { return drive; }
    /** The shaper gain and the output gain where their glides are now. */
    float currentDrive() { return driveRamp.getGain(); }
    float currentOutput() { return outputRamp.getGain(); }
    double dcRate() const { return dc ? dc->getSampleRate() : sampleRate; }
    /** The post high shelf's designed coefficients of a channel (b0, b1, b2, a1, a2). */
    const Dsp::BiquadSection* section(int32_t channel, int32_t which) const;

private:
    /** What the DC blocker settled for: its rate, the level it settled on and the frames. */
    struct Settling {
        double rate = 0.0;
        float level = 0.0f;
        int32_t frames = -1;
        bool operator==(const Settling&) const = default;
    };

    struct Channel {
        std::unique_ptr<Dsp::BiquadSection> preLow, postLow, preHigh, postHigh;
        std::vector<float> oversampled;
        std::unique_ptr<Dsp::Upsampler8HQ> up;
        std::unique_ptr<Dsp::Downsampler8HQ> down;
    };

    void buildSections();
    void designLow(Channel& channel) const;
    void designHigh(Channel& channel) const;
    void buildBlockParts();
    void sizeRamps();
    void settleDc();
    bool resamples() const { return oversampling && sampleRate <= kMaxOversampledRate; }
    /** Audio thread. The shaper over `frames` samples of every channel. */
    void shape(float** work, int32_t frames);

    bool initialized = false;
    bool terminated = false;
    bool changed = true;
    bool oversampling = false;
    int32_t channelCount = 1;
    int32_t outputChannelCount = 1;
    int32_t factor = 8;
    float lowGain = 0.0f;
    float highGain = 0.0f;
    float drive = 0.0f;
    float output = 0.0f;
    float bias = kBias;
    std::vector<Channel> channels;
    std::vector<float*> workPointers;
    std::unique_ptr<Dsp::DC> dc;
    /** The blocker as it was last settled, made with it so that copying allocates nothing. */
    std::unique_ptr<Dsp::DC> settledDc;
    Settling settled;
    Dsp::FadeObject driveRamp;
    Dsp::FadeObject outputRamp;
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
