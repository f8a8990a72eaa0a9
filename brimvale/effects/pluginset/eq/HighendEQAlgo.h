#pragma once
// The four-band EQ: per channel four biquad bands in series and an output gain ramp.

#include <array>
#include <memory>
#include <vector>

#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/dsp/FadeObject.h"
#include "brimvale/effects/dsp/FilterFade.h"
#include "brimvale/sdk/pluginset/MeterUpdateTimer.h"

namespace Brimvale::PluginSet::HighendEQPlugin::Algo32::inline BRIMVALE_SIDE {

namespace Dsp = BRIMVALE_DSP_NAMESPACE;

/** Band 1 is a low shelf, low cut or peak, bands 2 and 3 are peaks, band 4 a high shelf, high
    cut or peak; the settings are shared by every channel. With auto-gain on, a private copy of
    the EQ measures a shaped pink-noise signal after every band change (at most every 0.25 s of
    audio) and the output gain makes its peak equal to the input's, at most +25 dB.
    Parameter values are plain (Hz, dB, Q, on/off, list index). */
class HighendEQAlgo : public Dsp::Algo<double> {
public:
    static constexpr int32_t kBandCount = 4;
    static constexpr int32_t kCoefficientsPerBand = 5;
    // Parameter ids: band b (0..3) has enabled 4b, frequency 4b + 1, gain 4b + 2, Q 4b + 3.
    static constexpr int32_t kOutputGainId = 16;
    static constexpr int32_t kBand1TypeId = 17;
    static constexpr int32_t kBand4TypeId = 18;
    static constexpr int32_t kAutoGainId = 38;
    // getData keys.
    static constexpr int32_t kAllCoefficientsKey = 40;
    static constexpr int32_t kFirstBandCoefficientsKey = 64;

    static constexpr float kStartFrequency = 1000.0f;
    static constexpr float kStartGainDb = -5.0f;
    static constexpr float kStartQ = 1.0f;
    static constexpr uint32_t kStartBand1Type = Dsp::FilterFade::kLowShelf;
    static constexpr uint32_t kStartBand4Type = Dsp::FilterFade::kHighShelf;
    static constexpr float kCrossFadeMs = 125.0f;
    static constexpr int32_t kCrossFadeCurve = 1;
    static constexpr float kTestSeconds = 0.1f;
    static constexpr double kMeasureIntervalSeconds = 0.25;
    static constexpr float kMaxAutoGain = 17.782795f; // +25 dB
    /** The most frames one band filter call takes; the measurement runs in pieces of this. */
    static constexpr int32_t kMaxFilterFrames = 8192;

    /** `measuring` 1 makes the measuring copy and the test signal. */
    HighendEQAlgo(int32_t maxBlockSize, int32_t measuring, double sampleRate);
    ~HighendEQAlgo() override;
    HighendEQAlgo(const HighendEQAlgo&) = delete;
    HighendEQAlgo& operator=(const HighendEQAlgo&) = delete;

    /** Audio thread. */
    void setParameter(int32_t id, double value) override;
    /** Gain changes ramp and filter changes cross-fade while on; they jump while off. */
    void setProcessing(bool on) override;
    /** Rebuilds the filters for a new rate, keeping every band setting. */
    int32_t setSampleRate(double rate) override;
    /** Refuses unequal counts; a new count rebuilds with start values. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Audio thread. */
    void process(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. Finishes running cross-fades once after a band change. */
    void processSilence(int32_t frames) override;
    /** Key 40: 20 doubles (b0, b1, b2, a1, a2 per band, channel 0); keys 64..67: one band. */
    int32_t getData(int32_t key, void* out, int32_t extra) override;
    int32_t initialize() override { return Dsp::kAlgoAccepted; }
    int32_t terminate() override { return Dsp::kAlgoAccepted; }
    void reset() override {}

    /** The five coefficients of band 0..3 of a channel; another band writes nothing. */
    virtual void copyBandCoefficients(int32_t band, int32_t channel, double* out) const;

    /** The filter type code of band 0..3. */
    uint32_t bandType(int32_t band) const;
    int32_t testLength() const { return testFrames; }
    int32_t channelCount() const { return channels; }
    bool isAutoGainOn() const { return autoGain != 0; }
    bool isMeasureNeeded() const { return measureNeeded != 0; }
    float rampTarget(int32_t channel) { return perChannel[size_t(channel)]->gainRamp.getTarget(); }
    const Dsp::FilterFade& bandFilter(int32_t channel, int32_t band) const {
        return *perChannel[size_t(channel)]->bands[size_t(band)];
    }

private:
    struct Band {
        float frequency = kStartFrequency;
        float gainDb = kStartGainDb;
        float q = kStartQ;
        int32_t enabled = 0;
    };
    struct Channel {
        explicit Channel(float rate);
        float outputGain = 1.0f;
        Dsp::FadeObject gainRamp;
        std::array<std::unique_ptr<Dsp::FilterFade>, kBandCount> bands;
    };

    void build();
    void buildTestSignal();
    std::unique_ptr<Dsp::FilterFade> makeBandFilter(int32_t band) const;
    void designBand(int32_t band);
    /** Answers true for a real change of a band setting. */
    bool setBandParameter(int32_t id, double value);
    void retargetRamps();
    /** Audio thread. Runs the test signal through the copy and sets the ramps' target. */
    void measure();

    int32_t channels = 2;
    int32_t inputChannels = 1;
    int32_t outputChannels = 1;
    int32_t testFrames = 0;
    int32_t autoGain = 0;
    int32_t measuring;
    uint8_t measureNeeded = 0;
    uint8_t settleNeeded = 1;
    std::array<Band, kBandCount> bandSettings{};
    uint32_t band1Type = kStartBand1Type;
    uint32_t band4Type = kStartBand4Type;
    std::vector<std::unique_ptr<Channel>> perChannel;
    std::vector<std::vector<float>> testInput;
    std::vector<std::vector<float>> testOutput;
    std::vector<float*> testInputPointers;
    std::vector<float*> testOutputPointers;
    std::vector<float*> inputPieces; // the measurement's views into the test buffers
    std::vector<float*> outputPieces;
    std::unique_ptr<HighendEQAlgo> measuringCopy;
    Kmx::MeterUpdateTimer measureTimer;
};

} // namespace Brimvale::PluginSet::HighendEQPlugin::Algo32::inline BRIMVALE_SIDE
