#pragma once
// The response curve of the channel input for its editor.

#include <complex>
#include <memory>
#include <vector>

#include "brimvale/effects/dsp/ResponseCurveCalculator.h"
#include "brimvale/effects/dsp/SkewMapping.h"
#include "brimvale/sdk/pluginset/CurveData.h"
#include "brimvale/sdk/pluginset/ParameterInfoAccessor.h"

namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE {

class ChannelInput;

/** Holds the normalized values of the curve ids, feeds them as plain values to a private
    ChannelInput and computes the magnitude of both cut sides (each set to the power of its
    section count) on a logarithmic grid from 20 Hz to 19.8 kHz. Controller thread. */
class PreFilterDataSpectrum final : public Kmx::CurveData {
public:
    static constexpr int32_t kPointCount = 256;
    static constexpr int32_t kCoefficientCount = 10;
    static constexpr int32_t kCoefficientSets = 2;
    /** The answer of valueForId for key 2. */
    static constexpr int32_t kFixedKey = 2;
    static constexpr float kFixedAnswer = 1024.0f;
    static constexpr double kLowestHz = 20.0;
    static constexpr double kHighestHz = 19800.0;
    /** The rate until the controller learns the processor's. */
    static constexpr double kDefaultSampleRate = 44100.0;
    /** values(): the curve ids' values or the magnitudes. */
    enum Values : int32_t { kIdValues = 0, kMagnitudes = 1 };

    PreFilterDataSpectrum(std::vector<int32_t> ids, Kmx::EditController* owner);
    ~PreFilterDataSpectrum() override;

    /** Hands the plain value to the algorithm, stores it and recomputes when it changed. */
    void setValueForId(int32_t id, float normalized) override;
    /** Key 2 answers 1024 (false); other keys as the base. */
    bool valueForId(int32_t id, float& value) const override;
    using CurveData::values;
    /** Null for other selectors. */
    const float* values(int32_t which) const;
    /** The algorithm's, the calculator's and the stored rate. */
    void setSampleRate(double rate);
    double sampleRate() const { return rate; }
    /** Recomputes for `count` points (the capacity grows) and copies the magnitudes. */
    void computeMagnitudes(float* out, int32_t count);

private:
    void recompute();

    std::unique_ptr<ChannelInput> algorithm;
    BRIMVALE_DSP_NAMESPACE::ResponseCurveCalculator calculator{2, 2};
    Param::ParameterInfoAccessor table;
    Kmx::SkewMapping lowCutMapping;
    Kmx::SkewMapping highCutMapping;
    std::vector<float> magnitudes;
    std::vector<std::complex<double>> response;
    int32_t points = kPointCount;
    int32_t lowCutCascade = 1;
    int32_t highCutCascade = 1;
    double rate = kDefaultSampleRate;
};

} // namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE
