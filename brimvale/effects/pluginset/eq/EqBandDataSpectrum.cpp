/*
 * Keeps the data behind the EQ's display: band values, a response curve and two spectra. setValue
 * feeds a private EQ, and a real change makes recompute take that EQ's coefficients and mark the
 * curve stale. The evaluation waits until points is asked for the curve, so several changes
 * between two requests lead to one computeCurve. The spectra bypass this path and are simply
 * copied in.
 */
#include "brimvale/effects/pluginset/eq/EqBandDataSpectrum.h"

#include <algorithm>
#include <cmath>

#include "brimvale/effects/pluginset/eq/HighEndEQTable.h"
#include "brimvale/effects/pluginset/eq/HighendEQAlgo.h"

namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE {

// The curve starts at 1.0 and is not marked stale, so requests before the first change get a flat
// 0 dB line.
EqBandDataSpectrum::EqBandDataSpectrum(int32_t bandCount, int32_t pointCount, int32_t valueCount,
                                       std::vector<int32_t> ids, const Param::ParameterDescriptor* rows,
                                       int32_t rowCount, Kmx::EditController* owner, int32_t size)
    : CurveData(uint32_t(valueCount), std::move(ids), owner), bands(bandCount), curvePoints(pointCount),
      workPoints(pointCount), spectrumSize(size), halfSpectrum(int32_t(size * 0.5 + 0.5)),
      curve(size_t(pointCount), 1.0f), inputSpectrum(size_t(halfSpectrum)), outputSpectrum(size_t(halfSpectrum)),
      response(size_t(pointCount)),
      display(std::make_unique<Algo32::HighendEQAlgo>(kAlgorithmBlockSize, 0, kDefaultSampleRate)),
      coefficients(size_t(bandCount * Algo32::HighendEQAlgo::kCoefficientsPerBand)), table(rows, rowCount) {
    clearSpectra();
    mapping.configure(0.0, 1.0, kMinFrequency, kMaxFrequency, kMidNormalized, kMidFrequency);
}

// Defined here because the header only forward-declares HighendEQAlgo, and unique_ptr needs the
// complete type to delete it.
EqBandDataSpectrum::~EqBandDataSpectrum() = default;

void EqBandDataSpectrum::setValue(int32_t id, float normalized) {
    const double plain = isFrequencyId(id) ? double(float(mapping.toPlain(normalized)))
                                           : table.denormalize(uint32_t(id), normalized);
    display->setParameter(id, plain);
    float stored = 0.0f;
    // The private EQ already has the value at this point; an unlisted or unchanged one just causes
    // no new curve. The base lookup is called by name since the override also answers
    // kSpectrumSizeId, which is no stored value.
    if (!CurveData::valueForId(id, stored) || stored == normalized) return;
    setValueForId(id, normalized);
    recompute();
}

void EqBandDataSpectrum::copyPoints(const float* data, int32_t count) {
    if (data == nullptr || count < spectrumSize) return;
    std::copy(data, data + halfSpectrum, inputSpectrum.begin());
    std::copy(data + halfSpectrum, data + 2 * halfSpectrum, outputSpectrum.begin());
}

bool EqBandDataSpectrum::valueForId(int32_t id, float& value) const {
    if (id == kSpectrumSizeId) {
        value = float(spectrumSize);
        return true;
    }
    return CurveData::valueForId(id, value);
}

const float* EqBandDataSpectrum::points(int32_t id) {
    if (id == kInputSpectrumId) return inputSpectrum.data();
    if (id == kOutputSpectrumId) return outputSpectrum.data();
    if (id == kValuesId) return values();
    if (curveStale) computeCurve();
    return curve.data();
}

void EqBandDataSpectrum::clearSpectra() {
    std::fill(inputSpectrum.begin(), inputSpectrum.end(), kEmptySpectrum);
    std::fill(outputSpectrum.begin(), outputSpectrum.end(), kEmptySpectrum);
}

void EqBandDataSpectrum::recompute() {
    display->getData(Algo32::HighendEQAlgo::kAllCoefficientsKey, coefficients.data(), 0);
    // The rate is saved with the coefficients made for it. If setSampleRate runs before the curve
    // is evaluated, the old pair still matches.
    curveRate = sampleRate;
    curveStale = true;
}

void EqBandDataSpectrum::setSampleRate(double rate) {
    display->setSampleRate(rate);
    sampleRate = rate;
}

void EqBandDataSpectrum::computeCurve() {
    curveStale = false;
    calculator.setSampleRate(curveRate);
    std::fill(curve.begin(), curve.end(), 1.0f);
    constexpr int32_t kPerBand = Algo32::HighendEQAlgo::kCoefficientsPerBand;
    for (int32_t b = 0; b < bands; ++b) {
        std::copy_n(coefficients.data() + b * kPerBand, kPerBand, coefficientRecord);
        const double numerator[3] = {coefficientRecord[0], coefficientRecord[1], coefficientRecord[2]};
        const double denominator[3] = {1.0, coefficientRecord[3], coefficientRecord[4]};
        calculator.setNumerator(numerator);
        calculator.setDenominator(denominator);
        double low = 0.0, high = 0.0;
        calculator.compute(response.data(), workPoints, low, high, kLowestHz, kHighestHz);
        // Bands in series multiply: magnitudes of 2.0, 0.5, 1.0 and 1.0 at a point give 1.0, or 0
        // dB. This is why the curve is reset to 1.0 first.
        for (int32_t j = 0; j < curvePoints && j < workPoints; ++j)
            curve[size_t(j)] *= float(std::abs(response[size_t(j)]));
    }
}

} // namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE
