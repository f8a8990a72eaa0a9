/*
 * Keeps an editor's response curve in step with its parameters. Each normalized value is converted
 * to a plain one, given to a private copy of the algorithm and stored; the algorithm's filter
 * coefficients are then evaluated over frequency and multiplied into one magnitude curve. A new
 * sample rate sends the stored values through the same path again.
 */
#include "brimvale/effects/pluginset/PreFilterDataSpectrum.h"

#include <algorithm>
#include <cmath>

#include "brimvale/effects/pluginset/ChannelInput.h"
#include "brimvale/effects/pluginset/ChannelInputTable.h"

namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kAlgorithmBlock = 1024;

} // namespace

PreFilterDataSpectrum::PreFilterDataSpectrum(std::vector<int32_t> ids, Kmx::EditController* owner)
    : CurveData(uint32_t(ids.size()), ids, owner), algorithm(std::make_unique<ChannelInput>(kAlgorithmBlock, kDefaultSampleRate)),
      table(kChannelInputTable, kChannelInputRows), magnitudes(size_t(kPointCount), 1.0f),
      response(size_t(kPointCount)) {
    algorithm->initialize();
    algorithm->reset();
    lowCutMapping.configure(0.0, 1.0, kChannelInputTable[3].minimum, kChannelInputTable[3].maximum, 0.5,
                            kCutoffMidHz);
    highCutMapping.configure(0.0, 1.0, kChannelInputTable[5].minimum, kChannelInputTable[5].maximum, 0.5,
                             kCutoffMidHz);
    calculator.setSampleRate(kDefaultSampleRate);
}

PreFilterDataSpectrum::~PreFilterDataSpectrum() = default;

void PreFilterDataSpectrum::setValueForId(int32_t id, float normalized) {
    double plain = 0.0;
    if (id == ChannelInput::kLowCutFrequency) {
        plain = lowCutMapping.toPlain(normalized);
    } else if (id == ChannelInput::kHighCutFrequency) {
        plain = highCutMapping.toPlain(normalized);
    } else {
        plain = table.denormalize(uint32_t(id), normalized);
        // Rounds to the nearest section count with a floor of 1: 2.6 gives 3 and 0 gives 1. It
        // later serves as the exponent in recompute().
        const int32_t cascade = std::max(int32_t(plain + 0.5), 1);
        if (id == ChannelInput::kLowCutSlope) lowCutCascade = cascade;
        if (id == ChannelInput::kHighCutSlope) highCutCascade = cascade;
    }
    algorithm->setParameter(id, double(float(plain)));
    float stored = 0.0f;
    // The old value must be read before the base overwrites it. The algorithm has received the
    // value either way; only the recomputation depends on a change.
    const bool known = CurveData::valueForId(id, stored);
    CurveData::setValueForId(id, normalized);
    if (!known || stored != normalized) recompute();
}

bool PreFilterDataSpectrum::valueForId(int32_t id, float& value) const {
    if (id == kFixedKey) {
        // The answer is written although the result is false, and the base is not asked.
        value = kFixedAnswer;
        return false;
    }
    return CurveData::valueForId(id, value);
}

const float* PreFilterDataSpectrum::values(int32_t which) const {
    if (which == kIdValues) return CurveData::values();
    if (which == kMagnitudes) return magnitudes.data();
    return nullptr;
}

void PreFilterDataSpectrum::setSampleRate(double hz) {
    rate = hz;
    algorithm->setSampleRate(hz);
    algorithm->initialize();
    calculator.setSampleRate(hz);
    for (uint32_t i = 0; i < capacity(); ++i) {
        const int32_t id = idAt(i);
        float normalized = 0.0f;
        // Re-sends each stored value to the algorithm after initialize(). As the values equal the
        // stored ones, setValueForId skips its recomputation, and the single one below covers them
        // all.
        if (CurveData::valueForId(id, normalized)) setValueForId(id, normalized);
    }
    recompute();
}

void PreFilterDataSpectrum::recompute() {
    std::fill(magnitudes.begin(), magnitudes.end(), 1.0f);
    double sets[kCoefficientCount] = {};
    // Without coefficients the curve stays flat at 1.
    if (algorithm->getData(ChannelInput::kBothCoefficients, sets, 0) == 0) return;
    for (int32_t set = 0; set < kCoefficientSets; ++set) {
        // Each set holds five numbers, three for the numerator and two for the denominator, whose
        // leading 1 is implied.
        const double* c = sets + set * 5;
        const double numerator[3] = {c[0], c[1], c[2]};
        const double denominator[3] = {1.0, c[3], c[4]};
        calculator.setNumerator(numerator);
        calculator.setDenominator(denominator);
        double lowest = 0.0, highest = 0.0;
        calculator.compute(response.data(), points, lowest, highest, kLowestHz, kHighestHz);
        // Set 0 is the low cut. The sides multiply, and a response of 0.5 with two sections
        // contributes 0.25.
        const int32_t cascade = set == 0 ? lowCutCascade : highCutCascade;
        for (int32_t k = 0; k < points; ++k)
            magnitudes[size_t(k)] *= float(std::pow(std::abs(response[size_t(k)]), cascade));
    }
}

void PreFilterDataSpectrum::computeMagnitudes(float* out, int32_t count) {
    if (out == nullptr || count < 2) return;
    // The buffers only grow, and a smaller count uses their front. Growing may move the storage,
    // so a pointer obtained from values(kMagnitudes) must be fetched again.
    if (count > int32_t(magnitudes.size())) {
        magnitudes.resize(size_t(count));
        response.resize(size_t(count));
    }
    points = count;
    recompute();
    std::copy(magnitudes.begin(), magnitudes.begin() + count, out);
}

} // namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE
