#pragma once
// The EQ's display data: its magnitude response, the values that shape it and the spectra.

#include <complex>
#include <memory>
#include <vector>

#include "brimvale/effects/dsp/ResponseCurveCalculator.h"
#include "brimvale/effects/dsp/SkewMapping.h"
#include "brimvale/sdk/pluginset/CurveData.h"
#include "brimvale/sdk/pluginset/ParameterInfoAccessor.h"

namespace Brimvale::PluginSet::HighendEQPlugin::Algo32::inline BRIMVALE_SIDE {
class HighendEQAlgo;
}

namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE {

/** Follows the band values with a private EQ that never processes audio. After each real change
    it takes the four bands' biquads; the curve evaluates them at `pointCount` frequencies from
    20 Hz to 19.8 kHz when it is next asked for, and is the product of the four magnitudes
    (1.0 = 0 dB). Also holds the input and output spectra that the processor sends. Controller
    thread. */
class EqBandDataSpectrum final : public Kmx::CurveData {
public:
    // points() ids.
    static constexpr int32_t kInputSpectrumId = 123456;
    static constexpr int32_t kOutputSpectrumId = 123457;
    static constexpr int32_t kValuesId = 55;
    // Messages of the deferred updates besides the parameter ids.
    static constexpr int32_t kSpectraMessage = 123458;
    static constexpr int32_t kSampleRateMessage = 69;
    /** valueForId answers the spectrum size for this id. */
    static constexpr int32_t kSpectrumSizeId = 123459;
    static constexpr double kLowestHz = 20.0;
    static constexpr double kHighestHz = 19800.0;
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr int32_t kAlgorithmBlockSize = 1024;
    static constexpr float kEmptySpectrum = 1e-6f;

    EqBandDataSpectrum(int32_t bandCount, int32_t pointCount, int32_t valueCount, std::vector<int32_t> ids,
                       const Param::ParameterDescriptor* table, int32_t rowCount, Kmx::EditController* owner,
                       int32_t spectrumSize);
    ~EqBandDataSpectrum() override;

    /** Hands the plain value to the private EQ; stores the normalized value and recomputes when
        the id is listed and the value differs. */
    void setValue(int32_t id, float normalized);
    /** `count` floats: the first half of a full spectrum block is the input, the second the
        output; a shorter block changes nothing. */
    void copyPoints(const float* data, int32_t count);
    bool valueForId(int32_t id, float& value) const override;
    /** The spectra, the per-id values or (any other id) the response curve, evaluated first when
        a change came after the last request. The curve's points are those of the latest change
        once asked for again; its address never changes. */
    const float* points(int32_t id);
    /** Sets both spectra to 1e-6. */
    virtual void clearSpectra();
    /** Reads the coefficients of the private EQ and the rate for the next curve request. */
    virtual void recompute();
    /** The rate of later changes; the curve itself waits for the next change. */
    void setSampleRate(double rate);

    int32_t pointCount() const { return curvePoints; }
    int32_t spectrumPointCount() const { return halfSpectrum; }
    double displaySampleRate() const { return sampleRate; }

private:
    void computeCurve();

    int32_t bands;
    int32_t curvePoints;
    int32_t workPoints;
    int32_t spectrumSize;
    int32_t halfSpectrum;
    std::vector<float> curve;
    std::vector<float> inputSpectrum;
    std::vector<float> outputSpectrum;
    double sampleRate = kDefaultSampleRate;
    /** The rate and coefficients of the latest change; the curve lags them while stale. */
    double curveRate = kDefaultSampleRate;
    bool curveStale = false;
    double coefficientRecord[5] = {};
    BRIMVALE_DSP_NAMESPACE::ResponseCurveCalculator calculator{2, 2};
    std::vector<std::complex<double>> response;
    std::unique_ptr<Algo32::HighendEQAlgo> display;
    std::vector<double> coefficients;
    Param::ParameterInfoAccessor table;
    Kmx::SkewMapping mapping;
};

} // namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE
